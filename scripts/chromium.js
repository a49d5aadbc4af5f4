// Which Chromium to start headless, and how: shared by scripts/web-screenshot.js (scripts/run
// web) and the browser tests' harness, so that both find the same browser the same way.
'use strict';
const fs = require('fs');
const path = require('path');

// QUORLE_CHROMIUM names the browser; else the first of Chromium's usual names on PATH.
function findChromium() {
    if (process.env.QUORLE_CHROMIUM) return process.env.QUORLE_CHROMIUM;
    for (const name of ['chromium', 'chromium-browser', 'google-chrome-stable', 'google-chrome']) {
        for (const dir of (process.env.PATH || '').split(path.delimiter)) {
            const candidate = path.join(dir || '.', name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch {}
        }
    }
    throw new Error('no Chromium on PATH: install it (scripts/setup web) or set QUORLE_CHROMIUM');
}

// The background-networking flags keep Chromium from calling out on a closed network.
// --force-color-profile keeps screenshots in the sRGB the canvas holds, whatever the machine's
// display profile. As root Chromium refuses to start without --no-sandbox, which turns its
// protection off, so only root gets it. The caller gives each run a new empty profile.
function headlessArgs() {
    const args = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--force-color-profile=srgb',
    ];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return args;
}

module.exports = { findChromium, headlessArgs };
