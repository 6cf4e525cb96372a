// The page around one program of the web build: it reads the host's options
// from the page's address, starts the program, draws the pictures the host
// hands it into the canvas and queues the page's input for the host
// (host/web/web_host.cpp takes it at the session's polls), from the
// keyboard, the mouse, gamepads and its own on-screen controls, and lets
// the program sleep until its next moment or the next input. A headless
// run goes to a worker (headless.js). For scripts and tests, window.vga3d
// holds the picture shown, the screenshots taken and the program's end.
"use strict";

(function () {
    const program = document.body.dataset.program;
    const canvas = document.getElementById("screen");
    const box = document.getElementById("screen-box");
    const statusLine = document.getElementById("status");
    const consoleArea = document.getElementById("console");
    const stopButton = document.getElementById("stop");
    const shotsLine = document.getElementById("screenshots");
    const header = document.querySelector("header");
    const stage = document.getElementById("stage");
    const bar = document.getElementById("bar");
    const dpad = document.getElementById("dpad");
    const keys = document.getElementById("keys");
    const stick = document.getElementById("stick");

    // The kinds of event, as host/web/web_host.cpp numbers them.
    const KEY_DOWN = 1, KEY_UP = 2, FOCUS_LOST = 3, MOUSE_AT = 4, MOUSE_BUTTON = 5,
          SCREENSHOT = 6, PAUSE = 7, QUIT = 8;
    const events = [];
    // The program's sleep under way: ends it early, as input has come.
    let wake = null;
    function nudge() {
        if (wake) {
            wake();
        }
    }
    function queue(e) {
        events.push(e);
        nudge();
    }
    const swallowed = new Set();  // hotkeys, whose release the program never sees
    let running = false;
    let recording = null;  // the input recording's file, when there is one
    let wantedScale = 0;
    let aspect = true;
    let pictured = false;  // the host has handed over a picture to show
    // The on-screen controls: on a touch screen, or asked for with ?touch;
    // the stick for flight, whose joystick it is.
    const touchShown = new URLSearchParams(location.search).has("touch") ||
                       window.matchMedia("(pointer: coarse)").matches;
    const stickShown = touchShown && program === "flight";
    dpad.hidden = keys.hidden = !touchShown;
    stick.hidden = document.getElementById("fire").hidden = !stickShown;

    const vga3d = {
        // The picture last shown: palette indices and the DAC's palette
        // (components 0..63), after `frame` frames.
        shown: null,
        picture() { return this.shown; },
        // Screenshots by file name, as the indices and palette of the PNG.
        screenshots: new Map(),
        frames: 0,  // frames shown so far
        keyFrame: 0,  // the frame count when the last key went down
        ended: null,  // the exit status once the program has ended
        error: null,
    };
    window.vga3d = vga3d;

    // Where the picture and the on-screen controls go. The header, the
    // picture, the controls and the status bar all fit the visible part of
    // the window (or the screen, full screen), the picture at 4:3 (or with
    // square pixels) at a whole scale where one of 2 or more fits, else as
    // large as fits. On a touch screen the controls go beside the picture
    // in landscape and under it in portrait.
    function layout() {
        const shown = vga3d.shown;
        const w = shown && shown.width > 0 ? shown.width : 320;
        const h = shown && shown.width > 0 ? shown.height : 200;
        const baseW = aspect ? 320 : w;
        const baseH = aspect ? 240 : h;
        const full = document.fullscreenElement === stage;
        const viewW = full ? window.innerWidth : document.documentElement.clientWidth;
        const viewH = full ? window.innerHeight
                           : (window.visualViewport ? window.visualViewport.height
                                                    : window.innerHeight);
        const roomH = full ? viewH
                           : Math.max(120, Math.floor(viewH - header.offsetHeight -
                                                      bar.offsetHeight));
        const fit = (roomW, roomPictureH) => {
            let s = Math.max(0.1, Math.min(roomW / baseW, roomPictureH / baseH));
            if (wantedScale > 0) {
                s = Math.min(s, wantedScale);
            }
            if (s >= 2) {
                s = Math.floor(s);
            }
            return [Math.floor(baseW * s), Math.floor(baseH * s)];
        };
        const place = (element, x, y) => {
            element.style.left = Math.round(x) + "px";
            element.style.top = Math.round(y) + "px";
        };
        const clamp = (x, low, high) => Math.max(low, Math.min(high, x));
        let pictureW, pictureH, stageH, pictureX, pictureY;
        stage.classList.toggle("portrait", touchShown && viewW <= roomH);
        if (!touchShown) {
            [pictureW, pictureH] = fit(viewW, roomH);
            stageH = full ? viewH : pictureH;
            pictureX = (viewW - pictureW) / 2;
            pictureY = (stageH - pictureH) / 2;
        } else if (viewW > roomH) {
            // Landscape: the arrows on the left, the keys and the stick on
            // the right.
            const k = Math.floor(clamp(Math.min(roomH / (stickShown ? 5.6 : 3.6),
                                                (viewW - roomH * 4 / 3) / 7.5), 28, 64));
            const m = Math.round(k / 4);
            stage.style.setProperty("--key", k + "px");
            const side = 3 * k + 2 * Math.round(k / 8) + 2 * m;
            [pictureW, pictureH] = fit(viewW - 2 * side, roomH);
            stageH = roomH;
            pictureX = (viewW - pictureW) / 2;
            pictureY = (stageH - pictureH) / 2;
            place(dpad, m, (stageH - dpad.offsetHeight) / 2);
            const rightH = keys.offsetHeight + (stickShown ? m + stick.offsetHeight : 0);
            const top = (stageH - rightH) / 2;
            place(keys, viewW - m - keys.offsetWidth, top);
            place(stick, viewW - m - stick.offsetWidth, top + keys.offsetHeight + m);
        } else {
            // Portrait: under the picture the keys in a row, the arrows
            // and the stick under them.
            const k = Math.floor(clamp(viewW / 7.4, 32, 64));
            const m = Math.round(k / 4);
            stage.style.setProperty("--key", k + "px");
            const controlsH = keys.offsetHeight + dpad.offsetHeight + 3 * m;
            [pictureW, pictureH] = fit(viewW, roomH - controlsH);
            stageH = roomH;
            pictureX = (viewW - pictureW) / 2;
            pictureY = Math.max(0, (stageH - controlsH - pictureH) / 2);
            // The controls at the bottom, where the thumbs are.
            const keysY = stageH - controlsH + m;
            place(keys, (viewW - keys.offsetWidth) / 2, keysY);
            const padsY = keysY + keys.offsetHeight + m;
            place(dpad, stickShown ? m : (viewW - dpad.offsetWidth) / 2, padsY);
            place(stick, viewW - m - stick.offsetWidth, padsY);
        }
        stage.style.height = stageH + "px";
        box.style.width = pictureW + "px";
        box.style.height = pictureH + "px";
        place(box, pictureX, pictureY);
        // Sharp pixels when enlarging; shrunk (text mode on a phone), a
        // smooth picture keeps the letters readable.
        const dpr = window.devicePixelRatio || 1;
        canvas.classList.toggle("shrunk", pictureW * dpr < w || pictureH * dpr < h);
    }

    // Drawing: the picture goes into the canvas pixel for pixel, its
    // colours from a table that changes only with the DAC, once per
    // display refresh at most and only when a new one came; the browser
    // scales the canvas to its place.
    const context = canvas.getContext("2d", { alpha: false });
    let image = null;
    const colours = new Uint32Array(256);
    let coloursOf = null;  // the DAC palette the colours were made from
    let handedOver = null;  // the latest picture not yet drawn
    let drawWanted = false;

    function show(indices, width, height, palette, frame) {
        pictured = true;
        vga3d.frames = frame;
        handedOver = { frame, width, height, indices: indices.slice(), palette: palette.slice() };
        if (!drawWanted) {
            drawWanted = true;
            requestAnimationFrame(draw);
        }
    }

    function draw() {
        drawWanted = false;
        const p = handedOver;
        handedOver = null;
        if (!p) {
            return;
        }
        const resized = !vga3d.shown || vga3d.shown.width !== p.width ||
                        vga3d.shown.height !== p.height;
        vga3d.shown = p;
        if (p.width > 0 && p.height > 0) {
            if (!image || image.width !== p.width || image.height !== p.height) {
                canvas.width = p.width;
                canvas.height = p.height;
                image = context.createImageData(p.width, p.height);
            }
            if (!coloursOf || coloursOf.some((c, i) => c !== p.palette[i])) {
                coloursOf = p.palette;
                for (let i = 0; i < 256; i++) {
                    const r = dac8(p.palette[i * 3]), g = dac8(p.palette[i * 3 + 1]),
                          b = dac8(p.palette[i * 3 + 2]);
                    colours[i] = 0xff000000 | b << 16 | g << 8 | r;
                }
            }
            const rgba = new Uint32Array(image.data.buffer);
            const indices = p.indices;
            for (let i = 0; i < indices.length; i++) {
                rgba[i] = colours[indices[i]];
            }
            context.putImageData(image, 0, 0);
        }
        if (resized) {
            layout();
        }
    }

    // A DAC component 0..63 as 0..255, as the screenshots have it.
    function dac8(c) { return Math.floor(((c & 63) * 255 + 31) / 63); }

    // Keys by position (KeyboardEvent.code); the hotkeys are the window's
    // where the browser lets a page have them.
    function hotkey(e) {
        if (e.altKey && !e.ctrlKey && (e.code === "Enter" || e.code === "NumpadEnter")) {
            if (document.fullscreenElement) {
                document.exitFullscreen();
            } else {
                stage.requestFullscreen().catch(() => {});
            }
            return true;
        }
        if (e.ctrlKey && !e.altKey && e.code === "F5") {
            queue({ kind: SCREENSHOT });
            return true;
        }
        if (e.altKey && e.code === "Pause") {
            queue({ kind: PAUSE });
            return true;
        }
        return false;
    }

    window.addEventListener("keydown", e => {
        if (!running || e.metaKey) {
            return;
        }
        e.preventDefault();
        if (swallowed.has(e.code)) {
            return;
        }
        if (!e.repeat && hotkey(e)) {
            swallowed.add(e.code);
            return;
        }
        if (!e.repeat) {
            vga3d.keyFrame = vga3d.frames;
        }
        queue({ kind: KEY_DOWN, code: e.code, a: e.repeat ? 1 : 0 });
    });
    window.addEventListener("keyup", e => {
        if (!running) {
            return;
        }
        e.preventDefault();
        if (swallowed.delete(e.code)) {
            return;
        }
        queue({ kind: KEY_UP, code: e.code });
    });
    function focusLost() {
        swallowed.clear();
        queue({ kind: FOCUS_LOST });
    }
    window.addEventListener("blur", focusLost);
    document.addEventListener("visibilitychange", () => {
        if (document.hidden) {
            focusLost();
        }
    });

    // The pointer over the canvas in the mouse driver's range: the left
    // edge is x 0 and the right edge 639, the top y 0 and the bottom 199.
    function mouseAt(e) {
        const r = canvas.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) {
            return;
        }
        const x = Math.min(639, Math.max(0, Math.floor((e.clientX - r.left) * 640 / r.width)));
        const y = Math.min(199, Math.max(0, Math.floor((e.clientY - r.top) * 200 / r.height)));
        queue({ kind: MOUSE_AT, a: x, b: y });
    }
    // Pointer buttons 0 (left), 1 (middle), 2 (right) as the driver's 1, 3, 2.
    const driverButton = [1, 3, 2];
    canvas.addEventListener("pointermove", mouseAt);
    canvas.addEventListener("pointerdown", e => {
        canvas.focus({ preventScroll: true });
        canvas.setPointerCapture(e.pointerId);
        mouseAt(e);
        if (e.button >= 0 && e.button <= 2) {
            queue({ kind: MOUSE_BUTTON, a: driverButton[e.button], b: 1 });
        }
    });
    canvas.addEventListener("pointerup", e => {
        mouseAt(e);
        if (e.button >= 0 && e.button <= 2) {
            queue({ kind: MOUSE_BUTTON, a: driverButton[e.button], b: 0 });
        }
    });
    canvas.addEventListener("contextmenu", e => e.preventDefault());

    // Gamepads as sticks A and B in the order they were plugged in.
    const slots = [null, null];
    window.addEventListener("gamepadconnected", e => {
        const free = slots.indexOf(null);
        if (free >= 0 && !slots.includes(e.gamepad.index)) {
            slots[free] = e.gamepad.index;
        }
    });
    window.addEventListener("gamepaddisconnected", e => {
        const at = slots.indexOf(e.gamepad.index);
        if (at >= 0) {
            slots[at] = null;
        }
    });
    // With the on-screen stick, it is stick A and the first gamepad stick B.
    function gamepads() {
        const pads = navigator.getGamepads ? navigator.getGamepads() : [];
        const out = [];
        if (stickShown) {
            // A tap of A shorter than the time between two looks is seen once.
            out.push(1, touchStick.x, touchStick.y, touchStick.fire > 0 || touchStick.tapped ? 1 : 0,
                     0);
            touchStick.tapped = false;
        }
        for (const index of stickShown ? slots.slice(0, 1) : slots) {
            const p = index === null ? null : pads[index];
            if (!p || !p.connected) {
                out.push(0, 0, 0, 0, 0);
                continue;
            }
            const axis = k => (p.axes.length > k ? Math.max(-1, Math.min(1, p.axes[k])) : 0);
            const button = k => (p.buttons.length > k && p.buttons[k].pressed ? 1 : 0);
            out.push(1, axis(0), axis(1), button(0), button(1));
        }
        return out;
    }

    // The on-screen controls. Each is a key of the PC's, held while a
    // finger (or the mouse) is on it and let go when the last one leaves,
    // through the same events as the keyboard's; any number at once. The
    // arrows are one pad: a finger away from its middle holds the arrow it
    // points to, or two for a diagonal, and changes them as it slides. The
    // stick follows a finger dragged on it and comes back to the middle
    // when let go; its button, A, is stick A's first.
    const touchStick = { x: 0, y: 0, fire: 0, tapped: false };
    const controlHeld = new Map();  // key code -> fingers on it
    const fingers = new Map();  // pointerId -> { codes, fire, stick }
    function holdKey(code, down) {
        const count = (controlHeld.get(code) ?? 0) + (down ? 1 : -1);
        if (count > 0) {
            controlHeld.set(code, count);
        } else {
            controlHeld.delete(code);
        }
        if (down && count === 1) {
            vga3d.keyFrame = vga3d.frames;
            queue({ kind: KEY_DOWN, code, a: 0 });
        } else if (!down && count === 0) {
            queue({ kind: KEY_UP, code });
        }
        for (const element of stage.querySelectorAll(`[data-code="${code}"]`)) {
            element.classList.toggle("down", count > 0);
        }
    }
    function holdKeys(finger, codes) {
        for (const code of finger.codes) {
            if (!codes.has(code)) {
                holdKey(code, false);
            }
        }
        for (const code of codes) {
            if (!finger.codes.has(code)) {
                holdKey(code, true);
            }
        }
        finger.codes = codes;
    }
    function arrowsAt(e) {
        const r = dpad.getBoundingClientRect();
        const x = (e.clientX - r.left) / r.width * 2 - 1;
        const y = (e.clientY - r.top) / r.height * 2 - 1;
        const codes = new Set();
        if (Math.hypot(x, y) < 0.25) {
            return codes;
        }
        const a = Math.atan2(y, x) / Math.PI * 8;  // eighths of a half turn, 0 to the right
        if (Math.abs(a) < 3) {
            codes.add("ArrowRight");
        }
        if (Math.abs(a) > 5) {
            codes.add("ArrowLeft");
        }
        if (a > 1 && a < 7) {
            codes.add("ArrowDown");
        }
        if (a < -1 && a > -7) {
            codes.add("ArrowUp");
        }
        return codes;
    }
    function stickAt(e) {
        const r = stick.getBoundingClientRect();
        const reach = r.width * 0.35;
        const clamp = v => Math.max(-1, Math.min(1, v));
        touchStick.x = clamp((e.clientX - r.left - r.width / 2) / reach);
        touchStick.y = clamp((e.clientY - r.top - r.height / 2) / reach);
        knob.style.transform = `translate(calc(-50% + ${touchStick.x * reach}px), ` +
                               `calc(-50% + ${touchStick.y * reach}px))`;
        nudge();
    }
    const knob = document.getElementById("stick-knob");
    const fire = document.getElementById("fire");
    function fingerDown(e) {
        if (!running) {
            return;
        }
        e.preventDefault();
        e.currentTarget.setPointerCapture(e.pointerId);
        const finger = { codes: new Set(), fire: false, stick: false };
        fingers.set(e.pointerId, finger);
        if (e.currentTarget === dpad) {
            holdKeys(finger, arrowsAt(e));
        } else if (e.currentTarget === stick) {
            finger.stick = true;
            stickAt(e);
        } else if (e.currentTarget === fire) {
            finger.fire = true;
            touchStick.fire++;
            touchStick.tapped = true;
            fire.classList.add("down");
            nudge();
        } else {
            holdKeys(finger, new Set([e.currentTarget.dataset.code]));
        }
    }
    function fingerMoved(e) {
        const finger = fingers.get(e.pointerId);
        if (!finger) {
            return;
        }
        if (e.currentTarget === dpad) {
            holdKeys(finger, arrowsAt(e));
        } else if (finger.stick) {
            stickAt(e);
        }
    }
    function fingerUp(e) {
        const finger = fingers.get(e.pointerId);
        if (!finger) {
            return;
        }
        fingers.delete(e.pointerId);
        holdKeys(finger, new Set());
        if (finger.stick) {
            touchStick.x = touchStick.y = 0;
            knob.style.transform = "";
            nudge();
        }
        if (finger.fire && --touchStick.fire === 0) {
            fire.classList.remove("down");
            nudge();
        }
    }
    for (const control of [dpad, stick, ...keys.querySelectorAll(".key")]) {
        control.addEventListener("pointerdown", fingerDown);
        control.addEventListener("pointermove", fingerMoved);
        control.addEventListener("pointerup", fingerUp);
        control.addEventListener("pointercancel", fingerUp);
        control.addEventListener("lostpointercapture", fingerUp);
        control.addEventListener("contextmenu", e => e.preventDefault());
    }

    // Screenshots: kept for the page's scripts, and offered as indexed PNG
    // files like the native ones.
    function screenshot(file, indices, width, height, palette) {
        const name = file.substring(file.lastIndexOf("/") + 1);
        const again = vga3d.screenshots.has(name);
        vga3d.screenshots.set(name, { width, height, indices, palette });
        if (again) {
            return;  // its link saves the new one
        }
        const link = document.createElement("a");
        link.textContent = name;
        link.href = "#";
        link.addEventListener("click", async e => {
            e.preventDefault();
            const url = URL.createObjectURL(await pngFile(vga3d.screenshots.get(name)));
            const a = document.createElement("a");
            a.href = url;
            a.download = name;
            a.click();
            setTimeout(() => URL.revokeObjectURL(url), 1000);
        });
        shotsLine.append(link, " ");
    }

    const crcTable = new Uint32Array(256).map((_, n) => {
        let c = n;
        for (let k = 0; k < 8; k++) {
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        return c >>> 0;
    });
    function chunk(type, data) {
        const out = new Uint8Array(12 + data.length);
        const view = new DataView(out.buffer);
        view.setUint32(0, data.length);
        for (let i = 0; i < 4; i++) {
            out[4 + i] = type.charCodeAt(i);
        }
        out.set(data, 8);
        let crc = 0xffffffff;
        for (let i = 4; i < 8 + data.length; i++) {
            crc = crcTable[(crc ^ out[i]) & 255] ^ (crc >>> 8);
        }
        view.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
        return out;
    }
    async function pngFile(shot) {
        const header = new Uint8Array(13);
        const view = new DataView(header.buffer);
        view.setUint32(0, shot.width);
        view.setUint32(4, shot.height);
        header.set([8, 3, 0, 0, 0], 8);
        const plte = shot.palette.map(dac8);
        const rows = new Uint8Array((shot.width + 1) * shot.height);
        for (let y = 0; y < shot.height; y++) {
            rows.set(shot.indices.subarray(y * shot.width, (y + 1) * shot.width),
                     y * (shot.width + 1) + 1);
        }
        const packed = new Blob([rows]).stream().pipeThrough(new CompressionStream("deflate"));
        const idat = new Uint8Array(await new Response(packed).arrayBuffer());
        const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
        return new Blob([signature, chunk("IHDR", header), chunk("PLTE", plte),
                         chunk("IDAT", idat), chunk("IEND", new Uint8Array(0))],
                        { type: "image/png" });
    }

    // The program's sleep: one timer to its end, cut short by input; then
    // the program comes back through a message rather than the timer, so
    // that the next sleep is not taken for a nested timer and stretched to
    // 4 ms.
    const comeBack = new MessageChannel();
    let cameBack = null;
    comeBack.port1.onmessage = () => {
        const resolve = cameBack;
        cameBack = null;
        resolve();
    };
    async function sleep(ms) {
        if (ms > 0 && events.length === 0) {
            await new Promise(resolve => {
                const timer = setTimeout(() => { wake = null; resolve(); }, ms);
                wake = () => { clearTimeout(timer); wake = null; resolve(); };
            });
        }
        await new Promise(resolve => {
            cameBack = resolve;
            comeBack.port2.postMessage(0);
        });
    }

    // A recording of the input (?record-input=NAME), offered for download
    // from the page's list of files once the program has ended.
    function offerRecording(file, data) {
        if (!data) {
            return;
        }
        const name = file.substring(file.lastIndexOf("/") + 1);
        const link = document.createElement("a");
        link.textContent = name;
        link.href = URL.createObjectURL(new Blob([data], { type: "text/plain" }));
        link.download = name;
        shotsLine.append(link, " ");
    }

    // The console: what the program writes, as it writes it.
    const decoder = new TextDecoder("utf-8");
    function consoleByte(c) {
        if (c !== null && c !== undefined) {
            consoleArea.textContent += decoder.decode(new Uint8Array([c]), { stream: true });
        }
    }

    // The host's options from the address: ?speed=max&script=keys.txt&
    // screenshot=45:out.png, each parameter one word, --name=value; a name
    // with no value is a switch (?fullscreen), or, for an option that takes
    // a value, that option given none, which the host reports as it does
    // on a command line. The script is fetched from beside the page.
    async function optionsFromAddress() {
        const args = [];
        const files = [];  // [path, bytes]: the scripts, for the program's file system
        const takesValue = name => Module.ccall("vga3d_option_takes_value", "number",
                                                ["string"], [name]) !== 0;
        const params = [...new URLSearchParams(location.search)];
        if (!params.some(([name]) => name === "dir")) {
            args.push("--dir=/data");
        }
        for (const [name, value] of params) {
            const option = "--" + name;
            if (name === "touch") {
                continue;  // the page's own: the on-screen controls
            }
            if (name === "script" && value !== "") {
                const response = await fetch(value);
                if (!response.ok) {
                    throw new Error("cannot fetch the script " + value + ": " + response.status);
                }
                const file = "/input/" + value.substring(value.lastIndexOf("/") + 1);
                files.push([file, new Uint8Array(await response.arrayBuffer())]);
                args.push(option + "=" + file);
            } else if (value === "" && !takesValue(option)) {
                args.push(option);
            } else {
                args.push(option + "=" + value);
            }
            if (name === "record-input" && value !== "") {
                recording = value.startsWith("/") ? value : "/" + value;
            }
        }
        return { args, files };
    }


    // --headless: the program runs in a worker (headless.js), where it never
    // holds up the page, which shows the frames it has shown, its console's
    // text and its screenshots as they come, and the input recording at the
    // end. Stop ends the worker: a headless run takes no input. The
    // program's status, or null when stopped.
    function runHeadless(argv, files) {
        stage.hidden = true;
        statusLine.textContent = program + " runs headless, in the background.";
        const worker = new Worker("headless.js");
        return new Promise(done => {
            const finish = status => {
                worker.terminate();
                stopButton.removeEventListener("click", stop);
                done(status);
            };
            const stop = () => {
                vga3d.error = "stopped";
                finish(null);
            };
            stopButton.addEventListener("click", stop);
            worker.onmessage = ({ data }) => {
                switch (data.kind) {
                    case "text":
                        data.bytes.forEach(consoleByte);
                        break;
                    case "frames":
                        vga3d.frames = data.frames;
                        statusLine.textContent = program + " runs headless, in the background: " +
                                                 data.frames + " frames shown.";
                        break;
                    case "screenshot":
                        screenshot(data.file, data.indices, data.width, data.height,
                                   data.palette);
                        break;
                    case "error":
                        vga3d.error = data.what;
                        finish(null);
                        break;
                    case "ended":
                        if (recording) {
                            offerRecording(recording, data.recording);
                        }
                        finish(data.status);
                        break;
                }
            };
            worker.onerror = e => {
                vga3d.error = e.message;
                finish(null);
            };
            worker.postMessage({ program, argv, files, recording });
        });
    }

    function ended(status) {
        running = false;
        // The last line ended, as a terminal's prompt would have it.
        if (consoleArea.textContent !== "" && !consoleArea.textContent.endsWith("\n")) {
            consoleArea.textContent += "\n";
        }
        vga3d.ended = status;
        stopButton.disabled = true;
        // A run that ended before its first picture (a bad option, --help,
        // an option the page cannot do) has only words to show: they come
        // up under the header, where an empty picture would have pushed
        // them out of view.
        if (!pictured) {
            stage.hidden = true;
        }
        if (status === null) {
            statusLine.textContent = program + " was stopped" +
                                     (vga3d.error === "stopped" ? "." : ": " + vga3d.error);
            return;
        }
        statusLine.textContent = program + " has ended" +
                                 (status === 0 ? "." : " (status " + status + ").");
    }

    // A file the program wrote, or nothing.
    function readFile(file) {
        try {
            return Module.FS.readFile(file);
        } catch (e) {
            return null;
        }
    }

    stopButton.addEventListener("click", () => {
        queue({ kind: QUIT });
        canvas.focus({ preventScroll: true });
    });
    window.addEventListener("resize", layout);
    window.visualViewport?.addEventListener("resize", layout);
    document.addEventListener("fullscreenchange", layout);

    // Opened as a file, the browser lets the page load no program: say how
    // to serve it instead, and load nothing.
    if (location.protocol === "file:") {
        statusLine.textContent = "This page must be served, not opened as a file: run " +
                                 "scripts/serve-web in vga3d's folder (or any static file " +
                                 "server in build/web) and open the address it prints.";
        window.Module = { instantiateWasm: () => ({}) };
        return;
    }

    window.Module = {
        page: {
            open(scale, keepAspect) {
                wantedScale = scale;
                aspect = keepAspect;
                layout();
            },
            show,
            frame(count) { vga3d.frames = count; },
            nextEvent() { return events.shift(); },
            sleep,
            gamepads,
            pointerHidden(hidden) { canvas.style.cursor = hidden ? "none" : ""; },
            paused(p) {
                statusLine.textContent = p ? program + " is paused: Alt+Pause goes on."
                                           : program + " is running.";
            },
            screenshot,
        },
        preRun: [() => {
            // No standard input: the console's keys come from the page's
            // keyboard, through the emulated one.
            Module.FS.init(() => null, consoleByte, consoleByte);
        }],
        print: text => { consoleArea.textContent += text + "\n"; },
        printErr: text => { consoleArea.textContent += text + "\n"; },
        onAbort: what => {
            running = false;
            vga3d.error = String(what);
            statusLine.textContent = program + " stopped: " + what;
        },
        async onRuntimeInitialized() {
            let options;
            try {
                options = await optionsFromAddress();
            } catch (e) {
                vga3d.error = e.message;
                statusLine.textContent = e.message;
                return;
            }
            const argv = [program, ...options.args];
            stopButton.disabled = false;
            if (options.args.includes("--headless")) {
                ended(await runHeadless(argv, options.files));
                return;
            }
            for (const [path, bytes] of options.files) {
                Module.FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
                Module.FS.writeFile(path, bytes);
            }
            running = true;
            statusLine.textContent = program + " is running.";
            canvas.focus({ preventScroll: true });
            const status = await self.vga3dRunMain(Module, argv);
            if (recording) {
                offerRecording(recording, readFile(recording));
            }
            ended(status);
        },
    };
    layout();
})();
