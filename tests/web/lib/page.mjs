// One tab of the browser, attached in flat mode, with the hands of a player: real mouse, key and
// touch events through the Input domain, and looks at the DOM and storage through Runtime.

import { writeFileSync } from 'node:fs';

const virtualKeys = {
  F2: 113, F3: 114, F4: 115, F5: 116, F10: 121, Enter: 13, Escape: 27, Tab: 9, Backspace: 8,
  Delete: 46, ArrowLeft: 37, ArrowRight: 39, Home: 36, End: 35, ' ': 32,
};
const keyTexts = { Enter: '\r', ' ': ' ' };

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Page {
  // A new tab in browser context ContextId (the default context when undefined), sized as a
  // desktop window, or as a phone with Mobile (touch on, the device's pixel ratio Scale).
  static async open(browser, { contextId, width = 1024, height = 768, scale = 1, mobile = false,
                               touch = mobile } = {}) {
    const { targetId } = await browser.send('Target.createTarget',
      { url: 'about:blank', ...(contextId ? { browserContextId: contextId } : {}) });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: scale, mobile });
    if (touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    return page;
  }

  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.errors = [];      // uncaught exceptions of the page
    this.console = [];     // what it logged
    this.jsDialogs = [];   // alert, confirm and beforeunload boxes of the browser itself
    this.answerJsDialog = null; // true / false to accept / dismiss them as they come
    browser.listen((event) => {
      if (event.sessionId !== sessionId) return;
      if (event.method === 'Runtime.exceptionThrown')
        this.errors.push(event.params.exceptionDetails.exception?.description ??
                         event.params.exceptionDetails.text);
      else if (event.method === 'Runtime.consoleAPICalled')
        this.console.push(event.params.args.map((a) => a.value ?? a.description).join(' '));
      else if (event.method === 'Page.javascriptDialogOpening') {
        this.jsDialogs.push(event.params);
        if (this.answerJsDialog !== null)
          this.send('Page.handleJavaScriptDialog', { accept: this.answerJsDialog }).catch(() => {});
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async goto(url) {
    const loaded = this.waitForEvent('Page.loadEventFired', 20000);
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`navigation to ${url}: ${errorText}`);
    await loaded;
  }

  async reload() {
    const loaded = this.waitForEvent('Page.loadEventFired', 20000);
    await this.send('Page.reload', { ignoreCache: false });
    await loaded;
  }

  waitForEvent(method, ms = 10000) {
    return this.browser.waitForEvent((e) => e.sessionId === this.sessionId && e.method === method,
                                     ms, method);
  }

  // The value of a JavaScript expression in the page (awaited when it is a promise).
  async eval(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails)
      throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Waits until Expression is truthy in the page; its value.
  async waitFor(expression, ms = 10000) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await this.eval(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
      await sleep(25);
    }
  }

  // Mouse, in CSS pixels of the page.
  mouse(type, x, y, button = 'none', clickCount = 0) {
    const buttons = type === 'mousePressed' ? { left: 1, right: 2, middle: 4 }[button] ?? 0 : 0;
    return this.send('Input.dispatchMouseEvent', { type, x, y, button, buttons, clickCount });
  }
  async move(x, y) { await this.mouse('mouseMoved', x, y); }
  async click(x, y, button = 'left') {
    await this.mouse('mouseMoved', x, y);
    await this.mouse('mousePressed', x, y, button, 1);
    await this.mouse('mouseReleased', x, y, button, 1);
  }

  // Touch, in CSS pixels: a tap, and a press held for Ms milliseconds.
  async touch(type, x, y) {
    await this.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  }
  async tap(x, y) {
    await this.touch('touchStart', x, y);
    await this.touch('touchEnd', x, y);
  }
  async longPress(x, y, ms = 900) {
    await this.touch('touchStart', x, y);
    await sleep(ms);
    await this.touch('touchEnd', x, y);
  }

  // A key pressed and released, by its DOM key name (F3, Enter, Escape, a letter...).
  async key(key, modifiers = 0) {
    // Letters and digits have their own virtual key codes; other characters go by their text.
    const letter = /^[A-Za-z]$/.test(key), digit = /^[0-9]$/.test(key);
    const code = virtualKeys[key] ?? (letter || digit ? key.toUpperCase().charCodeAt(0) : 0);
    const text = keyTexts[key] ?? (key.length === 1 ? key : undefined);
    const domCode = letter ? `Key${key.toUpperCase()}` : digit ? `Digit${key}`
                  : key.length === 1 ? '' : key;
    const common = { key, code: domCode, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code,
                     modifiers };
    await this.send('Input.dispatchKeyEvent',
      { type: text ? 'keyDown' : 'rawKeyDown', ...common, ...(text ? { text, unmodifiedText: text } : {}) });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }
  // Typing Text, one key a character.
  async type(text) {
    for (const ch of text) await this.key(ch);
  }

  // The centre of an element in CSS pixels, or null when it is not shown.
  async centreOf(selector) {
    return this.eval(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
      if (!e) return null; const r = e.getBoundingClientRect();
      if (!r.width || !r.height || getComputedStyle(e).visibility === 'hidden') return null;
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
  }
  async clickElement(selector) {
    const at = await this.centreOf(selector);
    if (!at) throw new Error(`${selector} is not shown`);
    await this.click(at.x, at.y);
  }
  async tapElement(selector) {
    const at = await this.centreOf(selector);
    if (!at) throw new Error(`${selector} is not shown`);
    await this.tap(at.x, at.y);
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(file, Buffer.from(data, 'base64'));
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
  }
}
