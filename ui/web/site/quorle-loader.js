// Loads quorle's WebAssembly module: the one built for SIMD128 where the browser validates a
// SIMD128 instruction (unless ?simd=0), else the plain one; then starts the program and, once it
// has ended, says so and offers to start it again. Should the program not load, not compile or
// stop on a fault, the page says so in one sentence in place of its windows, with the reason
// below it and the console's one line, and dispatches quorle-failed. The hooks tests wait on are
// set up here before anything else.
(function () {
    'use strict';

    // What the visitor reads for each kind of failure, and whether trying again may help:
    // a page without WebAssembly cannot run the program however often it tries.
    const FAILURES = {
        'no-webassembly': {
            sentence: 'このブラウザーは WebAssembly に対応していないため、quorle を起動できません。',
            again: null,
        },
        'load': {sentence: 'quorle を読み込めませんでした。', again: 'もう一度読み込む'},
        'compile': {sentence: 'quorle のプログラムを準備できませんでした。', again: 'もう一度読み込む'},
        'run': {sentence: 'quorle は異常終了しました。', again: 'quorle をもう一度起動'},
    };

    // A module whose one function returns a v128.const: valid only where SIMD128 is.
    const SIMD_PROBE = new Uint8Array([
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic, version
        0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // types: () -> v128
        0x03, 0x02, 0x01, 0x00, // functions: one of type 0
        0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c, // code: v128.const ...
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b, // ... sixteen zero bytes, end
    ]);
    const WASM_MAGIC = [0x00, 0x61, 0x73, 0x6d];
    const hasWasm = typeof WebAssembly === 'object' && WebAssembly !== null &&
                    typeof WebAssembly.instantiate === 'function';
    const simd = hasWasm && new URLSearchParams(location.search).get('simd') !== '0' &&
                 WebAssembly.validate(SIMD_PROBE);
    window.quorleSimd = simd;
    const name = simd ? 'quorle-simd' : 'quorle';

    // Resolved the next time the program waits for input with nothing left to do (at once when
    // it waits now), and once it has ended.
    let idle = false;
    const waiters = [];
    window.quorleWhenIdle = () => new Promise((resolve) => {
        if (idle)
            resolve();
        else
            waiters.push(resolve);
    });
    function setIdle(value) {
        idle = value;
        if (value)
            waiters.splice(0).forEach((resolve) => resolve());
    }

    // The module of the attempt under way, once its script has made one; and whether the
    // program is past its start, or has failed (which is said once, whatever else follows).
    let module = null;
    let running = false;
    let failed = false;

    // The program's windows and menus leave the page, and its handlers stop taking the keys.
    function clearDesktop() {
        if (module && module.quorleStop)
            module.quorleStop();
        document.getElementById('quorle-desktop').replaceChildren();
        document.querySelectorAll('.quorle-menu-layer').forEach((layer) => layer.remove());
    }

    function end(code) {
        if (failed)
            return;
        clearDesktop();
        document.getElementById('quorle-ended').hidden = false;
        const again = document.getElementById('quorle-restart');
        again.onclick = () => location.reload();
        again.focus();
        setIdle(true);
        document.dispatchEvent(new CustomEvent('quorle-ended', {detail: {code: code}}));
    }

    // The technical line: what the browser or the module said, on one line.
    function describe(error) {
        if (typeof error === 'number')
            return 'uncaught C++ exception';
        const text = error instanceof Error ? `${error.name}: ${error.message}` : String(error);
        return text.replace(/\s+/g, ' ').trim() || 'unknown error';
    }

    function fail(kind, error) {
        if (failed)
            return;
        failed = true;
        const reason = describe(error);
        console.error(`quorle: ${reason}`);
        clearDesktop();
        const failure = FAILURES[kind];
        document.getElementById('quorle-failed-text').textContent = failure.sentence;
        document.getElementById('quorle-failed-reason').textContent = reason;
        const again = document.getElementById('quorle-again');
        again.hidden = !failure.again;
        if (failure.again) {
            again.textContent = failure.again;
            again.onclick = kind === 'run' ? () => location.reload() : retry;
        }
        document.getElementById('quorle-failed').hidden = false;
        if (failure.again)
            again.focus();
        setIdle(true);
        document.dispatchEvent(new CustomEvent('quorle-failed', {detail: {kind: kind, reason: reason}}));
    }

    // A fault the program did not return from, met in one of the page's event handlers rather
    // than in main's promise: a trap of the module, or any error thrown from its script.
    function onUncaught(error, file) {
        if (!running)
            return;
        const fromModule = error instanceof WebAssembly.RuntimeError || typeof error === 'number' ||
                           (file && new URL(file, location.href).pathname.endsWith(`/${name}.js`));
        if (fromModule)
            fail('run', error);
    }
    window.addEventListener('error', (e) => onUncaught(e.error === undefined ? e.message : e.error,
                                                       e.filename));
    window.addEventListener('unhandledrejection', (e) => onUncaught(e.reason, null));

    // The module's bytes, told apart from what a server may send in their place: an error page,
    // an empty body, another file.
    async function fetchModule(url) {
        let response;
        try {
            response = await fetch(url, {credentials: 'same-origin'});
        } catch (error) {
            throw {kind: 'load', error: `${url}: ${describe(error)}`};
        }
        if (!response.ok)
            throw {kind: 'load', error: `${url}: HTTP ${response.status} ${response.statusText}`.trim()};
        let bytes;
        try {
            bytes = new Uint8Array(await response.arrayBuffer());
        } catch (error) {
            throw {kind: 'load', error: `${url}: ${describe(error)}`};
        }
        if (bytes.length < 8 || WASM_MAGIC.some((byte, i) => bytes[i] !== byte)) {
            const type = response.headers.get('Content-Type') || 'no type';
            throw {kind: 'load', error: `${url}: not a WebAssembly module (${bytes.length} bytes, ${type})`};
        }
        return bytes;
    }

    // Emscripten's hook for making the instance: here so that a failure is told by its stage.
    function instantiateWasm(imports, receive) {
        fetchModule(`${name}.wasm`)
            .then((bytes) => WebAssembly.compile(bytes).catch((error) => {
                throw {kind: 'compile', error: error};
            }))
            .then((compiled) => WebAssembly.instantiate(compiled, imports).then(
                (instance) => receive(instance, compiled),
                (error) => {
                    throw {kind: 'compile', error: error};
                }))
            .catch((failure) => fail(failure.kind || 'compile', failure.error || failure));
        return {};
    }

    function loadScript() {
        return new Promise((resolve, reject) => {
            document.querySelectorAll('script[data-quorle-module]').forEach((old) => old.remove());
            // The global a script of an earlier attempt made, which a script that makes none
            // must not pass for its own.
            window.createQuorle = undefined;
            const script = document.createElement('script');
            script.src = `${name}.js`;
            script.dataset.quorleModule = '';
            script.onerror = () => reject({kind: 'load', error: `${name}.js: cannot load the script`});
            script.onload = () => {
                // A script that ran but made no module: the server sent something else.
                if (typeof window.createQuorle !== 'function')
                    reject({kind: 'load', error: `${name}.js: the script defines no module`});
                else
                    resolve(window.createQuorle);
            };
            document.head.appendChild(script);
        });
    }

    function start() {
        if (!hasWasm) {
            fail('no-webassembly', 'WebAssembly is not available');
            return;
        }
        // The dialog font (fonts/fonts.css) loads beside the module, so that the first picture
        // comes with its texts; the program starts without it should it fail.
        const fonts = Promise.all([...document.fonts].map((face) => face.load().catch(() => {})));
        loadScript()
            .then((create) => {
                const args = {quorleSetIdle: setIdle, instantiateWasm: instantiateWasm,
                              onAbort: (what) => fail('run', `abort: ${what || 'the program called abort()'}`)};
                module = args;
                return Promise.all([create(args), fonts]);
            })
            .then(([ready]) => {
                running = true;
                return ready.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true});
            })
            .then((code) => end(code), (failure) => {
                if (failure && failure.kind)
                    fail(failure.kind, failure.error);
                else
                    fail('run', failure);
            });
    }

    // Once more, without reloading the page: the failed attempt left nothing running.
    function retry() {
        failed = false;
        module = null;
        document.getElementById('quorle-failed').hidden = true;
        start();
    }

    window.quorleStart = start;
    start();
})();
