// The picture in the browser is the Linux build's at the same client size, byte for byte: at
// start, after Render and after the browser window is resized, on the module with wasm
// SIMD128 and on the one without.
'use strict';

const h = require('./harness');

const MODULES = [
  { name: 'SIMD128 module', query: '', simd: true },
  { name: 'plain module', query: 'simd=0', simd: false },
];

// Viewports of CSS pixels the window is resized to, larger and smaller than the first.
const RESIZES = [
  { name: 'wider and taller', width: 1000, height: 760 },
  { name: 'narrower and shorter', width: 620, height: 420 },
];

// The page's picture: the canvas's pixels and the picture element's place and description.
async function browserShot(page) {
  const image = await h.canvasPixels(page);
  const { rect, description } = await page.$eval('#quorle-client', (client) => {
    const picture = client.querySelector('[data-quorle-picture]');
    const ratio = window.devicePixelRatio;
    const c = client.getBoundingClientRect();
    const p = picture.getBoundingClientRect();
    return {
      rect: [p.left - c.left, p.top - c.top, p.right - c.left, p.bottom - c.top].map((v) => v * ratio),
      description: picture.getAttribute('aria-label'),
    };
  });
  return { image, rect, description };
}

// Resizes the viewport and waits for the client to be drawn at its new size.
async function resizeViewport(page, width, height) {
  const before = await page.$eval('#quorle-client canvas', (c) => `${c.width}x${c.height}`);
  const resized = await h.armEvent(page, 'quorle-presented', `(event) => {
    const canvas = event.detail.client.querySelector('canvas.quorle-surface');
    return event.detail.client.id === 'quorle-client' &&
      canvas.width + 'x' + canvas.height !== '${before}';
  }`);
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await resized();
  await h.waitIdle(page);
}

// The browser's shot against the native one: the same picture rectangle and description,
// every pixel inside it equal, and the face around it one colour.
function compare(browser, native) {
  const problems = [];
  if (browser.image.width !== native.width || browser.image.height !== native.height)
    problems.push(`client ${browser.image.width} x ${browser.image.height}, the Linux build's ` +
      `${native.width} x ${native.height}`);
  if (JSON.stringify(browser.rect) !== JSON.stringify(native.picture))
    problems.push(`picture at ${browser.rect}, the Linux build's at ${native.picture}`);
  if (browser.description !== native.description)
    problems.push(`description "${browser.description}", the Linux build's "${native.description}"`);
  const inside = h.compareRgb(native.image, browser.image, native.picture);
  if (inside) problems.push(`in the picture ${h.describeDifference(inside)}`);
  // Outside the picture the canvas shows the face only; the DOM's controls sit above it.
  const { data, width, height } = browser.image;
  const [left, top, right, bottom] = native.picture;
  let strays = 0;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const i = 4 * (y * width + x);
      const face = x >= left && x < right && y >= top && y < bottom;
      if (!face && (data[i] !== data[0] || data[i + 1] !== data[1] || data[i + 2] !== data[2]))
        ++strays;
    }
  if (strays) problems.push(`${strays} pixels outside the picture are not the face's colour`);
  if (problems.length) throw new Error(problems.join('\n'));
}

h.run(async (t) => {
  const { site, native, out } = t.options;
  for (const module of MODULES) {
    const q = await h.openQuorle(site, { query: module.query });
    const shots = {};
    try {
      const simd = await q.page.evaluate(() => window.quorleSimd);
      await t.check(`${module.name}: the page chose it`, () => {
        if (simd !== module.simd) throw new Error(`window.quorleSimd is ${simd}`);
      });
      shots.start = await browserShot(q.page);
      await q.page.click('#quorle-client [data-quorle-id="1000"]');
      await h.waitIdle(q.page);
      shots.rendered = await browserShot(q.page);
      for (const resize of RESIZES) {
        await resizeViewport(q.page, resize.width, resize.height);
        shots[resize.name] = await browserShot(q.page);
      }
      await t.check(`${module.name}: nothing thrown on the page`, () => {
        if (q.errors.length) throw new Error(q.errors.join('\n'));
      });
    } finally {
      await q.close();
    }

    // The Linux build through the same steps, at the client sizes the browser gave.
    const steps = ['shot:start', 'render', 'shot:rendered'];
    for (const resize of RESIZES) {
      const { width, height } = shots[resize.name].image;
      steps.push(`resize:${width}x${height}`, `shot:${resize.name}`);
    }
    const expected = h.nativeShots(native, `${out}/${module.query || 'default'}`, 96, steps);
    for (const [name, shot] of Object.entries(shots)) {
      await t.check(`${module.name}: ${name} (${shot.image.width} x ${shot.image.height})`,
        () => compare(shot, expected[name]));
    }
  }
});
