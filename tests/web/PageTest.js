// The browser build in headless Chromium, as a player on a phone meets it: the page loads, a tap
// starts the level, a held and dragged finger drives and steers the car (seen in the state the
// page publishes), the picture shows the track and the red car, and the progress the game stores
// is there again after a reload. Starts its own server and browser and stops both by their ids.
//   node tests/web/PageTest.js SITE_DIR NODE_MODULES_DIR
"use strict";
const path = require("path");
const fs = require("fs");
const os = require("os");
const { spawn } = require("child_process");

const site = path.resolve(process.argv[2] || "build-web/site");
const modules = path.resolve(process.argv[3] || "build-web/npm/node_modules");
const puppeteer = require(path.join(modules, "puppeteer-core"));
const serveScript = path.join(__dirname, "..", "..", "tools", "web", "serve.js");

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until `predicate(state)` holds for the page's published state; the last state either way.
async function waitState(page, predicate, seconds, what) {
  const end = Date.now() + seconds * 1000;
  let state = null;
  while (Date.now() < end) {
    state = await page.evaluate(() => window.lastspotState || null);
    const error = await page.evaluate(() => window.lastspotError || null);
    if (error) throw new Error(`the page says: ${error}`);
    if (state && predicate(state)) return state;
    await sleep(200);
  }
  throw new Error(`timed out after ${seconds} s waiting for ${what}; last state ${JSON.stringify(state)}`);
}

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [serveScript, site, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`the server exited (${code})`)));
    server.stdout.on("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m) resolve({ server, url: m[0] });
    });
  });
}

// A finger on the touch screen, through the browser's own touch input.
async function touch(cdp, type, id, x, y) {
  await cdp.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: type === "touchEnd" ? [] : [{ x, y, id, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

// Share of the screenshot's pixels in each class, decoded by the page itself.
async function pictureStats(page) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let red = 0, grey = 0, colours = new Set();
    for (let i = 0; i < px.length; i += 4) {
      const [r, gr, b] = [px[i], px[i + 1], px[i + 2]];
      if (r > 170 && gr < 70 && b < 70) red++;
      if (Math.abs(r - gr) < 12 && Math.abs(gr - b) < 16 && r > 50 && r < 140) grey++;
      colours.add((r >> 3) << 10 | (gr >> 3) << 5 | (b >> 3));
    }
    const n = px.length / 4;
    return { width: c.width, height: c.height, red: red / n, grey: grey / n, colours: colours.size };
  }, png);
}

