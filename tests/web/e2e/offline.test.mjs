// Once the game has been opened, it starts and plays with the network gone: the service worker
// serves the whole site.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from '../lib/chromium.mjs';
import { Game, clicksOf, runProbe } from '../lib/game.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

test('the game starts and plays offline after a first visit', async () => {
  const game = await Game.open(browser);
  try {
    await game.page.waitFor('navigator.serviceWorker.ready.then(() => true)', 20000);
    await game.server.stop();
    const before = game.server.requests.length;
    await game.load();
    assert.equal(game.server.requests.length, before);
    assert.equal(await game.eval('navigator.serviceWorker.controller !== null'), true);
    await game.select(21);
    const [a, b] = clicksOf(runProbe('game', 21, 'solve', 1));
    const paints = (await game.state()).paints;
    await game.play([a, b]);
    const s = await game.state();
    assert.equal(s.items.U1, true, 'no pair was removed offline');
    assert.ok(s.paints > paints);
    await game.screenshot('desktop-offline');
  } finally {
    await game.close();
  }
});
