// The pages of `corvex report` opened in Chromium and in Firefox, each running the same
// checks: they load without an error or a request to the network, the map shows what the
// analysis found, a click on a message shows its fields and verdicts, the plots hold the
// samples, and a 100 000-frame capture's page loads (its time printed as a figure, never held
// to a limit).
//   node report.test.mjs CORVEX SOURCE_DIR WORK_DIR
// CHROMIUM and FIREFOX name the browsers to drive; one left empty has its checks skipped.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { appendFileSync, mkdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const [corvex, source, work] = process.argv.slice(2);
mkdirSync(work, { recursive: true });
// The load time of the large page in each browser, a line each.
const loadTimes = join(work, "load-time.txt");
writeFileSync(loadTimes, "");

function run(program, args, input) {
  const r = spawnSync(program, args, { input: input, maxBuffer: 1 << 30 });
  assert.ok(r.status === 0 || r.status === 1, `${program} ${args.join(" ")} exited with ${r.status}: ${r.stderr}`);
  return r.stdout;
}
function built(jsonl, name) {
  const pcap = join(work, name + ".pcap");
  run(corvex, ["build", jsonl, "-o", pcap]);
  return pcap;
}
function report(capture, name) {
  const page = join(work, name + ".html");
  run(corvex, ["report", capture, "-o", page]);
  return page;
}

const fixture = built(join(source, "tests/report/report.jsonl"), "fixture");
const bundled = {
  onboarding: join(source, "examples/data/onboarding.pcap"),
  mesh: join(source, "examples/data/mesh.pcap"),
  fixture: fixture,
};
const pages = Object.fromEntries(Object.entries(bundled).map(([name, capture]) => [name, report(capture, name)]));

// A program's run in the background: its standard output, or a failure as run() has it.
function started(program, args, stdin = "ignore") {
  const child = spawn(program, args, { stdio: [stdin, "pipe", "pipe"] });
  const out = [], err = [];
  child.stdout.on("data", (d) => out.push(d));
  child.stderr.on("data", (d) => err.push(d));
  const done = new Promise((resolve, reject) => {
    child.on("error", reject);
    child.on("close", (status) => {
      if (status === 0 || status === 1) resolve(Buffer.concat(out));
      else reject(new Error(`${program} ${args.join(" ")} exited with ${status}: ${Buffer.concat(err)}`));
    });
  });
  return { child, done };
}

