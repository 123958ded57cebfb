// Debian's firefox-esr for browser_test.py, driven headless over WebDriver BiDi by puppeteer-core
// (Debian has no geckodriver), or headful on an X display (MIRN_FIREFOX_HEADFUL=1). One JSON request a line on standard input, one JSON answer a line
// on standard output, in order:
//
//   {"op": "window", "width": W, "height": H, "ratio": R}   the viewport in CSS pixels, its ratio
//   {"op": "before", "script": S}                            S runs in every page before its own
//   {"op": "open", "url": U}                                 loads U (until its load event)
//   {"op": "js", "script": S, "args": [...]}                 S as a function body; its value
//   {"op": "mouse", "kind": "move" | "down" | "up" | "double", "x": X, "y": Y}
//   {"op": "key", "name": N}                                 presses and releases a key ("Alt+q")
//   {"op": "screenshot"}                                     the viewport as a PNG, base64
//
// The answer is {"ok": true, "value": V} or {"ok": false, "error": "..."}. The browser ends when
// standard input does.
"use strict";

const readline = require("readline");
const puppeteer = require("puppeteer-core");

async function main() {
    const executablePath = process.env.MIRN_FIREFOX || "/usr/bin/firefox-esr";
    const prefs = JSON.parse(process.env.MIRN_FIREFOX_PREFS || "{}");
    // MIRN_FIREFOX_HEADFUL: a window filling the X display of DISPLAY, for real keys and pointer.
    const headful = process.env.MIRN_FIREFOX_HEADFUL === "1";
    const browser = await puppeteer.launch({
        browser: "firefox",
        executablePath,
        headless: !headful,
        args: headful ? ["--width=1280", "--height=720"] : [],
        defaultViewport: headful ? null : undefined,
        extraPrefsFirefox: prefs,
        protocolTimeout: 120000,
    });
    // A page of its own, brought to the front: the first one never has the focus headless, and
    // Firefox grants the pointer lock only to a focused document.
    const page = await browser.newPage();
    await page.bringToFront();
    const operations = {
        window: (request) => page.setViewport({width: request.width, height: request.height,
                                               deviceScaleFactor: request.ratio}),
        before: (request) => page.evaluateOnNewDocument(request.script),
        open: (request) => page.goto(request.url, {waitUntil: "load"}).then(() => null),
        js: (request) => page.evaluate(
            `(function () { ${request.script} }).apply(null, ${JSON.stringify(request.args || [])})`),
        mouse: (request) => {
            if (request.kind === "move") {
                return page.mouse.move(request.x, request.y);
            }
            if (request.kind === "double") {
                return page.mouse.click(request.x, request.y, {count: 2});
            }
            return request.kind === "down" ? page.mouse.down() : page.mouse.up();
        },
        key: async (request) => {
            // "Alt+q": the modifiers held around the key.
            const parts = request.name.length > 1 ? request.name.split("+") : [request.name];
            const last = parts.pop();
            for (const modifier of parts) {
                await page.keyboard.down(modifier);
            }
            await page.keyboard.press(last);
            for (const modifier of parts.reverse()) {
                await page.keyboard.up(modifier);
            }
        },
        screenshot: () => page.screenshot({encoding: "base64"}),
    };
    const lines = readline.createInterface({input: process.stdin});
    for await (const line of lines) {
        let answer;
        try {
            const request = JSON.parse(line);
            const value = await operations[request.op](request);
            answer = {ok: true, value: value === undefined ? null : value};
        } catch (error) {
            answer = {ok: false, error: String(error && error.message ? error.message : error)};
        }
        process.stdout.write(JSON.stringify(answer) + "\n");
    }
    await browser.close();
}

main().catch((error) => {
    process.stderr.write(`firefox_driver: ${error && error.stack ? error.stack : error}\n`);
    process.exit(1);
});
