// Time from navigation to the first painted play area: the game's site against a bare page with a
// 612 x 510 canvas filled green, in the same headless Chromium, each in a fresh browser context
// (nothing cached), in the three loads below, each once the one before has settled. Both pages
// are timed alike: the first drawing call on the canvas, then the next animation frame, which is
// when the picture is on its way to the screen; performance.now() counts from the navigation.
// The game's page paints its first picture before the game has loaded, so the time until the
// game takes input (body[data-ready="1"]) is given as well, against a bare page that paints the
// same canvas and compiles the game's own poramina.wasm (the time its compilation ends).
//
//   node bench/web/startup.mjs SITE_DIR [RUNS]

import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from '../../tests/web/lib/chromium.mjs';
import { Page } from '../../tests/web/lib/page.mjs';
import { StaticServer } from '../../tests/web/lib/server.mjs';

const site = process.argv[2];
const runs = Number(process.argv[3] ?? 9);
const bareDir = dirname(fileURLToPath(import.meta.url));

const hook = `(() => {
  const proto = CanvasRenderingContext2D.prototype;
  let drawn = null;
  for (const name of ['fillRect', 'putImageData', 'drawImage']) {
    const original = proto[name];
    proto[name] = function (...args) {
      const result = original.apply(this, args);
      if (drawn === null && this.canvas.id === 'AreaImage') {
        drawn = performance.now();
        requestAnimationFrame(() => { window.firstPicture = { drawn, frame: performance.now() }; });
      }
      return result;
    };
  }
  new MutationObserver(() => {
    if (document.body?.dataset.ready === '1' && window.gameReady === undefined)
      window.gameReady = performance.now();
  }).observe(document, { subtree: true, attributes: true,
                          attributeFilter: ["data-ready"] });
})();`;

// The three loads: the first visit, a later visit in a new tab (the site in the browser's cache
// and its service worker installed), and that tab reloaded, which also takes the old page down.
const loads = ['first visit', 'later visit', 'reload'];

async function timeLoad(page) {
  const { frame } = await page.waitFor('window.firstPicture', 20000);
  // The game when it takes input, the compiling bare page when its compilation has ended, the
  // bare page with its picture.
  const ready = await page.waitFor(`document.body.dataset.ready !== undefined ? window.gameReady :
    document.querySelector('script[src="bare-compile.js"]') ? window.bareReady :
    window.firstPicture.frame`, 20000);
  // Where the time went: the moment the last file needed had arrived.
  const arrived = await page.eval(`Math.max(...performance.getEntriesByType('resource')
    .map((e) => e.responseEnd), performance.getEntriesByType('navigation')[0].responseEnd)`);
  return { frame, arrived, ready };
}

async function openTab(browser, contextId) {
  const page = await Page.open(browser, { contextId });
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: hook });
  return page;
}

async function measure(browser, url) {
  const { browserContextId } = await browser.send('Target.createBrowserContext');
  try {
    const first = await openTab(browser, browserContextId);
    await first.goto(url);
    const times = [await timeLoad(first)];
    // Settled: the site's service worker, where it has one, has installed and taken over.
    await first.waitFor(`navigator.serviceWorker.getRegistration().then((r) =>
      !r || (r.active !== null && r.installing === null && r.waiting === null))`, 20000);
    await first.close();
    const later = await openTab(browser, browserContextId);
    await later.goto(url);
    times.push(await timeLoad(later));
    await later.reload();
    times.push(await timeLoad(later));
    await later.close();
    return times;
  } finally {
    await browser.send('Target.disposeBrowserContext', { browserContextId });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const perLoad = () => loads.map(() => []);

const browser = await Browser.launch();
const game = await StaticServer.start(site);
// The bare pages beside the game's very poramina.wasm.
const bareSite = mkdtempSync(join(tmpdir(), 'poramina-bare-'));
for (const name of ['bare.html', 'bare.js', 'bare-compile.html', 'bare-compile.js'])
  copyFileSync(join(bareDir, name), join(bareSite, name));
copyFileSync(join(site, 'poramina.wasm'), join(bareSite, 'poramina.wasm'));
const bare = await StaticServer.start(bareSite);
try {
  const pages = { bare: bare.url + 'bare.html', compiling: bare.url + 'bare-compile.html',
                  game: game.url };
  const times = Object.fromEntries(Object.keys(pages).map((name) => [name, perLoad()]));
  await measure(browser, pages.bare); // warms the browser itself up
  for (let run = 0; run < runs; ++run)
    for (const [name, url] of Object.entries(pages))
      (await measure(browser, url)).forEach((time, i) => times[name][i].push(time));
  const at = (name, i, what) => median(times[name][i].map((time) => time[what]));
  for (const [i, load] of loads.entries()) {
    const g = at('game', i, 'frame'), b = at('bare', i, 'frame');
    const input = at('game', i, 'ready'), compiled = at('compiling', i, 'ready');
    console.log(`${load.padEnd(12)} first frame: game ${g.toFixed(1)} ms, bare page ` +
                `${b.toFixed(1)} ms: ${(g / b).toFixed(2)} x; ready for input: game ` +
                `${input.toFixed(1)} ms, bare page compiling poramina.wasm ` +
                `${compiled.toFixed(1)} ms: ${(input / compiled).toFixed(2)} x ` +
                `(medians of ${runs}; targets at most 1.5 x); files all in at ` +
                `${at('game', i, 'arrived').toFixed(1)} and ${at('bare', i, 'arrived').toFixed(1)} ms`);
  }
} finally {
  await game.stop();
  await bare.stop();
  rmSync(bareSite, { recursive: true, force: true });
  await browser.close();
}
