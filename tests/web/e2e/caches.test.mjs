// The origin's caches are shared with every other site of the host: a new version of the game,
// when it takes over, removes the caches of its own older versions and no other.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, site } from '../lib/game.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

test('a new version removes its own old caches and leaves every other site\'s', async () => {
  const game = await Game.open(browser);
  let later;
  try {
    await game.page.waitFor('navigator.serviceWorker.ready.then(() => true)', 20000);
    const [current] = await game.eval('caches.keys()');
    const sw = readFileSync(join(site, 'sw.js'), 'utf8');
    const [, version, digest] = sw.match(/\$\{CachePrefix\}([0-9.]+)-([0-9a-f]{16}) /);
    assert.equal(current, `poramina-${version}-${digest} /`);
    const kept = ['another-site-v3', 'poramina', 'poramina-scores',
                  `poramina-${version}-${digest} /elsewhere/`, 'poramina-0123456789abcdef /games/'];
    const removed = [current, 'poramina-1.0.9-00000000deadbeef /', 'poramina-0123456789abcdef'];
    for (const name of [...kept, ...removed].filter((n) => n !== current))
      await game.eval(`caches.open(${JSON.stringify(name)})
        .then((c) => c.put('/planted', new Response(${JSON.stringify(name)})))`);

    const next = `poramina-${version}-next /`;
    game.server.replace('/sw.js', sw.replace(`${version}-${digest} `, `${version}-next `));
    await game.load();
    await game.page.waitFor(
      'navigator.serviceWorker.getRegistration().then((r) => r?.waiting?.scriptURL ?? null)', 20000);
    await game.page.close();
    later = await game.openTab();
    await later.page.waitFor(`navigator.serviceWorker.getRegistration()
      .then((r) => r?.active?.state === 'activated' && !r.waiting)`, 20000);
    assert.deepEqual((await later.eval('caches.keys()')).sort(), [...kept, next].sort());
    for (const name of kept)
      assert.equal(await later.eval(`caches.open(${JSON.stringify(name)})
        .then((c) => c.match('/planted')).then((r) => r.text())`), name, name);
  } finally {
    await later?.page.close();
    await game.close();
  }
});
