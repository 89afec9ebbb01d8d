// An enlarged play area on a phone: ＋ up to the largest scale, where a tile's face is a finger
// wide, a whole game won by taps there with the area moved by one finger between them; two
// fingers enlarge and shrink it about the point between them; 全体 gives the whole board back.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from '../lib/chromium.mjs';
import { Game, AreaWidth, clicksOf, firstDifference, nativeScoreFile, phone, runProbe } from '../lib/game.mjs';

let browser, scratch;
before(async () => {
  browser = await Browser.launch();
  scratch = mkdtempSync(join(tmpdir(), 'poramina-web-zoom-'));
});
after(async () => {
  await browser?.close();
  rmSync(scratch, { recursive: true, force: true });
});

const FacePixels = 34; // a tile face's width in the picture: the sheet's 17 drawn doubled
const Finger = 44;

const zoom = (game) => game.eval(`Number(document.getElementById('AreaImage').dataset.zoom || 1)`);
const room = (game) => game.eval(`(() => { const r = document.getElementById('ClientArea')
  .getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; })()`);
const faceWidth = async (game) => FacePixels * (await game.eval(
  `document.getElementById('AreaImage').getBoundingClientRect().width`)) / AreaWidth;

async function startGame(game, number) {
  await game.page.goto(`${game.server.url}?game=${number}`);
  await game.waitReady();
  await game.settle();
  assert.equal((await game.state()).title, `ポラミナ #${number}`);
}

// One finger drawn from From to To in a few moves.
async function drag(page, from, to) {
  await page.touch('touchStart', from.x, from.y);
  for (let i = 1; i <= 4; ++i)
    await page.touch('touchMove', from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
  await page.touch('touchEnd', to.x, to.y);
}

// Moves the area until the picture's point (X, Y) is well inside the room; its screen point.
async function bringIntoView(game, x, y) {
  const r = await room(game);
  const inside = (p) => p.x >= r.left + 8 && p.x <= r.right - 8 && p.y >= r.top + 8 && p.y <= r.bottom - 8;
  let p = await game.pagePoint(x, y);
  if (!inside(p)) {
    const centre = { x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 };
    await drag(game.page, centre, { x: centre.x + (centre.x - p.x), y: centre.y + (centre.y - p.y) });
    p = await game.pagePoint(x, y);
  }
  assert.ok(inside(p), `(${x}, ${y}) cannot be brought into view: ${JSON.stringify(p)} in ${JSON.stringify(r)}`);
}

test('at the largest scale a face is a finger wide, and a game is won by taps there', async () => {
  const game = await Game.open(browser, { size: phone });
  try {
    await startGame(game, 7);
    const whole = await faceWidth(game);
    assert.ok(whole < Finger, `the whole board already has faces of ${whole} px`);
    for (let i = 0; i < 10 && !(await game.eval(`document.getElementById('ZoomIn').disabled`)); ++i)
      await game.page.tapElement('#ZoomIn');
    const largest = await zoom(game);
    assert.ok(largest > 1);
    assert.ok(await faceWidth(game) >= Finger, `faces of ${await faceWidth(game)} px at the largest scale`);
    await game.screenshot('phone-largest-scale');

    const clicks = clicksOf(runProbe('game', 7, 'solve'));
    // A tap selects, a long press drops the selection, as on the whole board.
    await bringIntoView(game, clicks[0].x, clicks[0].y);
    await game.tapArea(clicks[0].x, clicks[0].y);
    const selected = join(scratch, 'selected.rgba');
    runProbe('game', 7, 'click', clicks[0].x, clicks[0].y, 'picture', selected);
    assert.equal(firstDifference(await game.pixels(), readFileSync(selected)), null, 'after a tap');
    await game.longPressArea(clicks[0].x, clicks[0].y);
    const dropped = join(scratch, 'dropped.rgba');
    runProbe('game', 7, 'click', clicks[0].x, clicks[0].y, 'right', clicks[0].x, clicks[0].y, 'picture', dropped);
    assert.equal(firstDifference(await game.pixels(), readFileSync(dropped)), null, 'after a long press');

    for (const c of clicks) {
      await bringIntoView(game, c.x, c.y);
      await game.tapArea(c.x, c.y);
    }
    assert.equal(await zoom(game), largest, 'the scale changed while playing');
    const box = await game.waitBox();
    assert.equal(box.text, 'あなたの勝ちです！');
    await game.page.tapElement('#MessageBoxOk');
    await game.settle();
    assert.equal(await game.storage(), nativeScoreFile(scratch, 'game', 7, 'solve'));

    await game.page.tapElement('#ZoomAll');
    assert.equal(await zoom(game), 1);
    assert.equal(await faceWidth(game), whole);
  } finally {
    await game.close();
  }
});

// Two fingers at Spread CSS px apart about (X, Y), drawn to End px apart.
async function pinch(page, x, y, spread, end) {
  const points = (d) => [{ x: x - d / 2, y, id: 1 }, { x: x + d / 2, y, id: 2 }];
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(spread) });
  for (let i = 1; i <= 5; ++i)
    await page.send('Input.dispatchTouchEvent',
                    { type: 'touchMove', touchPoints: points(spread + (end - spread) * i / 5) });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

test('two fingers enlarge and shrink the area about the point between them, and tap nothing', async () => {
  const game = await Game.open(browser, { size: phone });
  try {
    await startGame(game, 7);
    const r = await room(game);
    const at = { x: (r.left + r.right) / 2 - 60, y: (r.top + r.bottom) / 2 + 40 };
    const under = () => game.eval(`(() => { const b = document.getElementById('AreaImage').getBoundingClientRect();
      return [(${at.x} - b.left) * 612 / b.width, (${at.y} - b.top) * 510 / b.height]; })()`);
    const before = { point: await under(), state: await game.state() };
    await pinch(game.page, at.x, at.y, 80, 140);
    await game.settle();
    const enlarged = await zoom(game);
    assert.ok(enlarged > 1.5 && enlarged < 1.9, `the scale after spreading 80 to 140 px: ${enlarged}`);
    // Across, where the enlarged area is wider than the screen, the picture's point stays under
    // the fingers; upright, where it still fits, the area stays centred.
    const after = await under();
    assert.ok(Math.abs(after[0] - before.point[0]) < 1,
              `the point under the fingers moved from ${before.point} to ${after}`);
    const box = await game.eval(`(() => { const b = document.getElementById('AreaImage').getBoundingClientRect();
      return { top: b.top, bottom: b.bottom, width: b.width }; })()`);
    assert.ok(box.width > r.right - r.left);
    assert.ok(Math.abs((box.top - r.top) - (r.bottom - box.bottom)) < 1, `not centred: ${JSON.stringify(box)}`);
    const s = await game.state();
    assert.equal(s.paints, before.state.paints, 'the fingers tapped the board');
    await game.screenshot('phone-pinched');
    await pinch(game.page, at.x, at.y, 200, 20);
    await game.settle();
    assert.equal(await zoom(game), 1, 'pinching in did not give the whole board back');
    assert.equal((await game.state()).paints, before.state.paints);
  } finally {
    await game.close();
  }
});
