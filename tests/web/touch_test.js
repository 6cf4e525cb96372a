// The pages on a phone, through the DevTools' touch screen: the layout fits
// the visible window in portrait and landscape, and the on-screen controls
// play the programs as keys, the stick and its button do.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { open, start, until } from "./browser.js";

let session;
before(async () => { session = await start(); });
after(async () => { await session?.stop(); });

const phone = (width, height) => ({ width, height, hasTouch: true, isMobile: true });
const pause = ms => new Promise(done => setTimeout(done, ms));
const consoleText = page => page.evaluate(() => document.getElementById("console").textContent);

async function centre(page, selector) {
    const box = await (await page.$(selector)).boundingBox();
    assert.ok(box, `${selector} is not shown`);
    return [box.x + box.width / 2, box.y + box.height / 2, box];
}

// The raven's pixels (colours from 32 up; the stars are below) changed
// since `remember` was called.
async function remember(page) {
    await page.evaluate(() => {
        window.before = window.vga3d.shown.indices;
        window.ravenMoved = () => window.vga3d.shown.indices.some(
            (c, i) => (c >= 32 || window.before[i] >= 32) && c !== window.before[i]);
    });
}
async function ravenMovesWithin(page, ms) {
    await until(page, () => window.ravenMoved(), ms);
}
async function ravenStill(page, frames) {
    const frame = await page.evaluate(() => window.vga3d.frames);
    await until(page, f => window.vga3d.frames >= f, 5000, frame + frames);
    assert.equal(await page.evaluate(() => window.ravenMoved()), false, "the raven moved by itself");
}

async function tap(page, selector) {
    const [x, y] = await centre(page, selector);
    await page.touchscreen.tap(x, y);
}

