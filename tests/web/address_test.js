// The page's address as the host's options, and what the page says when it
// cannot run: the same messages as on a command line, screenshots under any
// name, no folder of the build machine, and a page opened as a file.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, it } from "node:test";
import { open, pages, root, start, until } from "./browser.js";

let session;
before(async () => { session = await start(); });
after(async () => { await session?.stop(); });

const consoleText = page => page.evaluate(() => document.getElementById("console").textContent);
const statusText = page => page.evaluate(() => document.getElementById("status").textContent);

// A desktop's window, where the picture leaves the console under it.
async function run(address) {
    const { page, errors } = await open(session, address, { width: 1280, height: 800 });
    await until(page, () => window.vga3d.ended !== null || window.vga3d.error !== null);
    const result = {
        status: await page.evaluate(() => window.vga3d.ended),
        text: await consoleText(page),
        // The words' first line is in view, not under an empty picture.
        inView: await page.evaluate(() => {
            const words = document.getElementById("console").getBoundingClientRect();
            return words.top >= 0 && words.top + 20 <= window.innerHeight;
        }),
        errors,
    };
    await page.close();
    return result;
}

describe("the page's address", () => {
    // Each address beside the command line that means the same.
    const refused = [
        ["frames", ["--frames"]],
        ["frames&speed=max", ["--frames"]],
        ["frames=", ["--frames"]],
        ["screenshot&frames=5", ["--screenshot"]],
        ["speed=fast", ["--speed", "fast"]],
        ["fullscreen=yes", ["--fullscreen=yes"]],
        ["headless=1", ["--headless=1"]],
        ["frames=5&loud", ["--loud"]],
        ["script", ["--script"]],
    ];
    for (const [query, args] of refused) {
        it(`orbit.html?${query} says what orbit ${args.join(" ")} says`, async () => {
            const native = spawnSync(join(root, "build/default/demos/orbit"), args,
                                     { encoding: "utf8" });
            assert.equal(native.status, 2);
            const { status, text, inView, errors } = await run(`orbit.html?${query}`);
            assert.equal(status, 2);
            assert.equal(text, native.stderr);
            assert.ok(inView, "the message is out of view");
            assert.deepEqual(errors, []);
        });
    }

    it("shows why at once when the page cannot do an option", async () => {
        const { status, text, inView, errors } = await run("orbit.html?record=x.gif");
        assert.equal(status, 2);
        assert.equal(text, "orbit: the web build records no GIF\n");
        assert.ok(inView, "the message is out of view");
        assert.deepEqual(errors, []);
    });

    it("keeps screenshots under any name", async () => {
        const names = ["__proto__", "constructor", "toString", "hasOwnProperty"];
        const shots = names.map((name, i) => `screenshot=${i + 2}:${name}`).join("&");
        const { page, errors } = await open(session, `orbit.html?speed=max&frames=8&${shots}`);
        await until(page, () => window.vga3d.ended !== null);
        const kept = await page.evaluate(() => [...window.vga3d.screenshots].map(
            ([name, shot]) => [name, shot.width, shot.height]));
        assert.deepEqual(kept, names.map(name => [name, 320, 200]));
        const links = await page.evaluate(
            () => [...document.querySelectorAll("#screenshots a")].map(a => a.textContent));
        assert.deepEqual(links, names);
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("ends every message with a new line", async () => {
        const { status, text } = await run("orbit.html?speed=max&frames=5&screenshot=45:late.png");
        assert.equal(status, 1);
        assert.match(text, /^\nTotal frames: +6\nFrames\/second: +[0-9.]+\norbit: no screenshot \/late\.png: the program ended after 6 frames shown, not 45\n$/);
    });
});

describe("the build machine", () => {
    it("is named in no file of the pages, nor in --help", async () => {
        for (const file of readdirSync(pages)) {
            const bytes = readFileSync(join(pages, file));
            assert.equal(bytes.indexOf(root), -1, `${file} holds ${root}`);
        }
        const { status, text, inView } = await run("orbit.html?help");
        assert.equal(status, 0);
        assert.match(text, /^Usage: orbit \[options\]\n/);
        assert.ok(inView, "the help is out of view");
        assert.doesNotMatch(text, /in its data folder/);
    });
});

describe("a page opened as a file", () => {
    for (const name of ["flight", "orbit", "tour"]) {
        it(`${name}.html says it must be served and how`, async () => {
            const page = await session.browser.newPage();
            const errors = [];
            page.on("pageerror", e => errors.push(e.message));
            await page.goto(pathToFileURL(join(pages, `${name}.html`)).href);
            assert.match(await statusText(page),
                         /must be served.*scripts\/serve-web.*any static file server/);
            assert.deepEqual(errors, []);
            await page.close();
        });
    }
});
