// A first visit and a link to a game: the line that tells how to start, beside the menu and
// never over the play area, gone once a game has started; ?game=N starts game N at once, or
// says that the number cannot be chosen; online and offline.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, desktop, firstDifference, phone, runProbe } from '../lib/game.mjs';

let browser, scratch;
before(async () => {
  browser = await Browser.launch();
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-links-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// The line, as shown, and whether it stays clear of the play area and the menu's titles.
async function hint(game) {
  return game.eval(`(() => {
    const $ = (id) => document.getElementById(id);
    const line = $('StartHint');
    if (!line.getClientRects().length) return null;
    const r = line.getBoundingClientRect();
    const apart = (e) => { const o = e.getBoundingClientRect();
      return r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top; };
    return { text: line.innerText, refused: line.classList.contains('refused'),
             clear: apart($('AreaImage')) && apart($('G1')) && apart($('H1')),
             inside: r.left >= 0 && r.right <= innerWidth && r.top >= 0 };
  })()`);
}

const sizes = [
  ['desktop', desktop, 'ゲーム → スタート (F2)'],
  ['phone upright', phone, 'ゲーム → スタート'],
  ['phone on its side', { ...phone, width: phone.height, height: phone.width }, 'ゲーム → スタート'],
];

for (const [name, size, text] of sizes) {
  test(`on the ${name}, the line that tells how to start shows until a game starts`, async () => {
    const game = await Game.open(browser, { size });
    try {
      assert.deepEqual(await hint(game), { text, refused: false, clear: true, inside: true });
      await game.screenshot(`${name.replace(/ /g, '-')}-first-visit`);
      if (size.mobile) {
        await game.page.tapElement('#G1');
        await game.page.tapElement('#N1');
        await game.settle();
      } else {
        await game.key('F2');
      }
      assert.match((await game.state()).title, /^ポラミナ #\d+$/);
      assert.equal(await hint(game), null, 'the line stayed once a game had started');
    } finally {
      await game.close();
    }
  });
}

async function openAt(game, query) {
  await game.page.goto(game.server.url + query);
  await game.waitReady();
  await game.settle();
}

// Entries as the number dialog takes them, and whether the rule accepts them.
const links = [['7', 7], ['%242A', 42], ['%20%2042', 42], ['1000000', 1000000],
               ['0', null], ['1000001', null], ['abc', null], ['', null], ['%EF%BC%97', null]];

test('?game=N starts game N at once; a number the rule refuses starts nothing and the page says so', async () => {
  const game = await Game.open(browser);
  try {
    for (const [query, number] of links) {
      await openAt(game, `?game=${query}`);
      const s = await game.state();
      assert.equal(s.modal, 0, query);
      if (number === null) {
        assert.equal(s.title, 'ポラミナ', query);
        assert.equal(s.items.R1, false, query);
        const line = await hint(game);
        assert.equal(line.refused, true, query);
        assert.equal(line.text, `ゲーム番号「${decodeURIComponent(query)}」は選べません（1 - 1,000,000）`);
        assert.equal(line.clear, true, query);
        if (query === 'abc') await game.screenshot('desktop-link-refused');
        continue;
      }
      assert.equal(s.title, `ポラミナ #${number}`, query);
      assert.equal(s.items.R1, true, query);
      assert.equal(await hint(game), null, query);
      if (number === 7) {
        const dealt = join(scratch, 'game-7.rgba');
        runProbe('game', 7, 'picture', dealt);
        assert.equal(firstDifference(await game.pixels(), readFileSync(dealt)), null, 'game 7 as dealt');
      }
      game.page.answerJsDialog = true; // the browser's question on leaving a game under way
    }
  } finally {
    await game.close();
  }
});

test('?game=N works offline after a first visit', async () => {
  const game = await Game.open(browser, { size: phone });
  try {
    await game.page.waitFor('navigator.serviceWorker.ready.then(() => true)', 20000);
    await game.server.stop();
    await openAt(game, '?game=21');
    assert.equal((await game.state()).title, 'ポラミナ #21');
    await game.screenshot('phone-link-offline');
  } finally {
    await game.close();
  }
});
