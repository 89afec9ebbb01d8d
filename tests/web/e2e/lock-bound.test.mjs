// What can keep a result's write waiting in the page: another tab that keeps the results' lock,
// and an IndexedDB that never answers. As on the desktop, the write waits for the lock's bound
// (3 s), then fails with the write error box; the tab goes on, and the next write that gets
// through counts the game that was not saved.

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
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-lock-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

const LockWaitMs = 3000;

const writeError = { caption: 'poramina', text: 'score.ini に書き込めません.', stop: true,
                     buttons: ['OK'], focused: 'OK', role: 'dialog' };

// Every IndexedDB.open gives a request that never fires, until answerAgain() is called.
const silentIndexedDB = `(() => {
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function () { return {}; };
  window.answerAgain = () => { IDBFactory.prototype.open = open; };
})()`;

const cases = [
  { name: 'another tab keeps the lock',
    hold: async (game, other) => {
      await other.eval(`(navigator.locks.request('score.ini',
        () => new Promise((letGo) => { window.letGo = letGo; })), true)`);
      await other.page.waitFor('typeof window.letGo === "function"');
    },
    letGo: (game, other) => other.eval('window.letGo(), true') },
  { name: 'IndexedDB never answers', before: silentIndexedDB,
    hold: async () => {},
    letGo: (game) => game.eval('window.answerAgain(), true') },
];

async function playToDeadEnd(game, lines) {
  await game.page.send('Page.bringToFront');
  await game.select(Number(lines[0].text));
  await game.play(clicksOf(lines));
  assert.equal((await game.waitBox()).text, '手詰まりです');
}

for (const { name, before, hold, letGo } of cases) {
  test(`${name}: the write error after the bound, the tab goes on, the next result counts both`,
       async () => {
    const game = await Game.open(browser, { before });
    const other = await game.openTab();
    try {
      await hold(game, other);
      const lines = runProbe('deadend');
      await playToDeadEnd(game, lines);
      const asked = Date.now();
      await game.answer('OK');
      assert.deepEqual(await game.waitBox(2 * LockWaitMs), writeError);
      const waited = Date.now() - asked;
      assert.ok(waited >= LockWaitMs - 100, `the error after ${waited} ms`);
      await game.screenshot(`desktop-lock-bound-${before ? 'indexeddb' : 'tab'}`);
      await game.answer('OK');
      // The record keeps the game that was not saved; the menu and the keys work.
      await game.key('F4');
      assert.equal(await game.shown('TForm3'), true);
      assert.equal(await game.eval(`document.getElementById('tlLabel').textContent`), '1');
      await game.page.clickElement('#OkButton');
      await game.settle();
      await game.key('F2');
      assert.equal((await game.box())?.text, 'このゲームを終了しますか？');
      await game.answer('はい');
      await game.page.waitFor(`/^ポラミナ #\\d+$/.test(document.title) &&
                               document.title !== 'ポラミナ #${lines[0].text}'`);
      assert.equal(await game.storage(), null);

      await letGo(game, other);
      await playToDeadEnd(game, lines);
      await game.answer('OK');
      assert.equal(await game.box(), null);
      assert.equal(await game.storage(), nativeScoreFile(scratch, 'deadend', 'deadend'));
    } finally {
      await other.close();
      await game.close();
    }
  });
}
