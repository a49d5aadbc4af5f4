// Runs a GoogleTest program compiled to WebAssembly in headless Chromium, in
// wasm_test_page.html on a private local server: prints its output, acts as the user where the
// program asks (window.quorleUser), and exits with the program's status once its results agree.
//
//   node run_wasm_test.js --root DIR --page PATH --program NAME.js [--factory F]
//                         [--style URL]... [--ratio R] [--width W --height H] [-- GTEST_ARGS...]
//
// DIR is served; PATH is the page within it, NAME.js the program beside the page (made by the
// factory function F where it is built as one), and each URL a style sheet the page links
// (relative to the page). The viewport is W × H CSS pixels at
// devicePixelRatio R. Exit status: 0 when every case passed or skipped with at least one
// passed, 77 when all skipped (the reason printed last), 1 otherwise.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const harness = require(path.join(__dirname, '..', '..', 'web', 'harness'));
const { decodePng } = require(path.join(__dirname, '..', '..', 'web', 'png'));

function parseCommandLine(argv) {
  const options = { style: [], ratio: 1, width: 1280, height: 1024, gtest: [] };
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i];
    if (name === '--') {
      options.gtest = argv.slice(i + 1);
      break;
    }
    const value = argv[++i];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--style') options.style.push(value);
    else if (name === '--ratio' || name === '--width' || name === '--height')
      options[name.slice(2)] = Number(value);
    else if (['--root', '--page', '--program', '--factory'].includes(name))
      options[name.slice(2)] = value;
    else throw new Error(`unknown option ${name}`);
  }
  for (const needed of ['root', 'page', 'program'])
    if (!options[needed]) throw new Error(`--${needed} is needed`);
  return options;
}

// GoogleTest's lines for each case: RUN, then OK, SKIPPED or FAILED with its time. A case that
// ran and never ended (the program stopped inside it) counts as failed.
class CResults {
  constructor() {
    this.running = null;
    this.passed = [];
    this.skipped = [];
    this.failed = [];
    this.lastSkipReason = '';
    this.skipReason = null; // the lines since GoogleTest's "Skipped", which give the reason
  }

  take(line) {
    let match = line.match(/^\[ RUN      \] (\S+)$/);
    if (match) {
      this.running = match[1];
      return;
    }
    if (/: Skipped$/.test(line)) {
      this.skipReason = [];
      return;
    }
    match = line.match(/^\[ {7}OK \] (\S+) \(\d+ ms\)$/);
    if (match) return this.end(match[1], this.passed);
    match = line.match(/^\[  SKIPPED \] (\S+) \(\d+ ms\)$/);
    if (match) {
      this.lastSkipReason = (this.skipReason || []).join(' ');
      this.skipReason = null;
      return this.end(match[1], this.skipped);
    }
    if (this.skipReason) this.skipReason.push(line);
    // A parameterised case's end names its parameter too.
    match = line.match(/^\[  FAILED  \] (\S+)(?:, where .*)? \(\d+ ms\)$/);
    if (match) return this.end(match[1], this.failed);
  }

  end(name, list) {
    list.push(name);
    if (this.running === name) this.running = null;
  }

  finish() {
    if (this.running) {
      this.failed.push(`${this.running} (did not end)`);
      this.running = null;
    }
  }
}