// The large capture and its page, made once for the browsers that open it, while the first
// browser checks the small pages: the script's JSON Lines go to `corvex build` as they come.
async function makeLarge() {
  const pcap = join(work, "large.pcap");
  const maker = spawn("python3", [join(source, "bench/make_capture.py"), "100000", join(source, "examples/data/onboarding.jsonl"), "changing", "paired"], { stdio: ["ignore", "pipe", "inherit"] });
  const made = new Promise((resolve, reject) => {
    maker.on("error", reject);
    maker.on("exit", (status) => (status === 0 ? resolve() : reject(new Error(`bench/make_capture.py exited with ${status}`))));
  });
  const builder = started(corvex, ["build", "-", "-o", pcap], maker.stdout);
  await Promise.all([made, builder.done]);
  const file = join(work, "large.html");
  const [, summary] = await Promise.all([started(corvex, ["report", pcap, "-o", file]).done, started(corvex, ["--summary", "--json", pcap]).done]);
  return { file, messages: JSON.parse(summary).messages };
}
const large = spawnSync("python3", ["--version"]).status === 0 ? makeLarge() : null;
large?.catch(() => {});  // its failure is the large page's test's to report
const browsers = {
  chromium: { browser: "chrome", executablePath: process.env.CHROMIUM, args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"] },
  firefox: { browser: "firefox", executablePath: process.env.FIREFOX, args: [] },
};

// What the checks ask of a page, in one place for both browsers.
const textOf = (page, selector) => page.$eval(selector, (e) => e.textContent);
const attribute = (page, selector, name) => page.$eval(selector, (e, n) => e.getAttribute(n), name);
const attributes = (page, selector, name) => page.$$eval(selector, (nodes, n) => nodes.map((x) => x.getAttribute(n)), name);
// Clicks the element a function of the page picks; found in the page, since a driver's handle
// for each of thousands of elements is slow to make.
async function clickPicked(page, pick, ...args) {
  const handle = (await page.evaluateHandle(pick, ...args)).asElement();
  assert.ok(handle, `nothing picked by ${pick} from ${args.join(", ")}`);
  await handle.click();
}
const clickNth = (page, selector, n) => clickPicked(page, (s, k) => [...document.querySelectorAll(s)].at(k), selector, n);
// The last element of the selector whose text is exactly the one given.
const clickLastWithText = (page, selector, text) =>
  clickPicked(page, (s, t) => [...document.querySelectorAll(s)].filter((e) => e.textContent === t).at(-1), selector, text);
// The page as printed: its print rules brought in for the screen, which both browsers can
// be asked to do (only Chromium emulates print media for a driver).
function asPrinted(page) {
  return page.evaluate(() => {
    const rules = [];
    for (const sheet of document.styleSheets) {
      for (const r of sheet.cssRules) if (r instanceof CSSMediaRule && [...r.media].includes("print")) rules.push(...[...r.cssRules].map((x) => x.cssText));
    }
    const style = document.createElement("style");
    style.textContent = rules.join("\n");
    document.head.append(style);
    return rules.length;
  });
}

for (const [name, options] of Object.entries(browsers)) {
  describe(name, { skip: options.executablePath ? false : name + " is not installed" }, () => {
    let browser;
    before(async () => {
      browser = await puppeteer.launch(Object.assign({ headless: true, defaultViewport: { width: 1280, height: 800 } }, options));
    });
    after(async () => {
      await browser?.close();
    });

    // The page, drawn, with what went wrong while it loaded.
    async function open(file) {
      const page = await browser.newPage();
      const errors = [];
      page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
      page.on("pageerror", (e) => errors.push(e.message));
      // Firefox loads a font of its own from a data: URL; that is no network either.
      page.on("request", (r) => { if (!/^(file|data):/.test(r.url())) errors.push("asked the network for " + r.url()); });
      await page.goto(pathToFileURL(file).href);
      await page.waitForSelector("body[data-ready]", { timeout: 60000 });
      return { page, errors };
    }

    test("every bundled capture's page loads cleanly and maps the devices and links the analysis found", async () => {
      for (const [which, capture] of Object.entries(bundled)) {
        const { map } = JSON.parse(run(corvex, ["map", "--json", capture]));
        const { page, errors } = await open(pages[which]);
        assert.deepEqual(errors, [], which);
        const devices = map.devices.map((d) => d.al_mac);
        assert.deepEqual((await attributes(page, "[data-device]", "data-device")).sort(), devices.sort(), which);
        const links = new Set(map.links.filter((l) => devices.includes(l.to)).map((l) => [l.from, l.to].sort().join("|")));
        assert.deepEqual((await attributes(page, "[data-link]", "data-link")).sort(), [...links].sort(), which);
        assert.equal((await page.$$("[data-backhaul]")).length, map.backhaul.length, which);
        await page.close();
      }
    });

    test("the fixture's map: the controller above two agents, the Wi-Fi backhaul, each station on its BSS", async () => {
      const { page } = await open(pages.fixture);
      const box = async (mac) => (await page.$(`[data-device="${mac}"]`)).boundingBox();
      const controller = await box("02:00:00:00:00:01");
      const agent = await box("02:00:00:00:01:00");
      const second = await box("02:00:00:00:02:00");
      assert.ok(controller.y + controller.height < agent.y && agent.y + agent.height < second.y, "one row each, in order");
      assert.equal(await attribute(page, '[data-device="02:00:00:00:00:01"]', "class"), "device clickable controller");
      assert.deepEqual(await attributes(page, "[data-backhaul]", "data-backhaul"), ["02:00:00:00:02:00|02:00:00:00:01:20"]);
      assert.deepEqual(await attributes(page, '[data-bssid="02:00:00:00:02:10"] [data-station]', "data-station"), ["3c:00:00:00:00:01"]);
      assert.deepEqual((await attributes(page, '[data-bssid="02:00:00:00:01:20"] [data-station]', "data-station")).sort(),
        ["02:00:00:00:02:01", "3c:00:00:00:00:02"]);
      // A device's facts name the packet that first showed it, which opens that message.
      await clickNth(page, '[data-device="02:00:00:00:02:00"] > text', 0);
      assert.match(await textOf(page, "#details-body"), /"al_mac": "02:00:00:00:02:00"/);
      await clickNth(page, "#details-body a.packet", 1);
      await page.waitForSelector("#message-fields");
      assert.equal(await textOf(page, "#details-title"), "packet 37: CMDU_TYPE_HIGHER_LAYER_RESPONSE");
      // Printed, the filters and buttons go and the map stays.
      assert.ok(await asPrinted(page), "the page has print rules");
      assert.equal(await page.$eval("[data-filter]", (e) => getComputedStyle(e).display), "none");
      assert.equal(await page.$eval("#details-close", (e) => getComputedStyle(e).display), "none");
      assert.notEqual(await page.$eval("#map-svg", (e) => getComputedStyle(e).display), "none");
      await page.close();
    });

    // The fixture's agents tell their names in higher layer responses: one in text that HTML
    // would read as markup, one in bytes that are not text; the controller tells none.
    test("a device that told its name is labelled by it, its AL MAC beneath; one that did not, by its AL MAC", async () => {
      const { page, errors } = await open(pages.fixture);
      const lines = (mac) => page.$$eval(`[data-device="${mac}"] > text`, (n) => n.map((t) => t.textContent));
      assert.deepEqual((await lines("02:00:00:00:01:00")).slice(0, 3), ["bench <2> & hall", "agent 02:00:00:00:01:00", "Example Works Box 9"]);
      assert.deepEqual((await lines("02:00:00:00:02:00")).slice(0, 2), ["hex fffe", "agent 02:00:00:00:02:00"]);
      assert.equal((await lines("02:00:00:00:00:01"))[0], "controller 02:00:00:00:00:01");
      // Every line of a box fits inside its frame, the long name too.
      const overflow = await page.$$eval("[data-device]", (nodes) => nodes.flatMap((g) => {
        const frame = g.querySelector("rect.frame").getBBox();
        return [...g.querySelectorAll(":scope > text")].filter((t) => { const b = t.getBBox(); return b.x + b.width > frame.width; }).map((t) => t.textContent);
      }));
      assert.deepEqual(overflow, []);
      await clickNth(page, '[data-device="02:00:00:00:01:00"] > text', 0);
      assert.equal(await textOf(page, "#details-body h3"), "device bench <2> & hall (02:00:00:00:01:00)");
      assert.match(await textOf(page, "#details-body"), /"name": "bench <2> & hall"/);
      assert.deepEqual(errors, []);
      await page.close();
    });

    test("a click on a message shows its fields, its verdicts and its conversation", async () => {
      const { page, errors } = await open(pages.fixture);
      await page.click('.message-mark[data-packet="21"]');
      await page.waitForSelector("#message-fields");
      const fields = JSON.parse(await textOf(page, "#message-fields"));
      assert.equal(fields.packet, 21);
      assert.equal(fields.message_name, "CMDU_AP_METRICS_RESPONSE");
      assert.deepEqual(fields.tlvs.filter((t) => t.tlv_type === 148).map((t) => t.channel_utilization), [40, 120]);
      assert.equal(fields.verdict, "failed");
      assert.match(await textOf(page, ".verdicts"), /0xC7 MAP_TLV_AP_EXTENDED_METRICS wanted at least once/);
      assert.match(await textOf(page, ".message-facts"), /answers\s*packet 20/);
      // And from the list.
      await clickLastWithText(page, "#message-list tr.row td", "CMDU_TYPE_TOPOLOGY_NOTIFICATION");
      await page.waitForFunction(() => document.querySelector("#message-fields")?.textContent.includes('"packet": 33'));
      assert.deepEqual(errors, []);
      await page.close();
    });

    test("the metrics plots hold one point for each sample, in time order", async () => {
      const { page } = await open(pages.fixture);
      const values = (plot, series) => page.$$eval(`[data-plot="${plot}"] circle.point[data-series="${series}"]`, (n) => n.map((x) => Number(x.dataset.value)));
      assert.deepEqual(await values("bss-channel_utilization", "02:00:00:00:01:10"), [40, 60, 80]);
      assert.deepEqual(await values("bss-channel_utilization", "02:00:00:00:01:20"), [120, 150, 200]);
      assert.deepEqual(await values("bss-stations", "02:00:00:00:01:20"), [2, 2, 2]);
      assert.deepEqual(await values("stations-rcpi", "3c:00:00:00:00:02"), [120, 110, 100]);
      assert.deepEqual(await values("stations-downlink_rate", "3c:00:00:00:00:02"), [433, 400, 350]);
      assert.deepEqual(await values("radios-noise", "02:00:00:00:01:20"), [30, 32, 35]);
      // A later point sits further right and, with a higher value, higher up.
      const xy = await page.$$eval('[data-plot="bss-channel_utilization"] circle.point[data-series="02:00:00:00:01:20"]', (n) => n.map((c) => [Number(c.getAttribute("cx")), Number(c.getAttribute("cy"))]));
      assert.ok(xy[0][0] < xy[1][0] && xy[1][0] < xy[2][0] && xy[0][1] > xy[1][1] && xy[1][1] > xy[2][1]);
      await page.close();
    });

    test("the unanswered request is ringed and listed, and the failures filter", async () => {
      const { page } = await open(pages.fixture);
      assert.ok(await page.$('.message-mark[data-packet="32"] .ring.unanswered'));
      assert.match(await textOf(page, '[data-table="problems"]'), /unanswered.*mid 32/);
      assert.equal(await textOf(page, '[data-count="failures"]'), "3 failures");
      await page.locator('[data-filter="failures"]').fill("21 radio_metrics");
      assert.equal(await textOf(page, '[data-count="failures"]'), "1 of 3 failures");
      await page.locator('[data-filter="failures"]').fill("TOPOLOGY_RESPONSE");
      assert.equal(await textOf(page, '[data-count="failures"]'), "0 of 3 failures");
      await page.close();
    });

    test("the page of a 100 000-frame capture: everything paged or counted, and its load time", async (t) => {
      if (!large) return t.skip("python3 is not installed to make the capture");
      const { file, messages } = await large;
      const { page, errors } = await open(file);
      const ready = Number(await attribute(page, "body", "data-ready"));
      const figure = `report of 100000 frames, ${(statSync(file).size / 1e6).toFixed(1)} MB, in ${name}: drawn ${ready} ms after it was opened`;
      console.log("# " + figure);
      appendFileSync(loadTimes, figure + "\n");
      assert.deepEqual(errors, []);
      assert.match(await textOf(page, "#message-list .pager"), new RegExp(`page 1 of ${Math.ceil(messages / 100)}`));
      assert.match(await textOf(page, "#timeline"), /messages, counted in 300 bins a row/);
      await clickNth(page, "#timeline-svg rect.bin", -1);
      await page.waitForSelector("#message-fields");
      await page.close();
    });
  });
}
