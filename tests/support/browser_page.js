// SPDX-License-Identifier: MIT
// What scripts/browser and the browser benchmark share: headless Chromium started the same way
// every time, a page that records when it first drew, and screenshots read as pixels.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const timeScale = Number(process.env.PELLMOOR_TIME_SCALE || 1) || 1;
const scaled = (ms) => ms * timeScale;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Chromium from PELLMOOR_CHROMIUM (a path; scripts/browser finds it on PATH), with a new empty profile that goes with it; no
// sandbox only where Chromium refuses one, as root.
async function launch(width, height) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pellmoor-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`, `--window-size=${width},${height}`];
    if (process.getuid() === 0)
        args.push('--no-sandbox');
    const browser = await puppeteer.launch({
        executablePath: process.env.PELLMOOR_CHROMIUM || '/usr/bin/chromium',
        ignoreDefaultArgs: true, args, pipe: true, defaultViewport: { width, height },
        protocolTimeout: scaled(180000),
    });
    const close = async () => {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    };
    return { browser, close };
}

// Before the page's own scripts: the time of the first WebGL draw, which is the first frame
// Qt puts on the canvas, and a count of the browser's animation frames, which stops when the
// page's only thread is stuck.
function watchFrames(page) {
    return page.evaluateOnNewDocument(() => {
        window.pellmoorFirstDraw = undefined;
        window.pellmoorAnimationFrames = 0;
        const count = () => {
            ++window.pellmoorAnimationFrames;
            requestAnimationFrame(count);
        };
        requestAnimationFrame(count);
        for (const context of [WebGLRenderingContext, window.WebGL2RenderingContext]) {
            if (!context)
                continue;
            for (const name of ['drawArrays', 'drawElements']) {
                const draw = context.prototype[name];
                context.prototype[name] = function (...args) {
                    if (window.pellmoorFirstDraw === undefined)
                        window.pellmoorFirstDraw = performance.now();
                    return draw.apply(this, args);
                };
            }
        }
    });
}

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Chromium's screenshots: 8-bit RGB or RGBA, not interlaced.
function decodePng(buffer) {
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at < buffer.length;) {
        const length = buffer.readUInt32BE(at);
        const type = buffer.toString('ascii', at + 4, at + 8);
        const chunk = buffer.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = chunk.readUInt32BE(0);
            height = chunk.readUInt32BE(4);
            channels = { 2: 3, 6: 4 }[chunk[9]];
            if (chunk[8] !== 8 || !channels || chunk[12] !== 0)
                throw new Error('unexpected PNG layout');
        } else if (type === 'IDAT') {
            data.push(chunk);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = y * (stride + 1) + 1;
        const row = y * stride;
        for (let x = 0; x < stride; ++x) {
            const a = x >= channels ? pixels[row + x - channels] : 0;
            const b = y > 0 ? pixels[row - stride + x] : 0;
            const c = x >= channels && y > 0 ? pixels[row - stride + x - channels] : 0;
            const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
            pixels[row + x] = (raw[line + x] + predictor) & 255;
        }
    }
    return {
        width, height,
        pixel: (x, y) => {
            const at = (y * width + x) * channels;
            return [pixels[at], pixels[at + 1], pixels[at + 2]];
        },
    };
}

// The emoji's yellow, as the Windows checks read it.
function yellow([red, green, blue]) {
    return red > 190 && green > 140 && blue < 90;
}

module.exports = { launch, watchFrames, decodePng, yellow, scaled, pause };
