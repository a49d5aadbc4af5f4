#!/usr/bin/env node
// Opens quorle's page in a headless Chromium, presses Render as a user would (a mouse click on
// the button), waits until the program is idle and saves a screenshot of the page in device
// pixels. Chromium is driven over its DevTools pipe, which needs nothing beyond Node.js.
// Usage: scripts/web-screenshot.js URL OUT.png [RATIO]
//   RATIO: devicePixelRatio of the page (1 unless given). QUORLE_CHROMIUM names the browser
//   (chromium on PATH unless set).
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {findChromium, headlessArgs} = require('./chromium');

const [url, out, ratioText = '1'] = process.argv.slice(2);
if (!url || !out) {
    console.error('usage: scripts/web-screenshot.js URL OUT.png [RATIO]');
    process.exit(2);
}
const ratio = Number(ratioText);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorle-chromium-'));
const args = [
    ...headlessArgs(), '--user-data-dir=' + profile, '--remote-debugging-pipe', 'about:blank',
];
const browser = spawn(findChromium(), args,
                      {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
let log = '';
browser.stderr.on('data', (data) => { log += data; });

// The DevTools protocol over fds 3 (to Chromium) and 4 (from it): JSON messages ending in NUL.
let nextId = 1;
const pending = new Map();
const listeners = [];
let buffer = '';
browser.stdio[4].on('data', (data) => {
    buffer += data.toString('utf8');
    let end;
    while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (message.id && pending.has(message.id)) {
            const {resolve, reject} = pending.get(message.id);
            pending.delete(message.id);
            if (message.error)
                reject(new Error(JSON.stringify(message.error)));
            else
                resolve(message.result);
        } else if (message.method) {
            for (const listener of listeners.slice())
                listener(message);
        }
    }
});

function send(method, params = {}, sessionId = undefined) {
    const id = nextId++;
    browser.stdio[3].write(JSON.stringify({id, method, params, sessionId}) + '\0');
    return new Promise((resolve, reject) => pending.set(id, {resolve, reject}));
}

function nextEvent(method, sessionId) {
    return new Promise((resolve) => {
        const listener = (message) => {
            if (message.method === method && message.sessionId === sessionId) {
                listeners.splice(listeners.indexOf(listener), 1);
                resolve(message.params);
            }
        };
        listeners.push(listener);
    });
}

async function evaluate(session, expression) {
    const result = await send('Runtime.evaluate',
                              {expression, awaitPromise: true, returnByValue: true}, session);
    if (result.exceptionDetails)
        throw new Error(expression + ': ' + JSON.stringify(result.exceptionDetails));
    return result.result.value;
}

async function main() {
    const {targetId} = await send('Target.createTarget', {url: 'about:blank'});
    const {sessionId: s} = await send('Target.attachToTarget', {targetId, flatten: true});
    await send('Page.enable', {}, s);
    await send('Emulation.setDeviceMetricsOverride',
               {width: 800, height: 600, deviceScaleFactor: ratio, mobile: false}, s);
    // Listening before the page's own scripts run, so that no start is missed.
    await send('Page.addScriptToEvaluateOnNewDocument', {
        source: 'window.quorleShotStarted = new Promise((resolve) => ' +
                'document.addEventListener("quorle-started", resolve, {once: true}));',
    }, s);
    const loaded = nextEvent('Page.loadEventFired', s);
    await send('Page.navigate', {url}, s);
    await loaded;
    await evaluate(s, 'quorleShotStarted.then(() => quorleWhenIdle())');
    const box = await evaluate(s, `(() => {
        const button = document.querySelector('#quorle-client button[data-quorle-id="1000"]');
        const r = button.getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    })()`);
    for (const type of ['mousePressed', 'mouseReleased'])
        await send('Input.dispatchMouseEvent',
                   {type, x: box.x, y: box.y, button: 'left', clickCount: 1}, s);
    await evaluate(s, 'quorleWhenIdle()');
    const {data} = await send('Page.captureScreenshot', {format: 'png'}, s);
    fs.writeFileSync(out, Buffer.from(data, 'base64'));
}

main().then(
    () => finish(0),
    (error) => {
        console.error('web-screenshot: ' + error.message);
        if (log)
            console.error(log.trim());
        finish(1);
    });

// Closed from within, so that Chromium's helper processes are gone with it and its profile
// can go too; killed should it not answer.
function finish(code) {
    send('Browser.close').catch(() => browser.kill());
    browser.on('exit', () => {
        fs.rmSync(profile, {recursive: true, force: true, maxRetries: 10});
        process.exit(code);
    });
}
