// The web build's frame time beside the native build's, in the same run,
// and the page's CPU use at the period speed. Not a test: it prints figures.
//   node frame_bench.js          (after scripts/build-web and a native build)
// Each program runs headless at full speed for a fixed count of frames and
// reports its own frame rate (the emulated BIOS clock, host time); the page
// runs it once headless (the wasm alone) and once in its canvas (with the
// drawing and the browser's turns). The CPU use is the page's main thread
// busy time over wall time, at the period speed, with the program running.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { open, root, start, until } from "./browser.js";

const native = join(root, "build/default/demos");
const programs = [
    { name: "orbit", binary: join(native, "orbit"), nativeFrames: 500000, webFrames: 100000 },
    { name: "flight", binary: join(native, "flight"), nativeFrames: 500000, webFrames: 100000 },
];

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

async function webRate(session, program, mode) {
    // In the canvas the joystick question waits for a key: the script types it.
    const address = `${program.name}.html?speed=max&frames=${program.webFrames}` +
                    (mode === "headless" ? "&headless" : "&script=goldens/bench_answer.txt");
    const { page } = await open(session, address);
    await until(page, () => window.vga3d.ended !== null || window.vga3d.error !== null, 120000);
    const text = await page.evaluate(() => document.getElementById("console").textContent);
    await page.close();
    return framesPerSecond(text);
}

async function cpuUse(session, program) {
    const { page } = await open(session, `${program.name}.html`);
    if (program.name === "flight") {
        await until(page, () => /joystick/i.test(document.getElementById("console").textContent));
        await page.keyboard.press("KeyN");
    }
    await until(page, () => window.vga3d.frames >= 70, 20000);
    const busy = async () => (await page.metrics()).TaskDuration;
    const startBusy = await busy();
    const startFrames = await page.evaluate(() => window.vga3d.frames);
    const startWall = performance.now();
    await new Promise(done => setTimeout(done, 5000));
    const seconds = (performance.now() - startWall) / 1000;
    const cpu = (await busy() - startBusy) / seconds;
    const frames = await page.evaluate(() => window.vga3d.frames) - startFrames;
    await page.close();
    return { cpu, fps: frames / seconds };
}

const session = await start({ "/goldens/bench_answer.txt": "0 type n\n" });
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
    console.log("\nat the period speed, in the page's canvas (5 s)");
    console.log("program  frames/s  CPU of one core");
    for (const program of programs) {
        const { cpu, fps } = await cpuUse(session, program);
        console.log(`${program.name.padEnd(8)} ${fps.toFixed(1).padStart(8)}  ` +
                    `${(cpu * 100).toFixed(0).padStart(6)} %`);
    }
} finally {
    await session.stop();
}
