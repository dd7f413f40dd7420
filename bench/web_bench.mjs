// The browser game's figures, measured in Debian's Chromium on 127.0.0.1:
// the code's download size (wasm + js, gzipped), the bytes downloaded before
// the title shows, the time from navigation to the first title frame, the
// CPU time per frame on the main screen, and the frames a hidden page draws.
//   bash scripts/web.sh --build-only && (cd tests/web && npm ci) && node bench/web_bench.mjs
// A first visit (nothing cached) and a second one (the service worker and
// the pack's cache in charge) are measured separately.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { serve } from '../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SITE = process.env.PURRLUX_WEB_SITE || path.join(root, 'build/web/site');
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const STATE_MAIN = 1;
const STATE_TITLE = 12;

const gz = (name) => zlib.gzipSync(fs.readFileSync(path.join(SITE, name)), { level: 9 }).length;
const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';

async function stats(page) {
  return JSON.parse(await page.evaluate(() =>
    (window.Module && Module.calledRun ? Module.UTF8ToString(Module._purrlux_stats_json()) : '{}')));
}

async function until(page, predicate, timeoutMs = 180000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const s = await stats(page);
    if (s.frames !== undefined && predicate(s)) return s;
    await page.waitForTimeout(20);
  }
  throw new Error('timed out');
}

// Bytes that crossed the wire up to the first title frame: each response's
// body as sent (gzipped where the server compressed it). Chromium's
// transferSize undercounts streamed bodies, so the body size is counted.
async function bytesBefore(page, atMs) {
  return page.evaluate((t) => {
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    return entries.filter((e) => e.responseEnd <= t).reduce((sum, e) => sum + Math.max(e.transferSize || 0, e.encodedBodySize || 0), 0);
  }, atMs);
}

async function visit(context, url, label) {
  const page = await context.newPage();
  // The browser keeps 250 resource entries unless told otherwise; the pack has more files.
  await page.addInitScript(() => performance.setResourceTimingBufferSize(100000));
  await page.goto(url);
  const title = await until(page, (s) => s.state === STATE_TITLE && s.titleAt > 0);
  const bytes = await bytesBefore(page, title.titleAt);
  console.log(`${label}: first title frame ${title.titleAt.toFixed(0)} ms after navigation; ` +
              `${kb(bytes)} downloaded before it`);
  await page.waitForFunction(() => Module.purrlux.state.catsReady, null, { timeout: 300000 });
  return page;
}

const server = await serve(SITE, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: process.env.PURRLUX_CHROMIUM || '/usr/bin/chromium' });
try {
  console.log(`code: purrlux.wasm ${kb(gz('purrlux.wasm'))} + purrlux.js ${kb(gz('purrlux.js'))} gzipped ` +
              `= ${kb(gz('purrlux.wasm') + gz('purrlux.js'))}`);
  const context = await browser.newContext(PHONE);
  const first = await visit(context, url, 'first visit');
  await first.evaluate(() => navigator.serviceWorker.ready);
  await first.close();
  const page = await visit(context, url, 'second visit');

  // The main screen: CPU per frame (update + draw list + WebGL submit), over 5 s.
  const start = JSON.parse(await page.evaluate(() => Module.ccall('purrlux_locate', 'string', ['string'], ['openAction1'])));
  await page.touchscreen.tap(start[0], start[1]);
  const main = await until(page, (s) => s.state === STATE_MAIN && s.mainFrames > 30);
  await page.waitForTimeout(5000);
  const after = await stats(page);
  const frames = after.mainFrames - main.mainFrames;
  const cpuMs = (after.mainCpuMs * after.mainFrames - main.mainCpuMs * main.mainFrames) / frames;
  console.log(`main screen: ${frames} frames in 5 s, CPU ${cpuMs.toFixed(3)} ms per frame, ${after.drawCalls} draw calls`);

  // A tab in the background: another tab in front, then back.
  const other = await context.newPage();
  await other.goto('about:blank');
  await other.bringToFront();
  await page.waitForTimeout(300);
  const hiddenState = await page.evaluate(() => document.visibilityState);
  const hiddenFrom = await stats(page);
  await page.waitForTimeout(3000);
  const hiddenTo = await stats(page);
  console.log(`hidden tab (visibilityState "${hiddenState}"): ${hiddenTo.frames - hiddenFrom.frames} frames in 3 s` +
              (hiddenState === 'hidden' ? '' : ' (this browser keeps background tabs visible; see the tests)'));
  await page.bringToFront();
} finally {
  await browser.close();
  server.close();
}
