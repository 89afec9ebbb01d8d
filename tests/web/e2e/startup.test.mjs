// The page as it opens, its menu, and the keys that must do nothing.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from '../lib/chromium.mjs';
import { Game, Green, firstDifference, runProbe, clicksOf, site } from '../lib/game.mjs';
import { Page, sleep } from '../lib/page.mjs';
import { StaticServer } from '../lib/server.mjs';

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

const green = Buffer.alloc(612 * 510 * 4);
for (let i = 0; i < green.length; i += 4) green.set(Green, i);

test('the page opens with no game: bare caption, greyed items, a green area, no results', async () => {
  const game = await Game.open(browser);
  try {
    const s = await game.state();
    assert.equal(s.title, 'ポラミナ');
    assert.deepEqual(s.items,
      { G1: true, H1: false, N1: true, S1: true, R1: false, T1: true, O1: false, U1: false, X1: true });
    assert.equal(s.modal, 0);
    assert.equal(s.score, null);
    assert.equal(firstDifference(await game.pixels(), green), null);
    const canvas = await game.eval(`(() => { const c = document.getElementById('AreaImage');
      return [c.tagName, c.width, c.height]; })()`);
    assert.deepEqual(canvas, ['CANVAS', 612, 510]);
    // Without a board the mouse changes nothing: no repaint, no hand.
    await game.moveArea(300, 200);
    await game.clickArea(300, 200);
    await game.clickArea(300, 200, 'right');
    const after = await game.state();
    assert.equal(after.paints, s.paints);
    assert.equal(after.handCursor, false);
    assert.equal(after.score, null);
    await game.screenshot('desktop-startup');
  } finally {
    await game.close();
  }
});

test('while the game loads, the page shows its first picture, fitted, and takes a command', async () => {
  const server = await StaticServer.start(site);
  server.hold('/poramina.wasm');
  const game = await Game.open(browser, { server, until: 'loaded' });
  try {
    // The game's script has run (its functions are there) but its WebAssembly is held back.
    await game.page.waitFor('typeof window.Module?.ccall === "function"');
    const early = { pixels: await game.pixels(), size: await game.eval(
      `[document.getElementById('AreaImage').style.width, document.body.dataset.ready]`) };
    assert.notEqual(early.size[0], '', 'the play area was not fitted to the window');
    assert.equal(early.size[1], '0');
    await game.screenshot('desktop-loading');
    await game.page.key('F3');
    assert.equal(await game.shown('TForm2'), false);

    server.release('/poramina.wasm');
    await game.waitReady();
    await game.page.waitFor('!document.getElementById("TForm2").hidden');
    assert.match(await game.eval('document.getElementById("NumberEdit").value'), /^\d+$/);
    assert.equal(firstDifference(early.pixels, await game.pixels()), null,
                 'the first picture is not the one the game paints');
    assert.equal(await game.eval(`document.getElementById('AreaImage').style.width`), early.size[0]);
  } finally {
    await game.close();
    await server.stop();
  }
});

test('before the game\'s script has run, F5 does not reload the page either', async () => {
  const server = await StaticServer.start(site);
  server.hold('/poramina.js');
  const game = await Game.open(browser, { server, until: 'painted' });
  try {
    await game.eval('window.stillThisPage = true');
    for (const key of ['F5', 'F3'])
      await game.page.key(key);
    await sleep(300);
    assert.equal(await game.eval('window.stillThisPage === true'), true, 'the page was reloaded');
    server.release('/poramina.js');
    await game.waitReady();
    assert.equal(await game.eval('window.stillThisPage === true'), true);
  } finally {
    await game.close();
    await server.stop();
  }
});

test('before the game\'s script has run, the page says it is loading and keeps the commands chosen', async () => {
  const server = await StaticServer.start(site);
  server.hold('/poramina.js');
  const game = await Game.open(browser, { server, until: 'painted' });
  try {
    const line = () => game.eval(`document.getElementById('StartHint').innerText`);
    assert.equal(await line(), '読み込み中…');
    // The menu opens and closes, and 選択 is chosen from it; F4 comes after it.
    await game.page.clickElement('#G1');
    assert.equal(await game.shown('G1Menu'), true);
    await game.screenshot('desktop-loading-menu');
    await game.page.clickElement('#S1');
    assert.equal(await game.shown('G1Menu'), false);
    await game.page.key('F4');
    await game.page.key('F10'); // greyed: nothing
    await sleep(200);
    assert.equal(await game.eval('document.body.dataset.ready'), '0');
    server.release('/poramina.js');
    await game.waitReady();
    assert.equal(await line(), 'ゲーム → スタート (F2)');
    await game.page.waitFor('!document.getElementById("TForm2").hidden');
    assert.equal(await game.shown('TForm3'), false, 'F4 ran before 選択 had finished');
    await game.page.clickElement('#TForm2Close');
    await game.page.waitFor('!document.getElementById("TForm3").hidden');
    await game.page.clickElement('#TForm3Close');
    await game.settle();
    const s = await game.state();
    assert.equal(s.modal, 0, 'more was run than was chosen');
    assert.equal(s.title, 'ポラミナ');
  } finally {
    await game.close();
    await server.stop();
  }
});

