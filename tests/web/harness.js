// What every browser test and the cost script share: puppeteer-core installed from the lock
// file, headless Chromium started as this machine allows, a private static server for the
// site, the page's hooks, and its pixels and accessibility tree read back.
'use strict';

const { spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { decodePng } = require('./png');
const { findChromium, headlessArgs } = require('../../scripts/chromium');

const HERE = __dirname;

// ---- puppeteer-core, from the lock file -------------------------------------------------

function installedMatchesLock() {
  try {
    const wanted = require(path.join(HERE, 'package.json')).dependencies['puppeteer-core'];
    const have = JSON.parse(
      fs.readFileSync(path.join(HERE, 'node_modules/puppeteer-core/package.json'), 'utf8'));
    return have.version === wanted && fs.existsSync(path.join(HERE, 'node_modules/.package-lock.json'));
  } catch {
    return false;
  }
}

// `npm ci` when the modules are missing or another version. Tests start in parallel: flock
// (util-linux, on every Debian system) lets one install while the others wait, and each looks
// again once it holds the lock, since npm ci first deletes what another may be using.
function ensureModules() {
  if (installedMatchesLock()) return;
  const check = `require(${JSON.stringify(__filename)}).installedMatchesLock() || process.exit(1)`;
  const script = `"$0" -e "$1" || npm ci --no-audit --no-fund --loglevel=error`;
  const result = spawnSync(
    'flock', [path.join(HERE, '.install-lock'), 'sh', '-c', script, process.execPath, check],
    { cwd: HERE, stdio: ['ignore', 'inherit', 'inherit'] });
  if (result.error) throw new Error(`cannot install puppeteer-core: ${result.error.message}`);
  if (result.status !== 0 || !installedMatchesLock())
    throw new Error(`npm ci in ${HERE} failed (status ${result.status}); is npm installed (scripts/setup web)?`);
}

function puppeteer() {
  ensureModules();
  return require(path.join(HERE, 'node_modules/puppeteer-core'));
}

// ---- Chromium ------------------------------------------------------------------------------

// A new empty profile per run, removed when the browser closes.
async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorle-chromium-'));
  const args = headlessArgs();
  let browser;
  try {
    browser = await puppeteer().launch({
      executablePath: findChromium(),
      headless: true,
      pipe: true,
      userDataDir: profile,
      args,
      // Bounds for a wedged browser only: every wait is for an event.
      protocolTimeout: 240000,
    });
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      fs.rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// ---- the static server -----------------------------------------------------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.woff2': 'font/woff2',
  '.woff': 'font/woff', '.ttf': 'font/ttf', '.otf': 'font/otf', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.txt': 'text/plain; charset=utf-8',
};

// Serves `root` on 127.0.0.1 at a port the system picks. With `gzip`, compresses what the
// client accepts as a static server configured for it would. `sent` counts each path's body
// bytes as they went out.
function startServer(root, { gzip = false } = {}) {
  const rootDir = fs.realpathSync(root);
  const sent = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.join(rootDir, decodeURIComponent(url.pathname));
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    const inside = file === rootDir || file.startsWith(rootDir + path.sep);
    let body;
    try {
      if (!inside) throw new Error('outside the site');
      body = fs.readFileSync(file);
    } catch {
      sent.set(url.pathname, (sent.get(url.pathname) || 0) + 10);
      response.writeHead(404, { 'Content-Type': 'text/plain', 'Content-Length': 10 });
      response.end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    };
    if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    sent.set(url.pathname, (sent.get(url.pathname) || 0) + body.length);
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        sent,
        close: () => new Promise((done) => {
          server.closeAllConnections?.();
          server.close(() => done());
        }),
      });
    });
  });
}

// ---- the page --------------------------------------------------------------------------

