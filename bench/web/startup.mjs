// Time from navigation to the first painted play area: the game's site against a bare page with a
// 612 x 510 canvas filled green, in the same headless Chromium, each in a fresh browser context
// (nothing cached), in the three loads below, each once the one before has settled. Both pages
// are timed alike: the first drawing call on the canvas, then the next animation frame, which is
// when the picture is on its way to the screen; performance.now() counts from the navigation.
// The game's page paints its first picture before the game has loaded, so the time until the
// game takes input (body[data-ready="1"]) is given as well.
//
//   node bench/web/startup.mjs SITE_DIR [RUNS]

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
  // The bare page is ready with its picture.
  const ready = await page.waitFor(`document.body.dataset.ready === undefined ?
    window.firstPicture.frame : window.gameReady`, 20000);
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
const bare = await StaticServer.start(bareDir);
try {
  const results = { game: perLoad(), bare: perLoad() };
  const arrived = { game: perLoad(), bare: perLoad() };
  const ready = perLoad();
  await measure(browser, bare.url + 'bare.html'); // warms the browser itself up
  for (let run = 0; run < runs; ++run)
    for (const [name, url] of [['bare', bare.url + 'bare.html'], ['game', game.url]]) {
      const times = await measure(browser, url);
      times.forEach((time, i) => {
        results[name][i].push(time.frame);
        arrived[name][i].push(time.arrived);
        if (name === 'game') ready[i].push(time.ready);
      });
    }
  for (const [i, load] of loads.entries()) {
    const g = median(results.game[i]), b = median(results.bare[i]);
    console.log(`${load.padEnd(12)} game ${g.toFixed(1)} ms, bare page ${b.toFixed(1)} ms: ` +
                `${(g / b).toFixed(2)} x (median of ${runs}; target at most 1.5 x); ` +
                `files all in at ${median(arrived.game[i]).toFixed(1)} and ` +
                `${median(arrived.bare[i]).toFixed(1)} ms; the game ready for input at ` +
                `${median(ready[i]).toFixed(1)} ms`);
  }
} finally {
  await game.stop();
  await bare.stop();
  await browser.close();
}
