// The page's side of the web port (ui/web/web_port.h, the functions of ui/web/web_dom.h): the
// windows as DOM elements, and a queue of what the user does there. A DOM handler only queues;
// it resumes the program (Asyncify's wakeUp) only when the program is asleep in
// quorle_web_wait, never while it runs: focus() and the like dispatch their events at once,
// from inside the program.
mergeInto(LibraryManager.library, {
    $QW: {
        windows: {},
        order: [], // shown windows, the last on top
        nextHandle: 1,
        queue: [],
        wake: null,
        ratio: 1,
        focusing: false,
        started: false,
        menu: null,
        menuItems: [],
        listening: false,
        lastViewport: '',

        // WEB_EVENT of web_dom.h.
        CLICK: 1, KEY: 2, CONTEXT_CLICK: 3, CLOSE: 4, FOCUS: 5, VIEWPORT: 6, MENU_ENDED: 7,

        post: function(fields, key) {
            QW.queue.push({fields: fields, key: key || ''});
            if (QW.wake) {
                var wake = QW.wake;
                QW.wake = null;
                QW.setIdle(false);
                wake();
            }
        },

        setIdle: function(idle) {
            if (Module['quorleSetIdle']) Module['quorleSetIdle'](idle);
        },

        // The window the keyboard serves: the top one that takes input.
        keyWindow: function() {
            for (var i = QW.order.length - 1; i >= 0; --i) {
                var w = QW.windows[QW.order[i]];
                if (w && w.enabled) return w;
            }
            return null;
        },

        windowOf: function(element) {
            var frame = element && element.closest ? element.closest('.quorle-window') : null;
            return frame ? QW.windows[frame.dataset.quorleWindow] : null;
        },

        css: function(devicePixels) {
            return devicePixels / QW.ratio + 'px';
        },

        px: function(devicePixels) {
            return devicePixels + 'px';
        },

        // Text with '&' before a mnemonic letter: the letter underlined (shown with the
        // keyboard cues), '&&' as '&'. The accessible name is the text alone.
        setMnemonicText: function(element, text, noPrefix) {
            element.textContent = '';
            if (noPrefix) {
                element.textContent = text;
                return;
            }
            var plain = '';
            for (var i = 0; i < text.length; ++i) {
                if (text[i] !== '&' || i + 1 >= text.length) {
                    plain += text[i];
                    continue;
                }
                ++i;
                if (text[i] === '&') {
                    plain += '&';
                    continue;
                }
                if (plain) element.appendChild(document.createTextNode(plain));
                plain = '';
                var letter = document.createElement('span');
                letter.className = 'quorle-mnemonic';
                // A code point, which may be two UTF-16 units.
                var point = String.fromCodePoint(text.codePointAt(i));
                letter.textContent = point;
                i += point.length - 1;
                element.appendChild(letter);
            }
            if (plain) element.appendChild(document.createTextNode(plain));
        },

        mnemonicOf: function(text) {
            for (var i = 0; i + 1 < text.length; ++i) {
                if (text[i] !== '&') continue;
                if (text[i + 1] === '&') {
                    ++i;
                    continue;
                }
                return String.fromCodePoint(text.codePointAt(i + 1)).toLowerCase();
            }
            return '';
        },

        focusQuietly: function(element) {
            QW.focusing = true;
            try {
                element.focus({preventScroll: true});
            } finally {
                QW.focusing = false;
            }
        },

        // The framework's focus in the window the keyboard serves is the DOM's.
        applyFocus: function() {
            if (QW.menu) return;
            var w = QW.keyWindow();
            if (!w) return;
            var control = w.controls[w.focus];
            if (control)
                QW.focusQuietly(control.element);
            else if (w.frame.contains(document.activeElement))
                document.activeElement.blur(); // none of its controls has the framework's focus
        },

        // A client's canvas and controls lie in a layer laid out in device pixels and scaled
        // down by the ratio, which the display's scale undoes: one pixel of the layer a device
        // pixel. Laid out in CSS pixels instead, an edge at half a CSS pixel would be rounded
        // where the browser lays out in whole CSS pixels (an emulated ratio): a control drawn a
        // device pixel off its rectangle, the bitmap stretched over one more.
        sizeClient: function(w) {
            w.client.style.width = QW.css(w.width);
            w.client.style.height = QW.css(w.height);
            w.layer.style.width = QW.px(w.width);
            w.layer.style.height = QW.px(w.height);
            w.layer.style.transform = 'scale(' + 1 / QW.ratio + ')';
            w.canvas.style.width = QW.px(w.canvas.width);
            w.canvas.style.height = QW.px(w.canvas.height);
            w.frame.style.setProperty('--quorle-ratio', QW.ratio);
        },

        // In the client's layer, in device pixels.
        place: function(element, left, top, right, bottom) {
            element.style.left = QW.px(left);
            element.style.top = QW.px(top);
            element.style.width = QW.px(Math.max(right - left, 0));
            element.style.height = QW.px(Math.max(bottom - top, 0));
        },

        postViewport: function() {
            var viewport = [innerWidth, innerHeight, devicePixelRatio].join(' ');
            if (viewport === QW.lastViewport) return;
            QW.lastViewport = viewport;
            QW.post([QW.VIEWPORT, 0, innerWidth, innerHeight, devicePixelRatio, 0]);
        },

        // A change of devicePixelRatio fires no resize when the viewport keeps its CSS size: a
        // query for the ratio of now says when it stops matching. Kept, as a query nobody
        // holds may be collected with its listener.
        ratioQuery: null,
        watchRatio: function() {
            var query = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
            QW.ratioQuery = query;
            query.addEventListener('change', function() {
                if (!QW.listening) return;
                QW.postViewport();
                QW.watchRatio();
            }, {once: true});
        },

        onKeyDown: function(e) {
            if (e.key === 'Alt') document.documentElement.classList.add('quorle-cues');
            if (QW.menu) {
                QW.menuKey(e);
                return;
            }
            var w = QW.keyWindow();
            if (!w || e.isComposing) return;
            // The browser keeps its own shortcuts (with Ctrl or Meta, reload, full screen,
            // developer tools); the framework still hears of them, as it would on a desktop.
            var browsers = e.ctrlKey || e.metaKey || e.key === 'F5' || e.key === 'F11' ||
                           e.key === 'F12';
            if (!browsers) e.preventDefault();
            QW.post([QW.KEY, w.handle, e.shiftKey ? 1 : 0, e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0, 0],
                    e.key);
        },

        onKeyUp: function(e) {
            if (e.key === 'Alt') document.documentElement.classList.remove('quorle-cues');
            // A button's own activation on the key's release stays the framework's.
            if ((QW.menu || QW.keyWindow()) && (e.key === ' ' || e.key === 'Enter'))
                e.preventDefault();
        },

        onBlur: function() {
            document.documentElement.classList.remove('quorle-cues');
        },

        onFocusIn: function(e) {
            if (QW.focusing || QW.menu) return;
            var w = QW.windowOf(e.target);
            var index = e.target.dataset ? e.target.dataset.quorleIndex : undefined;
            // Moved there by other means than the framework's: assistive technology.
            if (w && index !== undefined && w.controls[index].kind === 0 && index != w.focus)
                QW.post([QW.FOCUS, w.handle, Number(index), 0, 0, 0]);
        },

        onViewport: function() {
            if (QW.listening) QW.postViewport();
        },

        listen: function() {
            if (QW.listening) return;
            QW.listening = true;
            // The loader stops the handlers should the program fail while it runs.
            Module['quorleStop'] = QW.stop;
            QW.lastViewport = [innerWidth, innerHeight, devicePixelRatio].join(' ');
            document.addEventListener('keydown', QW.onKeyDown, true);
            document.addEventListener('keyup', QW.onKeyUp, true);
            document.addEventListener('focusin', QW.onFocusIn, true);
            window.addEventListener('blur', QW.onBlur);
            window.addEventListener('resize', QW.onViewport);
            QW.watchRatio();
        },

        stop: function() {
            QW.listening = false;
            document.removeEventListener('keydown', QW.onKeyDown, true);
            document.removeEventListener('keyup', QW.onKeyUp, true);
            document.removeEventListener('focusin', QW.onFocusIn, true);
            window.removeEventListener('blur', QW.onBlur);
            window.removeEventListener('resize', QW.onViewport);
        },

        // The window menu: the framework's items, run here until one is chosen or the menu is
        // dismissed, as a desktop's popup menu runs.
        menuKey: function(e) {
            if (e.ctrlKey || e.metaKey) return;
            e.preventDefault();
            e.stopPropagation();
            var menu = QW.menu;
            var enabled = menu.items.filter(function(item) { return item.enabled; });
            var at = enabled.indexOf(menu.highlighted);
            switch (e.key) {
            case 'ArrowDown':
            case 'ArrowUp':
                if (!enabled.length) return;
                var step = e.key === 'ArrowDown' ? 1 : -1;
                if (at < 0) at = step > 0 ? -1 : enabled.length;
                QW.menuHighlight(enabled[(at + step + enabled.length) % enabled.length]);
                return;
            case 'Home':
            case 'End':
                if (enabled.length)
                    QW.menuHighlight(enabled[e.key === 'Home' ? 0 : enabled.length - 1]);
                return;
            case 'Enter':
            case ' ':
                if (menu.highlighted) QW.menuEnd(menu.highlighted.id);
                return;
            case 'Escape':
            case 'F10':
            case 'Alt':
                QW.menuEnd(0);
                return;
            }
            if (e.altKey || [...e.key].length !== 1) return;
            var letter = e.key.toLowerCase();
            var matches = menu.items.filter(function(item) { return item.mnemonic === letter; });
            // A greyed item's letter chooses nothing, and nothing else either.
            for (var i = 0; i < matches.length; ++i) {
                if (matches[i].enabled) {
                    QW.menuEnd(matches[i].id);
                    return;
                }
            }
        },

        menuHighlight: function(item) {
            var menu = QW.menu;
            if (menu.highlighted) menu.highlighted.element.classList.remove('quorle-highlighted');
            menu.highlighted = item;
            if (item) {
                item.element.classList.add('quorle-highlighted');
                QW.focusQuietly(item.element);
            }
        },

        menuEnd: function(id) {
            var menu = QW.menu;
            if (!menu) return;
            QW.menu = null;
            menu.layer.remove();
            QW.applyFocus();
            QW.post([QW.MENU_ENDED, 0, id, 0, 0, 0]);
        },
    },

    quorle_web_device_pixel_ratio__deps: ['$QW'],
    quorle_web_device_pixel_ratio: function() {
        return devicePixelRatio;
    },

    quorle_web_viewport_width: function() {
        return innerWidth;
    },

    quorle_web_viewport_height: function() {
        return innerHeight;
    },

    quorle_web_set_ratio__deps: ['$QW'],
    quorle_web_set_ratio: function(ratio) {
        QW.ratio = ratio;
    },

    quorle_web_open_window__deps: ['$QW'],
    quorle_web_open_window: function(caption, language, owner, resizable) {
        QW.listen();
        var handle = QW.nextHandle++;
        var frame = document.createElement('div');
        frame.className = 'quorle-window';
        frame.dataset.quorleWindow = handle;
        frame.hidden = true;
        frame.setAttribute('role', 'dialog');
        if (owner) frame.setAttribute('aria-modal', 'true');
        if (resizable) frame.classList.add('quorle-resizable');

        var bar = document.createElement('div');
        bar.className = 'quorle-caption';
        var title = document.createElement('span');
        title.className = 'quorle-title';
        title.id = 'quorle-caption-' + handle;
        title.textContent = UTF8ToString(caption);
        frame.setAttribute('aria-labelledby', title.id);
        // For the pointer only: the keyboard and assistive technology close a dialog with its
        // own buttons, Escape and the window menu, as they do a desktop's.
        var close = document.createElement('button');
        close.className = 'quorle-close';
        close.tabIndex = -1;
        close.setAttribute('aria-hidden', 'true');
        close.textContent = '\u00d7';
        close.addEventListener('mousedown', function(e) { e.preventDefault(); });
        close.addEventListener('click', function() {
            if (w.enabled && !QW.menu) QW.post([QW.CLOSE, handle, 0, 0, 0, 0]);
        });
        bar.appendChild(title);
        bar.appendChild(close);

        var client = document.createElement('div');
        client.className = 'quorle-client';
        var isMain = !owner && !document.getElementById('quorle-client');
        if (isMain) client.id = 'quorle-client';
        var lang = UTF8ToString(language);
        if (lang) frame.lang = lang.split('.')[0].replace('_', '-');
        var canvas = document.createElement('canvas');
        canvas.className = 'quorle-surface';
        canvas.width = 0;
        canvas.height = 0;
        // Decoration: the picture's own element describes what it shows.
        canvas.setAttribute('aria-hidden', 'true');
        var layer = document.createElement('div');
        layer.className = 'quorle-layer';
        layer.appendChild(canvas);
        client.appendChild(layer);
        frame.appendChild(bar);
        frame.appendChild(client);

        var w = {
            handle: handle, frame: frame, client: client, layer: layer, canvas: canvas,
            isMain: isMain,
            owner: owner, context: canvas.getContext('2d', {alpha: false}), controls: [],
            focus: -1, width: 0, height: 0, enabled: true, picture: null,
        };
        QW.windows[handle] = w;

        // The framework moves the focus on a click, and only on a whole one; nothing is
        // selected by dragging over the dialog.
        frame.addEventListener('mousedown', function(e) { e.preventDefault(); });
        // A pointer event's point has the fractions of a CSS pixel a mouse event's lacks: at a
        // ratio of 2 every device pixel.
        frame.addEventListener('pointerdown', function(e) {
            if (e.button !== 2 || !w.enabled || QW.menu) return;
            // Over a button the click is the button's; elsewhere it is the client area's.
            if (e.target.closest('button') || !client.contains(e.target)) return;
            var box = client.getBoundingClientRect();
            QW.post([QW.CONTEXT_CLICK, handle, Math.floor((e.clientX - box.left) * QW.ratio),
                     Math.floor((e.clientY - box.top) * QW.ratio), 0, 0]);
        });
        frame.addEventListener('contextmenu', function(e) { e.preventDefault(); });
        client.addEventListener('click', function(e) {
            var button = e.target.closest('button[data-quorle-index]');
            if (button && w.enabled && !QW.menu)
                QW.post([QW.CLICK, handle, Number(button.dataset.quorleIndex), 0, 0, 0]);
        });

        document.getElementById('quorle-desktop').appendChild(frame);
        if (isMain) document.title = title.textContent;
        return handle;
    },

    quorle_web_close_window__deps: ['$QW'],
    quorle_web_close_window: function(handle) {
        var w = QW.windows[handle];
        if (!w) return;
        delete QW.windows[handle];
        QW.order = QW.order.filter(function(h) { return h !== handle; });
        w.frame.remove();
        QW.applyFocus();
    },

    quorle_web_show_window__deps: ['$QW'],
    quorle_web_show_window: function(handle) {
        var w = QW.windows[handle];
        w.frame.hidden = false;
        QW.order = QW.order.filter(function(h) { return h !== handle; });
        QW.order.push(handle);
        var owner = QW.windows[w.owner];
        if (owner) {
            // Centred over its owner, on whole device pixels.
            var snap = function(v) { return Math.max(Math.round(v * QW.ratio), 0) / QW.ratio; };
            w.frame.style.left =
                snap(owner.frame.offsetLeft + (owner.frame.offsetWidth - w.frame.offsetWidth) / 2) + 'px';
            w.frame.style.top =
                snap(owner.frame.offsetTop + (owner.frame.offsetHeight - w.frame.offsetHeight) / 2) + 'px';
        }
        QW.applyFocus();
    },

    quorle_web_set_client_size__deps: ['$QW'],
    quorle_web_set_client_size: function(handle, width, height) {
        var w = QW.windows[handle];
        w.width = width;
        w.height = height;
        QW.sizeClient(w);
    },

    quorle_web_set_font__deps: ['$QW'],
    quorle_web_set_font: function(handle, family, pixelSize) {
        var w = QW.windows[handle];
        // The page's own texts (captions, the ended page) take the family too.
        var quoted = '"' + UTF8ToString(family) + '"';
        document.documentElement.style.setProperty('--quorle-font-family', quoted);
        w.frame.style.setProperty('--quorle-font-family', quoted);
        w.frame.style.setProperty('--quorle-font-size', QW.css(pixelSize));
        w.frame.style.setProperty('--quorle-device-font-size', QW.px(pixelSize));
    },

    quorle_web_set_enabled__deps: ['$QW'],
    quorle_web_set_enabled: function(handle, enabled) {
        var w = QW.windows[handle];
        w.enabled = !!enabled;
        w.frame.inert = !enabled;
        QW.applyFocus();
    },

    quorle_web_add_control__deps: ['$QW'],
    quorle_web_add_control: function(handle, kind, id, text, noPrefix) {
        var w = QW.windows[handle];
        var index = w.controls.length;
        text = UTF8ToString(text);
        var element;
        // PORT_CONTROL_KIND: push button, text, icon.
        if (kind === 0) {
            element = document.createElement('button');
            element.type = 'button';
            element.tabIndex = -1;
            QW.setMnemonicText(element, text, noPrefix);
        } else if (kind === 1) {
            element = document.createElement('div');
            element.className = 'quorle-text';
            QW.setMnemonicText(element, text, noPrefix);
        } else {
            element = document.createElement('canvas');
            element.className = 'quorle-icon';
            element.width = 0;
            element.height = 0;
            element.setAttribute('role', 'img');
            if (text) element.setAttribute('aria-label', text);
        }
        element.classList.add('quorle-control');
        element.dataset.quorleId = id;
        element.dataset.quorleIndex = index;
        w.layer.appendChild(element);
        w.controls.push({kind: kind, element: element});
    },

    quorle_web_place_control__deps: ['$QW'],
    quorle_web_place_control: function(handle, index, left, top, right, bottom) {
        QW.place(QW.windows[handle].controls[index].element, left, top, right, bottom);
    },

    quorle_web_set_icon__deps: ['$QW'],
    quorle_web_set_icon: function(handle, index, rgba, width, height) {
        var canvas = QW.windows[handle].controls[index].element;
        canvas.width = width;
        canvas.height = height;
        var pixels = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4));
        canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    },

    quorle_web_set_buttons__deps: ['$QW'],
    quorle_web_set_buttons: function(handle, focus, defaultIndex) {
        var w = QW.windows[handle];
        w.controls.forEach(function(control, index) {
            if (control.kind !== 0) return;
            var isDefault = index === defaultIndex;
            control.element.classList.toggle('quorle-default', isDefault);
            if (isDefault) control.element.setAttribute('aria-keyshortcuts', 'Enter');
            else control.element.removeAttribute('aria-keyshortcuts');
        });
        w.focus = focus;
        if (QW.keyWindow() === w && !w.frame.hidden) QW.applyFocus();
    },

    quorle_web_present__deps: ['$QW'],
    quorle_web_present: function(handle, surfaceWidth, surfaceHeight, rgba, left, top, width,
                                 height) {
        var w = QW.windows[handle];
        if (w.canvas.width !== surfaceWidth || w.canvas.height !== surfaceHeight) {
            w.canvas.width = surfaceWidth;
            w.canvas.height = surfaceHeight;
            QW.sizeClient(w);
        }
        var pixels = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4));
        w.context.putImageData(new ImageData(pixels, width, height), left, top);
        document.dispatchEvent(new CustomEvent('quorle-presented', {detail: {client: w.client}}));
        if (w.isMain && !QW.started) {
            QW.started = true;
            document.dispatchEvent(new CustomEvent('quorle-started'));
        }
    },

    quorle_web_describe_picture__deps: ['$QW'],
    quorle_web_describe_picture: function(handle, left, top, right, bottom, description) {
        var w = QW.windows[handle];
        if (right <= left || bottom <= top) {
            if (w.picture) w.picture.remove();
            w.picture = null;
            return;
        }
        if (!w.picture) {
            w.picture = document.createElement('div');
            w.picture.className = 'quorle-picture';
            w.picture.setAttribute('role', 'img');
            w.picture.setAttribute('data-quorle-picture', '');
            w.layer.appendChild(w.picture);
        }
        w.picture.setAttribute('aria-label', UTF8ToString(description));
        QW.place(w.picture, left, top, right, bottom);
    },

    quorle_web_menu_clear__deps: ['$QW'],
    quorle_web_menu_clear: function() {
        QW.menuItems = [];
    },

    quorle_web_menu_add__deps: ['$QW'],
    quorle_web_menu_add: function(separator, id, text, enabled, isDefault, shortcut) {
        QW.menuItems.push({
            separator: !!separator, id: id, text: UTF8ToString(text), enabled: !!enabled,
            isDefault: !!isDefault, shortcut: UTF8ToString(shortcut),
        });
    },

    quorle_web_menu_open__deps: ['$QW'],
    quorle_web_menu_open: function(handle, x, y) {
        var w = QW.windows[handle];
        var layer = document.createElement('div');
        layer.className = 'quorle-menu-layer';
        var element = document.createElement('div');
        element.className = 'quorle-menu';
        element.setAttribute('role', 'menu');
        element.tabIndex = -1;
        element.lang = w.frame.lang;
        element.style.setProperty('--quorle-font-family',
                                  w.frame.style.getPropertyValue('--quorle-font-family'));
        element.style.setProperty('--quorle-font-size',
                                  w.frame.style.getPropertyValue('--quorle-font-size'));
        var menu = {layer: layer, element: element, items: [], highlighted: null};
        QW.menuItems.forEach(function(entry) {
            var row = document.createElement('div');
            if (entry.separator) {
                row.setAttribute('role', 'separator');
                row.className = 'quorle-separator';
                element.appendChild(row);
                return;
            }
            row.setAttribute('role', 'menuitem');
            row.className = 'quorle-menuitem';
            row.tabIndex = -1;
            if (!entry.enabled) row.setAttribute('aria-disabled', 'true');
            if (entry.isDefault) row.classList.add('quorle-default');
            var label = document.createElement('span');
            label.className = 'quorle-menu-text';
            QW.setMnemonicText(label, entry.text, false);
            row.appendChild(label);
            if (entry.shortcut) {
                var keys = document.createElement('span');
                keys.className = 'quorle-menu-shortcut';
                keys.textContent = entry.shortcut;
                // Told as the item's shortcut, not as part of its name.
                keys.setAttribute('aria-hidden', 'true');
                row.setAttribute('aria-keyshortcuts', entry.shortcut);
                row.appendChild(keys);
            }
            var item = {id: entry.id, enabled: entry.enabled, element: row,
                        mnemonic: QW.mnemonicOf(entry.text)};
            row.addEventListener('mousemove', function() {
                if (item.enabled && menu.highlighted !== item) QW.menuHighlight(item);
            });
            row.addEventListener('click', function() {
                if (item.enabled) QW.menuEnd(item.id);
            });
            menu.items.push(item);
            element.appendChild(row);
        });
        // A press anywhere but on the menu dismisses it, and goes no further.
        layer.addEventListener('mousedown', function(e) {
            e.preventDefault();
            if (!element.contains(e.target)) QW.menuEnd(0);
        });
        layer.addEventListener('contextmenu', function(e) { e.preventDefault(); });
        layer.appendChild(element);
        document.body.appendChild(layer);
        QW.menu = menu;
        // At client (x, y), kept within the viewport.
        var box = w.client.getBoundingClientRect();
        var left = Math.min(box.left + x / QW.ratio, innerWidth - element.offsetWidth);
        var top = Math.min(box.top + y / QW.ratio, innerHeight - element.offsetHeight);
        element.style.left = Math.max(left, 0) + 'px';
        element.style.top = Math.max(top, 0) + 'px';
        QW.focusQuietly(element);
    },

    quorle_web_take_event__deps: ['$QW'],
    quorle_web_take_event: function(fields, key, keySize) {
        var event = QW.queue.shift();
        if (!event) return 0;
        for (var i = 0; i < event.fields.length; ++i) HEAPF64[(fields >> 3) + i] = event.fields[i];
        stringToUTF8(event.key, key, keySize);
        return event.fields[0];
    },

    quorle_web_wait__deps: ['$QW', '$Asyncify'],
    quorle_web_wait: function() {
        return Asyncify.handleSleep(function(wakeUp) {
            if (QW.queue.length) {
                wakeUp();
                return;
            }
            QW.wake = wakeUp;
            QW.setIdle(true);
        });
    },

    quorle_web_stop__deps: ['$QW'],
    quorle_web_stop: function() {
        QW.stop();
    },
});
