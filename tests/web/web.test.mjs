// The browser game in real Chromium (Debian's chromium, WebGL 1 through
// SwiftShader), driven by playwright-core on a phone-sized touch screen.
// One visit is played through in order: the title, a click on スタート and
// touch strokes that earn watts, a reload that keeps them, a hidden page
// that draws nothing and is credited the time away, a reload with the
// network off, and the canvas against the software renderer.
//   PURRLUX_WEB_SITE    the served folder (default build/web/site)
//   PURRLUX_IMAGE_DIFF  the desktop tests' px_image_diff (default in build/release)
//   PURRLUX_WEB_SHOTS   also save phone screenshots into this folder
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const SITE = process.env.PURRLUX_WEB_SITE || path.join(root, 'build/web/site');
const IMAGE_DIFF = process.env.PURRLUX_IMAGE_DIFF || path.join(root, 'build/release/tests/desktop/px_image_diff');
const SHOTS = process.env.PURRLUX_WEB_SHOTS || '';
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const STATE_MAIN = 1;
const STATE_TITLE = 12;
// The petting area of the main screen, in design units (as the desktop run strokes it).
const STROKE_FROM = [280, 525];
const STROKE_TO = [360, 525];

let server;
let browser;
let context;
let page;
let baseUrl;

async function stats() {
  return JSON.parse(await page.evaluate(() =>
    (window.Module && Module.calledRun ? Module.UTF8ToString(Module._purrlux_stats_json()) : '{}')));
}