async function main() {
  const { server, url } = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lastspot-chromium-"));
  let browser = null;
  try {
    browser = await puppeteer.launch({
      executablePath: process.env.LASTSPOT_CHROMIUM || "/usr/bin/chromium",
      headless: true,
      userDataDir: profile,
      args: ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
    });
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    const cdp = await page.createCDPSession();

    // Load: the state comes once the level is up, the car on the start line and still.
    await page.goto(url);
    let state = await waitState(page, (s) => s.carSeen && s.frame > 20, 60, "the level with the car");
    check(state.width === 360 && state.height === 640, "the canvas fills the portrait window", `${state.width}x${state.height}`);
    check(state.level === 0, "a fresh browser starts at the first level", `level ${state.level}`);
    const scroll = await page.evaluate(() => [document.scrollingElement.scrollHeight, innerHeight, getComputedStyle(document.body).touchAction]);
    check(scroll[0] <= scroll[1] && scroll[2] === "none", "the page neither scrolls nor takes touch gestures", JSON.stringify(scroll));
    // Headless Chromium may let sound start without a gesture; held back as a phone's browser
    // holds it, it must start with the first touch.
    const audioBefore = await page.evaluate(async () => {
      for (const c of window.lastspotAudio) await c.suspend();
      return window.lastspotAudioStates();
    });
    check(audioBefore.length > 0 && audioBefore.every((s) => s === "suspended"), "the game's sound is held", JSON.stringify(audioBefore));
    const start = state.car;

    // A tap: the first touch, which also lets the sound play.
    await touch(cdp, "touchStart", 1, 180, 420);
    await sleep(120);
    await touch(cdp, "touchEnd", 1);
    await sleep(500);
    const audioAfter = await page.evaluate(() => window.lastspotAudioStates());
    check(audioAfter.some((s) => s === "running"), "the first touch unlocks the sound", JSON.stringify(audioAfter));

    // Hold and drag sideways with another finger: the car drives off and turns.
    await touch(cdp, "touchStart", 7, 180, 500);
    for (let i = 1; i <= 12; i++) {
      await sleep(100);
      await touch(cdp, "touchMove", 7, 180 + i * 6, 500);
    }
    state = await waitState(page, (s) => Math.hypot(s.car[0] - start[0], s.car[2] - start[2]) > 3, 20, "the car to move");
    const moved = Math.hypot(state.car[0] - start[0], state.car[2] - start[2]);
    check(moved > 3, "holding a finger down drives the car", `${moved.toFixed(2)} m from ${start} to ${state.car}`);
    await sleep(800);
    const steered = await page.evaluate(() => window.lastspotState.car);
    check(Math.abs(steered[0] - start[0]) > 0.2, "dragging sideways steers it off its line",
          `x from ${start[0]} to ${steered[0]}`);

    // The picture: the grey track fills much of it, the red car is on it, and it is no flat fill.
    const picture = await pictureStats(page);
    await touch(cdp, "touchEnd", 7);
    check(picture.grey > 0.2, "the screenshot shows the track", `${(picture.grey * 100).toFixed(1)}% grey`);
    check(picture.red > 0.005, "the screenshot shows the red car", `${(picture.red * 100).toFixed(2)}% red`);
    check(picture.colours > 40, "the screenshot is a drawn scene", `${picture.colours} colours`);

    // The bot plays the level to a win; the game stores the next level, which must be in IndexedDB.
    await page.goto(url + "?autoplay");
    state = await waitState(page, (s) => s.level >= 1 && !s.storePending && s.storedCopies > 0, 240, "a won level, stored");
    const won = state.level;
    check(won >= 1, "a won level is stored", `level ${won}`);

    // Reload: the stored level comes back from IndexedDB.
    await page.goto(url);
    state = await waitState(page, (s) => s.frame > 5, 60, "the reloaded game");
    check(state.level === won, "the stored level survives a reload", `level ${state.level} after ${won}`);

    // Another tab in front hides this one: its frames stop and its sound is suspended.
    await touch(cdp, "touchStart", 2, 180, 420);
    await touch(cdp, "touchEnd", 2);
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(300);
    const hidden = await page.evaluate(() => [document.hidden, window.lastspotState.frame, window.lastspotAudioStates()]);
    await sleep(1000);
    const later = await page.evaluate(() => window.lastspotState.frame);
    check(hidden[0] && later - hidden[1] <= 1 && hidden[2].every((s) => s !== "running"),
          "a hidden tab holds the game and its sound", JSON.stringify([hidden, later]));
    await page.bringToFront();
    await other.close();
    state = await waitState(page, (s) => s.frame > later + 10, 20, "frames once shown again");
    check(await page.evaluate(() => window.lastspotAudioStates().some((s) => s === "running")),
          "shown again, the game plays on with its sound");

    check(errors.length === 0, "no script errors on the page", errors.join("; "));
  } finally {
    // Stops what it started, by their process ids.
    const pid = browser && browser.process() ? browser.process().pid : null;
    if (browser) await browser.close().catch(() => {});
    if (pid) try { process.kill(pid, "SIGKILL"); } catch (_) { /* already gone */ }
    server.removeAllListeners("exit");
    process.kill(server.pid, "SIGTERM");
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures) {
    console.log(`${failures} check(s) failed`);
    process.exit(1);
  }
  console.log("all checks passed");
}

main().catch((e) => {
  console.log("FAIL", e.stack || e.message);
  process.exit(1);
});
