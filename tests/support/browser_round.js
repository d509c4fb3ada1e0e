// SPDX-License-Identifier: MIT
// node browser_round.js <url of the page> <folder for screenshots and the log>
// Plays the served game in headless Chromium through its real toolbar: Start, wait until the
// emojis have split to the round's maximum, Clear, and the round must be in MyScore in the
// browser's storage while the page goes on (a Start afterwards shows an emoji again). Then the
// page is reloaded and a second round must add to the first: the total survived the reload.
// Then the page must follow a smaller browser window with the toolbar along its new bottom
// edge and no scroll bars. Last, the browser refuses its storage, once to read it (as some
// private windows do) and once to write it (a full quota), and a second page of the game
// opens beside the first: each time the page must say so at its top, and the total kept must
// stay as it was. Leaves a screenshot of the settings dialog too, whose labels need
// the fonts the build brings.
'use strict';
const fs = require('fs');
const path = require('path');
const { launch, watchFrames, decodePng, yellow, scaled, pause } = require('./browser_page');

const [url, out] = process.argv.slice(2);
let width = 1280, height = 800;
// The toolbar lies along the bottom edge, 24-pixel icons from the left after its handle:
// Start, Clear, Set.
const fromBottom = 20;
let toolbarY = height - fromBottom;
const startX = 28, clearX = 61, setX = 94;
const roundCount = 21;

const log = fs.createWriteStream(path.join(out, 'browser.log'));
const fail = (message) => {
    throw new Error(message);
};

async function screen(page, name) {
    const png = await page.screenshot({ type: 'png' });
    if (name)
        fs.writeFileSync(path.join(out, name), png);
    const picture = decodePng(png);
    let points = 0, notice = 0;
    for (let y = 0; y < picture.height - 60; y += 4) {
        for (let x = 0; x < picture.width; x += 4)
            points += yellow(picture.pixel(x, y)) ? 1 : 0;
    }
    // The border is two pixels wide: every pixel counts.
    for (let y = 0; y < 200; ++y) {
        for (let x = 0; x < picture.width; ++x)
            notice += noticeBorder(picture.pixel(x, y)) ? 1 : 0;
    }
    return { toolbar: yellow(picture.pixel(startX, toolbarY)), points, notice };
}

// The notice's border over the top of the game.
function noticeBorder([red, green, blue]) {
    return red > 235 && green < 50 && blue > 90 && blue < 150;
}

async function waitFor(what, test, ms) {
    const until = Date.now() + scaled(ms);
    while (Date.now() < until) {
        const result = await test();
        if (result)
            return result;
        await pause(500);
    }
    fail(`${what} within ${scaled(ms) / 1000} s`);
}

// MyScore as the browser keeps it: IDBFS holds each file of the mounted folder under its path.
function storedTotal(page) {
    return page.evaluate(() => new Promise((resolve) => {
        const folder = '/home/web_user/pellmoor';
        const request = indexedDB.open(folder);
        request.onerror = () => resolve(null);
        request.onsuccess = () => {
            const db = request.result;
            if (!db.objectStoreNames.contains('FILE_DATA'))
                return resolve(null);
            const get = db.transaction('FILE_DATA').objectStore('FILE_DATA')
                .get(`${folder}/MyScore`);
            get.onerror = () => resolve(null);
            get.onsuccess = () => {
                const entry = get.result;
                if (!entry || !entry.contents)
                    return resolve(null);
                const text = new TextDecoder().decode(entry.contents);
                const match = /^YOU_LOVE=(-?\d+)\s*$/m.exec(text);
                resolve(match ? Number(match[1]) : null);
            };
        };
    }));
}

async function open(page) {
    await page.goto(url, { waitUntil: 'load' });
    await waitFor('no toolbar showed', async () => (await screen(page)).toolbar, 120000);
    await pause(1000);
}

