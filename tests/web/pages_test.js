// The web build in a real browser: the pages load cleanly, give the native
// golden pictures pixel for pixel, and take keys and the mouse from the
// DevTools keyboard and mouse.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { goldens, open, root, start, until } from "./browser.js";
import { readIndexedPng } from "./png.js";

let session;
before(async () => { session = await start(); });
after(async () => { await session?.stop(); });

const dac8 = c => Math.floor(((c & 63) * 255 + 31) / 63);

// A screenshot of the page against a golden PNG: size, every index, and the
// palette as the PNG holds it.
function assertSamePicture(shot, file) {
    const golden = readIndexedPng(file);
    assert.equal(`${shot.width}x${shot.height}`, `${golden.width}x${golden.height}`, file);
    const indices = Uint8Array.from(Object.values(shot.indices));
    let differing = 0;
    for (let i = 0; i < indices.length; i++) {
        differing += indices[i] !== golden.indices[i] ? 1 : 0;
    }
    assert.equal(differing, 0, `${file}: ${differing} pixels differ`);
    const palette = Uint8Array.from(Object.values(shot.palette)).map(dac8);
    assert.deepEqual(palette.subarray(0, golden.palette.length), golden.palette, `${file}: palette`);
}

// The native build's orbit, for replaying what the page recorded.
const nativeOrbit = process.env.VGA3D_NATIVE_ORBIT ?? join(root, "build/default/demos/orbit");

// A key pressed and let go at once, in one task of the page: quicker than
// any frame.
async function quickTap(page, code) {
    await page.evaluate(code => {
        window.dispatchEvent(new KeyboardEvent("keydown", { code }));
        window.dispatchEvent(new KeyboardEvent("keyup", { code }));
    }, code);
}

// Waits until orbit has drawn some frames and the raven stands still;
// then window.ravenMoved() tells whether the camera has moved since. The
// stars twinkle on their own (colours below 32); the raven's pixels change
// only when the camera moves.
async function ravenStill(page) {
    await until(page, () => window.vga3d.frames >= 20);
    await new Promise(done => setTimeout(done, 200));
    await page.evaluate(() => {
        window.ravenBefore = window.vga3d.shown.indices;
        window.ravenMoved = () => window.vga3d.shown.indices.some(
            (c, i) => (c >= 32 || window.ravenBefore[i] >= 32) && c !== window.ravenBefore[i]);
    });
    const frame = await page.evaluate(() => window.vga3d.frames);
    await until(page, f => window.vga3d.frames >= f + 5, 5000, frame);
    assert.equal(await page.evaluate(() => window.ravenMoved()), false,
                 "the raven moved without a key");
}

// The page's screenshots by file name.
async function screenshots(page) {
    return new Map(await page.evaluate(() => [...window.vga3d.screenshots]));
}

describe("the pages", () => {
    for (const name of ["index", "flight", "orbit", "tour"]) {
        it(`${name}.html loads with nothing in the console's errors`, async () => {
            const { page, errors } = await open(session, `${name}.html`);
            if (name !== "index") {
                await until(page, () => window.vga3d.frames > 0 ||
                                        document.getElementById("console").textContent !== "");
                await until(page, () => document.getElementById("status").textContent
                                            .endsWith("is running."));
            }
            await new Promise(done => setTimeout(done, 300));
            assert.deepEqual(errors, []);
            await page.close();
        });
    }
});

