// The page around one program of the web build: it reads the host's options
// from the page's address, starts the program, draws the pictures the host
// hands it into the canvas and queues the page's input for the host
// (host/web/web_host.cpp takes it at the session's polls), and lets the
// program sleep until its next moment or the next input. For scripts and
// tests, window.vga3d holds the picture shown, the screenshots taken and the
// program's end.
"use strict";

(function () {
    const program = document.body.dataset.program;
    const canvas = document.getElementById("screen");
    const box = document.getElementById("screen-box");
    const statusLine = document.getElementById("status");
    const consoleArea = document.getElementById("console");
    const stopButton = document.getElementById("stop");
    const shotsLine = document.getElementById("screenshots");

    // The kinds of event, as host/web/web_host.cpp numbers them.
    const KEY_DOWN = 1, KEY_UP = 2, FOCUS_LOST = 3, MOUSE_AT = 4, MOUSE_BUTTON = 5,
          SCREENSHOT = 6, PAUSE = 7, QUIT = 8;
    const events = [];
    // The program's sleep under way: ends it early, as input has come.
    let wake = null;
    function queue(e) {
        events.push(e);
        if (wake) {
            wake();
        }
    }
    const swallowed = new Set();  // hotkeys, whose release the program never sees
    let running = false;
    let recording = null;  // the input recording's file, when there is one
    let wantedScale = 0;
    let aspect = true;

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

    // Drawing: the picture one pixel a pixel, blown up by whole numbers
    // without smoothing, then brought to the canvas smoothly: sharp edges
    // and equal pixels without a blur.
    const source = document.createElement("canvas");
    const sharp = document.createElement("canvas");
    let image = null;

    function layout() {
        const shown = vga3d.shown;
        const w = shown && shown.width > 0 ? shown.width : 320;
        const h = shown && shown.width > 0 ? shown.height : 200;
        const baseW = aspect ? 320 : w;
        const baseH = aspect ? 240 : h;
        const room = Math.max(box.clientWidth, baseW);
        let scale = Math.max(1, Math.floor(room / baseW));
        if (wantedScale > 0) {
            scale = Math.min(scale, wantedScale);
        }
        const cssW = baseW * scale, cssH = baseH * scale;
        const dpr = window.devicePixelRatio || 1;
        canvas.style.width = cssW + "px";
        canvas.style.height = cssH + "px";
        canvas.width = Math.round(cssW * dpr);
        canvas.height = Math.round(cssH * dpr);
        draw();
    }

    function draw() {
        const g = canvas.getContext("2d");
        g.fillStyle = "#000";
        g.fillRect(0, 0, canvas.width, canvas.height);
        const shown = vga3d.shown;
        if (!shown || shown.width <= 0 || !image) {
            return;
        }
        const kx = Math.max(1, Math.ceil(canvas.width / shown.width));
        const ky = Math.max(1, Math.ceil(canvas.height / shown.height));
        if (sharp.width !== shown.width * kx || sharp.height !== shown.height * ky) {
            sharp.width = shown.width * kx;
            sharp.height = shown.height * ky;
        }
        const s = sharp.getContext("2d");
        s.imageSmoothingEnabled = false;
        s.drawImage(source, 0, 0, sharp.width, sharp.height);
        g.imageSmoothingEnabled = true;
        g.imageSmoothingQuality = "medium";
        g.drawImage(sharp, 0, 0, canvas.width, canvas.height);
    }

    function show(indices, width, height, palette, frame) {
        const resized = !vga3d.shown || vga3d.shown.width !== width ||
                        vga3d.shown.height !== height;
        vga3d.shown = { frame, width, height, indices: indices.slice(), palette: palette.slice() };
        if (width > 0 && height > 0) {
            if (!image || image.width !== width || image.height !== height) {
                image = new ImageData(width, height);
                source.width = width;
                source.height = height;
            }
            const rgba = new Uint32Array(image.data.buffer);
            const colours = new Uint32Array(256);
            for (let i = 0; i < 256; i++) {
                const r = dac8(palette[i * 3]), g = dac8(palette[i * 3 + 1]),
                      b = dac8(palette[i * 3 + 2]);
                colours[i] = 0xff000000 | b << 16 | g << 8 | r;
            }
            for (let i = 0; i < width * height; i++) {
                rgba[i] = colours[indices[i]];
            }
            source.getContext("2d").putImageData(image, 0, 0);
        }
        if (resized) {
            layout();
        } else {
            draw();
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
                box.requestFullscreen().catch(() => {});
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
        canvas.focus();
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
    function gamepads() {
        const pads = navigator.getGamepads ? navigator.getGamepads() : [];
        const out = [];
        for (const index of slots) {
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
    function offerRecording(file) {
        let data;
        try {
            data = Module.FS.readFile(file);
        } catch (e) {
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
        const takesValue = name => Module.ccall("vga3d_option_takes_value", "number",
                                                ["string"], [name]) !== 0;
        const params = [...new URLSearchParams(location.search)];
        if (!params.some(([name]) => name === "dir")) {
            args.push("--dir=/data");
        }
        for (const [name, value] of params) {
            const option = "--" + name;
            if (name === "script" && value !== "") {
                const response = await fetch(value);
                if (!response.ok) {
                    throw new Error("cannot fetch the script " + value + ": " + response.status);
                }
                const file = "/input/" + value.substring(value.lastIndexOf("/") + 1);
                Module.FS.mkdirTree("/input");
                Module.FS.writeFile(file, new Uint8Array(await response.arrayBuffer()));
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
        return args;
    }

    // main(argc, argv) through its promise: the program's stack comes and
    // goes while it runs, and its status arrives at its true end.
    async function runMain(args) {
        const argv = [program, ...args];
        const pointers = Module._malloc(4 * (argv.length + 1));
        argv.forEach((arg, i) => {
            const size = Module.lengthBytesUTF8(arg) + 1;
            const text = Module._malloc(size);
            Module.stringToUTF8(arg, text, size);
            Module.HEAP32[(pointers >> 2) + i] = text;
        });
        Module.HEAP32[(pointers >> 2) + argv.length] = 0;
        return Module.ccall("main", "number", ["number", "number"], [argv.length, pointers],
                            { async: true });
    }

    function ended(status) {
        running = false;
        // The last line ended, as a terminal's prompt would have it.
        if (consoleArea.textContent !== "" && !consoleArea.textContent.endsWith("\n")) {
            consoleArea.textContent += "\n";
        }
        if (recording) {
            offerRecording(recording);
        }
        vga3d.ended = status;
        stopButton.disabled = true;
        statusLine.textContent = program + " has ended" +
                                 (status === 0 ? "." : " (status " + status + ").");
    }

    stopButton.addEventListener("click", () => {
        queue({ kind: QUIT });
        canvas.focus();
    });
    window.addEventListener("resize", layout);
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
            let args;
            try {
                args = await optionsFromAddress();
            } catch (e) {
                vga3d.error = e.message;
                statusLine.textContent = e.message;
                return;
            }
            running = true;
            stopButton.disabled = false;
            statusLine.textContent = program + " is running.";
            canvas.focus();
            let status;
            try {
                status = await runMain(args);
            } catch (e) {
                // Ended at once (the Stop pressed again): the C library's
                // exit ends the program's stack with its status.
                if (!e || e.name !== "ExitStatus") {
                    throw e;
                }
                status = e.status;
            }
            ended(status);
        },
    };
    layout();
})();