// What the program asks of the user: input through the browser's own input pipeline
// (Chromium's Input domain), so that hit testing, focus and default actions are the browser's;
// the viewport's size, as a user resizes the browser's window; and what the screen shows in a
// rectangle of CSS pixels, in device pixels as the compositor drew them ({ width, height,
// base64 of RGBA }).
async function actAsUser(page, action) {
  if (action.mouse) {
    const button = action.button === 'right' ? 'right' : 'left';
    await page.mouse.move(action.x, action.y);
    await page.mouse.down({ button });
    if (action.mouse === 'drag') await page.mouse.move(action.toX, action.toY);
    await page.mouse.up({ button });
    return true;
  }
  if (action.key) {
    const held = [[action.shift, 'Shift'], [action.ctrl, 'Control'], [action.alt, 'Alt']]
      .filter(([down]) => down).map(([, name]) => name);
    for (const modifier of held) await page.keyboard.down(modifier);
    await page.keyboard.press(action.key);
    for (const modifier of held.reverse()) await page.keyboard.up(modifier);
    return true;
  }
  if (action.viewport) {
    const [width, height] = action.viewport;
    const viewport = page.viewport();
    if (viewport.width === width && viewport.height === height) return true;
    // The page hears of it by its resize event, which comes with the next frame.
    const resized = page.evaluate(() => new Promise((resolve) =>
      window.addEventListener('resize', () => resolve(), { once: true })));
    await page.setViewport({ ...viewport, width, height });
    await resized;
    return true;
  }
  if (action.screenshot) {
    const png = await page.screenshot({ type: 'png', clip: action.screenshot,
                                        captureBeyondViewport: false });
    const image = decodePng(png);
    return { width: image.width, height: image.height,
             base64: Buffer.from(image.data).toString('base64') };
  }
  throw new Error(`no such action: ${JSON.stringify(action)}`);
}

async function main() {
  const options = parseCommandLine(process.argv.slice(2));
  const program = path.join(options.root, path.dirname(options.page), options.program);
  for (const file of [path.join(options.root, options.page), program]) {
    if (!fs.existsSync(file))
      throw new Error(`no ${file}: the web build tree was built without its tests`);
  }
  const server = await harness.startServer(options.root);
  const browser = await harness.launchBrowser();
  const results = new CResults();
  let finished;
  const ended = new Promise((resolve) => { finished = resolve; });
  let status = 1;
  try {
    const page = await browser.newPage();
    // A wedged page only: the program's own watchdogs end a case that waits in vain.
    page.setDefaultTimeout(0);
    page.on('pageerror', (error) => finished({ abort: String(error) }));
    await page.exposeFunction('quorleTestReport', (message) => {
      if (message.stream) {
        (message.stream === 'err' ? process.stderr : process.stdout).write(`${message.text}\n`);
        if (message.stream === 'out') results.take(message.text);
      } else {
        finished(message);
      }
    });
    await page.exposeFunction('quorleUser', (action) => actAsUser(page, action));
    await page.setViewport({ width: options.width, height: options.height,
                             deviceScaleFactor: options.ratio });
    const query = new URLSearchParams();
    query.append('program', options.program);
    if (options.factory) query.append('factory', options.factory);
    for (const sheet of options.style) query.append('style', sheet);
    for (const arg of options.gtest) query.append('arg', arg);
    await page.goto(`${server.url}${options.page}?${query}`, { waitUntil: 'load' });
    const end = await ended;
    results.finish();
    const summary = `${path.basename(options.program, '.js')} in Chromium: ` +
      `${results.passed.length} passed, ${results.skipped.length} skipped, ` +
      `${results.failed.length} failed`;
    if (end.abort !== undefined) {
      console.log(`the program stopped: ${end.abort}`);
    } else if (end.exit !== 0 && results.failed.length === 0) {
      console.log(`the program exited with status ${end.exit}`);
    }
    for (const name of results.failed) console.log(`failed: ${name}`);
    console.log(summary);
    const clean = end.abort === undefined && results.failed.length === 0;
    if (clean && end.exit === 0 && results.passed.length > 0) status = 0;
    else if (clean && end.exit === 0 && results.skipped.length > 0) {
      console.log(results.lastSkipReason || 'every case skipped');
      status = harness.SKIP;
    }
  } finally {
    await browser.close();
    await server.close();
  }
  process.exit(status);
}

main().catch((error) => {
  console.log(`error: ${error.stack || error}`);
  process.exit(1);
});
