// The tap that wins opens the win box under the finger: the box stays open until a new tap
// answers it, on a phone held upright and on its side.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { sleep } from '../lib/page.mjs';
import { Game, clicksOf, nativeScoreFile, phone, runProbe } from '../lib/game.mjs';

let browser, scratch;
before(async () => {
  browser = await Browser.launch();
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-winning-tap-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

const sizes = [
  ['upright', phone],
  ['on its side', { ...phone, width: phone.height, height: phone.width }],
];

for (const [name, size] of sizes) {
  test(`game 7 won by taps on a phone ${name}: the win box waits for a new tap`, async () => {
    const game = await Game.open(browser, { size });
    try {
      await game.select(7);
      const clicks = clicksOf(runProbe('game', 7, 'solve'));
      await game.play(clicks.slice(0, -1), 'tap');
      const last = clicks.at(-1);
      await game.tapArea(last.x, last.y);
      const box = await game.waitBox();
      assert.equal(box.text, 'あなたの勝ちです！');
      // The last tap lies where the box's OK comes, so a click made of it would answer the box.
      const tapped = await game.pagePoint(last.x, last.y);
      const ok = await game.eval(`(() => { const r = document.getElementById('MessageBoxOk')
        .getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; })()`);
      assert.ok(tapped.x >= ok.left && tapped.x <= ok.right && tapped.y >= ok.top && tapped.y <= ok.bottom,
                `the last tap ${JSON.stringify(tapped)} is off OK ${JSON.stringify(ok)}`);
      await sleep(300);
      await game.settle();
      assert.notEqual(await game.box(), null, 'the winning tap closed its own box');
      assert.equal(await game.storage(), null, 'the win was counted before the box was answered');
      await game.screenshot(`phone-${name === 'upright' ? 'portrait' : 'landscape'}-win-7`);
      await game.page.tapElement('#MessageBoxOk');
      await game.settle();
      assert.equal(await game.box(), null, 'a new tap on OK left the box open');
      assert.equal(await game.storage(), nativeScoreFile(scratch, 'game', 7, 'solve'));
    } finally {
      await game.close();
    }
  });
}