describe("the layout", () => {
    const layouts = [
        ["flight", phone(390, 844)], ["flight", phone(844, 390)], ["orbit", phone(360, 640)],
        ["orbit", phone(640, 360)], ["tour", phone(390, 844)], ["tour", phone(844, 390)],
        ["orbit", { width: 800, height: 600 }], ["flight", { width: 1920, height: 1080 }],
        ["flight", { width: 1280, height: 800 }, "?touch"],
    ];
    for (const [name, viewport, query = ""] of layouts) {
        const touch = viewport.hasTouch === true || query === "?touch";
        it(`${name}.html${query} at ${viewport.width}x${viewport.height}` +
           `${viewport.hasTouch ? " (touch)" : ""} fits the window, nothing over the picture`,
           async () => {
            const { page, errors } = await open(session, `${name}.html${query}`, viewport);
            await until(page, () => window.vga3d.shown !== null &&
                                    document.getElementById("status").textContent
                                        .endsWith("is running."));
            const boxes = await page.evaluate(() => {
                const box = selector => {
                    const e = document.querySelector(selector);
                    if (e.hidden) {
                        return null;
                    }
                    const r = e.getBoundingClientRect();
                    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
                };
                return { picture: box("#screen"), dpad: box("#dpad"), keys: box("#keys"),
                         stick: box("#stick"), header: box("header"), bar: box("#bar"),
                         scrollX: window.scrollX, scrollY: window.scrollY };
            });
            assert.equal(boxes.scrollX + boxes.scrollY, 0);
            const controls = ["dpad", "keys", "stick"].filter(id => boxes[id] !== null);
            assert.deepEqual(controls, touch ? (name === "flight" ? ["dpad", "keys", "stick"]
                                                                  : ["dpad", "keys"])
                                             : []);
            for (const id of ["header", "picture", "bar", ...controls]) {
                const b = boxes[id];
                assert.ok(b.left >= 0 && b.top >= 0 && b.right <= viewport.width + 0.5 &&
                          b.bottom <= viewport.height + 0.5,
                          `${id} at ${JSON.stringify(b)} is not all in the window`);
            }
            const overlap = (a, b) => a.left < b.right && b.left < a.right &&
                                      a.top < b.bottom && b.top < a.bottom;
            const shown = ["picture", ...controls];
            for (const [i, a] of shown.entries()) {
                for (const b of shown.slice(i + 1)) {
                    assert.ok(!overlap(boxes[a], boxes[b]), `${a} and ${b} overlap`);
                }
            }
            // The picture at 4:3, as large as the room allows: at least the
            // width of a phone held upright, or most of the height.
            const w = boxes.picture.right - boxes.picture.left;
            const h = boxes.picture.bottom - boxes.picture.top;
            assert.ok(Math.abs(w / h - 4 / 3) < 0.02, `the picture is ${w}x${h}`);
            assert.ok(w >= Math.min(viewport.width, 640) * 0.9 ||
                      h >= (viewport.height - 100) * 0.75, `the picture is only ${w}x${h}`);
            // The page's own parameter is no option of the host's.
            assert.equal(await page.evaluate(() => window.vga3d.ended), null);
            assert.deepEqual(errors, []);
            await page.close();
        });
    }

    it("index.html fits a 360-pixel screen", async () => {
        const { page, errors } = await open(session, "index.html", phone(360, 640));
        assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 360);
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe("the on-screen controls", () => {
    it("answer flight with N, fly it with the arrows and end it with Esc (portrait)",
       async () => {
        const { page, errors } = await open(session, "flight.html", phone(390, 844));
        await until(page, () => /joystick\?$/.test(document.getElementById("console").textContent));
        await tap(page, '#keys [data-code="KeyN"]');
        await until(page, () => window.vga3d.frames >= 10);
        await remember(page);
        await ravenStill(page, 5);
        // Right and up at once: one finger on the pad's corner.
        const [, , pad] = await centre(page, "#dpad");
        const finger = await page.touchscreen.touchStart(pad.x + pad.width * 0.9,
                                                         pad.y + pad.height * 0.1);
        await ravenMovesWithin(page, 5000);
        await finger.end();
        await tap(page, '#keys [data-code="Escape"]');
        await until(page, () => window.vga3d.ended !== null);
        assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
        assert.match(await consoleText(page), /n\n.*Total frames: +[1-9][0-9]*\nFrames\/second/s);
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("calibrate flight's stick with the stick and A, and fly it with the stick (landscape)",
       async () => {
        const { page, errors } = await open(session, "flight.html", phone(844, 390));
        await until(page, () => /joystick\?$/.test(document.getElementById("console").textContent));
        await tap(page, '#keys [data-code="KeyY"]');
        const [cx, cy, ring] = await centre(page, "#stick");
        // To a corner, held there, A tapped with another finger; then the
        // other corner.
        for (const [dx, dy, prompt] of [[-1, -1, /UPPER LEFT.*button A:$/s],
                                        [1, 1, /LOWER RIGHT.*button B:$/s]]) {
            await until(page, p => new RegExp(p, "s").test(
                document.getElementById("console").textContent), 5000, prompt.source);
            const finger = await page.touchscreen.touchStart(cx, cy);
            await finger.move(cx + dx * ring.width / 2, cy + dy * ring.height / 2);
            await pause(100);
            await tap(page, "#fire");
            await pause(100);
            await finger.end();
        }
        await until(page, () => /hit any key/.test(document.getElementById("console").textContent));
        await tap(page, '#keys [data-code="Enter"]');
        await until(page, () => window.vga3d.frames >= 10);
        await remember(page);
        await ravenStill(page, 5);
        const finger = await page.touchscreen.touchStart(cx, cy);
        await finger.move(cx + ring.width / 2, cy);
        await ravenMovesWithin(page, 5000);
        await finger.end();
        await tap(page, '#keys [data-code="Escape"]');
        await until(page, () => window.vga3d.ended !== null);
        assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
        assert.match(await consoleText(page), /Calibration Complete/);
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("turn orbit with the arrows", async () => {
        const { page, errors } = await open(session, "orbit.html", phone(390, 844));
        await until(page, () => window.vga3d.frames >= 20);
        await remember(page);
        await ravenStill(page, 5);
        const finger = await page.touchscreen.touchStart(...(await centre(
            page, '#dpad [data-code="ArrowLeft"]')).slice(0, 2));
        await ravenMovesWithin(page, 5000);
        await finger.end();
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("take the tour on with Space", async () => {
        const { page, errors } = await open(session, "tour.html", phone(844, 390));
        await until(page, () => window.vga3d.frames >= 5 && window.vga3d.shown.width === 320);
        // The caption at the top is the step's.
        const caption = () => page.evaluate(() => window.vga3d.shown.indices.slice(0, 320 * 40)
            .join());
        const first = await caption();
        await tap(page, '#keys [data-code="Space"]');
        await until(page, c => window.vga3d.shown.indices.slice(0, 320 * 40).join() !== c,
                    5000, first);
        assert.deepEqual(errors, []);
        await page.close();
    });
});
