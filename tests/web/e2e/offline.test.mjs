// Once the game has been opened, it starts and plays with the network gone: the service worker
// serves the whole site. And the site is self-contained: nothing from another origin, no inline
// script under its policy, a manifest to install it with.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, clicksOf, runProbe, site } from '../lib/game.mjs';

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
    // Also under an address with a query, as a home screen may open it.
    game.page.answerJsDialog = true; // leave the game under way
    await game.page.goto(game.server.url + '?from=home');
    await game.waitReady();
    assert.equal((await game.state()).title, 'ポラミナ');
  } finally {
    await game.close();
  }
});

test('a new version of the site takes over once no tab of the old one is open', async () => {
  const game = await Game.open(browser);
  let later;
  try {
    const worker = 'navigator.serviceWorker.getRegistration().then((r) => r?.%s?.scriptURL ?? null)';
    await game.page.waitFor('navigator.serviceWorker.ready.then(() => true)', 20000);
    const read = (name) => readFileSync(join(site, name), 'utf8');
    const [, version, digest] = read('sw.js').match(/\$\{CachePrefix\}([0-9.]+)-([0-9a-f]{16}) /);
    game.server.replace('/sw.js', read('sw.js').replace(`${version}-${digest} `, `${version}-next `));
    game.server.replace('/index.html', read('index.html').replace('<html lang="ja">',
                                                                  '<html lang="ja" data-next>'));
    const isNext = 'document.documentElement.hasAttribute("data-next")';

    // The open tab goes on with the files it started with; the new worker installs meanwhile.
    await game.load();
    assert.equal(await game.eval(isNext), false, 'a running version was changed under the page');
    await game.page.waitFor(worker.replace('%s', 'waiting'), 20000);

    await game.page.close();
    later = await game.openTab();
    assert.equal(await later.eval(isNext), true, 'the new version did not take over');
    assert.deepEqual(await later.eval('caches.keys()'), [`poramina-${version}-next /`]);
    // And the new version plays offline.
    await later.server.stop();
    await later.load();
    assert.equal(await later.eval(isNext), true);
    await later.select(3);
    await later.play(clicksOf(runProbe('game', 3, 'solve', 1)));
    assert.equal((await later.state()).items.U1, true);
  } finally {
    await later?.page.close();
    await game.close();
  }
});

test('the page loads only from its own origin, under a strict policy, and can be installed', async () => {
  const violations = `window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));`;
  const game = await Game.open(browser, { before: violations });
  try {
    const urls = [];
    game.browser.listen((e) => {
      if (e.sessionId === game.page.sessionId && e.method === 'Network.requestWillBeSent')
        urls.push(e.params.request.url);
    });
    await game.page.send('Network.enable');
    await game.load();
    await game.select(2);
    await game.play(clicksOf(runProbe('game', 2, 'solve', 1)));
    assert.ok(urls.length > 0);
    for (const url of urls)
      assert.ok(url.startsWith(game.server.url) || url.startsWith('data:'), `loaded ${url}`);
    assert.deepEqual(await game.eval('window.violations'), []);
    const policy = await game.eval(`document.querySelector('meta[http-equiv="Content-Security-Policy"]')
      ?.content ?? ''`);
    assert.match(policy, /default-src 'none'/);
    assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'/);
    // The page's own style and first script pass by their digests, nothing else inline.
    const sources = Object.fromEntries(policy.split(';').map((d) => d.trim().split(/\s+/))
      .map(([name, ...values]) => [name, values]));
    const inline = await game.eval(`[...document.querySelectorAll('script:not([src]), style')]
      .map((e) => [e.tagName, e.textContent])`);
    assert.deepEqual(inline.map(([tag]) => tag), ['STYLE', 'SCRIPT']);
    for (const [tag, text] of inline) {
      const digest = `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
      assert.ok(sources[tag === 'STYLE' ? 'style-src' : 'script-src'].includes(digest),
                `the policy does not name the page's ${tag.toLowerCase()}`);
    }
    assert.equal(sources['style-src'].length, 1);
    const manifest = await game.eval(`fetch(document.querySelector('link[rel=manifest]').href)
      .then((r) => r.json())`);
    assert.equal(manifest.name, 'ポラミナ');
    for (const icon of manifest.icons)
      assert.equal(await game.eval(`fetch(${JSON.stringify(icon.src)}).then((r) => r.ok)`), true, icon.src);
  } finally {
    await game.close();
  }
});