async function playRound(page, name) {
    const before = (await storedTotal(page)) || 0;
    await page.mouse.click(startX, toolbarY);
    // The pointer waits in a corner, away from the emojis (they flee from it anyway).
    await page.mouse.move(width - 10, 10);
    // About 350 points an emoji: 17 on screen means the splitting is nearly done.
    const { points } = await waitFor('the emojis did not split', async () => {
        const seen = await screen(page);
        return seen.points >= 6000 ? seen : null;
    }, 240000);
    await screen(page, `${name}.png`);
    console.log(`${name}: about ${Math.round(points / 350)} emojis on screen`);
    await pause(scaled(10000));
    await page.mouse.click(clearX, toolbarY);
    const frames = await page.evaluate(() => window.pellmoorAnimationFrames);
    const after = await waitFor(`the round was not saved (${before} before)`, async () => {
        const total = await storedTotal(page);
        return total === before + roundCount ? total : null;
    }, 20000);
    await screen(page, `${name}-end.png`);
    // The page goes on during and after the round end: frames, then a Start that shows.
    await pause(scaled(3000));
    const framesAfter = await page.evaluate(() => window.pellmoorAnimationFrames);
    if (framesAfter <= frames)
        fail('the page stood still after the round end');
    await pause(scaled(5000));
    await page.mouse.click(startX, toolbarY);
    await page.mouse.move(width - 10, 10);
    await waitFor('a Start after the round end showed no emoji',
        async () => (await screen(page)).points > 100, 10000);
    await page.mouse.click(clearX, toolbarY);
    console.log(`${name}: the total went from ${before} to ${after}`);
    return after;
}

// A page of its own on which the browser refuses IndexedDB as `refuse` (run in the page
// before its scripts) sets up, after a round if `playing`: the notice must show, and the
// total kept must stay `kept`.
async function refusedStorage(browser, name, refuse, playing, kept) {
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    page.on('console', (message) => log.write(`${name} ${message.type()}: ${message.text()}\n`));
    await watchFrames(page);
    await page.evaluateOnNewDocument(refuse);
    await open(page);
    if (playing) {
        await page.mouse.click(startX, toolbarY);
        await page.mouse.move(width - 10, 10);
        await waitFor(`${name}: the emojis did not split`,
            async () => (await screen(page)).points >= 6000, 240000);
        await page.mouse.click(clearX, toolbarY);
    }
    await waitFor(`${name}: no notice showed`, async () => (await screen(page)).notice > 100,
        20000);
    await screen(page, `${name}.png`);
    await page.close();
    const check = await browser.newPage();
    await check.goto(new URL('qtlogo.svg', url).href);
    const total = await storedTotal(check);
    await check.close();
    if (total !== kept)
        fail(`${name}: the total kept went from ${kept} to ${total}`);
    console.log(`${name}: the page said so, and the total kept stayed ${kept}`);
}

async function main() {
    const { browser, close } = await launch(width, height);
    try {
        const page = await browser.newPage();
        page.on('console', (message) => log.write(`${message.type()}: ${message.text()}\n`));
        page.on('pageerror', (error) => log.write(`page error: ${error.message}\n`));
        await watchFrames(page);
        await open(page);
        await screen(page, 'start.png');
        const first = await playRound(page, 'round-1');
        await page.reload({ waitUntil: 'load' });
        await waitFor('no toolbar showed after the reload',
            async () => (await screen(page)).toolbar, 120000);
        await pause(1000);
        const second = await playRound(page, 'round-2');
        if (second !== first + roundCount)
            fail(`after the reload a round made ${first} into ${second}`);
        console.log(`the total survived the reload: ${first}, then ${second}`);
        await page.mouse.click(setX, toolbarY);
        await pause(scaled(2000));
        await screen(page, 'settings.png');
        await page.keyboard.press('Escape');
        width = 1000;
        height = 640;
        toolbarY = height - fromBottom;
        await page.setViewport({ width, height });
        await waitFor('the toolbar did not follow the page to its new size',
            async () => (await screen(page, 'resized.png')).toolbar, 20000);
        const scrolls = await page.evaluate(() => document.documentElement.scrollWidth >
            innerWidth || document.documentElement.scrollHeight > innerHeight);
        if (scrolls)
            fail('the page scrolls');
        console.log(`the page follows the window: toolbar at the bottom of ${width} x ${height}`);
        // Only the first page of the game keeps the total: a second one must say that its
        // rounds are not kept, and keep none. Then the first one goes.
        await refusedStorage(browser, 'second-page', () => {}, true, second);
        await page.close();
        await refusedStorage(browser, 'read-refused', () => {
            IDBFactory.prototype.open = () => {
                throw new DOMException('The user denied permission.', 'SecurityError');
            };
        }, false, second);
        await refusedStorage(browser, 'write-refused', () => {
            IDBObjectStore.prototype.put = () => {
                throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
            };
        }, true, second);
    } finally {
        await close();
        log.end();
    }
}

main().catch((error) => {
    console.error(`FAIL: ${error.message}`);
    process.exit(1);
});