test('a tab opened behind another loads the game all the same', async () => {
  const game = await Game.open(browser);
  const { targetId } = await browser.send('Target.createTarget',
    { url: game.server.url, background: true, browserContextId: game.contextId });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const behind = new Page(browser, targetId, sessionId);
  try {
    assert.equal(await behind.waitFor('document.visibilityState', 5000), 'hidden');
    await behind.waitFor('document.body.dataset.ready === "1"', 10000);
  } finally {
    await behind.close();
    await game.close();
  }
});

for (const missing of ['/poramina.wasm', '/poramina.js']) {
  test(`a site without ${missing.slice(1)}: the page says so, and its button loads the game again`, async () => {
    const game = await Game.open(browser, { hidden: [missing], until: 'painted' });
    try {
      await game.page.waitFor('!document.getElementById("LoadFailed").hidden');
      const shown = await game.eval(`[document.getElementById('LoadFailed').innerText,
        document.getElementById('MainMenu1').checkVisibility(),
        document.getElementById('AreaImage').checkVisibility()]`);
      assert.match(shown[0], /^ゲームを読み込めませんでした。/);
      assert.deepEqual(shown.slice(1), [false, false], 'the menu or the play area still shown');
      if (missing === '/poramina.wasm') await game.screenshot('desktop-load-failed');

      game.server.hidden.delete(missing);
      await game.eval('window.stillThisPage = true');
      await game.page.clickElement('#Reload');
      await game.waitReady();
      assert.equal(await game.eval('window.stillThisPage === undefined'), true);
      assert.equal(await game.eval('document.getElementById("LoadFailed").hidden'), true);
    } finally {
      await game.close();
    }
  });
}

test('the menu holds its items in order, with their captions, separators and keys', async () => {
  const game = await Game.open(browser);
  try {
    await game.page.clickElement('#G1');
    const menu = await game.eval(`[...document.querySelectorAll('#G1Menu > *')].map((e) =>
      e.tagName === 'HR' ? '-' : [e.id, e.querySelector('span').textContent,
                                  e.querySelector('kbd').textContent])`);
    assert.deepEqual(menu, [
      ['N1', 'スタート(N)', 'F2'], ['S1', '選択(S)', 'F3'], ['R1', 'やり直し(R)', ''], '-',
      ['T1', '成績表(T)', 'F4'], ['O1', 'オプション(O)', 'F5'], '-',
      ['U1', '元に戻す(U)', 'F10'], '-', ['X1', '終了(X)', '']]);
    const titles = await game.eval(`['G1', 'H1'].map((id) => document.getElementById(id).textContent)`);
    assert.deepEqual(titles, ['ゲーム(G)', 'ヘルプ(H)']);
    // Greyed items look greyed: their captions are drawn in another colour than live ones.
    const colours = await game.eval(`['N1', 'R1', 'O1', 'U1', 'G1', 'H1'].map((id) => {
      const e = document.getElementById(id); return getComputedStyle(e.querySelector('span') ?? e).color; })`);
    const [live, r1, o1, u1, g1, h1] = colours;
    for (const greyed of [r1, o1, u1]) assert.notEqual(greyed, live, 'a greyed item is not greyed');
    assert.notEqual(h1, g1, 'ヘルプ(H) is not greyed');
    await game.screenshot('desktop-menu');
    // A greyed item does nothing when clicked.
    await game.page.clickElement('#R1');
    await game.settle();
    assert.equal((await game.state()).title, 'ポラミナ');
  } finally {
    await game.close();
  }
});

test('F10 and F5 are greyed: they do nothing, and F5 does not reload the page', async () => {
  const game = await Game.open(browser);
  try {
    await game.key('F2');
    const started = await game.state();
    assert.match(started.title, /^ポラミナ #\d+$/);
    assert.equal(started.items.U1, false);
    await game.eval('window.stillThisPage = true');
    const picture = await game.pixels();
    for (const key of ['F10', 'F5']) {
      await game.key(key);
      const s = await game.state();
      assert.equal(s.paints, started.paints, key);
      assert.equal(s.modal, 0, key);
      assert.equal(s.title, started.title, key);
    }
    assert.equal(await game.eval('window.stillThisPage'), true, 'F5 reloaded the page');
    assert.equal(firstDifference(await game.pixels(), picture), null);
    // With a removal made, F10 is live and undoes it.
    const number = started.title.split('#')[1];
    const [first, second] = clicksOf(runProbe('game', number, 'solve', 1));
    await game.play([first, second]);
    assert.equal((await game.state()).items.U1, true);
    await game.key('F10');
    const undone = await game.state();
    assert.equal(undone.items.U1, false);
    assert.equal(firstDifference(await game.pixels(), picture), null);
    await game.key('F5');
    assert.equal(await game.eval('window.stillThisPage'), true, 'F5 reloaded the page');
  } finally {
    await game.close();
  }
});

test('the hand over a free tile, the arrow elsewhere', async () => {
  const game = await Game.open(browser);
  try {
    await game.select(9);
    const cursor = () => game.eval(`getComputedStyle(document.getElementById('AreaImage')).cursor`);
    const [free] = runProbe('game', 9, 'free', 0);
    const [blocked] = runProbe('game', 9, 'blocked', 0);
    const [blank] = runProbe('game', 9, 'blank');
    await game.moveArea(free.x, free.y);
    assert.equal(await cursor(), 'pointer');
    await game.moveArea(blocked.x, blocked.y);
    assert.equal(await cursor(), 'default');
    await game.moveArea(free.x, free.y);
    await game.moveArea(blank.x, blank.y);
    assert.equal(await cursor(), 'default');
  } finally {
    await game.close();
  }
});
