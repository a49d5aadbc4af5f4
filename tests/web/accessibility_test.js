// What a screen reader gets from Chromium's accessibility tree: the three buttons by name,
// the default and the focus, the picture's description before and after Render, the About
// box as a modal dialog with its title, and the system menu's items with their states, each
// as the Linux build has them.
'use strict';

const fs = require('node:fs');
const h = require('./harness');

const ABOUT_CAPTION = 'quorleのﾊﾞｰｼﾞｮﾝ情報';

// A control's or menu item's text as its accessible name: '&' marks the mnemonic, '&&' is '&'.
function withoutMnemonic(text) {
  return text.replace(/&(.)/g, '$1');
}

function find(tree, test, what) {
  for (const node of h.nodesOf(tree)) if (test(node)) return node;
  throw new Error(`no ${what} in the tree:\n${JSON.stringify(tree, null, 1)}`);
}

function all(tree, test) {
  return [...h.nodesOf(tree)].filter(test);
}

// The default push button as the page exposes it to assistive technology, ARIA having no
// default state: the key that presses it.
function isDefault(node) {
  return node.keyshortcuts === 'Enter';
}

h.run(async (t) => {
  const { site, native, out } = t.options;
  fs.mkdirSync(out, { recursive: true });
  // The menu as the Linux build shows it where the platform frames the window, as a browser
  // does: moving, sizing and restoring are then not the program's.
  const expected = h.nativeShots(native, out, 96, ['shot:start', 'tab', 'tab',
    'shot:render-focused', 'render', 'shot:rendered', 'fixed-frame', 'menu', 'shot:menu']);
  const q = await h.openQuorle(site);
  const { page } = q;
  const snapshots = {};
  // What puppeteer reports by default is kept for the reader; the checks read the full tree,
  // since the default leaves out the windows around the controls and the menu's separators.
  const snap = async (name) => {
    snapshots[name] = await h.accessibilityTree(page);
    return h.accessibilityTree(page, { interestingOnly: false });
  };
  try {
    // The main window's controls, where Tab leaves the focus and what Render then shows.
    const states = [
      { name: 'at start', keys: [], native: expected.start },
      { name: 'after Tab, Tab', keys: ['Tab', 'Tab'], native: expected['render-focused'] },
      { name: 'after Enter on Render', keys: ['Enter'], native: expected.rendered },
    ];
    for (const state of states) {
      for (const key of state.keys) await page.keyboard.press(key);
      await h.waitIdle(page);
      const tree = await snap(state.name);
      await t.check(`${state.name}: the buttons in a window named "quorle", the default and the focus`, () => {
        const window = find(tree, (n) => n.role === 'dialog', 'window');
        if (window.name !== state.native.caption || window.modal)
          throw new Error(`the window: ${JSON.stringify({ name: window.name, modal: window.modal })}`);
        const buttons = all(window, (n) => n.role === 'button');
        const wanted = state.native.controls.filter((c) => c.kind === 0);
        const names = buttons.map((b) => b.name);
        const wantedNames = wanted.map((c) => withoutMnemonic(c.text));
        if (JSON.stringify(names) !== JSON.stringify(wantedNames))
          throw new Error(`buttons ${JSON.stringify(names)}, wanted ${JSON.stringify(wantedNames)}`);
        const nameOf = (id) => withoutMnemonic(wanted.find((c) => c.id === id).text);
        const defaults = buttons.filter(isDefault).map((b) => b.name);
        if (JSON.stringify(defaults) !== JSON.stringify([nameOf(state.native.default)]))
          throw new Error(`default ${JSON.stringify(defaults)}, wanted ${nameOf(state.native.default)}`);
        const focused = buttons.filter((b) => b.focused).map((b) => b.name);
        if (JSON.stringify(focused) !== JSON.stringify([nameOf(state.native.focus)]))
          throw new Error(`focus on ${JSON.stringify(focused)}, wanted ${nameOf(state.native.focus)}`);
      });
      await t.check(`${state.name}: the picture is an image named "${state.native.description}"`,
        () => {
          const images = all(tree, (n) => n.role === 'image');
          const names = images.map((n) => n.name);
          if (JSON.stringify(names) !== JSON.stringify([state.native.description]))
            throw new Error(`images ${JSON.stringify(names)}`);
        });
    }

    // The system menu, separators included, which only the full tree has.
    await page.keyboard.down('Shift');
    await page.keyboard.press('F10');
    await page.keyboard.up('Shift');
    await page.waitForSelector('[role="menu"]', { visible: true });
    const menuTree = await snap('system menu');
    await t.check('the system menu: its items, greyed ones disabled, separators between', () => {
      const menu = find(menuTree, (n) => n.role === 'menu', 'menu');
      const items = all(menu, (n) => n.role === 'menuitem' || n.role === 'separator')
        .map((n) => (n.role === 'separator' ? '---' : `${n.name}${n.disabled ? ' (disabled)' : ''}`));
      const wanted = expected.menu.menu.map((m) => (m.separator ? '---'
        : `${withoutMnemonic(m.text)}${m.enabled ? '' : ' (disabled)'}`));
      if (JSON.stringify(items) !== JSON.stringify(wanted))
        throw new Error(`items\n  ${items.join('\n  ')}\nwanted\n  ${wanted.join('\n  ')}`);
    });

    // Its About item by its mnemonic: the About box.
    await page.keyboard.press('a');
    await page.waitForSelector('.quorle-window[aria-modal="true"]', { visible: true });
    await h.waitIdle(page);
    const aboutTree = await snap('About box');
    await t.check('the About box: a modal dialog named by its caption, with its texts and OK', () => {
      const modal = all(aboutTree, (n) => n.role === 'dialog' && n.modal).map((n) => n.name);
      if (JSON.stringify(modal) !== JSON.stringify([ABOUT_CAPTION]))
        throw new Error(`modal dialogs ${JSON.stringify(modal)}`);
      const dialog = find(aboutTree, (n) => n.role === 'dialog' && n.modal, 'modal dialog');
      // Its owner takes no input meanwhile, and shows none of its buttons.
      const buttons = all(aboutTree, (n) => n.role === 'button');
      if (buttons.length !== 1) throw new Error(`buttons ${JSON.stringify(buttons.map((b) => b.name))}`);
      const texts = all(dialog, (n) => n.role === 'StaticText').map((n) => n.name);
      for (const text of ['quorle Version 1.0', '(C) 2026 quorle developers'])
        if (!texts.includes(text)) throw new Error(`no text "${text}" in ${JSON.stringify(texts)}`);
      const ok = find(dialog, (n) => n.role === 'button', 'button');
      if (ok.name !== 'OK' || !ok.focused || !isDefault(ok))
        throw new Error(`its button: ${JSON.stringify(ok)}`);
    });
    await t.check('the page title is the main window\'s caption', async () => {
      const title = await page.title();
      if (title !== expected.start.caption) throw new Error(`title "${title}"`);
    });
    await t.check('nothing thrown on the page', () => {
      if (q.errors.length) throw new Error(q.errors.join('\n'));
    });
  } finally {
    fs.writeFileSync(`${out}/snapshots.json`, JSON.stringify(snapshots, null, 2));
    console.log(`accessibility trees: ${out}/snapshots.json`);
    await q.close();
  }
});