describe("the golden pictures", () => {
    const table = readFileSync(join(goldens, "goldens.txt"), "utf8").split("\n")
        .filter(line => line.trim() !== "" && !line.startsWith("#"))
        .map(line => line.trim().split(/\s+/));
    // Headless in the page, as natively; orbit also in the page's canvas
    // host (flight's scripts leave its question to the ended input, which
    // the page never ends).
    const runs = table.flatMap(([name, program, frame]) =>
        (program === "orbit" ? ["headless", "canvas"] : ["headless"])
            .map(mode => ({ name, program, frame, mode })));
    for (const { name, program, frame, mode } of runs) {
        it(`${program} with ${name}.script gives ${name}.png (${mode})`, async () => {
            const { page, errors } = await open(
                session, `${program}.html?${mode === "headless" ? "headless&" : ""}speed=max` +
                         `&script=goldens/${name}.script&screenshot=${frame}:${name}.png`);
            await until(page, () => window.vga3d.ended !== null || window.vga3d.error !== null);
            assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
            assertSamePicture((await screenshots(page)).get(`${name}.png`),
                              join(goldens, `${name}.png`));
            assert.deepEqual(errors, []);
            await page.close();
        });
    }

    for (const mode of ["headless", "canvas"]) {
        it(`the tour with tour.script gives every picture of tests/goldens/tour (${mode})`,
           async () => {
            const { page, errors } = await open(
                session, `tour.html?${mode === "headless" ? "headless&" : ""}speed=max` +
                         "&script=goldens/tour.script");
            await until(page, () => window.vga3d.ended !== null || window.vga3d.error !== null,
                        60000);
            assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
            const shots = await screenshots(page);
            const names = readFileSync(join(goldens, "tour.script"), "utf8")
                .match(/tour-[0-9a-z-]+\.png/g);
            assert.equal(names.length, 10);
            for (const file of names) {
                assert.ok(shots.has(file), `no ${file}`);
                assertSamePicture(shots.get(file), join(goldens, "tour", file));
            }
            assert.deepEqual(errors, []);
            await page.close();
        });
    }
});

