// The page with the keyboard alone: the menu opened, walked and chosen from; boxes and dialogs
// keep the focus while open and give it back when they close; and what a screen reader is told.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from '../lib/chromium.mjs';
import { Game, phone } from '../lib/game.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const Alt = 1, Shift = 8;
const focused = (game) => game.eval('document.activeElement?.id || document.activeElement?.tagName');
const expanded = (game) => game.eval(`document.getElementById('G1').getAttribute('aria-expanded')`);
const menuShown = (game) => game.shown('G1Menu');

const openings = [
  ['Alt+G', async (game) => game.page.key('g', Alt)],
  ['Tab to the menu and Enter', async (game) => { await game.page.key('Tab'); await game.page.key('Enter'); }],
  ['Tab to the menu and Space', async (game) => { await game.page.key('Tab'); await game.page.key(' '); }],
];

for (const [how, open] of openings) {
  test(`${how} opens the menu; the arrows walk its enabled items; Esc closes it`, async () => {
    const game = await Game.open(browser);
    try {
      assert.equal(await expanded(game), 'false');
      await open(game);
      assert.equal(await menuShown(game), true);
      assert.equal(await expanded(game), 'true');
      assert.equal(await focused(game), 'N1');
      // Greyed items (やり直し, オプション, 元に戻す) are passed over, and the walk goes round.
      const walk = [['ArrowDown', 'S1'], ['ArrowDown', 'T1'], ['ArrowDown', 'X1'], ['ArrowDown', 'N1'],
                    ['ArrowUp', 'X1'], ['Home', 'N1'], ['End', 'X1'], ['ArrowUp', 'T1']];
      for (const [key, id] of walk) {
        await game.page.key(key);
        assert.equal(await focused(game), id, `after ${key}`);
      }
      if (how === 'Alt+G') await game.screenshot('desktop-menu-by-keys');
      await game.key('Escape');
      assert.equal(await menuShown(game), false);
      assert.equal(await expanded(game), 'false');
      assert.equal(await focused(game), 'G1');
      assert.equal((await game.state()).modal, 0, 'Esc chose an item');
    } finally {
      await game.close();
    }
  });
}

test('Enter, Space and the access keys choose from the open menu; dialogs hold and give back the focus', async () => {
  const game = await Game.open(browser);
  try {
    // The access key S: the number dialog, its field holding the offered number, not the S;
    // Space on its close box closes it.
    await game.page.key('g', Alt);
    await game.key('s');
    assert.match(await game.eval(`document.getElementById('NumberEdit').value`), /^[1-9]\d*$/,
                 'the key that opened the dialog was typed into it');
    await game.page.key('Tab', Shift);
    await game.key(' ');
    assert.equal(await game.shown('TForm2'), false);
    assert.equal(await focused(game), 'G1');

    // Enter on 選択: the number dialog, the focus in its field, Tab going round its controls.
    await game.page.key('g', Alt);
    await game.page.key('ArrowDown');
    await game.key('Enter');
    assert.equal(await game.shown('TForm2'), true);
    assert.equal(await menuShown(game), false);
    assert.equal(await focused(game), 'NumberEdit');
    for (const [modifiers, id] of [[0, 'OKButton'], [0, 'TForm2Close'], [0, 'NumberEdit'],
                                   [Shift, 'TForm2Close'], [Shift, 'OKButton']]) {
      await game.page.key('Tab', modifiers);
      assert.equal(await focused(game), id, `Tab (${modifiers}) in the number dialog`);
    }
    await game.page.key('Tab', Shift);
    await game.page.type('1234');
    await game.page.key('Tab');
    await game.key(' ');
    assert.equal(await game.shown('TForm2'), false, 'Space on OK left the dialog open');
    assert.equal((await game.state()).title, 'ポラミナ #1234');
    assert.equal(await focused(game), 'G1', 'the focus did not come back from the dialog');

    // The access key T: the results, closed by Space on their close box.
    await game.page.key('g', Alt);
    await game.key('t');
    assert.equal(await game.shown('TForm3'), true);
    assert.equal(await focused(game), 'OkButton');
    for (const [modifiers, id] of [[0, 'ClearButton'], [0, 'TForm3Close'], [0, 'OkButton'],
                                   [Shift, 'TForm3Close']]) {
      await game.page.key('Tab', modifiers);
      assert.equal(await focused(game), id, `Tab (${modifiers}) in the results`);
    }
    await game.key(' ');
    assert.equal(await game.shown('TForm3'), false);
    assert.equal(await focused(game), 'G1');

    // Enter on スタート with a game on the board: the question opens with はい focused and the
    // same Enter does not answer it; Tab stays in the box; Esc is No.
    await game.page.key('Enter');
    assert.equal(await focused(game), 'N1');
    await game.key('Enter');
    const box = await game.waitBox();
    assert.equal(box.text, 'このゲームを終了しますか？');
    assert.equal(box.focused, 'はい');
    assert.equal((await game.state()).title, 'ポラミナ #1234', 'the Enter that opened the question answered it');
    for (const id of ['MessageBoxNo', 'MessageBoxClose', 'MessageBoxYes']) {
      await game.page.key('Tab');
      assert.equal(await focused(game), id);
    }
    await game.key('Escape');
    assert.equal(await game.box(), null);
    assert.equal((await game.state()).title, 'ポラミナ #1234');
    assert.equal(await focused(game), 'G1');

    // The access key N with Space: the question again, answered はい by Space: a new game.
    await game.page.key(' ');
    await game.key('n');
    await game.waitBox();
    await game.key(' ');
    await game.page.waitFor(`document.title !== 'ポラミナ #1234'`);
    assert.match((await game.state()).title, /^ポラミナ #\d+$/);
  } finally {
    await game.close();
  }
});

// The nodes of the page's accessibility tree that a reader meets.
async function readerTree(game) {
  const { nodes } = await game.page.send('Accessibility.getFullAXTree');
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value, name: n.name?.value ?? '',
    properties: Object.fromEntries((n.properties ?? []).map((p) => [p.name, p.value.value])),
  }));
}

