// The page's controls. Each shows what the desk last said, except while a hand is on it,
// and sends what the hand does through `remote`: { playable, send(command) }.
export const MAX_LEVEL = 255;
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
const CAPTION = { on: "On", dim: "Dim", off: "Off", up: "Up", free: "Free", down: "Down" };

export const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

export function make(tag, props, ...children) {
  const el = document.createElement(tag);
  for (const [key, value] of Object.entries(props || {})) {
    if (key === "class") el.className = value;
    else if (key === "text") el.textContent = value;
    else el.setAttribute(key, value);
  }
  el.append(...children);
  return el;
}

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

// Arrow keys step by one, Page Up and Down by `page`.
const keySteps = (page) => ({ ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1, PageUp: page, PageDown: -page });

// What a lever and a wheel share: a slider that one pointer drags and the keys step, whose
// value the hand holds from grab to release. A kind of drag control says what a grab takes
// hold of (grab), how the pointer moves it (follow), what goes to the desk (flush), what it
// shows once let go (settle), and what a key's step does (step).
class DragControl {
  constructor(remote, attributes, keys, ...parts) {
    this.remote = remote;
    this.keys = keys;
    this.drag = null;
    this.el = make("div", { role: "slider", tabindex: "0", "aria-valuemin": "0", ...attributes }, ...parts);
    this.value = new HeldValue((v) => this.paint(v));
    this.throttle = new FrameThrottle(() => this.flush());
    this.el.addEventListener("pointerdown", (e) => this.down(e));
    this.el.addEventListener("pointermove", (e) => { if (this.holds(e)) this.follow(e); });
    this.el.addEventListener("pointerup", (e) => { if (this.holds(e)) this.release(); });
    this.el.addEventListener("pointercancel", (e) => { if (this.holds(e)) this.release(); });
    this.el.addEventListener("keydown", (e) => this.key(e));
  }
  // What the desk says, shown unless the hand holds the control.
  show(value) {
    this.value.fromDesk(value);
  }
  holds(e) {
    return this.drag !== null && e.pointerId === this.drag.pointer;
  }
  down(e) {
    if (!this.remote.playable || this.drag) return;
    e.preventDefault();
    this.el.focus({ preventScroll: true });
    this.el.setPointerCapture(e.pointerId);
    this.drag = { pointer: e.pointerId, ...this.grab(e) };
    this.value.holding = true;
    this.el.classList.add("held");
  }
  release() {
    if (!this.drag) return;
    this.drag = null;
    this.el.classList.remove("held");
    this.flush();
    this.value.holding = false;
    this.settle();
  }
  key(e) {
    const step = this.keys[e.key];
    if (typeof step !== "number") return;
    e.preventDefault();
    if (this.remote.playable) this.step(step);
  }
}

export class Lever extends DragControl {
  constructor(remote, n) {
    const fill = make("div", { class: "lever-fill" });
    const handle = make("div", { class: "lever-handle" });
    super(remote, {
      class: "lever", "aria-label": `Dimmer ${n} lever`, "aria-orientation": "vertical", "aria-valuemax": String(MAX_LEVEL),
    }, { ...keySteps(PAGE_STEP), Home: -MAX_LEVEL, End: MAX_LEVEL }, fill, handle);
    this.n = n;
    this.sent = null;
    this.fill = fill;
    this.handle = handle;
    this.readout = make("output", { class: "level", "aria-hidden": "true" });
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
  flush(always) {
    if (always || this.value.shown !== this.sent) {
      this.sent = this.value.shown;
      this.remote.send({ cmd: "lever", n: this.n, level: this.sent });
    }
  }
  // A drag moves the lever by the finger's travel, not to where the finger lands, so
  // touching a lever never makes the light jump.
  grab(e) {
    this.sent = this.value.shown;
    return { y: e.clientY, level: this.value.shown };
  }
  follow(e) {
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
  settle() {
    this.value.own(this.value.shown);
  }
  step(by) {
    const level = clamp(this.value.shown + by, 0, MAX_LEVEL);
    if (level === this.value.shown) return;
    this.value.own(level);
    // Another hand may have moved the lever since this page last sent it.
    this.flush(true);
  }
}

export class Wheel extends DragControl {
  constructor(remote, index, name) {
    const spoke = make("div", { class: "spoke" }, make("div", { class: "knob" }));
    super(remote, { class: index === 0 ? "wheel grand" : "wheel", "aria-label": name, "aria-valuemax": "360" },
      keySteps(NOTCH_DEGREES), make("div", { class: "hub" }), spoke);
    this.index = index;
    this.turned = 0;
    this.spoke = spoke;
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
  grab(e) {
    return { last: this.pointerAngle(e) };
  }
  follow(e) {
    const a = this.pointerAngle(e);
    if (a === null) return;
    if (this.drag.last !== null) {
      let d = a - this.drag.last;
      while (d > 180) d -= 360;
      while (d < -180) d += 360;
      this.step(d);
    }
    this.drag.last = a;
  }
  step(degrees) {
    this.turned += degrees;
    this.value.set(this.value.shown + degrees);
    this.throttle.request();
  }
  flush() {
    // The page counts counter-clockwise, as the desk's angles do; hundredths of a degree
    // are plenty, and what is rounded off waits for the next frame.
    let steps = Math.round(-this.turned * 100) / 100;
    this.turned += steps;
    while (steps !== 0) {
      const part = clamp(steps, -MOST_STEPS, MOST_STEPS);
      this.remote.send({ cmd: "wheel", wheel: this.index, steps: part });
      steps -= part;
    }
  }
  settle() {
    this.value.fromDesk(this.value.desk);
  }
}

let choices = 0;

// Positions of which exactly one is the desk's, as a contactor switch's and a clutch's
// are: radio buttons in a named group. They show the desk's position; choosing another
// only asks the desk for it.
export class Choice {
  // legend: the group's name, unseen unless given a class of its own; name(p): each
  // position's name, its caption if not given; command(p): what asks the desk for it.
  constructor(remote, { legend, legendClass = "unseen", group = "", positions, name = (p) => CAPTION[p], command }) {
    const radios = `choice-${++choices}`;
    this.inputs = {};
    this.position = null;
    const labels = positions.map((p) => {
      const input = make("input", { type: "radio", name: radios, "aria-label": name(p) });
      input.addEventListener("change", () => {
        this.show(this.position);
        if (remote.playable) remote.send(command(p));
      });
      this.inputs[p] = input;
      return make("label", { class: `pos-${p}` }, input, make("span", { text: CAPTION[p] }));
    });
    this.el = make("fieldset", { class: group },
      make("legend", { class: legendClass, text: legend }),
      make("div", { class: `selector n${positions.length}` }, ...labels));
  }
  show(position) {
    this.position = position;
    for (const [p, input] of Object.entries(this.inputs)) input.checked = p === position;
  }
}

// A dimmer's lock: the box shows the desk's lock; a click only asks for the change.
export class Lock {
  constructor(remote, n) {
    this.el = make("input", { type: "checkbox", class: "lock", "aria-label": `Dimmer ${n} lock` });
    this.el.addEventListener("change", () => {
      const wanted = this.el.checked;
      this.el.checked = !wanted;
      if (remote.playable) remote.send({ cmd: "lock", n, locked: wanted });
    });
  }
  show(locked) {
    this.el.checked = Boolean(locked);
  }
}
