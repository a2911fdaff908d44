// Draws the capture held by the page: everything comes from the two data elements, nothing
// from the network. Long lists are paged and long series thinned, each saying so.
"use strict";
(function () {
  const SVG = "http://www.w3.org/2000/svg";
  const PAGE = 100; // rows a list shows at once
  const MARKS = 3000; // messages drawn one by one on the timeline; beyond, counted in bins
  const ARROWS = 1000; // steering arrows drawn one by one; beyond, counted in bins
  const POINTS = 600; // points a series draws; beyond, the lowest and highest of each stretch
  const SERIES = 8; // series a plot draws at once
  const COLOURS = ["#2457a6", "#c0262d", "#237a3b", "#c27a00", "#7b3fa0", "#0f7f86", "#8a5a2b", "#d0407f"];

  // Base64 of zlib's compressed bytes, as their text.
  async function unpack(base64) {
    const bin = atob(base64);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
    return new Response(stream).text();
  }

  const held = document.getElementById("corvex-data");
  const dataText = held.dataset.encoding === "deflate" ? unpack(held.textContent.trim()) : Promise.resolve(held.textContent);
  dataText.then((t) => drawPage(JSON.parse(t))).catch((e) => {
    document.getElementById("overview").textContent = "The page could not read its data: " + e;
    throw e;
  });

  function drawPage(data) {
  const analysis = data.analysis;
  const conv = analysis.conversations;
  const map = analysis.map;
  const tl = data.timeline;
  const count = tl.packet.length;
  const inspection = data.inspection;

  // ---- small helpers ----
  function el(tag, attrs, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (k === "onclick") e.addEventListener("click", v);
      else if (v !== null && v !== undefined) e.setAttribute(k, v);
    }
    for (const c of children) e.append(c instanceof Node ? c : document.createTextNode(String(c)));
    return e;
  }
  function svg(tag, attrs, parent) {
    const e = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (v !== null && v !== undefined) e.setAttribute(k, v);
    }
    if (parent) parent.append(e);
    return e;
  }
  function label(parent, x, y, text, attrs) {
    const t = svg("text", Object.assign({ x: x, y: y }, attrs || {}), parent);
    t.textContent = text;
    return t;
  }
  function tip(node, text) {
    svg("title", {}, node).textContent = text;
  }
  // "2024-05-01T10:00:03.003000Z" as seconds since the epoch, to the microsecond; the
  // whole seconds, shared by runs of messages, parsed once each.
  let lastWhole = "";
  let lastSeconds = 0;
  function seconds(time) {
    if (!time) return null;
    const dot = time.indexOf(".");
    const whole = time.slice(0, dot < 0 ? time.length - 1 : dot);
    if (whole !== lastWhole) {
      lastWhole = whole;
      lastSeconds = Date.parse(whole + "Z") / 1000;
    }
    return lastSeconds + (dot < 0 ? 0 : Number(time.slice(dot + 1, time.length - 1)) / 1e6);
  }
  const start = analysis.capture.first ? seconds(analysis.capture.first.time) : 0;
  const end = analysis.capture.last ? seconds(analysis.capture.last.time) : start;
  const span = Math.max(end - start, 1e-3);
  function since(time) {
    return seconds(time) - start;
  }
  // The ISO time of a message, from its microseconds after the first.
  const firstMicros = analysis.capture.first ? Number(analysis.capture.first.time.slice(20, 26)) : 0;
  const firstWhole = Math.floor(start);
  function timeText(at) {
    const micros = firstMicros + at;
    const whole = new Date((firstWhole + Math.floor(micros / 1e6)) * 1000).toISOString().slice(0, 19);
    return whole + "." + String(micros % 1e6).padStart(6, "0") + "Z";
  }
  // Message i as the analysis wrote it.
  function message(i) {
    const lane = tl.lanes[tl.lane[i]];
    const m = { packet: tl.packet[i], time: timeText(tl.at[i]), source: lane[0], destination: lane[1], type: lane[2], name: lane[3], mid: tl.mid[i], role: tl.roles[tl.role[i]], outcome: tl.outcomes[tl.outcome[i]] };
    for (const k of ["reply", "answers", "resends"]) if (tl[k][i]) m[k] = tl[k][i];
    if (tl.reply_time[i] !== null) m.reply_time = tl.reply_time[i];
    return m;
  }
  // An SSID or a name as the analysis gives it: its text, or its bytes in hex where they are
  // not text.
  function wireText(value) {
    if (value === null || value === undefined) return "";
    return typeof value === "string" ? value : "hex " + value.hex;
  }
  function deviceName(device) {
    return wireText(device.name);
  }
  function mediumOf(device, iface) {
    const i = (device && device.interfaces || []).find((x) => x.mac === iface);
    return i ? i : null;
  }

  // The message of each packet, by its place in the list.
  const byPacket = new Map();
  tl.packet.forEach((p, i) => byPacket.set(p, i));
  const failedAt = new Map();
  inspection.failures.forEach((f) => failedAt.set(f.message, f));

  // ---- details of a message, its fields opened from their block ----
  const blockLines = document.getElementById("corvex-fields").textContent.split("\n").filter((l) => l.length);
  const blocks = new Map();
  async function block(n) {
    if (blocks.has(n)) return blocks.get(n);
    const lines = (await unpack(blockLines[n])).split("\n");
    if (blocks.size > 16) blocks.clear();
    blocks.set(n, lines);
    return lines;
  }
  const fieldsPacked = document.getElementById("corvex-fields").dataset.encoding === "deflate";
  async function fieldsOf(index) {
    if (index >= data.fields.messages) return null;
    if (!fieldsPacked) return JSON.parse(blockLines[index]);
    const lines = await block(Math.floor(index / data.fields.per_block));
    return JSON.parse(lines[index % data.fields.per_block]);
  }

  const details = document.getElementById("details");
  const detailsBody = document.getElementById("details-body");
  // The panel takes the right of the window, and the page gives it room.
  function panel(open) {
    details.hidden = !open;
    document.body.classList.toggle("with-details", open);
  }
  document.getElementById("details-close").addEventListener("click", () => panel(false));
  function packetLink(packet, text) {
    if (packet === null || packet === undefined) return document.createTextNode("");
    return el("a", { class: "packet", "data-packet": packet, onclick: () => showPacket(packet) }, text || "packet " + packet);
  }
  function showPacket(packet) {
    const i = byPacket.get(packet);
    if (i !== undefined) showMessage(i);
  }
  function showFacts(title, facts, packets) {
    detailsBody.replaceChildren(el("h3", {}, title));
    for (const [what, packet] of packets) {
      if (packet !== null && packet !== undefined) detailsBody.append(el("p", {}, what + ": ", packetLink(packet)));
    }
    detailsBody.append(el("pre", { class: "facts" }, JSON.stringify(facts, null, 2)));
    panel(true);
  }
  let shown = -1;
  async function showMessage(i) {
    shown = i;
    const m = message(i);
    detailsBody.replaceChildren(el("h3", { id: "details-title" }, "packet " + m.packet + ": " + (m.name || "type " + m.type)));
    const facts = el("table", { class: "message-facts" });
    const row = (k, ...v) => facts.append(el("tr", {}, el("th", {}, k), el("td", {}, ...v)));
    row("time", m.time);
    row("from", m.source || "unknown", " to ", m.destination || "unknown");
    row("mid", m.mid);
    row("role", m.role + (m.outcome ? ": " + m.outcome : ""));
    if (m.reply !== undefined && m.reply !== null) row("reply", packetLink(m.reply), m.reply_time !== undefined ? " after " + m.reply_time + " s" : "");
    if (m.answers !== undefined && m.answers !== null) row("answers", packetLink(m.answers));
    if (m.resends !== undefined && m.resends !== null) row("resends", packetLink(m.resends));
    detailsBody.append(facts);
    panel(true);
    const fields = await fieldsOf(i);
    if (shown !== i) return;
    if (fields === null) {
      detailsBody.append(el("p", { class: "note" }, "The fields of this message are not in the page (it holds the first " + data.fields.messages + "); corvex --json shows them."));
      return;
    }
    const verdict = el("div", { class: "verdicts" },
      el("p", {}, "verdict: ", el("strong", { class: fields.verdict === "clean" ? "ok" : "bad" }, fields.verdict)));
    if (fields.failures.length) verdict.append(el("ul", {}, ...fields.failures.map((f) => el("li", { class: "bad" }, f))));
    for (const p of ["profile_1", "profile_2", "ieee1905"]) {
      if (!fields[p]) continue;
      verdict.append(el("p", {}, p.replace("_", " ") + ": ", fields[p].satisfied ? "satisfied" : "broken: " + fields[p].broken.join("; ")));
    }
    detailsBody.append(verdict, el("h4", {}, "Fields"), el("pre", { id: "message-fields" }, JSON.stringify(fields, null, 2)));
  }

  // ---- the overview ----
  function overview() {
    const c = analysis.capture;
    const unanswered = conv.pairs.reduce((n, p) => n + p.unanswered, 0);
    document.getElementById("overview").textContent =
      inspection.messages + " messages" + (c.first ? " from " + c.first.time + " to " + c.last.time : "") +
      ": " + inspection.clean + " clean, " + inspection.failed + " failed; " +
      map.devices.length + " devices, " + map.stations.length + " stations; " +
      unanswered + " requests unanswered, " + map.contradictions.length + " contradictions.";
    const notes = document.getElementById("notes");
    const nk = c.not_kept;
    const note = (n, text) => { if (n) notes.append(el("li", {}, n + " " + text)); };
    note(nk.messages, "messages after the first " + count + " are counted but not in the timeline or the list");
    note(nk.problems, "conversation problems beyond the list are counted only");
    note(nk.requests, "requests were let go unmatched, too many waiting at once");
    note(nk.map, "map entries (changes, samples, devices or stations) beyond its limits are counted only");
    note(nk.steering, "steering events beyond the limit are counted only");
    note(data.fields.not_kept, "messages have no fields in the page; corvex --json shows them");
    note(inspection.failures_not_kept, "failed messages beyond the list are counted only");
  }

  // ---- the mesh map, laid out here: the controller on top, each device a row below the
  // nearest one it links to ----
  const CH = 6.7; // width of a character of the map's monospace text
  function drawMap() {
    const holder = document.getElementById("map-picture");
    const devices = map.devices;
    if (!devices.length) {
      holder.append(el("p", { class: "note" }, "No device was seen."));
      return;
    }
    const index = new Map(devices.map((d, i) => [d.al_mac, i]));
    const near = devices.map(() => new Set());
    const edges = new Map();
    for (const l of map.links) {
      if (!index.has(l.from) || !index.has(l.to)) continue;
      near[index.get(l.from)].add(index.get(l.to));
      near[index.get(l.to)].add(index.get(l.from));
      const key = [l.from, l.to].sort().join("|");
      const from = devices[index.get(l.from)];
      const medium = mediumOf(from, l.interface);
      const wifi = medium && medium.bssid !== undefined;
      const e = edges.get(key) || { a: key.split("|")[0], b: key.split("|")[1], reports: [], wifi: false, bridged: false };
      e.reports.push(l);
      e.wifi = e.wifi || wifi;
      e.bridged = e.bridged || l.bridged;
      edges.set(key, e);
    }
    // Levels by breadth from the controllers, then from whatever is left in address order.
    const level = devices.map(() => -1);
    const queue = [];
    devices.forEach((d, i) => { if (d.role === "controller") { level[i] = 0; queue.push(i); } });
    for (let seed = 0; ; ) {
      while (queue.length) {
        const i = queue.shift();
        for (const j of [...near[i]].sort((a, b) => a - b)) {
          if (level[j] < 0) { level[j] = level[i] + 1; queue.push(j); }
        }
      }
      while (seed < devices.length && level[seed] >= 0) ++seed;
      if (seed === devices.length) break;
      level[seed] = level.some((x) => x >= 0) ? Math.max(...level) + 1 : 0;
      queue.push(seed);
    }
    const stationsOf = new Map();
    for (const s of map.stations) {
      if (!stationsOf.has(s.bssid)) stationsOf.set(s.bssid, []);
      stationsOf.get(s.bssid).push(s);
    }
    // Each device's box: its head lines, then its BSSs side by side with their stations.
    const boxes = devices.map((d) => {
      // Labelled by its name where it told one, its AL MAC beneath; by its AL MAC otherwise.
      const head = [d.role + " " + d.al_mac, "profile " + (d.profile === null ? "?" : d.profile) + (d.gone ? ", gone" : "") + ", " + d.radios.length + " radios"];
      const maker = [wireText(d.manufacturer), wireText(d.model)].filter((x) => x).join(" ");
      if (maker) head.splice(1, 0, maker);
      if (deviceName(d)) head.unshift(deviceName(d));
      for (const r of d.radios) {
        head.push("radio " + r.radio + " " + r.bands.join("/") + (r.channel !== null ? " ch " + r.channel : ""));
      }
      const bsss = d.bsss.map((b) => {
        const radio = d.radios.find((r) => r.radio === b.radio);
        const lines = [b.bssid, '"' + wireText(b.ssid) + '"', (b.band || "") + (radio && radio.channel !== null ? " ch " + radio.channel : "")];
        const stations = stationsOf.get(b.bssid) || [];
        const w = Math.max(...lines.map((l) => l.length), stations.length ? 19 : 0) * CH + 12;
        return { bss: b, lines: lines, stations: stations, w: w, h: 16 * lines.length + 8 + stations.length * 18 };
      });
      const bssW = bsss.reduce((n, b) => n + b.w + 8, 0);
      const w = Math.max(Math.max(...head.map((l) => l.length)) * CH + 16, bssW + 8);
      const h = head.length * 15 + 10 + (bsss.length ? Math.max(...bsss.map((b) => b.h)) + 8 : 0);
      return { device: d, head: head, bsss: bsss, w: w, h: h, x: 0, y: 0 };
    });
    const levels = Math.max(...level) + 1;
    const rows = [...Array(levels)].map(() => []);
    level.forEach((l, i) => rows[l].push(i));
    let y = 20;
    let width = 0;
    for (const row of rows) {
      let x = 20;
      let tall = 0;
      for (const i of row) {
        boxes[i].x = x;
        boxes[i].y = y;
        x += boxes[i].w + 40;
        tall = Math.max(tall, boxes[i].h);
      }
      width = Math.max(width, x);
      y += tall + 70;
    }
    // Rows centred on the widest.
    for (const row of rows) {
      const used = row.reduce((n, i) => n + boxes[i].w + 40, 0);
      for (const i of row) boxes[i].x += (width - 20 - used) / 2;
    }
    const picture = svg("svg", { id: "map-svg", width: width, height: y - 40, viewBox: "0 0 " + width + " " + (y - 40), role: "img", "aria-label": "mesh map" });
    const linkLayer = svg("g", { class: "links" }, picture);
    const bssAt = new Map();
    boxes.forEach((b) => {
      const d = b.device;
      const g = svg("g", { class: "device clickable " + d.role + (d.gone ? " gone" : ""), "data-device": d.al_mac, transform: "translate(" + b.x + "," + b.y + ")" }, picture);
      svg("rect", { class: "frame", width: b.w, height: b.h, rx: 6 }, g);
      const named = deviceName(d);
      b.head.forEach((line, k) => label(g, 8, 16 + k * 15, line, k === 0 ? { class: "device-label" } : { class: named && k === 1 ? "al-mac" : "faint" }));
      const title = "device " + (named ? named + " (" + d.al_mac + ")" : d.al_mac);
      g.addEventListener("click", () => showFacts(title, d, [["first seen", d.first_seen.packet], ["last seen", d.last_seen.packet]]));
      tip(g, d.role + " " + (named ? named + " " : "") + d.al_mac);
      let x = 8;
      const top = b.head.length * 15 + 10;
      for (const s of b.bsss) {
        const bg = svg("g", { class: "bss clickable", "data-bssid": s.bss.bssid, transform: "translate(" + x + "," + top + ")" }, g);
        svg("rect", { width: s.w, height: s.h, rx: 4 }, bg);
        s.lines.forEach((line, k) => label(bg, 6, 14 + k * 16, line));
        const up = map.changes.find((c) => c.kind === "bss_up" && c.bssid === s.bss.bssid);
        bg.addEventListener("click", (e) => { e.stopPropagation(); showFacts("BSS " + s.bss.bssid, s.bss, [["seen up in", up ? up.packet : null]]); });
        s.stations.forEach((st, k) => {
          const sg = svg("g", { class: "station clickable", "data-station": st.mac, transform: "translate(6," + (16 * s.lines.length + 6 + k * 18) + ")" }, bg);
          svg("circle", { cx: 5, cy: 5, r: 5 }, sg);
          label(sg, 14, 9, st.mac);
          sg.addEventListener("click", (e) => { e.stopPropagation(); showFacts("station " + st.mac, st, [["associated in", st.since.packet], ["last claimed in", st.claimed.packet]]); });
        });
        bssAt.set(s.bss.bssid, { x: b.x + x + s.w / 2, y: b.y + top + s.h });
        x += s.w + 8;
      }
    });
    const centre = (i) => ({ x: boxes[i].x + boxes[i].w / 2, y: boxes[i].y + boxes[i].h / 2 });
    const border = (i, towards) => {
      const c = centre(i);
      return { x: c.x, y: towards.y > c.y ? boxes[i].y + boxes[i].h : towards.y < c.y ? boxes[i].y : c.y };
    };
    for (const e of [...edges.values()].sort((p, q) => (p.a + p.b < q.a + q.b ? -1 : 1))) {
      const i = index.get(e.a);
      const j = index.get(e.b);
      const p = border(i, centre(j));
      const q = border(j, centre(i));
      const line = svg("path", { class: "link clickable" + (e.wifi ? " wifi" : "") + (e.bridged ? " bridged" : ""), "data-link": e.a + "|" + e.b, d: "M" + p.x + "," + p.y + " L" + q.x + "," + q.y }, linkLayer);
      tip(line, e.a + " – " + e.b + (e.wifi ? " (Wi-Fi)" : " (wired)") + (e.bridged ? " through a bridge" : ""));
      const up = map.changes.find((c) => c.kind === "link_up" && ((c.device === e.a && c.neighbour === e.b) || (c.device === e.b && c.neighbour === e.a)));
      line.addEventListener("click", () => showFacts("link " + e.a + " – " + e.b, e.reports, [["seen up in", up ? up.packet : null]]));
    }
    // Wi-Fi backhaul: from the agent to the BSS it is a station of.
    for (const bh of map.backhaul) {
      const i = index.get(bh.agent);
      const to = bssAt.get(bh.bssid);
      if (i === undefined || !to) continue;
      const p = border(i, to);
      const line = svg("path", { class: "link wifi backhaul clickable", "data-backhaul": bh.agent + "|" + bh.bssid, d: "M" + p.x + "," + p.y + " L" + to.x + "," + to.y }, linkLayer);
      tip(line, "Wi-Fi backhaul of " + bh.agent + " through BSS " + bh.bssid);
      line.addEventListener("click", () => showFacts("backhaul of " + bh.agent, bh, []));
    }
    holder.append(picture);
    const legend = el("p", { class: "legend" }, el("span", {}, "solid: wired link"), el("span", {}, "blue dashes: Wi-Fi"), el("span", {}, "dots: through a bridge"), el("span", {}, "click a device, BSS, station or link for its facts and the packet that showed them"));
    holder.after(legend);
    const changes = document.getElementById("map-changes");
    changes.append(el("h3", {}, "Changes and contradictions"));
    const events = map.changes.map((c) => ({ packet: c.packet, time: c.time, kind: c.kind, text: c.text }))
      .concat(map.contradictions.map((c) => ({ packet: c.packet, time: c.time, kind: c.kind, text: c.text, bad: true })));
    pagedTable(changes, "changes", ["packet", "time", "kind", "what"], events,
      (c) => [packetLink(c.packet, String(c.packet)), c.time, c.kind, c.text], (c) => c.kind + " " + c.text, (c) => (c.bad ? "bad" : ""));
  }

  // ---- a table shown a page at a time, with a filter ----
  function pagedTable(parent, name, heads, rows, cells, text, rowClass, onRow) {
    const controls = el("div", { class: "controls" });
    const filter = el("input", { type: "search", placeholder: "filter", "aria-label": "filter " + name, "data-filter": name });
    const pager = el("span", { class: "pager" });
    const counter = el("span", { class: "note", "data-count": name });
    const table = el("table", { "data-table": name });
    controls.append(filter, counter, pager);
    parent.append(controls, table);
    let page = 0;
    let chosen = rows;
    function draw() {
      const pages = Math.max(1, Math.ceil(chosen.length / PAGE));
      page = Math.min(page, pages - 1);
      counter.textContent = chosen.length === rows.length ? rows.length + " " + name : chosen.length + " of " + rows.length + " " + name;
      table.replaceChildren(el("tr", {}, ...heads.map((h) => el("th", {}, h))));
      for (const r of chosen.slice(page * PAGE, page * PAGE + PAGE)) {
        const tr = el("tr", { class: (onRow ? "row " : "") + (rowClass ? rowClass(r) : "") }, ...cells(r).map((c) => el("td", {}, c)));
        if (onRow) tr.addEventListener("click", (e) => { if (!(e.target instanceof HTMLAnchorElement)) onRow(r); });
        table.append(tr);
      }
      pager.replaceChildren();
      if (pages > 1) {
        pager.append(el("button", { type: "button", onclick: () => { page = Math.max(0, page - 1); draw(); } }, "previous"),
          " page " + (page + 1) + " of " + pages + " ",
          el("button", { type: "button", onclick: () => { page = Math.min(pages - 1, page + 1); draw(); } }, "next"));
      }
    }
    filter.addEventListener("input", () => {
      const words = filter.value.toLowerCase().split(/\s+/).filter((w) => w);
      chosen = words.length ? rows.filter((r) => { const t = text(r).toLowerCase(); return words.every((w) => t.includes(w)); }) : rows;
      page = 0;
      draw();
    });
    draw();
    return { show(row) { const at = chosen.indexOf(row); if (at >= 0) { page = Math.floor(at / PAGE); draw(); } } };
  }

  // ---- the timeline ----
  function drawTimeline() {
    const holder = document.getElementById("timeline-picture");
    if (!count) {
      holder.append(el("p", { class: "note" }, "No message."));
      drawSteering();
      return;
    }
    const keys = tl.lanes.map(([source, destination, type, name]) => (source || "?") + " → " + (destination || "?") + "  " + (name || "type " + type));
    const left = Math.max(...keys.map((k) => k.length)) * 6 + 16;
    const plotW = 900;
    const rowH = 18;
    const width = left + plotW + 20;
    const height = keys.length * rowH + 40;
    const at = tl.at.map((micros) => micros / 1e6);
    const x = (i) => left + (at[i] / span) * plotW;
    const picture = svg("svg", { id: "timeline-svg", width: width, height: height, viewBox: "0 0 " + width + " " + height, role: "img", "aria-label": "timeline" });
    keys.forEach((k, r) => {
      const y = 10 + r * rowH + rowH / 2;
      svg("line", { class: "lane", x1: left, x2: left + plotW, y1: y, y2: y }, picture);
      label(picture, 4, y + 3, k, { class: "lane-label" });
    });
    axis(picture, left, plotW, keys.length * rowH + 14);
    const yOf = (i) => 10 + tl.lane[i] * rowH + rowH / 2;
    const troubled = tl.outcomes.map((o) => o === "unanswered" || o === "late" || o === "wrong_reply");
    const trouble = (i) => troubled[tl.outcome[i]];
    if (count <= MARKS) {
      const pairs = svg("g", {}, picture);
      for (let i = 0; i < count; ++i) {
        if (tl.reply[i] && byPacket.has(tl.reply[i])) {
          const j = byPacket.get(tl.reply[i]);
          svg("line", { class: "pairing", x1: x(i), y1: yOf(i), x2: x(j), y2: yOf(j) }, pairs);
        }
      }
      for (let i = 0; i < count; ++i) {
        const m = message(i);
        const failed = failedAt.has(i);
        const g = svg("g", { class: "clickable message-mark", "data-packet": m.packet }, picture);
        svg("circle", { class: "mark " + m.role + (failed ? " failed" : ""), cx: x(i), cy: yOf(i), r: 4 }, g);
        if (trouble(i)) svg("circle", { class: "ring " + m.outcome, cx: x(i), cy: yOf(i), r: 7 }, g);
        tip(g, "packet " + m.packet + " " + m.time + " " + (m.name || m.type) + " mid " + m.mid + (m.outcome ? " (" + m.outcome + ")" : "") + (failed ? " failed" : ""));
        g.addEventListener("click", () => showMessage(i));
      }
    } else {
      // Too many to draw one by one: each row counted in bins, the troubled bins marked.
      const BINS = 300;
      const binW = plotW / BINS;
      const counts = keys.map(() => new Array(BINS).fill(0));
      const bad = keys.map(() => new Array(BINS).fill(false));
      const first = keys.map(() => new Array(BINS).fill(-1));
      for (let i = 0; i < count; ++i) {
        const r = tl.lane[i];
        const b = Math.min(BINS - 1, Math.floor((at[i] / span) * BINS));
        counts[r][b]++;
        if (first[r][b] < 0) first[r][b] = i;
        if (trouble(i) || failedAt.has(i)) bad[r][b] = true;
      }
      keys.forEach((k, r) => {
        const most = Math.max(...counts[r]);
        const y = 10 + r * rowH;
        counts[r].forEach((n, b) => {
          if (!n) return;
          const i = first[r][b];
          const h = Math.max(2, ((rowH - 4) * n) / most);
          const bin = svg("rect", { class: "bin clickable", x: left + b * binW, y: y + rowH - 2 - h, width: Math.max(binW - 0.5, 0.5), height: h, "data-count": n }, picture);
          tip(bin, n + " messages from packet " + tl.packet[i]);
          bin.addEventListener("click", () => { messageTable.show(i); showMessage(i); });
          if (bad[r][b]) svg("rect", { class: "bin-problem", x: left + b * binW, y: y + rowH - 2, width: Math.max(binW - 0.5, 0.5), height: 2 }, picture);
        });
      });
      holder.before(el("p", { class: "note" }, count + " messages, counted in " + BINS + " bins a row; a red foot marks a bin with a troubled request or a failed message; click a bin for its first message."));
    }
    holder.append(picture);
    drawSteering();
  }

  function axis(picture, left, plotW, y) {
    svg("line", { class: "axis", x1: left, x2: left + plotW, y1: y, y2: y }, picture);
    for (let k = 0; k <= 5; ++k) {
      const x = left + (k * plotW) / 5;
      svg("line", { class: "axis", x1: x, x2: x, y1: y, y2: y + 4 }, picture);
      label(picture, x, y + 15, "+" + ((k * span) / 5).toFixed(span < 10 ? 2 : 0) + " s", { "text-anchor": "middle", class: "faint" });
    }
  }

  // Steering: one row per BSS, an arrow from the BSS a station left to the one it went to.
  function drawSteering() {
    const holder = document.getElementById("steering-picture");
    const stations = analysis.steering.stations;
    const arrows = [];
    for (const s of stations) {
      for (const e of s.events) {
        if (e.kind === "steering_request" && e.bssid) {
          for (const t of e.targets || []) arrows.push({ from: e.bssid, to: t, time: e.time, packet: e.packet, station: s.station, outcome: e.outcome || "waiting", text: e.text });
        } else if (e.kind === "btm_report" && e.target && e.bssid) {
          arrows.push({ from: e.bssid, to: e.target, time: e.time, packet: e.packet, station: s.station, outcome: e.status === 0 ? "moved" : "stayed", text: e.text });
        }
      }
    }
    if (!arrows.length) {
      holder.append(el("p", { class: "note" }, "No station was steered."));
      return;
    }
    const bsss = [...new Set(arrows.flatMap((a) => [a.from, a.to]))].sort();
    const left = 150;
    const plotW = 900;
    const rowH = 26;
    const height = bsss.length * rowH + 40;
    const picture = svg("svg", { id: "steering-svg", width: left + plotW + 20, height: height, viewBox: "0 0 " + (left + plotW + 20) + " " + height, role: "img", "aria-label": "steering" });
    const defs = svg("defs", {}, picture);
    const marker = svg("marker", { id: "arrow", viewBox: "0 0 10 10", refX: 9, refY: 5, markerWidth: 7, markerHeight: 7, orient: "auto-start-reverse" }, defs);
    svg("path", { d: "M0,0 L10,5 L0,10 z", fill: "#4a5561" }, marker);
    const yOf = (b) => 14 + bsss.indexOf(b) * rowH;
    bsss.forEach((b) => {
      svg("line", { class: "lane", x1: left, x2: left + plotW, y1: yOf(b), y2: yOf(b) }, picture);
      label(picture, 4, yOf(b) + 4, "BSS " + b, { class: "lane-label" });
    });
    axis(picture, left, plotW, bsss.length * rowH + 8);
    const curve = (g, x, a) => svg("path", { class: "steer " + a.outcome, d: "M" + x + "," + yOf(a.from) + " C" + (x + 18) + "," + yOf(a.from) + " " + (x + 18) + "," + yOf(a.to) + " " + (x + 2) + "," + yOf(a.to), "marker-end": "url(#arrow)" }, g);
    if (arrows.length <= ARROWS) {
      for (const a of arrows) {
        const g = svg("g", { class: "clickable steer-arrow", "data-station": a.station }, picture);
        curve(g, left + (since(a.time) / span) * plotW, a);
        tip(g, a.station + ": " + a.text + " (" + a.outcome + ")");
        g.addEventListener("click", () => showPacket(a.packet));
      }
    } else {
      // One arrow for each move and outcome in each stretch of time, its width by count.
      const BINS = 60;
      const bins = new Map();
      for (const a of arrows) {
        const b = Math.min(BINS - 1, Math.floor((since(a.time) / span) * BINS));
        const key = b + " " + a.from + " " + a.to + " " + a.outcome;
        if (!bins.has(key)) bins.set(key, { bin: b, a: a, n: 0 });
        bins.get(key).n++;
      }
      for (const { bin, a, n } of bins.values()) {
        const g = svg("g", { class: "clickable steer-arrow", "data-count": n }, picture);
        curve(g, left + ((bin + 0.5) / BINS) * plotW, a).setAttribute("stroke-width", String(Math.min(6, 1 + Math.log2(n))));
        tip(g, n + " steered from BSS " + a.from + " to " + a.to + " (" + a.outcome + "), the first in packet " + a.packet);
        g.addEventListener("click", () => showPacket(a.packet));
      }
      holder.before(el("p", { class: "note" }, arrows.length + " steering moves, counted in " + BINS + " stretches of time; the wider an arrow, the more moves."));
    }
    holder.append(picture);
    const steered = el("div");
    holder.after(steered);
    pagedTable(steered, "steered stations", ["station", "outcome", "events"], stations,
      (s) => [s.station, s.outcome || "no request", String(s.events.length)], (s) => s.station + " " + (s.outcome || ""), null,
      (s) => showPacket(s.events[0].packet));
  }

  // ---- the message list ----
  let messageTable = null;
  function drawMessages() {
    const holder = document.getElementById("message-list");
    const rows = tl.packet.map((p, i) => i);
    messageTable = pagedTable(holder, "messages", ["packet", "time", "from → to", "type", "mid", "role", "verdict"], rows,
      (i) => { const m = message(i); return [String(m.packet), m.time, (m.source || "?") + " → " + (m.destination || "?"), m.name || "type " + m.type, String(m.mid), m.role + (m.outcome ? ": " + m.outcome : ""), failedAt.has(i) ? "failed" : "clean"]; },
      (i) => { const m = message(i); return [m.packet, m.source, m.destination, m.name, m.type, m.role, m.outcome || "", failedAt.has(i) ? "failed" : "clean"].join(" "); },
      (i) => (failedAt.has(i) ? "failed" : ""), (i) => showMessage(i));
  }

  // ---- metrics over time ----
  function drawMetrics() {
    const holder = document.getElementById("metric-plots");
    const m = map.metrics;
    const plots = [
      ["bss", "bssid", "channel_utilization", "channel utilisation per BSS (of 255)"],
      ["bss", "bssid", "stations", "stations per BSS"],
      ["stations", "station", "rcpi", "RCPI per station"],
      ["stations", "station", "downlink_rate", "downlink rate per station (Mb/s)"],
      ["stations", "station", "uplink_rate", "uplink rate per station (Mb/s)"],
      ["radios", "radio", "noise", "noise per radio"],
      ["radios", "radio", "transmit", "transmit utilisation per radio (of 255)"],
      ["radios", "radio", "receive_self", "receive utilisation, own traffic, per radio (of 255)"],
      ["radios", "radio", "receive_other", "receive utilisation, others' traffic, per radio (of 255)"],
    ];
    let drawn = 0;
    for (const [list, by, value, title] of plots) {
      const samples = (m[list] || []).filter((s) => s[value] !== null && s[value] !== undefined);
      if (!samples.length) continue;
      const series = new Map();
      for (const s of samples) {
        if (!series.has(s[by])) series.set(s[by], []);
        series.get(s[by]).push(s);
      }
      plot(holder, list + "-" + value, title, [...series.entries()].sort((a, b) => (a[0] < b[0] ? -1 : 1)), value);
      ++drawn;
    }
    if (!drawn) holder.append(el("p", { class: "note" }, "The capture holds no metrics."));
  }

  // Keeps the lowest and highest sample of each stretch, in time order.
  function thin(samples, value) {
    if (samples.length <= POINTS) return samples;
    const stretch = Math.ceil(samples.length / (POINTS / 2));
    const kept = [];
    for (let i = 0; i < samples.length; i += stretch) {
      const part = samples.slice(i, i + stretch);
      let lo = part[0];
      let hi = part[0];
      for (const s of part) {
        if (s[value] < lo[value]) lo = s;
        if (s[value] > hi[value]) hi = s;
      }
      if (lo === hi) kept.push(lo);
      else kept.push(...(part.indexOf(lo) < part.indexOf(hi) ? [lo, hi] : [hi, lo]));
    }
    return kept;
  }

  function plot(holder, id, title, series, value) {
    const box = el("div", { class: "plot", "data-plot": id });
    box.append(el("h3", {}, title));
    const picture = el("div");
    const legend = el("p", { class: "legend" });
    const pager = el("p", { class: "pager note" });
    box.append(picture, legend, pager);
    holder.append(box);
    let page = 0;
    const pages = Math.ceil(series.length / SERIES);
    function draw() {
      const shownSeries = series.slice(page * SERIES, page * SERIES + SERIES);
      const W = 520;
      const H = 200;
      const left = 48;
      const top = 10;
      const pw = W - left - 10;
      const ph = H - top - 30;
      let most = 0;
      for (const [, s] of shownSeries) for (const p of s) most = Math.max(most, p[value]);
      most = most || 1;
      const sv = svg("svg", { width: W, height: H, viewBox: "0 0 " + W + " " + H, role: "img", "aria-label": title });
      for (let k = 0; k <= 4; ++k) {
        const y = top + ph - (k * ph) / 4;
        svg("line", { class: "grid", x1: left, x2: left + pw, y1: y, y2: y }, sv);
        label(sv, left - 4, y + 4, String(Math.round((k * most) / 4)), { "text-anchor": "end", class: "faint" });
      }
      svg("line", { class: "axis", x1: left, x2: left + pw, y1: top + ph, y2: top + ph }, sv);
      for (let k = 0; k <= 4; ++k) {
        label(sv, left + (k * pw) / 4, top + ph + 16, "+" + ((k * span) / 4).toFixed(span < 10 ? 2 : 0) + " s", { "text-anchor": "middle", class: "faint" });
      }
      legend.replaceChildren();
      shownSeries.forEach(([name, samples], k) => {
        const colour = COLOURS[k % COLOURS.length];
        const points = thin(samples, value);
        const xy = (p) => [left + (since(p.time) / span) * pw, top + ph - (p[value] / most) * ph];
        svg("polyline", { class: "series", stroke: colour, "data-series": name, points: points.map((p) => xy(p).map((v) => v.toFixed(1)).join(",")).join(" ") }, sv);
        for (const p of points) {
          const [cx, cy] = xy(p);
          const dot = svg("circle", { class: "point clickable", cx: cx.toFixed(1), cy: cy.toFixed(1), r: 2.5, fill: colour, "data-series": name, "data-value": p[value], "data-packet": p.packet }, sv);
          tip(dot, name + ": " + p[value] + " at " + p.time + " (packet " + p.packet + ")");
          dot.addEventListener("click", () => showPacket(p.packet));
        }
        legend.append(el("span", {}, el("i", { style: "background:" + colour }), name + (points.length < samples.length ? " (" + samples.length + " samples, " + points.length + " drawn: the lowest and highest of each stretch)" : "")));
      });
      picture.replaceChildren(sv);
      pager.replaceChildren();
      if (pages > 1) {
        pager.append(el("button", { type: "button", onclick: () => { page = (page + pages - 1) % pages; draw(); } }, "previous"),
          " series " + (page * SERIES + 1) + " to " + Math.min(series.length, page * SERIES + SERIES) + " of " + series.length + " ",
          el("button", { type: "button", onclick: () => { page = (page + 1) % pages; draw(); } }, "next"));
      }
    }
    draw();
  }

  // ---- verdicts ----
  function drawVerdicts() {
    const counts = document.getElementById("verdict-counts");
    const tally = new Map();
    for (const f of inspection.failures) for (const r of f.reasons) tally.set(r, (tally.get(r) || 0) + 1);
    counts.append(el("p", { id: "verdict-summary" }, inspection.messages + " messages: ", el("span", { class: "ok" }, inspection.clean + " clean"), ", ", el("span", { class: inspection.failed ? "bad" : "" }, inspection.failed + " failed"), "."));
    if (tally.size) {
      const t = el("table", { "data-table": "reasons" }, el("tr", {}, el("th", {}, "messages"), el("th", {}, "reason")));
      for (const [r, n] of [...tally.entries()].sort((a, b) => b[1] - a[1] || a[0] - b[0])) {
        t.append(el("tr", { class: "row", onclick: () => { filter.value = inspection.reasons[r]; filter.dispatchEvent(new Event("input")); } }, el("td", {}, String(n)), el("td", {}, inspection.reasons[r])));
      }
      counts.append(t);
    }
    const list = document.getElementById("verdict-list");
    pagedTable(list, "failures", ["packet", "time", "type", "reasons"], inspection.failures,
      (f) => [String(f.packet), f.time, f.name || "type " + f.type, f.reasons.map((r) => inspection.reasons[r]).join("; ")],
      (f) => [f.packet, f.name, f.type].concat(f.reasons.map((r) => inspection.reasons[r])).join(" "),
      () => "failed", (f) => { if (f.message < count) showMessage(f.message); });
    const filter = list.querySelector("input");
    const problems = conv.problems.map((p) => ({ packet: p.request.packet, time: p.request.time, kind: p.kind, text: p.text, fault: p.fault }))
      .concat(map.contradictions.map((c) => ({ packet: c.packet, time: c.time, kind: c.kind, text: c.text, fault: true })));
    pagedTable(document.getElementById("problem-list"), "problems", ["packet", "time", "kind", "what"], problems,
      (p) => [String(p.packet), p.time, p.kind, p.text], (p) => p.kind + " " + p.text,
      (p) => (p.fault ? "bad" : ""), (p) => showPacket(p.packet));
  }

  overview();
  drawMap();
  drawMessages();
  drawTimeline();
  drawMetrics();
  drawVerdicts();
  // Drawn once the first frame after the drawing is out: the milliseconds since the page
  // was asked for.
  requestAnimationFrame(() => setTimeout(() => document.body.setAttribute("data-ready", String(Math.round(performance.now()))), 0));
  }
})();
