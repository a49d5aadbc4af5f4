// At devicePixelRatio 1 and 2 the dialog is the Linux build's at 96 and 192 DPI: the client's
// device size and every control's rectangle; nothing of the page covers the picture, and the
// picture as shown on screen is the Linux build's byte for byte, so sharp. Saves a screenshot
// of the main window after Render at each ratio.
'use strict';

const fs = require('node:fs');
const h = require('./harness');

const RATIOS = [
  { ratio: 1, dpi: 96, client: [571, 444] },
  { ratio: 2, dpi: 192, client: [1141, 887] },
];

// Points of the picture, in device pixels of the client, every `step` pixels and along its
// last row and column.
function grid([left, top, right, bottom], step) {
  const xs = [];
  const ys = [];
  for (let x = left; x < right; x += step) xs.push(x);
  for (let y = top; y < bottom; y += step) ys.push(y);
  xs.push(right - 1);
  ys.push(bottom - 1);
  return xs.flatMap((x) => ys.map((y) => [x, y]));
}

h.run(async (t) => {
  const { site, native, out } = t.options;
  fs.mkdirSync(out, { recursive: true });
  for (const { ratio, dpi, client } of RATIOS) {
    const expected = h.nativeShots(native, `${out}/${dpi}`, dpi, ['render', 'shot:rendered']).rendered;
    const q = await h.openQuorle(site, { ratio, width: 800, height: 600 });
    const { page } = q;
    try {
      await page.click('#quorle-client [data-quorle-id="1000"]');
      await h.waitIdle(page);
      const place = await page.$eval('#quorle-client', (element) => {
        const box = element.getBoundingClientRect();
        const canvas = element.querySelector('canvas.quorle-surface');
        const controls = [...element.querySelectorAll('[data-quorle-id]')].map((c) => {
          const r = c.getBoundingClientRect();
          return { id: Number(c.getAttribute('data-quorle-id')),
            rect: [r.left - box.left, r.top - box.top, r.right - box.left, r.bottom - box.top] };
        });
        return { left: box.left, top: box.top, width: box.width, height: box.height,
          canvas: [canvas.width, canvas.height], controls };
      });
      const device = (v) => v * ratio;

      await t.check(`ratio ${ratio}: the client is ${client.join(' x ')} device pixels, the ` +
        `Linux build's at ${dpi} DPI`, () => {
        const size = [device(place.width), device(place.height)];
        const wanted = [expected.width, expected.height];
        if (JSON.stringify(wanted) !== JSON.stringify(client))
          throw new Error(`the Linux build's client is ${wanted.join(' x ')}`);
        if (JSON.stringify(size) !== JSON.stringify(client) ||
            JSON.stringify(place.canvas) !== JSON.stringify(client))
          throw new Error(`client ${size.join(' x ')}, canvas ${place.canvas.join(' x ')}`);
        // The surface 1:1: its origin on a device pixel, not between two.
        if (!Number.isInteger(device(place.left)) || !Number.isInteger(device(place.top)))
          throw new Error(`the client starts at (${device(place.left)}, ${device(place.top)})`);
      });

      await t.check(`ratio ${ratio}: every control at the Linux build's rectangle`, () => {
        const seen = Object.fromEntries(place.controls.map((c) => [c.id, c.rect.map(device)]));
        const wrong = expected.controls.filter(
          (c) => JSON.stringify(seen[c.id]) !== JSON.stringify(c.rect))
          .map((c) => `${c.id}: ${JSON.stringify(seen[c.id])}, wanted ${JSON.stringify(c.rect)}`);
        if (wrong.length) throw new Error(wrong.join('\n'));
      });

      await t.check(`ratio ${ratio}: no element of the page covers the picture`, async () => {
        const points = grid(expected.picture, 8).map(([x, y]) =>
          [place.left + (x + 0.5) / ratio, place.top + (y + 0.5) / ratio]);
        const covered = await page.evaluate((points) => points.filter(([x, y]) => {
          const element = document.elementFromPoint(x, y);
          return !element || !(element.matches('#quorle-client canvas.quorle-surface') ||
            element.matches('#quorle-client [data-quorle-picture]'));
        }).map(([x, y]) => `(${x}, ${y}): ${document.elementFromPoint(x, y)?.outerHTML.slice(0, 80)}`),
        points);
        if (covered.length)
          throw new Error(`${covered.length} of ${points.length} points covered, e.g. ${covered[0]}`);
      });

      await t.check(`ratio ${ratio}: the picture on screen is the Linux build's, byte for byte`,
        async () => {
          const screen = await h.viewportPixels(page);
          const [left, top] = expected.picture;
          const at = [device(place.left) + left, device(place.top) + top];
          const difference = h.compareRgb(expected.image, screen, expected.picture, at);
          if (difference) throw new Error(h.describeDifference(difference));
        });

      const file = `${out}/main-window-ratio-${ratio}.png`;
      const window = await page.$('.quorle-window:has(#quorle-client)');
      await window.screenshot({ path: file });
      console.log(`screenshot at ratio ${ratio}: ${file}`);
      await t.check(`ratio ${ratio}: nothing thrown on the page`, () => {
        if (q.errors.length) throw new Error(q.errors.join('\n'));
      });
    } finally {
      await q.close();
    }
  }
});
