// The page on a touch screen: every button of a box, a dialog or a notice takes a finger, the
// menu hints at no function keys, and the number field asks for digits. On the desktop the
// dialogs keep their designed sizes and the menu its keys.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from '../lib/chromium.mjs';
import { Game, desktop, phone } from '../lib/game.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const Finger = 44;

// The shown buttons of the open windows and notices, with their sizes in CSS px.
async function buttons(game) {
  return game.eval(`[...document.querySelectorAll('.window:not([hidden]) button, .notice:not([hidden]) button')]
    .map((b) => { const r = b.getBoundingClientRect();
                  return { id: b.id, width: r.width, height: r.height,
                           inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight }; })`);
}

// Opens each box, dialog and notice the way a player meets it, and hands its buttons to Check.
async function everyWindow(game, check) {
  const tap = async (id) => { await game.page.tapElement(id); await game.settle(); };
  const menu = async (id) => { await tap('#G1'); await tap(id); };
  await menu('#S1');
  await check('number dialog', ['TForm2Close', 'OKButton'], await buttons(game));
  await game.page.type('5');
  await tap('#OKButton');
  await menu('#T1');
  await check('results', ['TForm3Close', 'OkButton', 'ClearButton'], await buttons(game));
  await tap('#ClearButton');
  await game.waitBox();
  await check('clear box', ['MessageBoxClose', 'MessageBoxOk', 'MessageBoxCancel', 'TForm3Close',
                            'OkButton', 'ClearButton'], await buttons(game));
  await tap('#MessageBoxCancel');
  await tap('#TForm3Close');
  await menu('#N1');
  await game.waitBox();
  await check('question', ['MessageBoxClose', 'MessageBoxYes', 'MessageBoxNo'], await buttons(game));
  await tap('#MessageBoxNo');
  await menu('#X1');
  await game.waitBox();
  await tap('#MessageBoxYes');
  await check('closed notice', ['PlayAgain'], await buttons(game));
}

const phones = [['upright', phone], ['on its side', { ...phone, width: phone.height, height: phone.width }]];

for (const [name, size] of phones) {
  test(`on a phone ${name}, every button of a box, dialog or notice is a finger wide and high`, async () => {
    const game = await Game.open(browser, { size });
    try {
      assert.equal(await game.eval(`matchMedia('(pointer: coarse)').matches`), true);
      await everyWindow(game, async (what, ids, shown) => {
        assert.deepEqual(shown.map((b) => b.id), ids, what);
        for (const b of shown) {
          assert.ok(b.width >= Finger && b.height >= Finger, `${what}: ${JSON.stringify(b)}`);
          assert.ok(b.inside, `${what}: off the screen: ${JSON.stringify(b)}`);
        }
        if (what === 'results') await game.screenshot(`phone-${name === 'upright' ? 'portrait' : 'landscape'}-results`);
        if (what === 'number dialog') await game.screenshot(`phone-${name === 'upright' ? 'portrait' : 'landscape'}-number-dialog`);
      });
    } finally {
      await game.close();
    }
  });
}

test('on the desktop the dialogs keep their designed buttons', async () => {
  const game = await Game.open(browser, { size: desktop });
  try {
    assert.equal(await game.eval(`matchMedia('(pointer: coarse)').matches`), false);
    await game.key('F3');
    const sizes = Object.fromEntries((await buttons(game)).map((b) => [b.id, [b.width, b.height]]));
    assert.deepEqual(sizes, { TForm2Close: [30, 22], OKButton: [81, 25] });
  } finally {
    await game.close();
  }
});

const menuKeys = (game) => game.eval(`[...document.querySelectorAll('#G1Menu kbd')]
  .filter((k) => k.textContent).map((k) => k.getClientRects().length > 0)`);

test('the menu shows its function keys on the desktop and not on a phone', async () => {
  for (const [size, shown] of [[desktop, true], [phone, false]]) {
    const game = await Game.open(browser, { size });
    try {
      await game.page.clickElement('#G1');
      assert.deepEqual(await menuKeys(game), Array(5).fill(shown), JSON.stringify(size));
      if (!shown) await game.screenshot('phone-menu-without-keys');
    } finally {
      await game.close();
    }
  }
});

test('the number field asks a phone for its digit keys', async () => {
  const game = await Game.open(browser, { size: phone });
  try {
    const field = await game.eval(`(() => { const e = document.getElementById('NumberEdit');
      return [e.inputMode, e.enterKeyHint, e.type]; })()`);
    assert.deepEqual(field, ['numeric', 'done', 'text']);
  } finally {
    await game.close();
  }
});
