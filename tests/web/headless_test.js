// ?headless in a page: the program runs in a worker while the page stays
// responsive and counts its frames, and the README's addresses work as
// written, their scripts beside the pages.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { open, root, start, until } from "./browser.js";

let session;
before(async () => { session = await start(); });
after(async () => { await session?.stop(); });

const statusText = page => page.evaluate(() => document.getElementById("status").textContent);
const progress = /runs headless, in the background: ([0-9]+) frames shown\.$/;

// Counts the page's own timer ticks from now on: a page whose thread the
// program held would count none.
async function countTicks(page) {
    await page.evaluate(() => {
        window.ticks = 0;
        setInterval(() => { window.ticks++; }, 20);
    });
}

describe("a headless run in a page", () => {
    it("leaves the page free, counts frames and shows the end", async () => {
        const { page, errors } = await open(
            session, "orbit.html?headless&speed=max&frames=150000&screenshot=45:orbit.png");
        await countTicks(page);
        await until(page, re => new RegExp(re).test(document.getElementById("status").textContent),
                    20000, progress.source);
        const first = Number(progress.exec(await statusText(page))[1]);
        await until(page, (re, first) => {
            const m = new RegExp(re).exec(document.getElementById("status").textContent);
            return window.vga3d.ended !== null || (m && Number(m[1]) > first);
        }, 20000, progress.source, first);
        await until(page, () => window.vga3d.ended !== null, 60000);
        assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
        assert.ok(await page.evaluate(() => window.ticks) >= 5, "the page was held up");
        assert.equal(await statusText(page), "orbit has ended.");
        assert.match(await page.evaluate(() => document.getElementById("console").textContent),
                     /^\nTotal frames: +150001\nFrames\/second: +[0-9.]+\n$/);
        assert.deepEqual(await page.evaluate(() => {
            const shot = window.vga3d.screenshots.get("orbit.png");
            return [shot.width, shot.height];
        }), [320, 200]);
        assert.deepEqual(errors, []);
        await page.close();
    });

    // A run over before the first count is told still ends with its own.
    it("ends with the count of every frame shown, however short", async () => {
        const { page, errors } = await open(session, "orbit.html?headless&frames=300");
        await until(page, () => window.vga3d.ended !== null, 20000);
        assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
        assert.match(await page.evaluate(() => document.getElementById("console").textContent),
                     /^\nTotal frames: +301\n/);
        assert.equal(await page.evaluate(() => window.vga3d.frames), 301);
        assert.deepEqual(errors, []);
        await page.close();
    });

    it("is ended by Stop", async () => {
        const { page, errors } = await open(session, "orbit.html?headless");
        await until(page, re => new RegExp(re).test(document.getElementById("status").textContent),
                    20000, progress.source);
        await page.click("#stop");
        await until(page, () => window.vga3d.error !== null);
        assert.equal(await statusText(page), "orbit was stopped.");
        assert.equal(await page.evaluate(() => window.vga3d.ended), null);
        assert.deepEqual(errors, []);
        await page.close();
    });
});

describe("the README's addresses", () => {
    const readme = readFileSync(join(root, "README.md"), "utf8");
    const addresses = [...readme.matchAll(/^ {4}((flight|orbit|tour)\.html\?\S+)$/gm)]
        .map(m => m[1]);

    it("are the three examples", () => {
        assert.deepEqual(addresses.map(a => a.split(".")[0]), ["flight", "orbit", "tour"]);
    });

    it(`${addresses[0]} runs flight to its end with the screenshot`, async () => {
        const { page, errors } = await open(session, addresses[0]);
        await until(page, () => window.vga3d.ended !== null || window.vga3d.error !== null, 60000);
        assert.equal(await page.evaluate(() => window.vga3d.ended), 0);
        assert.ok(await page.evaluate(() => window.vga3d.screenshots.has("flight.png")));
        assert.deepEqual(errors, []);
        await page.close();
    });

    it(`${addresses[1]} shows square pixels at twice the size`, async () => {
        const { page, errors } = await open(session, addresses[1]);
        await until(page, () => window.vga3d.frames >= 10);
        const box = await (await page.$("#screen")).boundingBox();
        assert.deepEqual([box.width, box.height], [640, 400]);
        assert.deepEqual(errors, []);
        await page.close();
    });

    it(`${addresses[2]} finds its script and runs headless`, async () => {
        const { page, errors } = await open(session, addresses[2]);
        await until(page, re => new RegExp(re).test(document.getElementById("status").textContent),
                    20000, progress.source);
        await page.click("#stop");
        assert.deepEqual(errors, []);
        await page.close();
    });
});
