// Two tabs of the game share score.ini as two windows share the file: each result starts from
// what storage holds, so neither tab's loss is lost.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, clicksOf, nativeScoreFile, runProbe } from '../lib/game.mjs';

let browser, scratch;
before(async () => {
  browser = await Browser.launch();
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-tabs-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function loseByDeadEnd(game, lines) {
  await game.page.send('Page.bringToFront');
  await game.select(Number(lines[0].text));
  await game.play(clicksOf(lines));
  assert.equal((await game.waitBox()).text, '手詰まりです');
  await game.answer('OK');
}

test('two tabs each losing a game: LOSE=2', async () => {
  const first = await Game.open(browser);
  const second = await first.openTab();
  try {
    const lines = runProbe('deadend');
    // Both tabs have read the results before either game ends.
    await loseByDeadEnd(first, lines);
    // Another tab's write reaches this one a moment later.
    await second.page.waitFor('/LOSE=1/.test(localStorage.getItem("score.ini"))', 2000);
    await loseByDeadEnd(second, lines);
    const both = nativeScoreFile(scratch, 'deadend', 'deadend');
    assert.match(both, /LOSE=2/);
    assert.equal(await first.storage(), both);
    // Each tab's own counts stay its own; the totals are what storage holds.
    await second.key('F4');
    const shown = await second.eval(`['lLabel', 'tlLabel', 'nLabel'].map((id) =>
      document.getElementById(id).textContent)`);
    assert.deepEqual(shown, ['1', '2', '2 連敗中']);
    await second.screenshot('desktop-second-tab-results');
  } finally {
    await second.close();
    await first.close();
  }
});

// Each writer, once its lock is granted, must start from what the writer before it wrote, though
// the browser brings one tab's writes to another's storage a moment later. Two tabs count in one
// entry at once, each step under the page's own lock: no step may be lost, with IndexedDB and
// where the site has none (blocked storage, private windows), and no tab keeps more than one
// marker of its writes.
const storages = [
  { name: 'with IndexedDB' },
  { name: 'without IndexedDB',
    before: `Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true })` },
  { name: 'with IndexedDB refused',
    before: `IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); }` },
];

for (const { name, before } of storages) {
  test(`two tabs writing at once, each under the lock, lose no write: ${name}`, async () => {
    const first = await Game.open(browser, { before });
    const second = await first.openTab(undefined, { before });
    try {
      const steps = 150;
      const count = `(async () => {
        for (let i = 0; i < ${steps}; ++i) {
          if (!await WebStorage.take('count', 3000)) return 'not taken';
          const text = String(Number(localStorage.getItem('count') ?? 0) + 1);
          localStorage.setItem('count', text);
          WebStorage.wrote('count', text);
          WebStorage.release('count');
        }
        return 'counted';
      })()`;
      assert.deepEqual(await Promise.all([first.eval(count), second.eval(count)]),
                       ['counted', 'counted']);
      const counted = () => first.eval('Number(localStorage.getItem("count"))');
      await first.page.waitFor(`localStorage.getItem("count") === "${2 * steps}"`, 2000)
        .catch(() => {});
      assert.equal(await counted(), 2 * steps);
      const markers = await first.eval(`navigator.locks.query().then((state) =>
        state.held.filter((lock) => lock.name.startsWith('count\\n')).length)`);
      assert.ok(markers <= 2, `${markers} markers held`);
    } finally {
      await second.close();
      await first.close();
    }
  });
}
