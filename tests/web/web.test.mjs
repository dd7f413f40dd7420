// The browser game in real Chromium (Debian's chromium, WebGL 1 through
// SwiftShader), driven by playwright-core on a phone-sized touch screen.
// One visit is played through in order: the title, the first click (on
// スタート) that lets the music and the sound effects be heard, touch
// strokes that earn watts, the share buttons with and without the
// browser's Web Share, the options' notice page, a browser that refuses to
// save, a reload that keeps the progress, a hidden page that draws nothing
// and is credited the time away, a reload with the network off, and the
// canvas against the software renderer. The start of that first visit is
// traced frame by frame to the main screen. A second, first visit on a slow
// line (the cats' files held back by the server) plays the title and the
// main screen before the cats are in, while the book and the draw screen
// wait, and opens the draw screen once they are in.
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
const STATE_OPTIONS = 5;
const STATE_DRAW = 6;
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

// What check() gives once it gives something, polled.
async function eventually(what, check, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const found = await check();
    if (found) return found;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: not seen within ${timeoutMs} ms`);
}

async function startupFrames() {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._purrlux_startup_json())));
}

async function labelText(tag) {
  return page.evaluate((t) => Module.UTF8ToString(Module._purrlux_label_text(t)), tag);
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

async function press(name) {
  const [x, y] = await locate(name);
  await page.touchscreen.tap(x, y);
}

// The main screen's button of that name once it can be pressed, closing
// the boards the screen may open with (the time away, a notice), which hold
// the buttons while they are up (and may still be rising when asked).
async function mainButton(name) {
  const end = Date.now() + 30000;
  while (Date.now() < end) {
    const board = await locateNow('infoAction_back');
    if (board) {
      await page.touchscreen.tap(...board);
      await page.waitForTimeout(400);
      continue;
    }
    const point = await locateNow(name);
    if (point) return point;
    await page.waitForTimeout(100);
  }
  assert.fail(`the main screen's ${name} never became pressable`);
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

// Runs in every page before the game. page.evaluate counts as a user
// gesture in Chromium and would let sound start unasked, so until the first
// real click nothing may be evaluated: this reports the title (with where
// スタート is) on the console instead. It also listens to what actually
// reaches the speakers: an analyser on the music's and on the effects'
// gain, read every animation frame, keeps the loudest sample each carried.
function pageWatch() {
  window.purrluxPeaks = { music: 0, effects: 0 };
  const listen = (audio) => {
    const taps = [['music', audio.musicGain], ['effects', audio.effectGain]].map(([name, gain]) => {
      const analyser = audio.ctx.createAnalyser();
      analyser.fftSize = 2048;
      gain.connect(analyser);
      return { name, analyser, samples: new Float32Array(analyser.fftSize) };
    });
    const read = () => {
      for (const { name, analyser, samples } of taps) {
        analyser.getFloatTimeDomainData(samples);
        for (const v of samples) window.purrluxPeaks[name] = Math.max(window.purrluxPeaks[name], Math.abs(v));
      }
      requestAnimationFrame(read);
    };
    read();
  };
  let listening = false;
  const timer = setInterval(() => {
    const M = window.Module;
    if (!M || !M.calledRun || !M.purrlux) return;
    if (!listening && M.purrlux.audio.ctx) {
      listening = true;
      listen(M.purrlux.audio);
    }
    const stats = JSON.parse(M.UTF8ToString(M._purrlux_stats_json()));
    const start = JSON.parse(M.ccall('purrlux_locate', 'string', ['string'], ['openAction1']));
    if (stats.state !== 12 || !M.purrlux.state.catsReady || !start) return;
    clearInterval(timer);
    const report = { stats, start, failed: M.purrlux.state.failed, context: M.purrlux.audio.ctx?.state,
      peaks: window.purrluxPeaks };
    console.log('purrlux-title ' + JSON.stringify(report));
  }, 100);
}

async function heard() {
  return page.evaluate(() => ({ ...window.purrluxPeaks, context: Module.purrlux.audio.ctx.state }));
}

// The browser's share sheet as each case wants it: 'absent' (no Web Share),
// or a navigator.share that records what it was given and then resolves
// ('accepts') or rejects with that error name. window.open only records.
async function fakeShareSheet(mode) {
  await page.evaluate((m) => {
    window.purrluxShared = [];
    window.purrluxOpened = [];
    window.open = (url) => {
      window.purrluxOpened.push(url);
      return null;
    };
    const define = (name, value) => Object.defineProperty(navigator, name, { value, configurable: true });
    if (m === 'absent') {
      define('share', undefined);
      define('canShare', undefined);
      return;
    }
    define('canShare', (data) => Array.isArray(data.files) && data.files.length > 0);
    define('share', async (data) => {
      const file = data.files[0];
      const bytes = new Uint8Array(await file.arrayBuffer());
      window.purrluxShared.push({ text: data.text, type: file.type, size: bytes.length, head: [bytes[0], bytes[1]] });
      if (m !== 'accepts') throw new DOMException('not now', m);
    });
  }, mode);
}

async function shareRecord() {
  return page.evaluate(() => ({ shared: window.purrluxShared, opened: window.purrluxOpened }));
}

const JPEG_START = [0xff, 0xd8];
const SHARE_CASES = [
  { name: 'Web Share gets the picture and the text', button: 'snsAction1', sheet: 'accepts',
    text: /^見て見て！可愛いねこが出たよ！ .* #ボルねこ/, fallback: null },
  { name: 'a share sheet that refuses falls back to a download and the share page', button: 'snsAction1',
    sheet: 'NotAllowedError', text: /^見て見て！/, fallback: /^https:\/\/twitter\.com\/intent\/tweet\?/ },
  { name: 'without Web Share the picture is downloaded and the share page opened', button: 'snsAction0',
    sheet: 'absent', text: null, fallback: /^https:\/\/www\.facebook\.com\/sharer\/sharer\.php\?u=/ },
];

// Saves that the browser refuses, as a full disk or blocked storage report it.
const REFUSALS = ['QuotaExceededError', 'SecurityError'];
const CANNOT_SAVE = 'この端末に保存できません';

async function refuseSaves(errorName) {
  await page.evaluate((name) => {
    window.purrluxSetItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function refuse() {
      throw new DOMException('refused', name);
    };
  }, errorName);
}

async function allowSaves() {
  await page.evaluate(() => {
    Storage.prototype.setItem = window.purrluxSetItem;
  });
}

async function notice() {
  return page.evaluate(() => ({ hidden: document.getElementById('notice').hidden,
    text: document.getElementById('notice').textContent }));
}

async function savedValue(key) {
  return page.evaluate((k) => JSON.parse(localStorage.getItem('purrlux.save')).values[k], key);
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
    // playwright adds --no-sandbox itself when it runs as root. Chromium's
    // own policy holds sound until the first gesture, as a phone's does.
    browser = await chromium.launch({ executablePath: process.env.PURRLUX_CHROMIUM || '/usr/bin/chromium' });
    context = await browser.newContext(PHONE);
    await context.addInitScript(pageWatch);
    page = await context.newPage();
    page.on('pageerror', (e) => console.error('page error: ' + e.message));
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  let title;
  test('the page reaches the title, silent', async () => {
    const report = page.waitForEvent('console', { predicate: (m) => m.text().startsWith('purrlux-title '),
      timeout: 120000 });
    await page.goto(baseUrl);
    title = JSON.parse((await report).text().slice('purrlux-title '.length));
    assert.ok(title.stats.storeWritable, 'the browser store accepts the first save');
    assert.deepEqual(title.failed, [], 'every file of the pack arrived');
    assert.notEqual(title.context, 'running', 'no sound before the player touches the page');
    assert.deepEqual(title.peaks, { music: 0, effects: 0 });
    await shot('web-title.png');
  });

  test('the first click (on スタート) starts the music and its sound effect', async () => {
    const [x, y] = title.start;
    await page.mouse.click(x, y);
    await until('the main screen', (s) => s.state === STATE_MAIN);
    await eventually('both sounds', async () => {
      const s = await heard();
      return s.music > 0.01 && s.effects > 0.01;
    }, 5000).catch(() => {});
    const sound = await heard();
    assert.equal(sound.context, 'running');
    assert.ok(sound.music > 0.01, `the music is heard (peak ${sound.music})`);
    assert.ok(sound.effects > 0.01, `the sound of the click is heard (peak ${sound.effects})`);
  });

  test('the start from launch to the main screen is traced frame by frame', async () => {
    const figures = await startupFrames();
    const { seen, work } = figures;
    console.log(`start-up frames as seen: ${seen.frames}, worst ${seen.worstMs.toFixed(1)} ms at frame ` +
                `${seen.worstFrame} (${seen.worstPhase}), ${seen.over50} over 50 ms; the game's own work: worst ` +
                `${work.worstMs.toFixed(1)} ms at frame ${work.worstFrame} (${work.worstPhase}), ` +
                `${work.over50} over 50 ms; launch ${figures.launchMs.toFixed(1)} ms`);
    assert.ok(seen.reachedMain && work.reachedMain, 'the trace ends on the main screen');
    assert.ok(Number.isInteger(seen.over50) && seen.over50 <= seen.frames);
    const trace = await page.evaluate((file) => new TextDecoder().decode(Module.FS.readFile(file)), figures.trace);
    const frames = trace.split('\n').filter((line) => /^frame \d+ [\d.]+ ms /.test(line));
    assert.equal(frames.length, seen.frames, 'one trace line per frame');
    assert.match(frames.at(-1), / main$/);
  });

  test('touch strokes earn watts', async () => {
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

  // From here the tutorial is behind the game (see above), so every button works.
  for (const c of SHARE_CASES) {
    test(`share: ${c.name}`, async () => {
      const button = await mainButton(c.button);
      await fakeShareSheet(c.sheet);
      const download = c.fallback ? page.waitForEvent('download', { timeout: 15000 }) : null;
      download?.catch(() => {});
      await page.touchscreen.tap(...button);
      const record = await eventually('the share handed to the browser',
        async () => {
          const r = await shareRecord();
          return r.shared.length > 0 || r.opened.length > 0 ? r : null;
        });
      if (c.text) {
        assert.equal(record.shared.length, 1, 'navigator.share called once');
        const [sent] = record.shared;
        assert.match(sent.text, c.text);
        assert.equal(sent.type, 'image/jpeg');
        assert.deepEqual(sent.head, JPEG_START, 'the picture is a JPEG');
        assert.ok(sent.size > 1000, `the picture has content (${sent.size} bytes)`);
      } else {
        assert.equal(record.shared.length, 0);
      }
      if (c.fallback) {
        const file = await download;
        assert.equal(file.suggestedFilename(), 'purrlux.jpg');
        const bytes = fs.readFileSync(await file.path());
        assert.deepEqual([bytes[0], bytes[1]], JPEG_START, 'the downloaded picture is a JPEG');
        const { opened } = await eventually('the share page opened', async () => {
          const r = await shareRecord();
          return r.opened.length > 0 ? r : null;
        });
        assert.equal(opened.length, 1);
        assert.match(opened[0], c.fallback);
      } else {
        await page.waitForTimeout(300);
        assert.deepEqual((await shareRecord()).opened, [], 'no fallback after a share that worked');
      }
      await until('the main screen again', (s) => s.state === STATE_MAIN);
      await locate(c.button);
    });
  }

  test('the notice page opens over the game and closes', async () => {
    await page.touchscreen.tap(...(await mainButton('midAction0')));
    await until('the options', (s) => s.state === STATE_OPTIONS);
    await press('showCopy');
    const overlay = page.locator('#page');
    await overlay.waitFor({ state: 'visible', timeout: 10000 });
    const body = page.frameLocator('#page iframe').locator('body');
    await body.getByText('フォント / Fonts').waitFor({ timeout: 10000 });
    await page.locator('#page button').tap();
    await overlay.waitFor({ state: 'hidden', timeout: 5000 });
    assert.equal(await page.locator('#page iframe').getAttribute('src'), 'about:blank');
    // One tap closes it all: the game's cover and back button went with it.
    await locate('showCopy');
    assert.equal(await locateNow('webview_end'), null);
    await press('result_Back');
    await until('the main screen', (s) => s.state === STATE_MAIN);
  });

  for (const refusal of REFUSALS) {
    test(`a browser that refuses to save (${refusal}) is told to the player and loses nothing`, async () => {
      await page.touchscreen.tap(...(await mainButton('midAction0')));
      await until('the options', (s) => s.state === STATE_OPTIONS);
      const style = await savedValue('OPT0');
      await refuseSaves(refusal);
      try {
        await press('watAction');
        await until('the save refused', (s) => !s.storeWritable, 5000);
        const shown = await notice();
        assert.equal(shown.hidden, false, 'the cannot-save message is shown');
        assert.match(shown.text, new RegExp(CANNOT_SAVE));
        assert.deepEqual(await savedValue('OPT0'), style, 'nothing written while refused');
      } finally {
        await allowSaves();
      }
      // Leaving the options saves again, with the change made while refused.
      await press('result_Back');
      await until('saving again', (s) => s.storeWritable && s.state === STATE_MAIN, 5000);
      assert.equal((await notice()).hidden, true, 'the message goes once saving works');
      assert.notDeepEqual(await savedValue('OPT0'), style, 'the style chosen while refused is kept');
    });
  }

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
    playedSave = await page.evaluate(() => localStorage.getItem('purrlux.save'));
  });
});

// The save the visit above left (the tutorial done), for the next visitor.
let playedSave = null;
// The cat the main screen shows on the slow line: cat index 4, whose files
// are in neko/Neko_CHR005/.
const CENTRE_CAT = { index: '4', folder: 'neko/Neko_CHR005/' };
const CATS_COMING = /^ねこを よみこみ中… \d+%$/;

// The pack's index lists only a few cats for this visit, so letting them in
// takes a moment, not the whole pack's download.
function fewCatsIndex() {
  const index = JSON.parse(fs.readFileSync(path.join(SITE, 'assets/index.json'), 'utf8'));
  const few = (p) => p.startsWith(CENTRE_CAT.folder) || /^neko\/Neko_CHR00[1-3]\//.test(p);
  index.cats = index.cats.filter(([p]) => few(p));
  return JSON.stringify(index);
}

describe('a first visit on a slow line', () => {
  let releaseCats;
  const catsHeld = new Promise((resolve) => (releaseCats = resolve));
  const held = (name) => name.startsWith('/assets/neko/') && !name.startsWith('/assets/' + CENTRE_CAT.folder);
  const index = fewCatsIndex();

  before(async () => {
    assert.ok(playedSave, 'the visit above left a save');
    const save = JSON.parse(playedSave);
    save.values.CEN0 = ['s', CENTRE_CAT.index];
    save.values['CAT' + CENTRE_CAT.index] = ['s', '1'];
    server = await serve(SITE, 0, '127.0.0.1', { hold: (name) => (held(name) ? catsHeld : null),
      answer: (name) => (name === '/assets/index.json' ? index : undefined) });
    baseUrl = `http://127.0.0.1:${server.address().port}/`;
    browser = await chromium.launch({ executablePath: process.env.PURRLUX_CHROMIUM || '/usr/bin/chromium' });
    context = await browser.newContext(PHONE);
    await context.addInitScript((text) => {
      if (!localStorage.getItem('purrlux.save')) localStorage.setItem('purrlux.save', text);
    }, JSON.stringify(save));
    page = await context.newPage();
    page.on('pageerror', (e) => console.error('page error: ' + e.message));
  });

  after(async () => {
    releaseCats();
    await browser?.close();
    server?.close();
  });

  test('the title and the main screen play before the cats are in; the book and the draw wait', async () => {
    await page.goto(baseUrl);
    await until('the title', (s) => s.state === STATE_TITLE);
    await page.waitForFunction(() => Module.purrlux.state.firstCatReady, null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => Module.purrlux.state.catsReady), false, 'the other cats are held back');

    await press('openAction2');
    const onTitle = await eventually('the message on the title', async () => {
      const text = await labelText(1100);
      return text ? { text, state: (await stats()).state } : null;
    });
    assert.match(onTitle.text, CATS_COMING);
    assert.equal(onTitle.state, STATE_TITLE, 'the book stays closed');

    await press('openAction1');
    await until('the main screen', (s) => s.state === STATE_MAIN);
    const files = await page.evaluate((folder) => ({
      centre: Module.FS.analyzePath('/assets/' + folder).exists,
      other: Module.FS.analyzePath('/assets/neko/Neko_CHR001/').exists,
    }), CENTRE_CAT.folder);
    assert.deepEqual(files, { centre: true, other: false }, 'only the main screen\'s cat is in');
    const before = (await stats()).watts;
    await mainButton('gacha_gamen');
    await stroke(4);
    await until('watts from strokes', (s) => s.watts > before, 10000);

    await page.waitForTimeout(2500);  // the title's message has gone
    await page.touchscreen.tap(...(await mainButton('gacha_gamen')));
    const onMain = await eventually('the message on the main screen', async () => {
      const text = await labelText(1100);
      return text ? { text, state: (await stats()).state } : null;
    });
    assert.match(onMain.text, CATS_COMING);
    assert.equal(onMain.state, STATE_MAIN, 'the draw screen waits for the cats');

    releaseCats();
    await catsReady();
    assert.deepEqual(await page.evaluate(() => Module.purrlux.state.failed), []);
    await page.touchscreen.tap(...(await mainButton('gacha_gamen')));
    await until('the draw screen', (s) => s.state === STATE_DRAW, 10000);
  });
});
