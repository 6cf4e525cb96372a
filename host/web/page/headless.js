// A headless run, away from the page: the page (vga3d.js) starts this worker
// with the program's name, its command line and the files it needs (the
// scripts fetched from beside the page), and the program runs here to its
// end while the page stays responsive. What the page shows of it comes as
// messages: the console's text, the frames shown so far, each screenshot,
// the end with the input recording, if one was asked for.
"use strict";

importScripts("run_main.js");

self.onmessage = ({ data: { program, argv, files, recording } }) => {
    let text = [];
    const flush = () => {
        if (text.length > 0) {
            postMessage({ kind: "text", bytes: Uint8Array.from(text) });
            text = [];
        }
    };
    const out = c => {
        if (c !== null && c !== undefined) {
            text.push(c);
            if (c === 10 || text.length >= 4096) {
                flush();
            }
        }
    };
    self.Module = {
        page: {
            progress(frames) {
                flush();
                postMessage({ kind: "frames", frames });
            },
            screenshot(file, indices, width, height, palette) {
                flush();
                postMessage({ kind: "screenshot", file, indices, width, height, palette },
                            [indices.buffer, palette.buffer]);
            },
        },
        preRun: [() => {
            Module.FS.init(() => null, out, out);
            for (const [path, bytes] of files) {
                Module.FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
                Module.FS.writeFile(path, bytes);
            }
        }],
        print: line => { text.push(...new TextEncoder().encode(line + "\n")); },
        printErr: line => { text.push(...new TextEncoder().encode(line + "\n")); },
        onAbort: what => {
            flush();
            postMessage({ kind: "error", what: String(what) });
        },
        async onRuntimeInitialized() {
            const status = await self.vga3dRunMain(Module, argv);
            flush();
            let written = null;
            try {
                written = recording ? Module.FS.readFile(recording) : null;
            } catch (e) {
                written = null;  // the program wrote none
            }
            postMessage({ kind: "ended", status, recording: written });
        },
    };
    importScripts(program + ".js");
};
