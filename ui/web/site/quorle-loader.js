// Loads quorle's WebAssembly module: the one built for SIMD128 where the browser validates a
// SIMD128 instruction (unless ?simd=0), else the plain one; then starts the program and, once it
// has ended, says so and offers to start it again. The hooks tests wait on are set up here
// before anything else.
(function () {
    'use strict';

    // A module whose one function returns a v128.const: valid only where SIMD128 is.
    const SIMD_PROBE = new Uint8Array([
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic, version
        0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // types: () -> v128
        0x03, 0x02, 0x01, 0x00, // functions: one of type 0
        0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c, // code: v128.const ...
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b, // ... sixteen zero bytes, end
    ]);
    const simd = new URLSearchParams(location.search).get('simd') !== '0' &&
                 WebAssembly.validate(SIMD_PROBE);
    window.quorleSimd = simd;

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

    function end(code, sentence) {
        const page = document.getElementById('quorle-ended');
        if (sentence)
            document.getElementById('quorle-ended-text').textContent = sentence;
        document.getElementById('quorle-desktop').replaceChildren();
        page.hidden = false;
        const again = document.getElementById('quorle-restart');
        again.addEventListener('click', () => location.reload());
        again.focus();
        setIdle(true);
        document.dispatchEvent(new CustomEvent('quorle-ended', {detail: {code: code}}));
    }

    function fail(error) {
        console.error('quorle:', error);
        end(null, 'quorle は異常終了しました。');
    }

    window.quorleStart = function () {
        // The dialog font (fonts/fonts.css) loads beside the module, so that the first picture
        // comes with its texts; the program starts without it should it fail.
        const fonts = Promise.all([...document.fonts].map((face) => face.load().catch(() => {})));
        const script = document.createElement('script');
        script.src = simd ? 'quorle-simd.js' : 'quorle.js';
        script.onerror = () => fail('cannot load ' + script.src);
        script.onload = () => {
            // eslint-disable-next-line no-undef
            Promise.all([createQuorle({quorleSetIdle: setIdle, onAbort: fail}), fonts])
                .then(([module]) => module.ccall('main', 'number', ['number', 'number'], [0, 0],
                                                 {async: true}))
                .then((code) => end(code), fail);
        };
        document.head.appendChild(script);
    };
    window.quorleStart();
})();