const named = ['button', 'menuitem', 'menubar', 'menu', 'textbox', 'image', 'dialog'];

for (const [where, size] of [['desktop', undefined], ['phone', phone]]) {
  test(`the accessibility tree on the ${where}: every control and the play area named`, async () => {
    const game = await Game.open(browser, size ? { size } : {});
    try {
      const check = async (when) => {
        const tree = await readerTree(game);
        const nameless = tree.filter((n) => named.includes(n.role) && !n.name.trim());
        assert.deepEqual(nameless, [], `nameless nodes ${when}`);
        return tree;
      };
      let tree = await check('at the start');
      assert.ok(tree.some((n) => n.role === 'image' && n.name === '盤面（ゲームなし）'), 'the area at the start');
      const bar = tree.filter((n) => n.role === 'menuitem').map((n) =>
        [n.name, n.properties.expanded, n.properties.hasPopup, !!n.properties.disabled]);
      assert.deepEqual(bar, [['ゲーム(G)', false, 'menu', false], ['ヘルプ(H)', undefined, undefined, true]]);
      assert.ok(tree.some((n) => n.role === 'menubar'));

      await game.page.key('g', Alt);
      tree = await check('with the menu open');
      const items = Object.fromEntries(tree.filter((n) => n.role === 'menuitem').map((n) =>
        [n.name, [!!n.properties.disabled, n.properties.keyshortcuts ?? '']]));
      assert.deepEqual(items, {
        'ゲーム(G)': [false, ''], 'スタート(N)': [false, 'F2'], '選択(S)': [false, 'F3'],
        'やり直し(R)': [true, ''], '成績表(T)': [false, 'F4'], 'オプション(O)': [true, 'F5'],
        '元に戻す(U)': [true, 'F10'], '終了(X)': [false, ''], 'ヘルプ(H)': [true, ''] });
      assert.equal(tree.find((n) => n.name === 'ゲーム(G)').properties.expanded, true);

      await game.key('s');
      tree = await check('with the number dialog open');
      assert.ok(tree.some((n) => n.role === 'dialog' && n.name === 'ゲーム番号入力'));
      assert.ok(tree.some((n) => n.role === 'textbox' &&
                                 n.name === 'ゲーム番号を入力してください [1 - 1,000,000]'));
      await game.chooseNumber('7', { open: false });
      tree = await check('with game 7');
      assert.ok(tree.some((n) => n.role === 'image' && n.name === '盤面（ゲーム #7）'), 'the area in game 7');

      await game.key('F4');
      tree = await check('with the results open');
      assert.ok(tree.some((n) => n.role === 'dialog' && n.name === '成績'));
    } finally {
      await game.close();
    }
  });
}
