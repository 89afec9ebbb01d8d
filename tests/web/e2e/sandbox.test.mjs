// The site served sandboxed (Content-Security-Policy: sandbox): with scripts allowed, the page
// has an opaque origin, no service worker and no fetch of its own files, and says that the game
// could not be loaded; with no script allowed, it says so too, instead of an empty menu and area.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from '../lib/chromium.mjs';
import { Game, site } from '../lib/game.mjs';
import { StaticServer } from '../lib/server.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const policies = [
  ['sandbox allow-scripts', 'LoadFailed', 'ゲームを読み込めませんでした。\n\n接続を確かめてから、下のボタンでページを読み込み直してください。\n\n読み込み直す'],
  ['sandbox', 'NoScript', 'ゲームを読み込めませんでした。'],
];

for (const [policy, notice, text] of policies) {
  test(`served with "${policy}", the page shows only its load notice`, async () => {
    const server = await StaticServer.start(site, { headers: { 'Content-Security-Policy': policy } });
    const game = await Game.open(browser, { server, until: 'loaded' });
    try {
      await game.page.waitFor(`document.getElementById(${JSON.stringify(notice)})?.getClientRects().length > 0`);
      const shown = await game.eval(`(() => {
        const $ = (id) => document.getElementById(id);
        return { text: document.body.innerText.trim(),
                 menu: $('MainMenu1').getClientRects().length, area: $('AreaImage').getClientRects().length }; })()`);
      assert.deepEqual(shown, { text, menu: 0, area: 0 });
      const uncaught = game.page.errors.filter((e) => !/Failed to fetch/.test(e));
      assert.deepEqual(uncaught, [], 'uncaught errors besides the refused fetches');
      await game.screenshot(`desktop-${policy.replace(/ /g, '-')}`);
    } finally {
      await game.close();
      await server.stop();
    }
  });
}
