// What a visitor sees when quorle cannot start or stops on a fault: a page without
// WebAssembly, a server that fails the program's files, a module that does not compile, and a
// heap that cannot grow while the program runs. Each shows its one sentence with the reason
// below it in place of any window, prints the reason once, and starts once the fault is gone.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const h = require('./harness');

// Both modules' names: which one the page takes depends on the browser's SIMD128.
const MODULE_JS = ['/quorle.js', '/quorle-simd.js'];
const MODULE_WASM = ['/quorle.wasm', '/quorle-simd.wasm'];

// The site on the harness's server, behind a front that answers the paths in `faults` with
// their fault instead; the test changes `faults` as it goes.
async function startFaultyServer(site) {
  const backend = await h.startServer(site);
  const faults = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const fault = faults.get(url.pathname);
    if (fault) {
      fault(request, response, path.join(site, url.pathname));
      return;
    }
    const forward = http.get(backend.url + request.url.slice(1), (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    forward.on('error', () => response.destroy());
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    faults,
    close: async () => {
      server.closeAllConnections?.();
      await new Promise((done) => server.close(done));
      await backend.close();
    },
  };
}

function status(code) {
  return (request, response) => {
    response.writeHead(code, { 'Content-Type': 'text/plain' });
    response.end(`${code}\n`);
  };
}

// A body in place of the file's, with the type the file would have been served with.
function body(text, type) {
  return (request, response) => {
    response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
    response.end(text);
  };
}

// The connection dropped before any answer: what the browser calls a network error.
function dropped(request, response) {
  response.socket.destroy();
}

// The real module with `change` applied to its bytes.
function altered(change) {
  return (request, response, file) => {
    const bytes = change(Buffer.from(fs.readFileSync(file)));
    response.writeHead(200, { 'Content-Type': 'application/wasm', 'Cache-Control': 'no-cache' });
    response.end(bytes);
  };
}

const SENTENCE = {
  'no-webassembly': 'このブラウザーは WebAssembly に対応していないため、quorle を起動できません。',
  load: 'quorle を読み込めませんでした。',
  compile: 'quorle のプログラムを準備できませんでした。',
  run: 'quorle は異常終了しました。',
};

// Before any of the page's scripts: a note of the page's events for the test to wait on.
function noteEvents() {
  document.addEventListener('quorle-failed', (e) => { window.quorleTestFailure = e.detail; });
  document.addEventListener('quorle-started', () => { window.quorleTestStarted = true; });
}

// A browser whose memory cannot grow: WebAssembly.Memory's grow fails as it does when the
// browser refuses the pages, so the program's heap is full once it needs more than it has.
function refuseMemory() {
  WebAssembly.Memory.prototype.grow = function () {
    throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
  };
}

// kind: the failure the page must report; reason: what its technical line must say; paths and
// fault: what the server does wrong until the test mends it; before: a script the page runs
// first (removed before trying again); then: what the test does on the running program to meet
// the fault.
const CASES = [
  { name: 'a browser without WebAssembly', kind: 'no-webassembly',
    reason: /WebAssembly is not available/, before: function () { delete window.WebAssembly; } },
  { name: 'the module answered 404', kind: 'load', reason: /\.wasm: HTTP 404/,
    paths: MODULE_WASM, fault: status(404) },
  { name: 'the module answered 500', kind: 'load', reason: /\.wasm: HTTP 500/,
    paths: MODULE_WASM, fault: status(500) },
  { name: 'an error page in place of the module', kind: 'load',
    reason: /\.wasm: not a WebAssembly module \(\d+ bytes, text\/html/,
    paths: MODULE_WASM, fault: body('<!DOCTYPE html><title>Error</title>\n', 'text/html') },
  { name: 'the connection dropped for the module', kind: 'load', reason: /\.wasm: TypeError: Failed to fetch/,
    paths: MODULE_WASM, fault: dropped },
  { name: 'the script answered 404', kind: 'load', reason: /\.js: cannot load the script/,
    paths: MODULE_JS, fault: status(404) },
  { name: 'an error page in place of the script', kind: 'load', reason: /\.js: the script defines no module/,
    paths: MODULE_JS, fault: body('<!DOCTYPE html><title>Error</title>\n', 'text/javascript') },
  { name: 'the module with its version byte changed', kind: 'compile', reason: /^CompileError: /,
    paths: MODULE_WASM, fault: altered((bytes) => { bytes[4] ^= 0x02; return bytes; }) },
  { name: 'the module cut one byte short', kind: 'compile', reason: /^CompileError: /,
    paths: MODULE_WASM, fault: altered((bytes) => bytes.subarray(0, bytes.length - 1)) },
  { name: 'the heap full on a resize to a large window', kind: 'run',
    // The C++ library's choice, an abort or a bad_alloc no one catches; either is the fault.
    reason: /^abort: \S|^uncaught C\+\+ exception$/, before: refuseMemory,
    then: async (page) => {
      // A client of about 2900 x 2900 device pixels needs a surface of 33 MB, more than the
      // module's first 16 MB of memory.
      await page.setViewport({ width: 3200, height: 3100, deviceScaleFactor: 1 });
    } },
];

async function visibleWindows(page) {
  return page.$$eval('.quorle-window', (frames) => frames.filter((frame) => frame.checkVisibility()).length);
}

async function checkCase(browser, server, c) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(120000); // a wedged page only; every wait is for an event
    const lines = [];
    page.on('console', (message) => {
      if (message.type() === 'error' && message.text().startsWith('quorle:')) lines.push(message.text());
    });
    await page.evaluateOnNewDocument(noteEvents);
    const before = c.before ? await page.evaluateOnNewDocument(c.before) : null;
    for (const p of c.paths || []) server.faults.set(p, c.fault);
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
    await page.goto(server.url, { waitUntil: 'load' });
    if (c.then) {
      await page.waitForFunction(() => window.quorleTestStarted || window.quorleTestFailure);
      if (await page.evaluate(() => window.quorleTestFailure))
        throw new Error('failed before the program ran');
      await h.waitIdle(page);
      await c.then(page);
    }
    await page.waitForFunction(() => window.quorleTestFailure);
    const failure = await page.evaluate(() => window.quorleTestFailure);
    if (failure.kind !== c.kind) throw new Error(`reported as ${failure.kind}: ${failure.reason}`);
    if (!c.reason.test(failure.reason)) throw new Error(`reason ${JSON.stringify(failure.reason)}`);

    const shown = await page.evaluate(() => ({
      sentence: document.getElementById('quorle-failed-text').innerText,
      reason: document.getElementById('quorle-failed-reason').innerText,
      panel: document.getElementById('quorle-failed').checkVisibility(),
      again: document.getElementById('quorle-again').checkVisibility(),
      ended: document.getElementById('quorle-ended').checkVisibility(),
      focused: document.activeElement && document.activeElement.id,
    }));
    if (!shown.panel || shown.sentence !== SENTENCE[c.kind] || shown.reason !== failure.reason)
      throw new Error(`the page shows ${JSON.stringify(shown)}`);
    if (shown.ended) throw new Error('the page also says that quorle ended');
    const windows = await visibleWindows(page);
    if (windows) throw new Error(`${windows} windows still shown`);
    // One line, with the reason; the browser's own lines on the failed request are not ours.
    if (lines.length !== 1 || lines[0] !== `quorle: ${failure.reason}`)
      throw new Error(`console lines ${JSON.stringify(lines)}`);

    if (c.kind === 'no-webassembly') {
      if (shown.again) throw new Error('offers to try again where it never can work');
      return;
    }
    if (!shown.again || shown.focused !== 'quorle-again')
      throw new Error(`the button to try again is not shown with the focus: ${JSON.stringify(shown)}`);
    server.faults.clear();
    if (before) await page.removeScriptToEvaluateOnNewDocument(before.identifier);
    // The program runs once the fault is gone: by the keyboard, as a visitor would. Trying
    // again may keep the page, and so the note of its failure.
    await page.evaluate(() => { window.quorleTestFailure = undefined; });
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.quorleTestStarted);
    await h.waitIdle(page);
    const after = await page.evaluate(() => ({
      panel: document.getElementById('quorle-failed').checkVisibility(),
      client: !!document.querySelector('#quorle-client canvas.quorle-surface'),
      failure: window.quorleTestFailure || null,
    }));
    if (after.panel || !after.client || after.failure)
      throw new Error(`after trying again: ${JSON.stringify(after)}`);
    if (lines.length !== 1) throw new Error(`console lines after trying again ${JSON.stringify(lines)}`);
  } finally {
    server.faults.clear();
    await context.close();
  }
}

h.run(async (t) => {
  const site = t.options.site;
  if (!fs.existsSync(path.join(site, 'index.html')))
    throw new Error(`no site at ${site}: build it with scripts/build-web`);
  const server = await startFaultyServer(site);
  const browser = await h.launchBrowser();
  try {
    for (const c of CASES) await t.check(c.name, () => checkCase(browser, server, c));
    await t.check('a browser without scripts', async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setJavaScriptEnabled(false);
        await page.goto(server.url, { waitUntil: 'load' });
        const text = await page.$eval('#quorle-noscript', (p) => (p.checkVisibility() ? p.innerText : ''));
        if (!/JavaScript を有効にしてください/.test(text)) throw new Error(`it shows ${JSON.stringify(text)}`);
      } finally {
        await context.close();
      }
    });
  } finally {
    await browser.close();
    await server.close();
  }
});
