// The CPU time of the browser's own processes, from /proc: the renderers
// (the pages' main threads, their raster and compositor work) and the GPU
// process (the compositing, in software without a GPU driver).
import { readdirSync, readFileSync } from "node:fs";

const ticksPerSecond = 100;  // USER_HZ, the unit of /proc/PID/stat on Linux

function readOr(file, fallback) {
    try {
        return readFileSync(file, "utf8");
    } catch {
        return fallback;
    }
}

// Every process below `root`, as { pid, type, ticks }: its --type (the
// browser itself has none) and its user and system time so far.
export function processTree(root) {
    const parents = new Map();
    const stats = new Map();
    for (const name of readdirSync("/proc")) {
        if (!/^[0-9]+$/.test(name)) {
            continue;
        }
        const stat = readOr(`/proc/${name}/stat`, "");
        // The command name may hold spaces and parentheses: fields follow the last ')'.
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        if (fields.length < 13) {
            continue;
        }
        parents.set(Number(name), Number(fields[1]));
        stats.set(Number(name), Number(fields[11]) + Number(fields[12]));
    }
    const inTree = pid => {
        for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
            if (p === root) {
                return true;
            }
        }
        return false;
    };
    const out = [];
    for (const [pid, ticks] of stats) {
        if (!inTree(pid)) {
            continue;
        }
        // Chromium rewrites its children's command lines, joining the words with spaces.
        const args = readOr(`/proc/${pid}/cmdline`, "").split(/[\0 ]/);
        const type = args.find(a => a.startsWith("--type="))?.slice(7) ?? "browser";
        out.push({ pid, type, ticks });
    }
    return out;
}

// Starts a measurement of the processes below `root`; its stop() gives the
// share of one core that each kind used meanwhile ({ renderer, gpu, browser },
// 0.25 for a quarter), counting only processes alive at both ends.
export function measureCpu(root) {
    const before = new Map(processTree(root).map(p => [p.pid, p]));
    const start = process.hrtime.bigint();
    return {
        stop() {
            const seconds = Number(process.hrtime.bigint() - start) / 1e9;
            const use = { renderer: 0, gpu: 0, browser: 0 };
            for (const p of processTree(root)) {
                const was = before.get(p.pid);
                if (!was) {
                    continue;
                }
                const share = (p.ticks - was.ticks) / ticksPerSecond / seconds;
                if (p.type === "renderer") {
                    use.renderer += share;
                } else if (p.type === "gpu-process") {
                    use.gpu += share;
                } else if (p.type === "browser") {
                    use.browser += share;
                }
            }
            return use;
        },
    };
}
