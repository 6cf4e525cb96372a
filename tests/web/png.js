// Reads the indexed PNG files of tests/goldens (8-bit palette colour) into
// their indices and palette, for comparing with the pages' pictures.
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

export function readIndexedPng(file) {
    const data = readFileSync(file);
    let at = 8;
    let width = 0, height = 0, palette = null;
    const idat = [];
    while (at < data.length) {
        const length = data.readUInt32BE(at);
        const type = data.toString("latin1", at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0) {
                throw new Error(`${file}: not an 8-bit indexed PNG without interlacing`);
            }
        } else if (type === "PLTE") {
            palette = new Uint8Array(body);
        } else if (type === "IDAT") {
            idat.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(idat));
    const indices = new Uint8Array(width * height);
    const stride = width + 1;
    for (let y = 0; y < height; y++) {
        const filter = raw[y * stride];
        for (let x = 0; x < width; x++) {
            // One byte a pixel: the left neighbour is the byte before.
            const value = raw[y * stride + 1 + x];
            const left = x > 0 ? indices[y * width + x - 1] : 0;
            const up = y > 0 ? indices[(y - 1) * width + x] : 0;
            const corner = x > 0 && y > 0 ? indices[(y - 1) * width + x - 1] : 0;
            let predicted = 0;
            if (filter === 1) {
                predicted = left;
            } else if (filter === 2) {
                predicted = up;
            } else if (filter === 3) {
                predicted = (left + up) >> 1;
            } else if (filter === 4) {
                const p = left + up - corner;
                const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
                predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
            }
            indices[y * width + x] = (value + predicted) & 255;
        }
    }
    return { width, height, indices, palette };
}
