// Debian's chromium, headless, on a fresh profile, and the web build served
// on 127.0.0.1 with the golden scripts beside the pages (under goldens/).
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "../../tools/serve_web.mjs";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const goldens = join(root, "tests/goldens");
export const pages = process.env.VGA3D_WEB_DIR ?? join(root, "build/web");

// `texts` maps more URL paths to the text they serve.
export async function start(texts = {}) {
    const extra = {};
    for (const file of readdirSync(goldens)) {
        if (file.endsWith(".script")) {
            extra[`/goldens/${file}`] = join(goldens, file);
        }
    }
    const server = await serve(pages, 0, extra, texts);
    const profile = mkdtempSync(join(tmpdir(), "vga3d-chromium-"));
    const args = [
        "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        `--user-data-dir=${profile}`,
    ];
    if (process.getuid?.() === 0) {
        args.push("--no-sandbox");
    }
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
        headless: true,
        args,
    });
    return {
        url: server.url,
        browser,
        async stop() {
            await browser.close();
            await server.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// A page with its console errors and uncaught exceptions collected;
// `viewport` ({ width, height, hasTouch, isMobile, ... }) is set before it loads.
export async function open(session, address, viewport = null) {
    const page = await session.browser.newPage();
    if (viewport) {
        await page.setViewport(viewport);
    }
    const errors = [];
    page.on("console", m => {
        if (m.type() === "error") {
            errors.push(m.text());
        }
    });
    page.on("pageerror", e => errors.push(e.message));
    page.on("requestfailed", r => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
    await page.goto(session.url + address);
    return { page, errors };
}

// Waits until `test` (run in the page) is true, or fails after `ms`.
export async function until(page, test, ms = 20000, arg = undefined) {
    await page.waitForFunction(test, { timeout: ms, polling: 20 }, arg);
}
