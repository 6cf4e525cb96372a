// The web build's frame time beside the native build's, in the same run,
// and what the pages cost at the period speed. Not a test: it prints figures.
//   node frame_bench.js [SECONDS]   (after scripts/build-web and a native build;
//                                   SECONDS of each period run, default 20)
// Each program runs headless at full speed for a fixed count of frames and
// reports its own frame rate (the emulated BIOS clock, host time); the page
// runs it once headless (the wasm alone) and once in its canvas (with the
// drawing and the browser's turns). At the period speed each program runs
// in its page at three window sizes; the CPU use is read from /proc for the
// browser's renderer and GPU processes (software compositing, as without a
// GPU driver) over the run, and the frame rate is the program's own
// statistics after Esc (the tour prints none: there, the frames the page
// counted over the wall time). Beside them, in the same run, the baseline:
// what the browser spends on a bare canvas of the same size and place
// redrawn at every display refresh.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { open, root, start, until } from "./browser.js";
import { measureCpu } from "./processes.js";

const seconds = Number(process.argv[2] ?? 20);
const native = join(root, "build/default/demos");
const programs = [
    { name: "orbit", binary: join(native, "orbit"), nativeFrames: 500000, webFrames: 100000 },
    { name: "flight", binary: join(native, "flight"), nativeFrames: 500000, webFrames: 100000 },
];
const sizes = [[800, 600], [1280, 800], [1920, 1080]];

function framesPerSecond(text) {
    const match = /Frames\/second: +([0-9.]+)/.exec(text);
    if (!match) {
        throw new Error(`no frame rate in: ${text}`);
    }
    return Number(match[1]);
}

function nativeRate(program) {
    const out = execFileSync(program.binary, ["--headless", "--speed", "max", "--dir",
                                              join(root, "data"), "--frames",
                                              String(program.nativeFrames)],
                             { input: "n\n", encoding: "utf8" });
    return framesPerSecond(out);
}

const consoleText = page => page.evaluate(() => document.getElementById("console").textContent);

async function webRate(session, program, mode) {
    // In the canvas the joystick question waits for a key: the script types it.
    const address = `${program.name}.html?speed=max&frames=${program.webFrames}` +
                    (mode === "headless" ? "&headless" : "&script=goldens/bench_answer.txt");
    const { page } = await open(session, address);
    await until(page, () => window.vga3d.ended !== null || window.vga3d.error !== null, 120000);
    const text = await consoleText(page);
    await page.close();
    return framesPerSecond(text);
}

// What the browser itself spends on a picture of the page's size and place
// changed at every display refresh: a canvas of 320x200, drawn whole in
// requestAnimationFrame and scaled by the browser as the pages' is, with no
// program behind it. The pages cannot cost less than this.
const baselinePage = `<!DOCTYPE html>
<html><body style="margin: 0; background: #000">
<canvas width="320" height="200" style="display: block; margin: auto; image-rendering: pixelated"></canvas>
<script>
const canvas = document.querySelector("canvas");
let s = Math.min(innerWidth / 320, (innerHeight - 60) / 240);
s = s >= 2 ? Math.floor(s) : s;
canvas.style.width = Math.floor(320 * s) + "px";
canvas.style.height = Math.floor(240 * s) + "px";
const context = canvas.getContext("2d", { alpha: false });
const image = context.createImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
window.vga3d = { frames: 0 };
function draw() {
    const n = ++window.vga3d.frames;
    for (let i = 0; i < pixels.length; i++) {
        pixels[i] = 0xff000000 | ((i + n) & 255) * 0x010101;
    }
    context.putImageData(image, 0, 0);
    requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script></body></html>`;

async function baselineRun(session, [width, height]) {
    const { page } = await open(session, "baseline.html", { width, height });
    await until(page, () => window.vga3d.frames >= 60, 20000);
    const cpu = measureCpu(session.browser.process().pid);
    await new Promise(done => setTimeout(done, seconds * 1000));
    const use = cpu.stop();
    await page.close();
    return use;
}

async function periodRun(session, name, [width, height]) {
    const { page } = await open(session, `${name}.html`, { width, height });
    if (name === "flight") {
        await until(page, () => /joystick/i.test(document.getElementById("console").textContent));
        await page.keyboard.press("KeyN");
    }
    await until(page, () => window.vga3d.frames >= 70, 20000);
    const startFrames = await page.evaluate(() => window.vga3d.frames);
    const cpu = measureCpu(session.browser.process().pid);
    const startWall = performance.now();
    await new Promise(done => setTimeout(done, seconds * 1000));
    const use = cpu.stop();
    const wall = (performance.now() - startWall) / 1000;
    const counted = (await page.evaluate(() => window.vga3d.frames) - startFrames) / wall;
    let fps = counted;
    if (name !== "tour") {
        await page.keyboard.down("Escape");
        await new Promise(done => setTimeout(done, 150));
        await page.keyboard.up("Escape");
        await until(page, () => window.vga3d.ended !== null, 20000);
        fps = framesPerSecond(await consoleText(page));
    }
    await page.close();
    return { fps, counted, ...use };
}

const session = await start({ "/goldens/bench_answer.txt": "0 type n\n",
                               "/baseline.html": baselinePage });
try {
    console.log("frame time at full speed, microseconds (lower is faster)");
    console.log("program  native  web-headless  web-canvas  web/native");
    for (const program of programs) {
        const n = 1e6 / nativeRate(program);
        const h = 1e6 / await webRate(session, program, "headless");
        const c = 1e6 / await webRate(session, program, "canvas");
        console.log(`${program.name.padEnd(8)} ${n.toFixed(1).padStart(6)}  ` +
                    `${h.toFixed(1).padStart(12)}  ${c.toFixed(1).padStart(10)}  ` +
                    `${(h / n).toFixed(2).padStart(10)}`);
    }
    console.log(`\nat the period speed in the page, ${seconds} s each; CPU as % of one core`);
    console.log("size       program  frames/s  counted  renderer   GPU  together  browser");
    const percent = x => `${(x * 100).toFixed(1)}`;
    const row = (size, name, fps, counted, r) =>
        console.log(`${size.join("x").padEnd(10)} ${name.padEnd(8)} ${fps.padStart(8)}  ` +
                    `${counted.padStart(7)}  ${percent(r.renderer).padStart(8)}  ` +
                    `${percent(r.gpu).padStart(4)}  ${percent(r.renderer + r.gpu).padStart(8)}  ` +
                    `${percent(r.browser).padStart(7)}`);
    for (const size of sizes) {
        for (const name of ["orbit", "flight", "tour"]) {
            const r = await periodRun(session, name, size);
            row(size, name, r.fps.toFixed(1), r.counted.toFixed(1), r);
        }
        row(size, "baseline", "-", "-", await baselineRun(session, size));
    }
    console.log("(baseline: a bare 320x200 canvas redrawn at every display refresh, " +
                "scaled as the pages' is)");
} finally {
    await session.stop();
}
