// A game played with a finger on a phone-sized screen: taps select and remove, a long press drops
// the selection, and the page neither scrolls nor zooms.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, clicksOf, firstDifference, nativeScoreFile, phone, runProbe } from '../lib/game.mjs';

let browser, scratch;
before(async () => {
  browser = await Browser.launch();
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-phone-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function layout(game) {
  return game.eval(`(() => { const r = document.getElementById('AreaImage').getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
             innerWidth, innerHeight, ratio: devicePixelRatio, scrollX, scrollY,
             scrollWidth: document.documentElement.scrollWidth,
             scrollHeight: document.documentElement.scrollHeight,
             touchAction: getComputedStyle(document.getElementById('AreaImage')).touchAction }; })()`);
}

test('a game played by taps on a phone, to the win', async () => {
  const game = await Game.open(browser, { size: phone });
  try {
    const start = await layout(game);
    assert.equal(start.ratio, 3);
    assert.ok(start.left >= 0 && start.right <= start.innerWidth && start.bottom <= start.innerHeight,
              `the area does not fit the screen: ${JSON.stringify(start)}`);
    assert.ok(start.width > 300, `the area is small on the phone: ${start.width}`);
    assert.ok(start.scrollWidth <= start.innerWidth && start.scrollHeight <= start.innerHeight,
              'the page is larger than the screen');
    assert.equal(start.touchAction, 'none');
    await game.screenshot('phone-startup');

    await game.page.tapElement('#G1');
    await game.screenshot('phone-menu');
    await game.page.tapElement('#N1');
    await game.settle();
    const number = Number((await game.state()).title.split('#')[1]);
    assert.ok(number >= 1 && number <= 1000000, `no game started: ${(await game.state()).title}`);

    const clicks = clicksOf(runProbe('game', number, 'solve'));
    // A tap selects and shows the tile in the preview; a long press drops the selection again.
    await game.tapArea(clicks[0].x, clicks[0].y);
    const selected = join(scratch, 'selected.rgba');
    runProbe('game', number, 'click', clicks[0].x, clicks[0].y, 'picture', selected);
    assert.equal(firstDifference(await game.pixels(), readFileSync(selected)), null, 'after a tap');
    await game.longPressArea(clicks[0].x, clicks[0].y);
    const dropped = join(scratch, 'dropped.rgba');
    runProbe('game', number, 'click', clicks[0].x, clicks[0].y, 'right', clicks[0].x, clicks[0].y,
             'picture', dropped);
    assert.equal(firstDifference(await game.pixels(), readFileSync(dropped)), null, 'after a long press');

    await game.play(clicks.slice(0, 60), 'tap');
    await game.screenshot('phone-game');
    await game.play(clicks.slice(60), 'tap');
    const box = await game.waitBox();
    assert.equal(box.text, 'あなたの勝ちです！');
    await game.screenshot('phone-win');
    await game.page.tapElement('#MessageBoxOk');
    await game.settle();
    assert.equal(await game.storage(), nativeScoreFile(scratch, 'game', number, 'solve'));
    const end = await layout(game);
    assert.equal(end.scrollX, 0);
    assert.equal(end.scrollY, 0);
    // No zoom: the visual viewport still has the page's own scale.
    assert.equal(await game.eval('visualViewport.scale'), 1);
  } finally {
    await game.close();
  }
});
