// Time from navigation to the first painted play area: the game's site against a bare page with a
// 612 x 510 canvas filled green, in the same headless Chromium, each load in a fresh browser
// context (nothing cached: a first visit) and then reloaded (a later visit). Both pages are
// timed alike: the first drawing call on the canvas, then the next animation frame, which is
// when the picture is on its way to the screen; performance.now() counts from the navigation.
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
})();`;

async function measure(browser, url) {
  const { browserContextId } = await browser.send('Target.createBrowserContext');
  const page = await Page.open(browser, { contextId: browserContextId });
  try {
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: hook });
    const times = [];
    for (const load of ['first', 'again']) {
      if (load === 'first') await page.goto(url);
      else await page.reload();
      const { frame } = await page.waitFor('window.firstPicture', 20000);
      // Where the time went: the moment the last file needed had arrived.
      const arrived = await page.eval(`Math.max(...performance.getEntriesByType('resource')
        .map((e) => e.responseEnd), performance.getEntriesByType('navigation')[0].responseEnd)`);
      times.push({ frame, arrived });
    }
    return times;
  } finally {
    await page.close();
    await browser.send('Target.disposeBrowserContext', { browserContextId });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await Browser.launch();
const game = await StaticServer.start(site);
const bare = await StaticServer.start(bareDir);
try {
  const results = { game: [[], []], bare: [[], []] };
  const arrived = { game: [[], []], bare: [[], []] };
  await measure(browser, bare.url + 'bare.html'); // warms the browser itself up
  for (let run = 0; run < runs; ++run)
    for (const [name, url] of [['bare', bare.url + 'bare.html'], ['game', game.url]]) {
      const [first, again] = await measure(browser, url);
      results[name][0].push(first.frame);
      results[name][1].push(again.frame);
      arrived[name][0].push(first.arrived);
      arrived[name][1].push(again.arrived);
    }
  for (const [i, load] of ['first visit', 'reload'].entries()) {
    const g = median(results.game[i]), b = median(results.bare[i]);
    console.log(`${load.padEnd(12)} game ${g.toFixed(1)} ms, bare page ${b.toFixed(1)} ms: ` +
                `${(g / b).toFixed(2)} x (median of ${runs}; target at most 1.5 x); ` +
                `files all in at ${median(arrived.game[i]).toFixed(1)} and ` +
                `${median(arrived.bare[i]).toFixed(1)} ms`);
  }
} finally {
  await game.stop();
  await bare.stop();
  await browser.close();
}
