// The page's texts where the system has no Japanese font: the site carries a face cut down to
// the characters of the page's texts. Every character the page shows, in every box and dialog,
// is in that face (its characters read from the built font); where the system has a Japanese
// font the page shows its texts in it and leaves the shipped face unloaded; where it has none
// (a fontconfig that lists no font for Japanese) every text is in the shipped face.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, clicksOf, desktop, phone, runProbe } from '../lib/game.mjs';

const held = new Set(JSON.parse(readFileSync(process.env.PORAMINA_FONT_CHARACTERS, 'utf8')));
const shippedFamily = 'Poramina Gothic';

let scratch, browser, fontless;
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-font-'));
  const config = join(scratch, 'fonts.conf');
  writeFileSync(config, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont>
    <pattern><patelt name="lang"><string>ja</string></patelt></pattern>
  </rejectfont></selectfont>
</fontconfig>
`);
  browser = await Browser.launch();
  fontless = await Browser.launch({ env: { FONTCONFIG_FILE: config } });
});
after(async () => {
  await browser?.close();
  await fontless?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Every text of the page as it stands: its text nodes, shown or hidden, and its fields' values.
const pageText = `(() => {
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  let text = '';
  while (walker.nextNode()) text += walker.currentNode.data;
  for (const field of document.querySelectorAll('input')) text += field.value;
  return text;
})()`;

function missingFrom(text) {
  return [...new Set(text)].filter((c) => !/\s/.test(c) && !held.has(c.codePointAt(0)));
}

test('every character the page shows, in its menu, notices, boxes and dialogs, is in the shipped face', async () => {
  let game = await Game.open(browser);
  const missing = new Map();
  const look = async (where) => {
    for (const c of missingFrom(await game.eval(pageText))) missing.set(c, where);
  };
  try {
    await look('the page');
    await game.page.clickElement('#G1');
    await look('the open menu');
    await game.page.clickElement('#G1');
    assert.equal(await game.shown('G1Menu'), false);
    await game.key('F4');
    await look('the results');
    await game.page.clickElement('#OkButton');
    await game.settle();
    await game.select(7);
    await game.play(clicksOf(runProbe('game', 7, 'solve')));
    await game.waitBox();
    await look('the win');
    await game.answer('OK');
    await game.key('F2');
    assert.equal(await game.box(), null);
    await game.key('F2');
    await game.waitBox();
    await look('the end-of-game question');
    await game.answer('いいえ');
    await game.key('F3');
    await game.answer('はい');
    assert.equal(await game.chooseNumber('0', { open: false }), false);
    await look('the refused number');
  } finally {
    await game.close();
  }
  const deadEnd = runProbe('deadend');
  game = await Game.open(browser);
  try {
    await game.page.goto(game.server.url + '?game=0');
    await game.waitReady();
    await look('a refused address');
    await game.select(Number(deadEnd[0].text));
    await game.play(clicksOf(deadEnd));
    await game.waitBox();
    await look('the dead end');
  } finally {
    await game.close();
  }
  assert.deepEqual([...missing], []);
});

// The fonts the browser drew a node's text with.
async function fontsOf(game, selector) {
  await game.page.send('DOM.enable');
  await game.page.send('CSS.enable');
  const { root } = await game.page.send('DOM.getDocument', { depth: 0 });
  const { nodeId } = await game.page.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await game.page.send('CSS.getPlatformFontsForNode', { nodeId });
  return fonts;
}

// Texts of the menu, the start line, a dialog and a box.
const texts = ['#G1', '#N1 span', '#S1 span', '#StartHint .start', '#TForm3Caption',
               '#TForm3Label9', '#rwLabel', '#OkButton'];

async function fontsOfTexts(game, name) {
  await game.page.clickElement('#G1');
  const fonts = {};
  for (const selector of texts.slice(0, 3)) fonts[selector] = await fontsOf(game, selector);
  await game.page.clickElement('#G1');
  await game.key('F4');
  await game.eval('document.fonts.ready.then(() => true)');
  for (const selector of texts.slice(3)) fonts[selector] = await fontsOf(game, selector);
  await game.screenshot(name);
  await game.page.clickElement('#OkButton');
  await game.settle();
  return fonts;
}

for (const [form, size] of [['desktop', desktop], ['phone', phone]]) {
  test(`${form}: with a Japanese font of its own the system's font shows the texts and the shipped face is not loaded`, async () => {
    const game = await Game.open(browser, { size });
    try {
      const fonts = await fontsOfTexts(game, `${form}-system-font`);
      for (const [selector, used] of Object.entries(fonts)) {
        assert.ok(used.length > 0, selector);
        for (const font of used)
          assert.equal(font.isCustomFont, false, `${selector}: ${JSON.stringify(font)}`);
      }
      assert.equal(await game.eval(`document.documentElement.classList.contains('shipped-font')`), false);
      assert.equal(await game.eval(`[...document.fonts].find((f) => f.family.includes(${JSON.stringify(shippedFamily)})).status`),
                   'unloaded');
    } finally {
      await game.close();
    }
  });

  test(`${form}: with no Japanese font on the system every text is in the shipped face`, async () => {
    const game = await Game.open(fontless, { size });
    try {
      const fonts = await fontsOfTexts(game, `${form}-no-japanese-font`);
      for (const [selector, used] of Object.entries(fonts)) {
        assert.ok(used.length > 0, selector);
        for (const font of used) {
          assert.equal(font.familyName, shippedFamily, `${selector}: ${JSON.stringify(font)}`);
          assert.equal(font.isCustomFont, true, selector);
        }
      }
      await game.page.clickElement('#G1');
      await game.screenshot(`${form}-no-japanese-font-menu`);
    } finally {
      await game.close();
    }
  });
}
