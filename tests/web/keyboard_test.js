// The program by keyboard alone: Tab and Shift+Tab move the focus as on the Linux build,
// Enter presses the default, Shift+F10 then A opens the About box and its OK closes it, and
// Escape, Enter on OK or Space on Cancel end the program, after which the page's own button
// starts it again.
'use strict';

const h = require('./harness');

const ABOUT = '.quorle-window[aria-modal="true"]';

// The control id of the element with the keyboard focus, or what has it instead.
function focusedId(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    return element?.getAttribute('data-quorle-id') ?? `<${element?.tagName.toLowerCase()}>`;
  });
}

async function press(page, key) {
  const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(name);
  if (modifier) await page.keyboard.up(modifier);
}

async function pressAll(page, keys) {
  for (const key of keys) await press(page, key);
  await h.waitIdle(page);
}

// Tab until `selector` has the focus; fails after `limit` presses.
async function tabTo(page, selector, limit = 8) {
  for (let i = 0; i < limit; ++i) {
    if (await page.evaluate((s) => document.activeElement?.matches(s), selector)) return;
    await page.keyboard.press('Tab');
  }
  throw new Error(`${limit} presses of Tab never reached ${selector}`);
}

// Enter on the page's start button: the program starts again, on the same page or on the
// page loaded again, and waits for input.
async function restart(page) {
  const started = await h.armEvent(page, 'quorle-started');
  const navigated = page.waitForNavigation({ waitUntil: 'load' });
  navigated.catch(() => {}); // a restart without a reload leaves it waiting in vain
  await page.keyboard.press('Enter');
  // A reload destroys the page that listened for the start.
  await started().catch(() => navigated);
  await running(page);
}

// The program started (again): its window drawn and waiting for input.
async function running(page) {
  await page.waitForFunction(() => {
    const ended = document.querySelector('#quorle-ended');
    const shown = ended && ended.getClientRects().length > 0 &&
      getComputedStyle(ended).visibility !== 'hidden';
    return !shown && document.querySelector('#quorle-client canvas.quorle-surface');
  });
  await h.waitIdle(page);
}

h.run(async (t) => {
  const { site, native, out } = t.options;
  const focusSteps = ['Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab'];
  const steps = ['shot:0'];
  focusSteps.forEach((key, i) => steps.push(key === 'Tab' ? 'tab' : 'shift+tab', `shot:${i + 1}`));
  const expected = h.nativeShots(native, out, 96, steps);

  const q = await h.openQuorle(site);
  const { page } = q;
  try {
    await t.check('Tab and Shift+Tab move the focus as on the Linux build', async () => {
      const seen = [await focusedId(page)];
      for (const key of focusSteps) {
        await pressAll(page, [key]);
        seen.push(await focusedId(page));
      }
      const wanted = focusSteps.map((_, i) => String(expected[i + 1].focus));
      wanted.unshift(String(expected[0].focus));
      if (JSON.stringify(seen) !== JSON.stringify(wanted))
        throw new Error(`focus ${seen.join(' ')}, wanted ${wanted.join(' ')}`);
    });

    await t.check('Enter on the focused Render button renders', async () => {
      await tabTo(page, '#quorle-client [data-quorle-id="1000"]');
      await pressAll(page, ['Enter']);
      const label = await page.$eval('[data-quorle-picture]', (e) => e.getAttribute('aria-label'));
      if (label !== 'レンダリングした球') throw new Error(`the picture is "${label}"`);
    });

    await t.check('Shift+F10 then A opens the About box; its OK closes it', async () => {
      const before = await focusedId(page);
      await press(page, 'Shift+F10');
      await page.waitForSelector('[role="menu"]', { visible: true });
      await pressAll(page, ['a']);
      await page.waitForSelector(ABOUT, { visible: true });
      const inside = await page.$eval(ABOUT, (about) => about.contains(document.activeElement) &&
        document.activeElement.textContent.trim());
      if (inside !== 'OK') throw new Error(`the focus is on ${JSON.stringify(inside)}, not its OK`);
      const menus = await page.$$eval('[role="menu"]',
        (all) => all.filter((m) => m.getClientRects().length > 0).length);
      if (menus !== 0) throw new Error('the menu stayed open');
      await pressAll(page, ['Enter']);
      if (await page.$(ABOUT)) throw new Error('the About box is still there');
      const after = await focusedId(page);
      if (after !== before) throw new Error(`the focus came back to ${after}, not ${before}`);
    });

    // Each way of ending, then the page's button; the next case runs on the program restarted.
    const endings = [
      { name: 'Escape', keys: ['Escape'] },
      { name: 'Enter on OK, the default', keys: ['Enter'] },
      { name: 'Space on Cancel', keys: ['Tab', 'Space'] },
    ];
    for (const ending of endings) {
      await t.check(`${ending.name} ends the program; the page's button starts it again`, async () => {
        const ended = await h.armEvent(page, 'quorle-ended');
        for (const key of ending.keys) await press(page, key);
        await ended();
        await page.waitForSelector('#quorle-ended', { visible: true });
        const windows = await page.$$eval('.quorle-window', (w) => w.filter(
          (e) => e.getClientRects().length > 0).length);
        if (windows !== 0) throw new Error(`${windows} windows still shown`);
        await tabTo(page, '#quorle-ended button');
        await restart(page);
        const focus = await focusedId(page);
        if (focus !== String(expected[0].focus)) throw new Error(`restarted with the focus on ${focus}`);
      });
    }
    await t.check('nothing thrown on the page', () => {
      if (q.errors.length) throw new Error(q.errors.join('\n'));
    });
  } finally {
    await q.close();
  }
});
