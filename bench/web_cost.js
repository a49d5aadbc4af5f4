// What the web port costs a visitor, in headless Chromium on a local server: the bytes of a
// first visit, the time from navigation to the first picture, and Render's time on each wasm
// module, as the page sees it and for the core alone. Prints; asserts nothing. scripts/bench-web
// runs it beside the native benchmark.
// Usage: node bench/web_cost.js SITE_DIR RUNS BENCH_DIR
//   BENCH_DIR: the web tree's bench/web/, with the page that times the core alone
'use strict';

const path = require('node:path');
const h = require(path.join(__dirname, '../tests/web/harness'));

const MODULES = [
  { name: 'wasm SIMD128', query: '', core: 'render_time_simd128' },
  { name: 'wasm plain', query: 'simd=0', core: 'render_time' },
];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Records, from the page's own clock (0 at navigation start), when the first picture was on
// the canvas, and each Render click's time to the next present.
function pageClock() {
  window.quorleCost = { started: null, renders: [] };
  document.addEventListener('quorle-started', () => {
    window.quorleCost.started = performance.now();
  }, { once: true });
  let clicked = null;
  document.addEventListener('mouseup', (event) => {
    if (event.target.closest?.('[data-quorle-id="1000"]')) clicked = event.timeStamp;
  }, true);
  document.addEventListener('quorle-presented', () => {
    if (clicked === null) return;
    window.quorleCost.renders.push(performance.now() - clicked);
    clicked = null;
  });
}

// One first visit in a fresh browser context (an empty cache): every response's body as
// Chromium received it, encoded, and the time to the first picture.
async function firstVisit(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(120000);
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
    const cdp = await page.createCDPSession();
    // Body bytes as encoded on the wire: all bytes received for the request less its headers.
    const requests = new Map();
    const entry = (id) => {
      if (!requests.has(id)) requests.set(id, { url: '', status: 0, encoding: '', total: 0, headers: 0 });
      return requests.get(id);
    };
    cdp.on('Network.responseReceived', ({ requestId, response }) => {
      Object.assign(entry(requestId), { url: response.url, status: response.status,
        encoding: response.headers['content-encoding'] || response.headers['Content-Encoding'] || '' });
    });
    cdp.on('Network.responseReceivedExtraInfo', ({ requestId, headersText }) => {
      entry(requestId).headers = Buffer.byteLength(headersText || '', 'latin1');
    });
    // The headers' extra info may come before or after the request finished.
    cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
      entry(requestId).total = encodedDataLength;
    });
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
    await page.evaluateOnNewDocument(pageClock);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.quorleCost.started !== null);
    // The font too, and whatever the first layout asked for.
    await page.evaluate(() => document.fonts.ready);
    await h.waitIdle(page);
    const started = await page.evaluate(() => window.quorleCost.started);
    const received = [...requests.values()].filter((r) => r.url)
      .map((r) => ({ ...r, body: r.total - r.headers }));
    return { page, started, requests: received, context };
  } catch (error) {
    await context.close();
    throw error;
  }
}

async function renderTimes(page, runs) {
  for (let i = 0; i < runs; ++i) {
    await page.click('#quorle-client [data-quorle-id="1000"]');
    await h.waitIdle(page);
  }
  return page.evaluate(() => window.quorleCost.renders);
}

// The core's Render alone on `core`, timed by bench/web/render_time.cpp in the same engine:
// its median, in ms.
async function coreTime(browser, benchUrl, core, runs) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(120000);
    await page.goto(`${benchUrl}render_time.html?module=${core}&runs=${Math.max(runs, 31)}`);
    const line = await (await page.waitForFunction(() => window.renderTimeResult)).jsonValue();
    return Number(/median ([0-9.]+) ms/.exec(line)[1]);
  } finally {
    await context.close();
  }
}

async function main() {
  const [site, runsText, benchDir] = process.argv.slice(2);
  const runs = Number(runsText || 5);
  const kb = (bytes) => (bytes / 1000).toFixed(1);

  for (const gzip of [false, true]) {
    const server = await h.startServer(site, { gzip });
    const browser = await h.launchBrowser();
    try {
      const visit = await firstVisit(browser, server.url);
      await visit.context.close();
      console.log(`First visit, cold cache, ${gzip ? 'gzip from the server' : 'no compression'}: ` +
        'bytes of each response body as received, encoded (loadingFinished less the headers)');
      let total = 0;
      console.log(`  ${'received'.padStart(9)} ${'sent'.padStart(9)}  status`);
      for (const r of visit.requests) {
        total += r.body;
        const pathname = new URL(r.url).pathname;
        console.log(`  ${String(r.body).padStart(9)} ${String(server.sent.get(pathname)).padStart(9)}  ` +
          `${r.status} ${r.encoding.padEnd(4)} ${pathname}`);
      }
      const served = [...server.sent.values()].reduce((a, b) => a + b, 0);
      console.log(`  ${String(total).padStart(9)}  total: ${kb(total)} kB (target: at most 600 kB); ` +
        `the server sent ${served} bytes of bodies`);
    } finally {
      await browser.close();
      await server.close();
    }
  }

  const server = await h.startServer(site);
  const bench = await h.startServer(benchDir);
  const browser = await h.launchBrowser();
  try {
    console.log(`\nLoad to the first picture (navigation start to quorle-started), ${runs} first ` +
      'visits each, Render (mouse-up on Render to the next present) and the core alone ' +
      '(bench/web/render_time.cpp, median)');
    console.log(`  ${'module'.padEnd(13)} ${'load median'.padStart(12)} ${'min'.padStart(7)} ` +
      `${'max'.padStart(7)} ${'Render median'.padStart(14)} ${'min'.padStart(7)}  core alone`);
    for (const module of MODULES) {
      const loads = [];
      let clicks = [];
      for (let i = 0; i < runs; ++i) {
        const visit = await firstVisit(browser, server.url + (module.query ? `?${module.query}` : ''));
        loads.push(visit.started);
        if (i === 0) clicks = await renderTimes(visit.page, runs);
        await visit.context.close();
      }
      const core = await coreTime(browser, bench.url, module.core, runs);
      const ms = (v) => `${v.toFixed(1)} ms`;
      console.log(`  ${module.name.padEnd(13)} ${ms(median(loads)).padStart(12)} ` +
        `${ms(Math.min(...loads)).padStart(7)} ${ms(Math.max(...loads)).padStart(7)} ` +
        `${ms(median(clicks)).padStart(14)} ${ms(Math.min(...clicks)).padStart(7)}  ` +
        `${core.toFixed(2)} ms`);
    }
    console.log('  (target: load to the first picture 300 ms)');
  } finally {
    await browser.close();
    await bench.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
