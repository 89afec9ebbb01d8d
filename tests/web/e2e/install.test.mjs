// The site as a browser installs it: Chromium's own installability check finds nothing wrong,
// the manifest carries the identity, the category and the project's version, every picture it
// names is what it claims to be, the screenshots are the game's own play area under way and the
// maskable icon keeps the icon inside the safe zone.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { AreaHeight, AreaWidth, Game, clicksOf, desktop, runProbe, site } from '../lib/game.mjs';
import { Page } from '../lib/page.mjs';
import { StaticServer } from '../lib/server.mjs';

const version = process.env.PORAMINA_VERSION;
const [shotGame, shotPairs] = (process.env.PORAMINA_SCREENSHOT_PLAY ?? '').split(' ').map(Number);

let browser, game, manifest, scratch;
before(async () => {
  assert.match(version ?? '', /^\d+\.\d+\.\d+$/, 'PORAMINA_VERSION');
  assert.ok(shotGame > 0 && shotPairs > 0, 'PORAMINA_SCREENSHOT_PLAY');
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-install-'));
  browser = await Browser.launch();
  // In the browser's own profile (new with each launch): Chromium installs nothing from the
  // incognito contexts that the other tests open.
  const page = await Page.open(browser, desktop);
  game = new Game(browser, page, await StaticServer.start(site), undefined, false, true);
  await game.load();
  await game.page.waitFor('navigator.serviceWorker.ready.then(() => true)', 20000);
  manifest = await game.eval(`fetch(document.querySelector('link[rel=manifest]').href)
    .then((r) => r.json())`);
});
after(async () => {
  await game?.close();
  await browser?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// A picture of the site decoded by the browser: its size, type and, with Pixels, its RGBA bytes,
// top row first.
async function picture(src, { pixels = true } = {}) {
  const { width, height, type, base64 } = await game.eval(`(async () => {
    const response = await fetch(${JSON.stringify(src)});
    if (!response.ok) throw new Error(${JSON.stringify(src)} + ': ' + response.status);
    const bitmap = await createImageBitmap(await response.blob(),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    if (!${pixels}) return { width: bitmap.width, height: bitmap.height,
                             type: response.headers.get('Content-Type'), base64: '' };
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000)
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: bitmap.width, height: bitmap.height,
             type: response.headers.get('Content-Type'), base64: btoa(s) };
  })()`);
  const bytes = Buffer.from(base64, 'base64');
  return { width, height, type, bytes, pixel: (x, y) => bytes.readUInt32BE(4 * (y * width + x)) };
}

const rgba = (hex) => (parseInt(hex.slice(1), 16) * 256 + 255) >>> 0;
const hex = (pixel) => '#' + pixel.toString(16).padStart(8, '0');

test('Chromium finds the site installable, under its own id', async () => {
  const { installabilityErrors } = await game.page.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { errors, data } = await game.page.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  assert.deepEqual(JSON.parse(data), manifest);
  const { appId } = await game.page.send('Page.getAppId');
  assert.equal(appId, new URL('/poramina', game.server.url).href);
  assert.deepEqual(manifest.categories, ['games']);
});

test('the manifest and the service worker\'s cache carry the project\'s version', async () => {
  assert.equal(manifest.version, version);
  const names = await game.eval('caches.keys()');
  assert.equal(names.length, 1);
  assert.match(names[0], new RegExp(`^poramina-${version.replaceAll('.', '\\.')}-[0-9a-f]{16} /$`));
});

test('every icon and screenshot loads with the size and type it claims', async () => {
  const pictures = [...manifest.icons, ...manifest.screenshots];
  assert.equal(pictures.length, 6);
  for (const { src, sizes, type } of pictures) {
    const p = await picture(src, { pixels: false });
    assert.equal(`${p.width}x${p.height}`, sizes, src);
    assert.equal(p.type, type, src);
  }
  // One screenshot for each shape of window, within the bounds Chromium's install dialog takes.
  const forms = manifest.screenshots.map((s) => s.form_factor).sort();
  assert.deepEqual(forms, ['narrow', 'wide']);
  for (const { form_factor: form, sizes } of manifest.screenshots) {
    const [width, height] = sizes.split('x').map(Number);
    assert.equal(form === 'wide', width > height, sizes);
    for (const side of [width, height]) assert.ok(side >= 320 && side <= 3840, sizes);
    assert.ok(Math.max(width, height) <= 2.3 * Math.min(width, height), sizes);
  }
  assert.deepEqual(manifest.icons.filter((i) => i.purpose === 'maskable').length, 1);
});

test('the screenshots are the game under way, enlarged pixel for pixel on the page\'s background', async () => {
  // The probe plays the same game natively: the pairs taken, and a tile of the next selected.
  const clicks = clicksOf(runProbe('game', shotGame, 'solve', shotPairs + 1));
  const selection = clicks[2 * shotPairs];
  const file = join(scratch, 'area.rgba');
  runProbe('game', shotGame, 'solve', shotPairs, 'click', selection.x, selection.y, 'picture', file);
  const area = readFileSync(file).toString('base64');
  for (const { src } of manifest.screenshots) {
    // Compared in the page, where the screenshot is decoded, so that only the play area travels.
    const wrong = await game.eval(`(async () => {
      const width = ${AreaWidth}, height = ${AreaHeight}, background = ${rgba('#404040')};
      const area = Uint8Array.from(atob(${JSON.stringify(area)}), (c) => c.charCodeAt(0));
      const areaView = new DataView(area.buffer);
      const bitmap = await createImageBitmap(await (await fetch(${JSON.stringify(src)})).blob(),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const shot = new DataView(context.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer);
      const scale = Math.floor(Math.min(bitmap.width / width, bitmap.height / height));
      if (scale < 1) return 'smaller than the play area';
      const left = (bitmap.width - scale * width) / 2, top = (bitmap.height - scale * height) / 2;
      for (let y = 0; y < bitmap.height; ++y)
        for (let x = 0; x < bitmap.width; ++x) {
          const ax = Math.floor((x - left) / scale), ay = Math.floor((y - top) / scale);
          const inside = x >= left && y >= top && ax < width && ay < height;
          const expected = inside ? areaView.getUint32(4 * (ay * width + ax)) : background;
          const actual = shot.getUint32(4 * (y * bitmap.width + x));
          if (actual !== expected)
            return '(' + x + ', ' + y + '): ' + actual.toString(16) + ' against ' + expected.toString(16);
        }
      return null;
    })()`);
    assert.equal(wrong, null, src);
  }
});

test('the maskable icon is the icon enlarged pixel for pixel, inside the safe zone, on green', async () => {
  const { src, sizes } = manifest.icons.find((i) => i.purpose === 'maskable');
  const icon = await picture(src);
  const small = await picture('icon-64.png');
  const green = rgba('#008000');
  const size = icon.width, scale = Math.floor(0.8 * size / Math.SQRT2 / small.width);
  const margin = (size - scale * small.width) / 2;
  assert.equal(sizes, `${size}x${size}`);
  let wrong = null, outsideSafeZone = 0;
  for (let y = 0; y < size && !wrong; ++y)
    for (let x = 0; x < size && !wrong; ++x) {
      const sx = Math.floor((x - margin) / scale), sy = Math.floor((y - margin) / scale);
      let expected = green;
      if (x >= margin && y >= margin && sx < small.width && sy < small.height) {
        const pixel = small.pixel(sx, sy), alpha = pixel & 0xff;
        assert.ok(alpha === 0 || alpha === 255, `icon-64.png (${sx}, ${sy}) is half transparent`);
        if (alpha === 255) expected = pixel;
      }
      if (icon.pixel(x, y) !== expected)
        wrong = `(${x}, ${y}): ${hex(icon.pixel(x, y))} against ${hex(expected)}`;
      if (icon.pixel(x, y) !== green &&
          Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) > 0.4 * size) ++outsideSafeZone;
    }
  assert.equal(wrong, null);
  assert.equal(outsideSafeZone, 0);
});
