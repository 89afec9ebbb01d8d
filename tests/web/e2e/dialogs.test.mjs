// The game number dialog and the results dialog, as a player meets them with mouse and keys.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from '../lib/chromium.mjs';
import { Game } from '../lib/game.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

async function numberEdit(game) {
  return game.eval(`(() => { const e = document.getElementById('NumberEdit');
    return { value: e.value, focused: document.activeElement === e,
             selected: e.selectionStart === 0 && e.selectionEnd === e.value.length }; })()`);
}

const offered = (value) => /^[1-9]\d*$/.test(value) && Number(value) <= 1000000;

test('F3 opens the number dialog with an offered number selected; a number typed starts that game', async () => {
  const game = await Game.open(browser);
  try {
    await game.key('F3');
    assert.equal(await game.shown('TForm2'), true);
    const caption = await game.eval(`document.getElementById('TForm2Caption').textContent`);
    assert.equal(caption, 'ゲーム番号入力');
    const edit = await numberEdit(game);
    assert.ok(offered(edit.value), edit.value);
    assert.ok(edit.focused && edit.selected, JSON.stringify(edit));
    await game.screenshot('desktop-number-dialog');
    // Enter and Esc close neither dialog.
    await game.key('Enter');
    await game.key('Escape');
    assert.equal(await game.shown('TForm2'), true);
    assert.equal(await game.chooseNumber('1234', { open: false }), true);
    const s = await game.state();
    assert.equal(s.title, 'ポラミナ #1234');
    assert.equal(s.items.R1, true);
    assert.equal(s.modal, 0);
  } finally {
    await game.close();
  }
});

// The integer text rule on the entry: accepted entries start that game, rejected ones leave the
// dialog open with a new offered number.
const entries = [
  ['1', 1], ['1000000', 1000000], ['  42', 42], ['+42', 42], ['042', 42], ['$2A', 42],
  ['0x2a', 42], ['X2A', 42],
  ['0', null], ['1000001', null], ['-5', null], ['', null], ['12a', null], ['1,000', null],
  ['42 ', null],
];

test('the number dialog accepts exactly the entries of the integer text rule from 1 to 1,000,000', async () => {
  const game = await Game.open(browser);
  try {
    for (const [text, number] of entries) {
      await game.key('F3');
      if (await game.box()) await game.answer('はい');
      await game.page.waitFor('!document.getElementById("TForm2").hidden');
      if (text === '') await game.key('Delete');
      const closed = await game.chooseNumber(text, { open: false });
      if (number !== null) {
        assert.equal(closed, true, `"${text}" was refused`);
        assert.equal((await game.state()).title, `ポラミナ #${number}`, text);
        continue;
      }
      assert.equal(closed, false, `"${text}" was accepted`);
      const edit = await numberEdit(game);
      assert.ok(offered(edit.value), `after "${text}" the box holds ${edit.value}`);
      // The close box is Cancel: no game, the bare caption.
      await game.page.clickElement('#TForm2Close');
      await game.settle();
      const s = await game.state();
      assert.equal(s.title, 'ポラミナ', text);
      assert.equal(s.modal, 0, text);
    }
  } finally {
    await game.close();
  }
});

test('closing the number dialog gives Cancel even with a valid number in it', async () => {
  const game = await Game.open(browser);
  try {
    await game.key('F3');
    await game.page.type('77');
    await game.page.clickElement('#TForm2Close');
    await game.settle();
    const s = await game.state();
    assert.equal(s.title, 'ポラミナ');
    assert.equal(s.items.R1, false);
  } finally {
    await game.close();
  }
});

async function labels(game) {
  return game.eval(`['wLabel', 'lLabel', 'wRateLabel', 'twLabel', 'tlLabel', 'tRateLabel',
    'rwLabel', 'rlLabel', 'nLabel'].map((id) => document.getElementById(id).textContent)`);
}

const zeros = ['0', '0', '0 %', '0', '0', '0 %', '0 連勝', '0 連敗', ''];

test('the results dialog: zeros at first; Clear cancelled keeps, Clear confirmed erases', async () => {
  const stored = '[OTHER]\r\nKEEP=yes\r\n[SCORE]\r\nWIN=2\r\nLOSE=1\r\nWSTREAK=2\r\nLSTREAK=5\r\nNOW=-3\r\n';
  const game = await Game.open(browser);
  try {
    await game.key('F4');
    assert.equal(await game.shown('TForm3'), true);
    assert.deepEqual(await labels(game), zeros);
    await game.key('Enter');
    await game.key('Escape');
    assert.equal(await game.shown('TForm3'), true, 'Enter or Esc closed the results');
    await game.page.clickElement('#TForm3Close');
    await game.settle();
    assert.equal(await game.shown('TForm3'), false);
    assert.equal(await game.storage(), null, 'closing the results wrote them');

    // Results stored by an earlier visit.
    await game.eval(`localStorage.setItem('score.ini', ${JSON.stringify(stored)})`);
    await game.load();
    await game.menu('T1');
    assert.deepEqual(await labels(game),
      ['0', '0', '0 %', '2', '1', '66 %', '2 連勝', '5 連敗', '3 連敗中']);
    await game.screenshot('desktop-results');

    await game.page.clickElement('#ClearButton');
    const box = await game.waitBox();
    assert.deepEqual(box, { caption: '警告', text: '成績を消去します', stop: false,
                            buttons: ['OK', 'キャンセル'], focused: 'OK', role: 'dialog' });
    await game.screenshot('desktop-results-clear');
    await game.answer('キャンセル');
    assert.equal(await game.shown('TForm3'), true, 'Cancel closed the results');
    assert.equal(await game.box(), null);
    assert.deepEqual(await labels(game),
      ['0', '0', '0 %', '2', '1', '66 %', '2 連勝', '5 連敗', '3 連敗中']);
    assert.equal(await game.storage(), stored);

    await game.page.clickElement('#ClearButton');
    await game.waitBox();
    await game.answer('OK');
    assert.equal(await game.shown('TForm3'), false, 'a confirmed Clear left the results open');
    assert.equal(await game.storage(),
      '[OTHER]\r\nKEEP=yes\r\n[SCORE]\r\nWIN=0\r\nLOSE=0\r\nWSTREAK=0\r\nLSTREAK=0\r\nNOW=0\r\n');
    await game.key('F4');
    assert.deepEqual(await labels(game), zeros);
    await game.page.clickElement('#OkButton');
    await game.settle();
    assert.equal((await game.state()).modal, 0);
  } finally {
    await game.close();
  }
});
