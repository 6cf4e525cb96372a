// A static file server for the web build, on 127.0.0.1 only: the pages need
// nothing but their files with the right types (no cross-origin isolation).
//   node tools/serve_web.mjs [DIR] [PORT]   (default build/web, a free port)
// The tests import serve() and stop the server themselves.
import { createServer } from "node:http";
import { readFile, realpath, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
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

const inside = (file, dir) => file === dir || file.startsWith(dir + sep);

// Serves `root`; `extra` maps a URL path to another file (the tests serve
// the golden scripts beside the pages) and `texts` to a text of its own,
// of the type its name says (plain text by default).
// Resolves to { url, close }.
export function serve(root, port = 0, extra = {}, texts = {}) {
    const base = resolve(root);
    const server = createServer(async (request, response) => {
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        } catch {
            response.writeHead(400, { "Content-Type": "text/plain" }).end("bad request\n");
            return;
        }
        if (Object.hasOwn(texts, path)) {
            response.writeHead(200, { "Content-Type": types[extname(path)] ?? types[".txt"] });
            response.end(texts[path]);
            return;
        }
        const named = Object.hasOwn(extra, path);
        let file = named ? extra[path] : join(base, path === "/" ? "index.html" : path);
        if (!named && !inside(file, base)) {
            response.writeHead(403, { "Content-Type": "text/plain" }).end("forbidden\n");
            return;
        }
        try {
            if ((await stat(file)).isDirectory()) {
                file = join(file, "index.html");
            }
            // Only what really lies inside the root, wherever its name or
            // a symbolic link on the way points.
            const real = await realpath(file);
            if (!named && !inside(real, await realpath(base))) {
                response.writeHead(403, { "Content-Type": "text/plain" }).end("forbidden\n");
                return;
            }
            const body = await readFile(real);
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
