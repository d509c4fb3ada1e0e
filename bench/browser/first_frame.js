// SPDX-License-Identifier: MIT
// node first_frame.js <runs> <url>...: for each page, in turns, the time from the start of
// its load to its first frame (Qt's first WebGL draw) in a fresh headless Chromium, in ms;
// prints one line per page: the url and the median of its runs.
'use strict';
const path = require('path');
const { launch, watchFrames, scaled, pause } = require(
    path.join(__dirname, '..', '..', 'tests', 'support', 'browser_page'));

async function firstFrame(url) {
    const { browser, close } = await launch(1280, 800);
    try {
        const page = await browser.newPage();
        await watchFrames(page);
        await page.goto(url, { waitUntil: 'load' });
        const until = Date.now() + scaled(120000);
        for (;;) {
            const drawn = await page.evaluate(() => window.pellmoorFirstDraw);
            if (drawn !== undefined)
                return drawn;
            if (Date.now() > until)
                throw new Error(`${url} drew nothing`);
            await pause(50);
        }
    } finally {
        await close();
    }
}

async function main() {
    const [runs, ...urls] = process.argv.slice(2);
    const times = urls.map(() => []);
    // In turns, so that a busy moment of the machine falls on both pages alike.
    for (let run = 0; run < Number(runs); ++run) {
        for (let i = 0; i < urls.length; ++i)
            times[i].push(await firstFrame(urls[i]));
    }
    urls.forEach((url, i) => {
        const sorted = times[i].sort((a, b) => a - b);
        console.log(`${url} ${sorted[Math.floor(sorted.length / 2)].toFixed(1)}`);
    });
}

main().catch((error) => {
    console.error(`FAIL: ${error.message}`);
    process.exit(1);
});
