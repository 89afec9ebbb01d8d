// The game's page as a player and a test meet it: the site served on 127.0.0.1, a tab of its own
// (in a browser context of its own, so storage and service workers start empty), the menu, the
// boxes and dialogs, the play area in the picture's own coordinates, and what storage holds.
// The ids are those the page promises in the header of src/web/page.js.

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Page, sleep } from './page.mjs';
import { StaticServer } from './server.mjs';

export const site = process.env.PORAMINA_SITE;
export const probe = process.env.PORAMINA_WEB_PROBE;
export const shots = process.env.PORAMINA_SHOTS;

export const Green = [0, 128, 0, 255];
export const AreaWidth = 612;
export const AreaHeight = 510;

export const desktop = { width: 1024, height: 768, scale: 1 };
export const phone = { width: 390, height: 844, scale: 3, mobile: true };

// The lines web-probe prints for Commands, run in the site's folder so that it deals from the
// very dragon.pzl the page loads: [{ what, x, y }] for points and clicks, { what, text } else.
export function runProbe(...commands) {
  const out = execFileSync(probe, commands.map(String), { cwd: site, encoding: 'utf8' });
  return out.trim().split('\n').filter(Boolean).map((line) => {
    const [what, ...rest] = line.split(' ');
    if (what === 'click' || what === 'right' || what === 'point')
      return { what, x: Number(rest[0]), y: Number(rest[1]) };
    return { what, text: rest.join(' ') };
  });
}

export const clicksOf = (lines) => lines.filter((l) => l.what === 'click' || l.what === 'right');

// The whole text the native game writes to score.ini after the probe's Commands (fetched with the
// probe's "scorefile" command into a scratch file).
export function nativeScoreFile(scratch, ...commands) {
  const file = join(scratch, `score-${process.pid}-${Date.now()}.ini`);
  runProbe(...commands, 'scorefile', file);
  return readFileSync(file, 'utf8');
}

// The same, starting from a score.ini that holds Text.
export function nativeScoreFileFrom(scratch, text, ...commands) {
  const seed = join(scratch, `seed-${process.pid}-${Date.now()}.ini`);
  writeFileSync(seed, text);
  return nativeScoreFile(scratch, '--score', seed, ...commands);
}

export function screenshotPath(name) {
  mkdirSync(shots, { recursive: true });
  return join(shots, `${name}.png`);
}