// The site's page in a fresh browser on its own server, at a viewport of CSS pixels and a
// device pixel ratio; `query` is the page's query string ('simd=0'). Resolves once the
// program waits for input with its first picture drawn. `errors` gathers what the page threw.
async function openQuorle(site, { ratio = 1, width = 800, height = 600, query = '' } = {}) {
  if (!fs.existsSync(path.join(site, 'index.html')))
    throw new Error(`no site at ${site}: build it with scripts/build-web`);
  const server = await startServer(site);
  let browser;
  try {
    browser = await launchBrowser();
    const page = await browser.newPage();
    page.setDefaultTimeout(120000); // a wedged page only; every wait is for an event
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    // A site without an icon is no fault of the page's: the browser asks for one anyway.
    page.on('console', (message) => {
      if (message.type() === 'error' && !/\/favicon\.ico$/.test(message.location()?.url || ''))
        errors.push(message.text());
    });
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    await page.goto(server.url + (query ? `?${query}` : ''), { waitUntil: 'load' });
    await page.waitForSelector('#quorle-client canvas.quorle-surface');
    await waitIdle(page);
    const close = async () => {
      await browser.close();
      await server.close();
    };
    return { browser, page, server, errors, close };
  } catch (error) {
    if (browser) await browser.close();
    await server.close();
    throw error;
  }
}

// The program waits for input with its queue empty and every paint done.
async function waitIdle(page) {
  await page.waitForFunction(() => typeof window.quorleWhenIdle === 'function');
  await page.evaluate(() => window.quorleWhenIdle());
}

// Listens for the next `type` event on the page's document, from now on: the listener is in
// place when this resolves, before any input that follows (input reaches the page by another
// path than scripts do, so a listener installed alongside it may come too late). `accept`, run
// in the page on the event, says whether it is the one awaited. Returns a function that
// resolves once such an event came (it may already have).
let armed = 0;
async function armEvent(page, type, accept = () => true) {
  const key = `quorleTestEvent${++armed}`;
  await page.evaluate((type, key, accept) => {
    const test = new Function(`return (${accept})`)();
    window[key] = new Promise((resolve) => {
      const listener = (event) => {
        if (!test(event)) return;
        document.removeEventListener(type, listener);
        resolve();
      };
      document.addEventListener(type, listener);
    });
  }, type, key, accept.toString());
  return () => page.evaluate((key) => window[key], key);
}

// A canvas's own pixels, in device pixels: { width, height, data } with RGBA data.
async function canvasPixels(page, selector = '#quorle-client canvas.quorle-surface') {
  const { width, height, base64 } = await page.$eval(selector, (canvas) => {
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(binary) };
  });
  return { width, height, data: Buffer.from(base64, 'base64') };
}

// What the viewport shows, in device pixels, as a screenshot has it (what the user sees,
// after the compositor): { width, height, data } with RGBA data.
async function viewportPixels(page) {
  return decodePng(await page.screenshot({ type: 'png', captureBeyondViewport: false }));
}

// An element's box in CSS pixels, from the viewport's top-left.
function boxOf(page, selector) {
  return page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}

// Chromium's accessibility tree as puppeteer reports it.
function accessibilityTree(page, { interestingOnly = true, root } = {}) {
  return page.accessibility.snapshot({ interestingOnly, root });
}

// Every node of a snapshot, depth first.
function* nodesOf(tree) {
  if (!tree) return;
  yield tree;
  for (const child of tree.children || []) yield* nodesOf(child);
}

// ---- images ----------------------------------------------------------------------------

