// A static file server for the web build, on 127.0.0.1 only: the pages need
// nothing but their files with the right types (no cross-origin isolation).
//   node tools/serve_web.mjs [DIR] [PORT]   (default build/web, a free port)
// The tests import serve() and stop the server themselves.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
    ".script": "text/plain; charset=utf-8",
};

// Serves `root`; `extra` maps a URL path to another file (the tests serve
// the golden scripts beside the pages) and `texts` to a text of its own.
// Resolves to { url, close }.
export function serve(root, port = 0, extra = {}, texts = {}) {
    const base = resolve(root);
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        if (path in texts) {
            response.writeHead(200, { "Content-Type": "text/plain; charset=utf-8" });
            response.end(texts[path]);
            return;
        }
        let file = extra[path] ?? normalize(join(base, path === "/" ? "index.html" : path));
        if (!extra[path] && file !== base && !file.startsWith(base + sep)) {
            response.writeHead(403).end();
            return;
        }
        try {
            if ((await stat(file)).isDirectory()) {
                file = join(file, "index.html");
            }
            const body = await readFile(file);
            response.writeHead(200, {
                "Content-Type": types[extname(file)] ?? "application/octet-stream",
                "Cache-Control": "no-cache",
            });
            response.end(body);
        } catch {
            response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        }
    });
    return new Promise((done, failed) => {
        server.once("error", failed);
        server.listen(port, "127.0.0.1", () => {
            done({
                url: `http://127.0.0.1:${server.address().port}/`,
                close: () => new Promise(closed => server.close(closed)),
            });
        });
    });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const root = process.argv[2] ?? "build/web";
    const port = Number(process.argv[3] ?? 0);
    const { url } = await serve(root, port);
    console.log(`Serving ${root} at ${url} (Ctrl+C stops)`);
}
