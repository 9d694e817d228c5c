// Plays the desk from a phone or a tablet over the program's WebSocket. The desk is the
// truth: every control shows what the desk last said, except while a hand is on it.
"use strict";
(() => {
  const DIMMERS = 24;
  const MAX_LEVEL = 255;
  const PAGE_STEP = 16;
  // The desk takes a wheel's turn as steps of one degree, clockwise positive, at most 90 a
  // command; Page Up/Down turn it a mouse-wheel notch.
  const MOST_STEPS = 90;
  const NOTCH_DEGREES = 15;
  // A dragged control sends at most once a frame and about 30 times a second, so that a
  // few fingers at once stay well inside the desk's 200 commands a second.
  const SEND_SPACING_MS = 30;
  // How long an own setting outlasts echoes that may still be on their way from before it.
  const HOLD_OWN_SETTING_MS = 1000;
  const RECONNECT_FIRST_MS = 500;
  const RECONNECT_MOST_MS = 8000;
  const REFUSAL_SHOWN_MS = 4000;
  // Closes the server uses: the token is no good, or the desk turned remote play off.
  const CLOSE_NOT_SIGNED_IN = 4001;
  const CLOSE_SWITCHED_OFF = 4000;
  const CLOSE_TOO_MANY = 4008;
  const TOKEN_KEY = "quendal.token";
  const WS_KEY = "quendal.ws";

  const BANKS = [
    { name: "Red", caption: "Red", short: "R" },
    { name: "Green", caption: "Green", short: "G" },
    { name: "Blue", caption: "Blue", short: "B" },
    { name: "White", caption: "White", short: "W" },
    { name: "Aux 1", caption: "Aux. 1", short: "A1" },
    { name: "Aux 2", caption: "Aux. 2", short: "A2" },
  ];
  const CONTACTOR_POSITIONS = ["on", "dim", "off"];
  const CLUTCH_POSITIONS = ["up", "free", "down"];
  const CAPTION = { on: "On", dim: "Dim", off: "Off", up: "Up", free: "Free", down: "Down" };

  const $ = (id) => document.getElementById(id);
  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
  const bankOf = (n) => Math.floor((n - 1) / 4) + 1;

  function make(tag, props, ...children) {
    const el = document.createElement(tag);
    for (const [key, value] of Object.entries(props || {})) {
      if (key === "class") el.className = value;
      else if (key === "text") el.textContent = value;
      else el.setAttribute(key, value);
    }
    el.append(...children);
    return el;
  }

  // ---- Connection

  let socket = null;
  let connected = false;
  let reconnectDelay = RECONNECT_FIRST_MS;
  let reconnectTimer = 0;

  function send(command) {
    if (connected) socket.send(JSON.stringify(command));
  }

  function showBanner(text) {
    const banner = $("banner");
    banner.textContent = text;
    banner.hidden = !text;
  }

  let refusalTimer = 0;
  function showRefusal(reason) {
    const box = $("refusal");
    box.textContent = reason;
    box.hidden = false;
    clearTimeout(refusalTimer);
    refusalTimer = setTimeout(() => { box.hidden = true; }, REFUSAL_SHOWN_MS);
  }

  function setPlayable(playable) {
    connected = playable;
    $("desk").classList.toggle("offline", !playable);
    if (!playable) desk.releaseAll();
  }

  function askForCode(message) {
    sessionStorage.removeItem(TOKEN_KEY);
    sessionStorage.removeItem(WS_KEY);
    showBanner("");
    $("desk").hidden = true;
    document.body.classList.add("signed-out");
    $("signin").hidden = false;
    $("signin-error").textContent = message || "";
    $("code").focus();
  }

  async function signIn(event) {
    event.preventDefault();
    const code = $("code").value.trim();
    if (!/^[0-9]{6}$/.test(code)) {
      $("signin-error").textContent = "The access code is six digits.";
      return;
    }
    let reply;
    let body = {};
    try {
      reply = await fetch("/session", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ code }),
      });
      body = await reply.json().catch(() => ({}));
    } catch (e) {
      $("signin-error").textContent = "The desk cannot be reached.";
      return;
    }
    if (!reply.ok || typeof body.token !== "string") {
      $("signin-error").textContent = body.error || `The desk refused (${reply.status}).`;
      return;
    }
    sessionStorage.setItem(TOKEN_KEY, body.token);
    if (typeof body.ws === "string") sessionStorage.setItem(WS_KEY, body.ws);
    else sessionStorage.removeItem(WS_KEY);
    $("code").value = "";
    $("signin-error").textContent = "";
    $("signin").hidden = true;
    connect();
  }

  function socketUrl(token) {
    const stored = sessionStorage.getItem(WS_KEY);
    const base = stored || `${location.protocol === "https:" ? "wss:" : "ws:"}//${location.host}/ws`;
    return `${base}?token=${encodeURIComponent(token)}`;
  }

  function connect() {
    clearTimeout(reconnectTimer);
    const token = sessionStorage.getItem(TOKEN_KEY);
    if (!token) {
      askForCode();
      return;
    }
    socket = new WebSocket(socketUrl(token));
    const mine = socket;
    mine.onmessage = (event) => { if (mine === socket) receive(event.data); };
    mine.onclose = (event) => { if (mine === socket) closed(event); };
  }

  function closed(event) {
    setPlayable(false);
    socket = null;
    if (event.code === CLOSE_NOT_SIGNED_IN) {
      askForCode(event.reason);
      return;
    }
    if (event.code === CLOSE_SWITCHED_OFF) {
      showBanner(`${event.reason || "Remote play was switched off"}; trying again...`);
    } else if (event.code === CLOSE_TOO_MANY) {
      showBanner(`${event.reason || "Too many remote clients"}; trying again...`);
    } else if (event.code >= 4000 && event.reason) {
      showBanner(`${event.reason}; trying again...`);
    } else {
      showBanner("Connection to the desk lost; reconnecting...");
    }
    reconnectTimer = setTimeout(connect, reconnectDelay);
    reconnectDelay = Math.min(reconnectDelay * 2, RECONNECT_MOST_MS);
  }

  function receive(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch (e) {
      return;
    }
    if (message.type === "snapshot") {
      reconnectDelay = RECONNECT_FIRST_MS;
      showBanner("");
      $("desk").hidden = false;
      document.body.classList.remove("signed-out");
      setPlayable(true);
      desk.apply(message, (array) => array.map((value, i) => [i + 1, value]));
    } else if (message.type === "changes") {
      desk.apply(message, (object) => Object.entries(object).map(([key, value]) => [Number(key), value]));
    } else if (message.type === "error") {
      showRefusal(message.reason || "The desk refused that.");
    }
  }

  // ---- Controls

  // A value the desk owns that the hand may hold for a while: echoes of older state do not
  // move it while the hand is on it, nor until the desk has confirmed the hand's last setting.
  class HeldValue {
    constructor(show) {
      this.show = show;
      this.desk = 0;
      this.shown = 0;
      this.holding = false;
      this.awaited = null;
      this.awaitedUntil = 0;
    }
    fromDesk(value) {
      this.desk = value;
      if (this.holding) return;
      if (this.awaited !== null) {
        if (value !== this.awaited && performance.now() < this.awaitedUntil) return;
        this.awaited = null;
      }
      this.set(value);
    }
    set(value) {
      this.shown = value;
      this.show(value);
    }
    // The hand set this value; the desk should say the same soon.
    own(value) {
      this.set(value);
      this.awaited = value;
      this.awaitedUntil = performance.now() + HOLD_OWN_SETTING_MS;
      clearTimeout(this.timer);
      this.timer = setTimeout(() => this.fromDesk(this.desk), HOLD_OWN_SETTING_MS + 10);
    }
  }

  // Calls flush() at most once per animation frame, and SEND_SPACING_MS apart, while a
  // drag goes on.
  class FrameThrottle {
    constructor(flush) {
      this.flush = flush;
      this.requested = false;
      this.last = -Infinity;
    }
    request() {
      if (this.requested) return;
      this.requested = true;
      requestAnimationFrame((t) => this.frame(t));
    }
    frame(t) {
      if (t - this.last < SEND_SPACING_MS) {
        requestAnimationFrame((later) => this.frame(later));
        return;
      }
      this.last = t;
      this.requested = false;
      this.flush();
    }
  }

  class Lever {
    constructor(n) {
      this.n = n;
      this.sent = null;
      this.drag = null;
      this.el = make("div", {
        class: "lever", role: "slider", tabindex: "0", "aria-label": `Dimmer ${n} lever`,
        "aria-orientation": "vertical", "aria-valuemin": "0", "aria-valuemax": String(MAX_LEVEL),
      });
      this.fill = make("div", { class: "lever-fill" });
      this.handle = make("div", { class: "lever-handle" });
      this.el.append(this.fill, this.handle);
      this.readout = make("output", { class: "level", "aria-hidden": "true" });
      this.value = new HeldValue((v) => this.paint(v));
      this.throttle = new FrameThrottle(() => this.sendShown());
      this.el.addEventListener("pointerdown", (e) => this.down(e));
      this.el.addEventListener("pointermove", (e) => this.move(e));
      this.el.addEventListener("pointerup", (e) => this.up(e));
      this.el.addEventListener("pointercancel", (e) => this.up(e));
      this.el.addEventListener("keydown", (e) => this.key(e));
      this.paint(0);
    }
    paint(v) {
      // The handle stays inside the slot; the colour reaches to its middle.
      const part = v / MAX_LEVEL;
      this.fill.style.height = `calc(${part} * (100% - 16px) + 8px)`;
      this.handle.style.bottom = `calc(${part} * (100% - 16px))`;
      this.readout.textContent = String(v);
      this.el.setAttribute("aria-valuenow", String(v));
      this.el.setAttribute("aria-valuetext", String(v));
    }
    sendShown(always) {
      if (always || this.value.shown !== this.sent) {
        this.sent = this.value.shown;
        send({ cmd: "lever", n: this.n, level: this.sent });
      }
    }
    // A drag moves the lever by the finger's travel, not to where the finger lands, so
    // touching a lever never makes the light jump.
    down(e) {
      if (!connected || this.drag) return;
      e.preventDefault();
      this.el.focus({ preventScroll: true });
      this.el.setPointerCapture(e.pointerId);
      this.drag = { pointer: e.pointerId, y: e.clientY, level: this.value.shown };
      this.value.holding = true;
      this.sent = this.value.shown;
      this.el.classList.add("held");
    }
    move(e) {
      if (!this.drag || e.pointerId !== this.drag.pointer) return;
      const travel = this.el.clientHeight - this.handle.offsetHeight || 1;
      const wanted = this.drag.level + ((this.drag.y - e.clientY) * MAX_LEVEL) / travel;
      const level = clamp(Math.round(wanted), 0, MAX_LEVEL);
      // Past an end the finger takes the lever with it from there on.
      if (wanted !== clamp(wanted, 0, MAX_LEVEL)) this.drag = { ...this.drag, y: e.clientY, level };
      if (level !== this.value.shown) {
        this.value.set(level);
        this.throttle.request();
      }
    }
    up(e) {
      if (!this.drag || e.pointerId !== this.drag.pointer) return;
      this.release();
    }
    release() {
      if (!this.drag) return;
      this.drag = null;
      this.el.classList.remove("held");
      this.sendShown();
      this.value.holding = false;
      this.value.own(this.value.shown);
    }
    key(e) {
      const steps = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1, PageUp: PAGE_STEP, PageDown: -PAGE_STEP };
      let level;
      if (e.key in steps) level = this.value.shown + steps[e.key];
      else if (e.key === "Home") level = 0;
      else if (e.key === "End") level = MAX_LEVEL;
      else return;
      e.preventDefault();
      if (!connected) return;
      level = clamp(level, 0, MAX_LEVEL);
      if (level === this.value.shown) return;
      this.value.own(level);
      // Another hand may have moved the lever since this page last sent it.
      this.sendShown(true);
    }
  }

  class Wheel {
    constructor(index, name) {
      this.index = index;
      this.drag = null;
      this.turned = 0;
      this.el = make("div", {
        class: index === 0 ? "wheel grand" : "wheel", role: "slider", tabindex: "0", "aria-label": name,
        "aria-valuemin": "0", "aria-valuemax": "360",
      });
      this.spoke = make("div", { class: "spoke" }, make("div", { class: "knob" }));
      this.el.append(make("div", { class: "hub" }), this.spoke);
      this.angle = new HeldValue((a) => this.paint(a));
      this.throttle = new FrameThrottle(() => this.sendTurn());
      this.el.addEventListener("pointerdown", (e) => this.down(e));
      this.el.addEventListener("pointermove", (e) => this.move(e));
      this.el.addEventListener("pointerup", (e) => this.up(e));
      this.el.addEventListener("pointercancel", (e) => this.up(e));
      this.el.addEventListener("keydown", (e) => this.key(e));
      this.paint(0);
    }
    paint(angle) {
      // The desk's angles grow counter-clockwise from east; CSS rotates clockwise.
      this.spoke.style.transform = `rotate(${-angle}deg)`;
      const shown = ((angle % 360) + 360) % 360;
      const text = String(Math.round(shown * 10) / 10);
      this.el.setAttribute("aria-valuenow", text);
      this.el.setAttribute("aria-valuetext", `${text} degrees`);
    }
    pointerAngle(e) {
      const box = this.el.getBoundingClientRect();
      const dx = e.clientX - (box.left + box.width / 2);
      const dy = box.top + box.height / 2 - e.clientY;
      // The centre has no direction.
      if (Math.hypot(dx, dy) < box.width / 12) return null;
      return (Math.atan2(dy, dx) * 180) / Math.PI;
    }
    down(e) {
      if (!connected || this.drag) return;
      e.preventDefault();
      this.el.focus({ preventScroll: true });
      this.el.setPointerCapture(e.pointerId);
      this.drag = { pointer: e.pointerId, last: this.pointerAngle(e) };
      this.angle.holding = true;
      this.el.classList.add("held");
    }
    move(e) {
      if (!this.drag || e.pointerId !== this.drag.pointer) return;
      const a = this.pointerAngle(e);
      if (a === null) return;
      if (this.drag.last !== null) {
        let d = a - this.drag.last;
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        this.turn(d);
      }
      this.drag.last = a;
    }
    turn(degrees) {
      this.turned += degrees;
      this.angle.set(this.angle.shown + degrees);
      this.throttle.request();
    }
    sendTurn() {
      // The page counts counter-clockwise, as the desk's angles do; hundredths of a degree
      // are plenty, and what is rounded off waits for the next frame.
      let steps = Math.round(-this.turned * 100) / 100;
      this.turned += steps;
      while (steps !== 0) {
        const part = clamp(steps, -MOST_STEPS, MOST_STEPS);
        send({ cmd: "wheel", wheel: this.index, steps: part });
        steps -= part;
      }
    }
    up(e) {
      if (!this.drag || e.pointerId !== this.drag.pointer) return;
      this.release();
    }
    release() {
      if (!this.drag) return;
      this.drag = null;
      this.el.classList.remove("held");
      this.sendTurn();
      this.angle.holding = false;
      this.angle.fromDesk(this.angle.desk);
    }
    key(e) {
      const turns = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1, PageUp: NOTCH_DEGREES, PageDown: -NOTCH_DEGREES };
      if (!(e.key in turns)) return;
      e.preventDefault();
      if (!connected) return;
      this.turn(turns[e.key]);
    }
  }

  // A row of latching buttons of which exactly one is down, as the desk's contactor
  // switches and clutch positions are.
  class Selector {
    constructor(positions, name, command) {
      this.buttons = {};
      this.el = make("div", { class: `selector n${positions.length}` });
      for (const p of positions) {
        const b = make("button", { type: "button", class: `pos-${p}`, "aria-label": name(p), "aria-pressed": "false", text: CAPTION[p] });
        b.addEventListener("click", () => {
          if (connected && b.getAttribute("aria-pressed") !== "true") send(command(p));
        });
        this.buttons[p] = b;
        this.el.append(b);
      }
    }
    show(position) {
      for (const [p, b] of Object.entries(this.buttons)) b.setAttribute("aria-pressed", String(p === position));
    }
  }

  // The level the dimmer asserts, as the Stage tab's lamp shows it: black to white.
  function showLamp(lamp, v) {
    lamp.style.background = `rgb(${v}, ${v}, ${v})`;
    lamp.setAttribute("aria-valuenow", String(v));
  }

  class Desk {
    constructor(root) {
      this.levers = [];
      this.lamps = [];
      this.locks = [];
      this.dimmerContactors = [];
      this.bankContactors = [];
      this.clutches = [];
      this.wheels = [new Wheel(0, "Grand master wheel")];
      root.append(this.masterSection());
      for (let b = 1; b <= BANKS.length; b++) root.append(this.bankSection(b));
      this.jumpLinks();
    }
    masterSection() {
      const section = make("section", { class: "section master", id: "master", "aria-label": "Grand master" });
      section.append(make("h2", { text: "Grand master" }), this.wheels[0].el);
      this.masterContactor = new Selector(["on", "off"], (p) => `Master ${p} switch`,
        (p) => ({ cmd: "blackout", bank: "master", to: p }));
      section.append(make("div", { class: "blackout" }, make("span", { text: "Master" }), this.masterContactor.el));
      const clutches = make("div", { class: "clutches" });
      BANKS.forEach((bank, i) => {
        const selector = new Selector(CLUTCH_POSITIONS, (p) => CAPTION[p], (p) => ({ cmd: "clutch", bank: i + 1, to: p }));
        const group = make("div", { class: `clutch bank-${i + 1}`, role: "group", "aria-label": bank.caption },
          make("span", { class: "clutch-name", "aria-hidden": "true", text: bank.caption }), selector.el);
        this.clutches.push(selector);
        clutches.append(group);
      });
      section.append(clutches);
      return section;
    }
    bankSection(b) {
      const bank = BANKS[b - 1];
      const section = make("section", { class: `section bank bank-${b}`, id: `bank-${b}`, "aria-label": `${bank.name} bank` });
      const wheel = new Wheel(b, `${bank.name} shaft wheel`);
      this.wheels.push(wheel);
      const contactor = new Selector(["on", "off"], (p) => `${bank.name} shaft ${p} switch`,
        (p) => ({ cmd: "blackout", bank: b, to: p }));
      this.bankContactors.push(contactor);
      section.append(make("div", { class: "bank-head" },
        make("h2", { text: bank.name }), wheel.el, make("div", { class: "blackout" }, contactor.el)));
      const columns = make("div", { class: "columns" });
      for (let n = 4 * b - 3; n <= 4 * b; n++) columns.append(this.dimmerColumn(n));
      section.append(columns);
      return section;
    }
    dimmerColumn(n) {
      const lever = new Lever(n);
      this.levers.push(lever);
      const lock = make("input", { type: "checkbox", class: "lock", "aria-label": `Dimmer ${n} lock` });
      lock.addEventListener("change", () => {
        // The box shows the desk's lock; the click only asks for the change.
        const wanted = lock.checked;
        lock.checked = !wanted;
        if (connected) send({ cmd: "lock", n, locked: wanted });
      });
      this.locks.push(lock);
      const contactor = new Selector(CONTACTOR_POSITIONS, (p) => `Dimmer ${n} ${p} switch`,
        (p) => ({ cmd: "contactor", n, to: p }));
      this.dimmerContactors.push(contactor);
      const lamp = make("div", {
        class: "lamp", role: "meter", "aria-label": `Dimmer ${n} lamp`, "aria-valuemin": "0", "aria-valuemax": String(MAX_LEVEL),
      });
      showLamp(lamp, 0);
      this.lamps.push(lamp);
      return make("div", { class: "dimmer" },
        make("div", { class: "readout" }, lamp, lever.readout), lever.el,
        make("label", { class: "lock-box" }, lock, make("span", { "aria-hidden": "true", text: "Lock" })),
        make("div", { class: "tab", "aria-hidden": "true", text: String(n) }),
        contactor.el);
    }
    jumpLinks() {
      const nav = document.querySelector("nav.jump");
      nav.append(make("a", { href: "#master", "aria-label": "Grand master", text: "GM" }));
      BANKS.forEach((bank, i) => nav.append(make("a", {
        href: `#bank-${i + 1}`, class: `bank-${i + 1}`, "aria-label": `${bank.name} bank`, text: bank.short,
      })));
    }
    // Applies a snapshot (arrays) or a change (objects by 1-based index) alike.
    apply(message, entries) {
      const each = (field, controls, show) => {
        if (message[field] === undefined || message[field] === null) return;
        for (const [i, value] of entries(message[field])) {
          const control = controls[i - 1];
          if (control) show(control, value);
        }
      };
      each("levers", this.levers, (lever, v) => lever.value.fromDesk(v));
      each("lamps", this.lamps, (lamp, v) => showLamp(lamp, v));
      each("locks", this.locks, (lock, v) => { lock.checked = Boolean(v); });
      each("dimmerContactors", this.dimmerContactors, (c, v) => c.show(v));
      each("bankContactors", this.bankContactors, (c, v) => c.show(v));
      each("clutches", this.clutches, (c, v) => c.show(v));
      // The wheels count from 0, the grand master, in both forms.
      if (message.wheels) {
        const shifted = entries(message.wheels).map(([i, v]) => [message.type === "snapshot" ? i - 1 : i, v]);
        for (const [i, v] of shifted) if (this.wheels[i]) this.wheels[i].angle.fromDesk(v);
      }
      if (typeof message.masterContactor === "string") this.masterContactor.show(message.masterContactor);
    }
    releaseAll() {
      for (const lever of this.levers) lever.release();
      for (const wheel of this.wheels) wheel.release();
    }
  }

  const desk = new Desk($("desk"));
  $("signin").addEventListener("submit", signIn);
  connect();
})();
