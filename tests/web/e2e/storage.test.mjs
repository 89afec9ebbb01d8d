// Storage that refuses to keep the results, results text that is not a valid ini file, and a
// site without its layout: each gives the desktop's answer, and the game goes on.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, clicksOf, nativeScoreFileFrom, runProbe } from '../lib/game.mjs';

let browser, scratch;
before(async () => {
  browser = await Browser.launch();
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-storage-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Fills the origin's storage up to its quota: no further character fits.
const fillStorage = `(() => {
  let size = 1 << 20, n = 0;
  while (size >= 1) {
    try { localStorage.setItem('filler' + n, 'x'.repeat(size)); ++n; }
    catch (e) { size = Math.floor(size / 2); }
  }
  try { localStorage.setItem('probe', 'x'); return 'not full'; } catch (e) { return e.name; }
})()`;

const errorBox = (text) => ({ caption: 'poramina', text, stop: true, buttons: ['OK'],
                              focused: 'OK', role: 'dialog' });

test('storage over its quota: the failed write\'s error box, and the game goes on', async () => {
  const game = await Game.open(browser);
  try {
    assert.equal(await game.eval(fillStorage), 'QuotaExceededError');
    const lines = runProbe('deadend');
    await game.select(Number(lines[0].text));
    await game.play(clicksOf(lines));
    assert.equal((await game.waitBox()).text, '手詰まりです');
    await game.answer('OK');
    assert.deepEqual(await game.waitBox(), errorBox('score.ini に書き込めません.'));
    await game.screenshot('desktop-storage-refused');
    await game.answer('OK');
    assert.equal(await game.storage(), null);
    // The page goes on: another game starts and can be played.
    await game.select(5);
    const [a, b] = clicksOf(runProbe('game', 5, 'solve', 1));
    await game.play([a, b]);
    assert.equal((await game.state()).items.U1, true);
  } finally {
    await game.close();
  }
});

test('a stored text that is not a valid ini file reads by the usual rules and is kept', async () => {
  const stored = 'not an ini line\n[SCORE]\nWIN=0x1A\nLOSE=$10\nNOW=12abc\nmore junk\n[Other]\nA=1\n';
  const game = await Game.open(browser);
  try {
    await game.eval(`localStorage.setItem('score.ini', ${JSON.stringify(stored)})`);
    await game.load();
    await game.key('F4');
    const shown = await game.eval(`['twLabel', 'tlLabel', 'tRateLabel', 'nLabel'].map((id) =>
      document.getElementById(id).textContent)`);
    assert.deepEqual(shown, ['26', '16', '61 %', '']);
    await game.page.clickElement('#OkButton');
    await game.settle();
    const lines = runProbe('deadend');
    await game.select(Number(lines[0].text));
    await game.play(clicksOf(lines));
    await game.waitBox();
    await game.answer('OK');
    assert.equal(await game.storage(), nativeScoreFileFrom(scratch, stored, 'deadend'));
    assert.match(await game.storage(), /^not an ini line\n[\s\S]*more junk\n\[Other\]\nA=1\n/);
  } finally {
    await game.close();
  }
});

test('a site without dragon.pzl: the file error when a game starts, and the page goes on', async () => {
  const game = await Game.open(browser, { hidden: ['/dragon.pzl'] });
  try {
    await game.key('F2');
    const box = await game.waitBox();
    assert.equal(box.caption, 'poramina');
    assert.equal(box.stop, true);
    // As on the desktop: the board's check that the file is there, with its place in the source.
    assert.match(box.text, /^ファイル確認してから呼び出してね \(poramina\.cpp, \d+ 行\)$/);
    await game.screenshot('desktop-missing-layout');
    await game.answer('OK');
    const s = await game.state();
    assert.equal(s.title, 'ポラミナ');
    assert.equal(s.modal, 0);
    // The results still open, and a new start asks first and fails the same way.
    await game.key('F4');
    assert.equal(await game.shown('TForm3'), true);
    await game.page.clickElement('#OkButton');
    await game.settle();
    await game.key('F3');
    assert.equal((await game.box())?.text, 'このゲームを終了しますか？');
    await game.answer('はい');
    assert.equal(await game.chooseNumber('8', { open: false }), true);
    assert.match((await game.waitBox()).text, /^ファイル確認してから呼び出してね/);
    await game.answer('OK');
    assert.equal(await game.storage(), null);
  } finally {
    await game.close();
  }
});