describe("input from the DevTools", () => {
    it("a key held in orbit turns the picture within 3 frames", async () => {
        const { page, errors } = await open(session, "orbit.html");
        await ravenStill(page);
        await page.keyboard.down("ArrowRight");
        await until(page, () => window.ravenMoved(), 5000);
        const { shown, pressed } = await page.evaluate(
            () => ({ shown: window.vga3d.shown.frame, pressed: window.vga3d.keyFrame }));
        await page.keyboard.up("ArrowRight");
        assert.ok(shown - pressed <= 3, `pressed at frame ${pressed}, turned at ${shown}`);
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("a press and release within one frame turns orbit", async () => {
        const { page, errors } = await open(session, "orbit.html");
        await ravenStill(page);
        await quickTap(page, "ArrowRight");
        await until(page, () => window.ravenMoved(), 5000);
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("a recording made in the page replays natively to the same screenshots", async () => {
        const { page, errors } = await open(session, "orbit.html?record-input=run.txt");
        await until(page, () => window.vga3d.frames >= 10);
        const screenshotByHand = async count => {
            await page.keyboard.down("Control");
            await page.keyboard.press("F5");
            await page.keyboard.up("Control");
            await until(page, n => window.vga3d.screenshots.size >= n, 5000, count);
        };
        // A quick tap, a key held for a while, a screenshot; again.
        await quickTap(page, "ArrowRight");
        await page.keyboard.down("ArrowLeft");
        await new Promise(done => setTimeout(done, 250));
        await page.keyboard.up("ArrowLeft");
        await screenshotByHand(1);
        await page.keyboard.down("ArrowRight");
        await new Promise(done => setTimeout(done, 150));
        await page.keyboard.up("ArrowRight");
        await quickTap(page, "ArrowLeft");
        await screenshotByHand(2);
        await page.click("#stop");
        await until(page, () => window.vga3d.ended !== null);
        assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
        // Offered for download once the run has ended.
        const offered = await page.evaluate(
            () => [...document.querySelectorAll("#screenshots a")].map(a => a.download));
        assert.ok(offered.includes("run.txt"), `offered: ${offered}`);
        const recording = await page.evaluate(
            () => new TextDecoder().decode(Module.FS.readFile("/run.txt")));
        assert.match(recording, /^[0-9]+ +screenshot +orbit-002\.png$/m);
        const shots = await screenshots(page);
        const dir = mkdtempSync(join(tmpdir(), "vga3d-replay-"));
        try {
            writeFileSync(join(dir, "run.txt"), recording);
            execFileSync(nativeOrbit, ["--headless", "--dir", join(root, "data"),
                                       "--script", "run.txt"], { cwd: dir, stdio: "pipe" });
            for (const name of ["orbit-001.png", "orbit-002.png"]) {
                assert.ok(shots.has(name), `the page took no ${name}`);
                assertSamePicture(shots.get(name), join(dir, name));
            }
        } finally {
            rmSync(dir, { recursive: true, force: true });
        }
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("Esc ends flight and the page shows the statistics", async () => {
        const { page, errors } = await open(session, "flight.html");
        await until(page, () => /joystick/i.test(document.getElementById("console").textContent));
        // The question stands on the text screen as natively, the cursor
        // blinking after it: the picture is the golden one while it is on.
        const question = readIndexedPng(join(goldens, "flight_question.png"));
        await until(page, golden => {
            const shown = window.vga3d.shown;
            return shown.width === 720 &&
                   shown.indices.every((c, i) => c === golden[i]);
        }, 5000, Array.from(question.indices));
        await page.keyboard.press("KeyN");
        await until(page, () => window.vga3d.frames >= 10);
        // Held as a person holds it, for some frames: a press and release
        // within one frame may fall between two of the program's looks.
        await page.keyboard.down("Escape");
        await new Promise(done => setTimeout(done, 150));
        await page.keyboard.up("Escape");
        await until(page, () => window.vga3d.ended !== null);
        assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
        const text = await page.evaluate(() => document.getElementById("console").textContent);
        assert.match(text, /Total frames: +[1-9][0-9]*/);
        assert.match(text, /Frames\/second: +[0-9.]+/);
        // The canvas shows the text screen the program ended on, the
        // statistics' words where they stand on the native one.
        const shown = await page.evaluate(() => ({ width: window.vga3d.shown.width,
                                                   indices: [...window.vga3d.shown.indices] }));
        assert.equal(shown.width, 720);
        const statistics = readIndexedPng(join(goldens, "flight_statistics.png"));
        for (const [row, words] of [[1, "Total frames:"], [2, "Frames/second:"]]) {
            for (let y = row * 16; y < (row + 1) * 16; y++) {
                for (let x = 0; x < words.length * 9; x++) {
                    assert.equal(shown.indices[y * 720 + x], statistics.indices[y * 720 + x],
                                 `"${words}" at ${x}, ${y}`);
                }
            }
        }
        // The figures after the words, and nothing below them.
        const lit = (row, fromColumn, rows = 1) => {
            let count = 0;
            for (let y = row * 16; y < (row + rows) * 16; y++) {
                for (let x = fromColumn * 9; x < 720; x++) {
                    count += shown.indices[y * 720 + x] !== 0 ? 1 : 0;
                }
            }
            return count;
        };
        assert.ok(lit(1, 14) > 0, "no frame count on the screen");
        assert.ok(lit(2, 15) > 0, "no frame rate on the screen");
        assert.equal(lit(3, 0, 22), 0, "more than the statistics");
        assert.match(await page.evaluate(() => document.getElementById("status").textContent),
                     /flight has ended\./);
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("the tour's mouse step paints under clicks of the DevTools mouse", async () => {
        const { page, errors } = await open(session, "tour.html");
        // Three steps on: the picture, the sprites, the text, then the mouse.
        for (let step = 0; step < 3; step++) {
            await until(page, () => window.vga3d.frames >= 5);
            await page.keyboard.press("Space");
            await new Promise(done => setTimeout(done, 200));
        }
        await until(page, () => window.vga3d.shown && window.vga3d.shown.width === 320);
        const box = await (await page.$("#screen")).boundingBox();
        // Picture pixel (px, py) at the centre of its place on the canvas.
        const at = (px, py) => [box.x + (px + 0.5) * box.width / 320,
                                box.y + (py + 0.5) * box.height / 200];
        const spots = [[100, 150], [200, 120], [260, 170]];
        for (const [px, py] of spots) {
            await page.mouse.move(...at(px, py));
            await page.mouse.down();
            await new Promise(done => setTimeout(done, 100));
            await page.mouse.up();
        }
        // The cursor away from the paint, then a picture or two for it.
        await page.mouse.move(...at(10, 190));
        const frame = await page.evaluate(() => window.vga3d.frames);
        await until(page, f => window.vga3d.shown.frame >= f + 3, 5000, frame);
        const picture = await page.evaluate(() => Array.from(window.vga3d.shown.indices));
        for (const [px, py] of spots) {
            assert.equal(picture[py * 320 + px], 14, `no paint at ${px}, ${py}`);
        }
        assert.notEqual(picture[190 * 320 + 40], 14);
        assert.deepEqual(errors, []);
        await page.close();
    });
});