export class Game {
  // A fresh context (empty storage), the site on a new port, and the page opened until Until:
  // 'ready' (the game takes input), 'loaded' (the load event), or 'painted' (the first script
  // has painted the play area). Hidden: files the server answers 404 for. Before: a script run
  // in the page before its own.
  static async open(browser, { size = desktop, hidden = [], before, server, contextId,
                               until = 'ready' } = {}) {
    const ownContext = !contextId;
    if (ownContext) ({ browserContextId: contextId } = await browser.send('Target.createBrowserContext'));
    const ownServer = !server;
    server ??= await StaticServer.start(site, { hidden });
    const page = await Page.open(browser, { contextId, ...size });
    if (before) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: before });
    const game = new Game(browser, page, server, contextId, ownContext, ownServer);
    if (until === 'ready') {
      await game.load();
    } else if (until === 'loaded') {
      await page.goto(server.url);
    } else {
      await page.send('Page.navigate', { url: server.url });
      await page.waitFor(`document.getElementById('AreaImage')?.style.width`, 20000);
    }
    return game;
  }

  // A second tab of the same site in the same context: the same storage. Before as in open.
  async openTab(size = desktop, { before } = {}) {
    return Game.open(this.browser, { size, before, server: this.server, contextId: this.contextId });
  }

  constructor(browser, page, server, contextId, ownContext, ownServer) {
    Object.assign(this, { browser, page, server, contextId, ownContext, ownServer });
  }

  async load() {
    await this.page.goto(this.server.url);
    await this.waitReady();
  }

  async waitReady() {
    await this.page.waitFor('document.body.dataset.ready === "1"', 20000);
  }

  async close() {
    await this.page.close();
    if (this.ownServer) await this.server.stop().catch(() => {});
    if (this.ownContext)
      await this.browser.send('Target.disposeBrowserContext', { browserContextId: this.contextId })
        .catch(() => {});
  }

  eval(expression) { return this.page.eval(expression); }

  // Lets the page finish what the last event started: the game has returned from its calls (a
  // wait for the results' lock among them), or one of them waits for a box or dialog.
  async settle() {
    await this.eval('new Promise((r) => setTimeout(r, 0))');
    await this.page.waitFor(`document.body.dataset.busy !== '1' ||
                             document.body.dataset.modal !== '0'`);
  }

  // What the window shows: caption, menu states, open windows, repaints.
  async state() {
    return this.eval(`(() => {
      const $ = (id) => document.getElementById(id);
      const items = {};
      for (const id of ['G1', 'H1', 'N1', 'S1', 'R1', 'T1', 'O1', 'U1', 'X1'])
        items[id] = !$(id).disabled;
      return { title: document.title, items, modal: Number(document.body.dataset.modal),
               paints: Number($('AreaImage').dataset.paints),
               closed: !$('Closed').hidden, handCursor: $('AreaImage').classList.contains('hand'),
               score: localStorage.getItem('score.ini') };
    })()`);
  }

  async storage() { return this.eval('localStorage.getItem("score.ini")'); }

  // The open message box, or null: caption, text, whether the stop sign shows, its buttons'
  // texts and the one that has the focus.
  async box() {
    return this.eval(`(() => {
      const $ = (id) => document.getElementById(id);
      if ($('MessageBox').hidden) return null;
      const buttons = [...$('MessageBoxButtons').querySelectorAll('button')];
      return { caption: $('MessageBoxCaption').textContent, text: $('MessageBoxText').textContent,
               stop: !$('MessageBoxIcon').hidden, buttons: buttons.map((b) => b.textContent),
               focused: document.activeElement?.closest('#MessageBoxButtons') ?
                        document.activeElement.textContent : null,
               role: $('MessageBox').getAttribute('role') };
    })()`);
  }

  async waitBox(ms = 10000) {
    await this.page.waitFor('!document.getElementById("MessageBox").hidden', ms);
    return this.box();
  }

  // Presses a box's button by its text, with the mouse.
  async answer(text) {
    const id = { 'はい': 'Yes', 'いいえ': 'No', OK: 'Ok', 'キャンセル': 'Cancel' }[text];
    await this.page.clickElement(`#MessageBox${id}`);
    await this.settle();
  }

  async shown(id) { return this.eval(`!document.getElementById(${JSON.stringify(id)}).hidden`); }

  // A menu item chosen with the mouse: the menu opened, the item clicked.
  async menu(id) {
    await this.page.clickElement('#G1');
    await this.page.clickElement(`#${id}`);
    await this.settle();
  }

  async key(name) {
    await this.page.key(name);
    await this.settle();
  }

  // The CSS point of the page at the centre of the picture's pixel (X, Y).
  async pagePoint(x, y) {
    const box = await this.eval(`(() => { const r = document.getElementById('AreaImage')
      .getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
    return { x: box.left + (x + 0.5) * box.width / AreaWidth,
             y: box.top + (y + 0.5) * box.height / AreaHeight };
  }

  async moveArea(x, y) {
    const p = await this.pagePoint(x, y);
    await this.page.move(p.x, p.y);
    await this.settle();
  }

  async clickArea(x, y, button = 'left') {
    const p = await this.pagePoint(x, y);
    await this.page.click(p.x, p.y, button);
    await this.settle();
  }

  async tapArea(x, y) {
    const p = await this.pagePoint(x, y);
    await this.page.tap(p.x, p.y);
    await this.settle();
  }

  async longPressArea(x, y) {
    const p = await this.pagePoint(x, y);
    await this.page.longPress(p.x, p.y);
    await sleep(50);
    await this.settle();
  }

  // Plays the probe's clicks (or taps); a box that comes up on the last one is left open.
  async play(clicks, how = 'click') {
    for (const c of clicks) {
      if (c.what === 'right') await this.clickArea(c.x, c.y, 'right');
      else if (how === 'tap') await this.tapArea(c.x, c.y);
      else await this.clickArea(c.x, c.y);
    }
  }

  // The game number dialog's entry: opened with F3, the text typed over the selection, OK
  // clicked. Returns whether the dialog closed.
  async chooseNumber(text, { open = true } = {}) {
    if (open) await this.key('F3');
    await this.page.waitFor('!document.getElementById("TForm2").hidden');
    await this.page.type(text);
    await this.page.clickElement('#OKButton');
    await this.settle();
    return !(await this.shown('TForm2'));
  }

  // Starts game Number through the Select command, answering Yes to a question first.
  async select(number) {
    await this.key('F3');
    if (await this.box()) await this.answer('はい');
    if (!(await this.chooseNumber(String(number), { open: false })))
      throw new Error(`game ${number} was refused`);
    await this.page.waitFor(`document.title === "ポラミナ #${number}"`);
  }

  // The canvas's pixels as RGBA bytes.
  async pixels() {
    const base64 = await this.eval(`(() => {
      const c = document.getElementById('AreaImage');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = ''; for (let i = 0; i < data.length; i += 0x8000)
        s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return btoa(s); })()`);
    return Buffer.from(base64, 'base64');
  }

  async screenshot(name) { await this.page.screenshot(screenshotPath(name)); }
}

// Where two RGBA pictures of the play area differ: null when they are the same.
export function firstDifference(a, b) {
  if (a.length !== b.length) return `sizes ${a.length} and ${b.length}`;
  for (let i = 0; i < a.length; i += 4)
    if (a.readUInt32BE(i) !== b.readUInt32BE(i)) {
      const p = i / 4;
      return `pixel (${p % AreaWidth}, ${Math.floor(p / AreaWidth)}): ` +
             `${[...a.subarray(i, i + 4)]} against ${[...b.subarray(i, i + 4)]}`;
    }
  return null;
}
