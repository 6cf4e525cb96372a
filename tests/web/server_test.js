// The pages' file server: the files of its folder and nothing else, and
// it keeps serving whatever a request holds.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { serve } from "../../tools/serve_web.mjs";

let dir, server;
before(async () => {
    dir = mkdtempSync(join(tmpdir(), "vga3d-serve-"));
    const pages = join(dir, "pages");
    mkdirSync(join(pages, "sub"), { recursive: true });
    writeFileSync(join(pages, "index.html"), "the index");
    writeFileSync(join(pages, "sub", "index.html"), "the sub index");
    writeFileSync(join(pages, "a b%.txt"), "spaced");
    writeFileSync(join(dir, "secret.txt"), "outside");
    mkdirSync(join(dir, "elsewhere"));
    writeFileSync(join(dir, "elsewhere", "index.html"), "outside index");
    symlinkSync(join(dir, "secret.txt"), join(pages, "out.txt"));
    symlinkSync(join(dir, "elsewhere"), join(pages, "outdir"));
    symlinkSync(join(pages, "index.html"), join(pages, "in.html"));
    server = await serve(pages);
});
after(async () => {
    await server?.close();
    rmSync(dir, { recursive: true, force: true });
});

// The raw path goes out as written: no client-side URL parsing mends it.
function get(path) {
    return new Promise((done, failed) => {
        const url = new URL(server.url);
        const r = request({ host: url.hostname, port: url.port, path }, response => {
            let body = "";
            response.on("data", c => { body += c; });
            response.on("end", () => done({ status: response.statusCode, body }));
        });
        r.on("error", failed);
        r.end();
    });
}

describe("the pages' server", () => {
    const cases = [
        ["/", 200, "the index"],
        ["/index.html", 200, "the index"],
        ["/sub/", 200, "the sub index"],
        ["/a%20b%25.txt", 200, "spaced"],
        ["/in.html", 200, "the index"],          // a link that stays inside
        ["/%zz", 400],
        ["/%25zz", 404],                          // a name holding "%zz", which is not there
        ["/a%E0%A4%A.txt", 400],
        ["/out.txt", 403],                        // a link to a file outside
        ["/outdir/", 403],                        // a link to a folder outside
        ["/outdir/index.html", 403],
        ["/../secret.txt", 404],                  // dot segments stop at the root
        ["/%2e%2e/secret.txt", 404],
        ["/sub/..%2f..%2fsecret.txt", 403],       // slashes within a segment do not
        ["/missing.html", 404],
    ];
    for (const [path, status, body] of cases) {
        it(`answers ${path} with ${status}`, async () => {
            const answer = await get(path);
            assert.equal(answer.status, status);
            if (body !== undefined) {
                assert.equal(answer.body, body);
            }
        });
    }

    it("goes on serving after malformed requests", async () => {
        for (let i = 0; i < 3; i++) {
            assert.equal((await get("/%zz")).status, 400);
        }
        assert.equal((await get("/")).body, "the index");
    });
});
