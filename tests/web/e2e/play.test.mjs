// Whole games played with the mouse, and the ways a game ends: a win, a dead end, the question
// before a game is given up, 終了 and leaving the page. What the page stores must be the very
// text the Linux game writes for the same play (web-probe plays it natively).

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, Green, clicksOf, nativeScoreFile, runProbe } from '../lib/game.mjs';

let browser, scratch;
before(async () => {
  browser = await Browser.launch();
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-play-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

const question = { caption: '確認', text: 'このゲームを終了しますか？', stop: false,
                   buttons: ['はい', 'いいえ'], focused: 'はい', role: 'dialog' };

async function isGreen(game) {
  const pixels = await game.pixels();
  for (let i = 0; i < pixels.length; i += 4)
    if (pixels[i] !== Green[0] || pixels[i + 1] !== Green[1] || pixels[i + 2] !== Green[2]) return false;
  return true;
}

test('a whole game won by clicks: the win box, and score.ini as the Linux game writes it', async () => {
  const game = await Game.open(browser);
  try {
    await game.select(7);
    const clicks = clicksOf(runProbe('game', 7, 'solve'));
    assert.equal(clicks.length, 144);
    await game.play(clicks.slice(0, 100));
    await game.screenshot('desktop-game-7-after-50-pairs');
    await game.play(clicks.slice(100));
    const box = await game.waitBox();
    assert.deepEqual(box, { caption: 'ゲームオーバー', text: 'あなたの勝ちです！', stop: false,
                            buttons: ['OK'], focused: 'OK', role: 'dialog' });
    // The win is counted once the box has closed.
    assert.equal(await game.storage(), null);
    await game.screenshot('desktop-win');
    await game.answer('OK');
    assert.equal(await game.storage(), nativeScoreFile(scratch, 'game', 7, 'solve'));
    assert.match(await game.storage(), /WIN=1/);
    const s = await game.state();
    assert.equal(s.title, 'ポラミナ #7');
    assert.equal(s.modal, 0);
    assert.equal(await isGreen(game), true, 'the board is still shown after the win');
  } finally {
    await game.close();
  }
});

test('a dead end: its box, the loss stored, and the board stays', async () => {
  const game = await Game.open(browser);
  try {
    const lines = runProbe('deadend');
    const number = Number(lines[0].text);
    await game.select(number);
    await game.play(clicksOf(lines));
    const box = await game.waitBox();
    assert.deepEqual(box, { caption: '警告', text: '手詰まりです', stop: false, buttons: ['OK'],
                            focused: 'OK', role: 'dialog' });
    await game.screenshot('desktop-dead-end');
    await game.key('Enter');
    assert.equal(await game.box(), null, 'Enter did not close the box');
    assert.equal(await game.storage(), nativeScoreFile(scratch, 'deadend'));
    assert.match(await game.storage(), /LOSE=1/);
    assert.equal(await isGreen(game), false);
    // Leaving a dead end records no second loss.
    await game.key('F2');
    await game.answer('はい');
    assert.equal(await game.storage(), nativeScoreFile(scratch, 'deadend'));
  } finally {
    await game.close();
  }
});

test('the end-of-game question: No keeps everything, Yes gives the game up as a loss', async () => {
  const game = await Game.open(browser);
  try {
    await game.select(3);
    // Before any removal the question is asked too, but giving up costs nothing.
    await game.key('F2');
    assert.deepEqual(await game.box(), question);
    await game.answer('はい');
    assert.equal(await game.storage(), null);
    await game.select(3);
    const [a, b, c] = clicksOf(runProbe('game', 3, 'solve', 2));
    await game.play([a, b, c]); // a pair gone and the next tile selected
    const before = { state: await game.state(), pixels: await game.pixels() };
    await game.key('F2');
    assert.deepEqual(await game.box(), question);
    await game.screenshot('desktop-question');
    // The page takes no input while the box is up.
    await game.key('F3');
    await game.clickArea(a.x, a.y, 'right');
    assert.equal(await game.shown('TForm2'), false);
    await game.answer('いいえ');
    const kept = await game.state();
    assert.equal(kept.title, before.state.title);
    assert.equal(kept.items.U1, true);
    assert.deepEqual(await game.pixels(), before.pixels, 'No changed the board or the selection');
    assert.equal(await game.storage(), null);

    await game.menu('N1');
    assert.deepEqual(await game.box(), question);
    await game.answer('はい');
    assert.match((await game.state()).title, /^ポラミナ #\d+$/);
    assert.equal(await game.storage(), nativeScoreFile(scratch, 'game', 3, 'solve', 1, 'game', 4));
    assert.match(await game.storage(), /LOSE=1/);
  } finally {
    await game.close();
  }
});

// Esc and the close box, which the page reports as Cancel, mean No, as いいえ does: only はい
// gives the game up.
test('the end-of-game question: Esc and the close box keep the game, as No does', async () => {
  const game = await Game.open(browser);
  try {
    await game.select(3);
    const [a, b] = clicksOf(runProbe('game', 3, 'solve', 1));
    await game.play([a, b]);
    const before = { state: await game.state(), pixels: await game.pixels() };
    for (const [how, dismiss] of [['Esc', () => game.key('Escape')],
                                  ['the close box', () => game.page.clickElement('#MessageBoxClose')],
                                  ['いいえ', () => game.answer('いいえ')]]) {
      await game.key('F2');
      assert.deepEqual(await game.box(), question, how);
      await dismiss();
      await game.settle();
      assert.equal(await game.box(), null, how);
      assert.equal((await game.state()).title, before.state.title, how);
      assert.deepEqual(await game.pixels(), before.pixels, `${how} changed the board`);
      assert.equal(await game.storage(), null, `${how} counted a loss`);
    }
    await game.key('F2');
    await game.answer('はい');
    assert.match(await game.storage(), /LOSE=1/);
  } finally {
    await game.close();
  }
});

test('終了: No stays in the game; Yes records the loss and ends the game on the page', async () => {
  const game = await Game.open(browser);
  try {
    await game.select(11);
    await game.play(clicksOf(runProbe('game', 11, 'solve', 1)));
    await game.menu('X1');
    assert.deepEqual(await game.box(), question);
    await game.answer('いいえ');
    assert.equal((await game.state()).closed, false);
    assert.equal(await game.storage(), null);
    await game.menu('X1');
    await game.answer('はい');
    const s = await game.state();
    assert.equal(s.closed, true);
    assert.equal(await game.storage(), nativeScoreFile(scratch, 'game', 11, 'solve', 1, 'game', 4));
    await game.screenshot('desktop-closed');
    // Nothing is played any more, until the player starts again.
    await game.key('F2');
    assert.equal((await game.state()).modal, 0);
    await game.page.clickElement('#PlayAgain');
    await game.waitReady();
    assert.equal((await game.state()).title, 'ポラミナ');
  } finally {
    await game.close();
  }
});

test('leaving the page asks the browser\'s question; leaving after a removal records the loss', async () => {
  const game = await Game.open(browser);
  try {
    // No board: no question.
    await game.page.reload();
    assert.equal(game.page.jsDialogs.length, 0);
    await game.waitReady();
    await game.select(12);
    await game.play(clicksOf(runProbe('game', 12, 'solve', 1)));
    game.page.answerJsDialog = false; // stay
    await game.page.send('Page.reload').catch(() => {});
    await game.page.waitFor('true');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(game.page.jsDialogs.at(-1)?.type, 'beforeunload');
    assert.equal((await game.state()).title, 'ポラミナ #12', 'the page was left');
    assert.equal(await game.storage(), null);
    game.page.answerJsDialog = true; // leave
    await game.page.reload();
    await game.waitReady();
    assert.equal(game.page.jsDialogs.length, 2);
    assert.equal(await game.storage(), nativeScoreFile(scratch, 'game', 12, 'solve', 1, 'game', 4));
  } finally {
    await game.close();
  }
});
