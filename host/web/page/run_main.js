// main(argc, argv) of a program of the web build, through its promise: the
// program's stack may come and go while it runs (the page's sleeps), and
// its status arrives at its true end. The page (vga3d.js) and the worker of
// a headless run (headless.js) start their programs with it.
"use strict";

self.vga3dRunMain = async function (Module, argv) {
    const pointers = Module._malloc(4 * (argv.length + 1));
    argv.forEach((arg, i) => {
        const size = Module.lengthBytesUTF8(arg) + 1;
        const text = Module._malloc(size);
        Module.stringToUTF8(arg, text, size);
        Module.HEAP32[(pointers >> 2) + i] = text;
    });
    Module.HEAP32[(pointers >> 2) + argv.length] = 0;
    try {
        return await Module.ccall("main", "number", ["number", "number"],
                                  [argv.length, pointers], { async: true });
    } catch (e) {
        // Ended at once (the Stop pressed again): the C library's exit
        // ends the program's stack with its status.
        if (!e || e.name !== "ExitStatus") {
            throw e;
        }
        return e.status;
    }
};