async function until(what, predicate, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  let last = {};
  while (Date.now() < end) {
    last = await stats();
    if (last.frames !== undefined && predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: not seen within ${timeoutMs} ms; last figures ${JSON.stringify(last)}`);
}

async function catsReady() {
  await page.waitForFunction(() => Module.purrlux.state.catsReady, null, { timeout: 120000 });
}

// The centre of the menu item of that name on the page (CSS pixels), or null.
async function locateNow(name) {
  return page.evaluate((n) => JSON.parse(Module.ccall('purrlux_locate', 'string', ['string'], [n])), name);
}

async function locate(name) {
  const end = Date.now() + 30000;
  while (Date.now() < end) {
    const point = await locateNow(name);
    if (point) return point;
    await page.waitForTimeout(100);
  }
  assert.fail(`no menu item ${name} on the screen`);
}

async function designToCss([x, y]) {
  return page.evaluate(([a, b]) => JSON.parse(Module.UTF8ToString(Module._purrlux_design_to_css(a, b))), [x, y]);
}

// A finger drawn across the cat, back and forth, as real touch events.
async function stroke(times) {
  const cdp = await context.newCDPSession(page);
  const [x1, y1] = await designToCss(STROKE_FROM);
  const [x2, y2] = await designToCss(STROKE_TO);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  for (let n = 0; n < times; n++) {
    const [ax, ay, bx, by] = n % 2 ? [x2, y2, x1, y1] : [x1, y1, x2, y2];
    await touch('touchStart', ax, ay);
    for (let i = 1; i <= 8; i++) {
      await touch('touchMove', ax + ((bx - ax) * i) / 8, ay + ((by - ay) * i) / 8);
      await page.waitForTimeout(17);
    }
    await touch('touchEnd', bx, by);
    await page.waitForTimeout(34);
  }
  await cdp.detach();
}

// The page as the browser reports it when the tab is hidden or shown again.
async function setHidden(hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function shot(name) {
  if (!SHOTS) return;
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, name) });
}

describe('the browser game on a phone', () => {
  before(async () => {
    assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `no browser build in ${SITE} (bash scripts/web.sh --build-only)`);
    server = await serve(SITE, 0);
    baseUrl = `http://127.0.0.1:${server.address().port}/`;
    // playwright adds --no-sandbox itself when it runs as root.
    browser = await chromium.launch({ executablePath: process.env.PURRLUX_CHROMIUM || '/usr/bin/chromium' });
    context = await browser.newContext(PHONE);
    page = await context.newPage();
    page.on('pageerror', (e) => console.error('page error: ' + e.message));
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  test('the page reaches the title', async () => {
    await page.goto(baseUrl);
    const title = await until('the title', (s) => s.state === STATE_TITLE);
    assert.ok(title.storeWritable, 'the browser store accepts the first save');
    await catsReady();
    const failed = await page.evaluate(() => Module.purrlux.state.failed);
    assert.deepEqual(failed, [], 'every file of the pack arrived');
    await shot('web-title.png');
  });

  test('a click on スタート and touch strokes earn watts', async () => {
    const [x, y] = await locate('openAction1');
    await page.mouse.click(x, y);
    await until('the main screen', (s) => s.state === STATE_MAIN);
    await shot('web-tutorial.png');
    const [bx, by] = await locate('infoAction_back');
    await page.touchscreen.tap(bx, by);
    await page.waitForTimeout(400);
    const before = (await stats()).watts;
    await stroke(6);
    const earned = await until('watts from strokes', (s) => s.watts > before, 10000);
    assert.ok(earned.watts > before);
    await shot('web-main.png');
  });

  test('a reload keeps the progress', async () => {
    const beforeReload = await stats();
    await page.reload();
    const title = await until('the title after the reload', (s) => s.state === STATE_TITLE);
    assert.ok(title.watts >= beforeReload.watts, `watts after reload ${title.watts} >= ${beforeReload.watts}`);
    await catsReady();
    const [x, y] = await locate('openAction1');
    await page.touchscreen.tap(x, y);
    await until('the main screen', (s) => s.state === STATE_MAIN);
  });

  test('a hidden page draws no frames and is credited the time away', async () => {
    // A game that earns every second and has the tutorial behind it: the
    // save edited on the title (which writes nothing when the page goes),
    // as an older session would have left it.
    await page.reload();
    await until('the title', (s) => s.state === STATE_TITLE);
    await page.evaluate((perSecond) => {
      const save = JSON.parse(localStorage.getItem('purrlux.save'));
      save.values.DAT2 = ['d', perSecond];
      save.values.TUT1 = ['s', '7'];
      localStorage.setItem('purrlux.save', JSON.stringify(save));
    }, 10);
    await page.reload();
    await until('the title', (s) => s.state === STATE_TITLE);
    await catsReady();
    const [x, y] = await locate('openAction1');
    await page.touchscreen.tap(x, y);
    const rate = await until('the main screen earning per second', (s) => s.state === STATE_MAIN && s.plussec === 10);

    await setHidden(true);
    const hidden = await until('the background', (s) => s.background);
    await page.waitForTimeout(1000);
    assert.equal((await stats()).frames, hidden.frames, 'no frames while hidden');

    const away = 2 * 3600;
    await page.evaluate((seconds) => {
      const now = Date.now.bind(Date);
      Date.now = () => now() + seconds * 1000;
    }, away);
    await setHidden(false);
    const back = await until('the time away credited', (s) => s.watts >= rate.watts + rate.plussec * away * 0.9, 10000);
    assert.ok(back.frames > hidden.frames, 'frames again once visible');
  });

  test('with the network off a reload still starts and plays', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    try {
      await page.reload();
      await until('the title offline', (s) => s.state === STATE_TITLE);
      await catsReady();
      assert.deepEqual(await page.evaluate(() => Module.purrlux.state.failed), []);
      const [x, y] = await locate('openAction1');
      await page.touchscreen.tap(x, y);
      const main = await until('the main screen offline', (s) => s.state === STATE_MAIN);
      await until('earning offline', (s) => s.watts > main.watts, 10000);
    } finally {
      await context.setOffline(false);
    }
  });

  test('the canvas shows what the software renderer draws', async () => {
    const pair = await page.evaluate(() => {
      const ok = Module.ccall('purrlux_render_pair', 'number', ['string', 'string'], ['/data/canvas.png', '/data/software.png']);
      return ok ? [Array.from(Module.FS.readFile('/data/canvas.png')), Array.from(Module.FS.readFile('/data/software.png'))] : null;
    });
    assert.ok(pair, 'both pictures drawn');
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'purrlux-web-'));
    const canvas = path.join(dir, 'canvas.png');
    const software = path.join(dir, 'software.png');
    fs.writeFileSync(canvas, Buffer.from(pair[0]));
    fs.writeFileSync(software, Buffer.from(pair[1]));
    assert.ok(fs.existsSync(IMAGE_DIFF), `no ${IMAGE_DIFF} (build the release preset)`);
    execFileSync(IMAGE_DIFF, [canvas, software], { stdio: 'inherit' });
    fs.rmSync(dir, { recursive: true, force: true });
  });
});