// A binary PPM (P6, maxval 255) as { width, height, data } with RGBA data.
function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file}: not a binary PPM of maxval 255`);
  const width = Number(header[1]);
  const height = Number(header[2]);
  const rgb = bytes.subarray(header[0].length);
  const data = Buffer.alloc(width * height * 4, 255);
  for (let p = 0; p < width * height; ++p) rgb.copy(data, 4 * p, 3 * p, 3 * p + 3);
  return { width, height, data };
}

// Where two images differ inside `rect` ([left, top, right, bottom] in `a`'s pixels, at
// offset `at` = [x, y] in `b`): null when every RGB byte is equal, else the count and the
// first pixel that differs.
function compareRgb(a, b, rect = [0, 0, a.width, a.height], at = [rect[0], rect[1]]) {
  const [left, top, right, bottom] = rect;
  let count = 0;
  let first = null;
  for (let y = top; y < bottom; ++y) {
    for (let x = left; x < right; ++x) {
      const bx = x - left + at[0];
      const by = y - top + at[1];
      const i = 4 * (y * a.width + x);
      const j = 4 * (by * b.width + bx);
      const inside = bx >= 0 && by >= 0 && bx < b.width && by < b.height;
      if (!inside || a.data[i] !== b.data[j] || a.data[i + 1] !== b.data[j + 1] ||
          a.data[i + 2] !== b.data[j + 2]) {
        ++count;
        if (!first) {
          const colour = (d, k) => (inside || d === a.data ? [d[k], d[k + 1], d[k + 2]] : 'outside');
          first = { x, y, expected: colour(a.data, i), actual: colour(b.data, j) };
        }
      }
    }
  }
  return count ? { count, first } : null;
}

function describeDifference(difference) {
  if (!difference) return 'equal';
  const { count, first } = difference;
  return `${count} pixels differ, the first at (${first.x}, ${first.y}): ` +
    `expected ${JSON.stringify(first.expected)}, got ${JSON.stringify(first.actual)}`;
}

// ---- the Linux build's picture -----------------------------------------------------------

// Runs the Linux build's picture tool (quorle_native_picture) at `dpi` through `steps`;
// returns each shot's window by name, with its pixels.
function nativeShots(tool, outDir, dpi, steps) {
  fs.mkdirSync(outDir, { recursive: true });
  const output = execFileSync(tool, ['--dpi', String(dpi), outDir, ...steps], { encoding: 'utf8' });
  const shots = {};
  for (const line of output.split('\n').filter(Boolean)) {
    const shot = JSON.parse(line);
    shot.image = readPpm(shot.file);
    shots[shot.shot] = shot;
  }
  return shots;
}

// ---- running a test ----------------------------------------------------------------------

const SKIP = 77; // the tests' SKIP_RETURN_CODE

// --name value pairs of the command line.
function options() {
  const result = {};
  const argv = process.argv.slice(2);
  for (let i = 0; i + 1 < argv.length; i += 2) result[argv[i].replace(/^--/, '')] = argv[i + 1];
  return result;
}

// Runs `body(t)`: t.check(name, fn) runs one case and records its failure without stopping
// the others; t.skip(reason) ends the test as skipped, which only a test that cannot apply
// does. Exits 0 when every case passed.
function run(body) {
  const failures = [];
  const t = {
    options: options(),
    async check(name, fn) {
      try {
        await fn();
        console.log(`ok - ${name}`);
      } catch (error) {
        failures.push(name);
        console.log(`not ok - ${name}\n  ${String(error.stack || error).replace(/\n/g, '\n  ')}`);
      }
    },
    skip(reason) {
      const error = new Error(reason);
      error.skip = true;
      throw error;
    },
  };
  Promise.resolve()
    .then(() => body(t))
    .then(() => {
      if (failures.length) {
        console.log(`${failures.length} failed: ${failures.join('; ')}`);
        process.exit(1);
      }
      process.exit(0);
    }, (error) => {
      if (error.skip) {
        console.log(error.message);
        process.exit(SKIP);
      }
      console.log(`error: ${error.stack || error}`);
      process.exit(1);
    });
}

module.exports = {
  installedMatchesLock, ensureModules, puppeteer, findChromium, launchBrowser, startServer,
  openQuorle, waitIdle, armEvent, canvasPixels, viewportPixels, boxOf, accessibilityTree, nodesOf,
  readPpm, compareRgb, describeDifference, nativeShots, run, SKIP,
};
