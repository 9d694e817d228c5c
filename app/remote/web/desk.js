// The desk as the page shows it: built once, section by section, then kept to what the
// desk's snapshots and changes say.
import { Choice, Lever, Lock, MAX_LEVEL, Wheel, make } from "./controls.js";

const BANKS = [
  { name: "Red", caption: "Red", short: "R" },
  { name: "Green", caption: "Green", short: "G" },
  { name: "Blue", caption: "Blue", short: "B" },
  { name: "White", caption: "White", short: "W" },
  { name: "Aux 1", caption: "Aux. 1", short: "A1" },
  { name: "Aux 2", caption: "Aux. 2", short: "A2" },
];
const CONTACTOR_POSITIONS = ["on", "dim", "off"];
const BLACKOUT_POSITIONS = ["on", "off"];
const CLUTCH_POSITIONS = ["up", "free", "down"];

// The level the dimmer asserts, as the Stage tab's lamp shows it: black to white.
class Lamp {
  constructor(n) {
    this.el = make("div", {
      class: "lamp", role: "meter", "aria-label": `Dimmer ${n} lamp`, "aria-valuemin": "0", "aria-valuemax": String(MAX_LEVEL),
    });
    this.show(0);
  }
  show(v) {
    this.el.style.background = `rgb(${v}, ${v}, ${v})`;
    this.el.setAttribute("aria-valuenow", String(v));
  }
}

export class Desk {
  // root: the desk's element; nav: the bar of links to its sections; remote: what the
  // controls send through (see controls.js).
  constructor(root, nav, remote) {
    this.root = root;
    this.remote = remote;
    this.levers = [];
    this.lamps = [];
    this.locks = [];
    this.dimmerContactors = [];
    this.bankContactors = [];
    this.clutches = [];
    this.wheels = [new Wheel(remote, 0, "Grand master wheel")];
    root.append(this.masterSection());
    for (let b = 1; b <= BANKS.length; b++) root.append(this.bankSection(b));
    nav.append(make("a", { href: "#master", "aria-label": "Grand master", text: "GM" }));
    BANKS.forEach((bank, i) => nav.append(make("a", {
      href: `#bank-${i + 1}`, class: `bank-${i + 1}`, "aria-label": `${bank.name} bank`, text: bank.short,
    })));
  }
  blackout(name, bank) {
    return new Choice(this.remote, {
      legend: `${name} switch`, positions: BLACKOUT_POSITIONS, name: (p) => `${name} ${p} switch`,
      command: (p) => ({ cmd: "blackout", bank, to: p }),
    });
  }
  masterSection() {
    const section = make("section", { class: "section master", id: "master", "aria-label": "Grand master" });
    section.append(make("h2", { text: "Grand master" }), this.wheels[0].el);
    this.masterContactor = this.blackout("Master", "master");
    section.append(make("div", { class: "blackout" }, make("span", { text: "Master" }), this.masterContactor.el));
    const clutches = make("div", { class: "clutches" });
    BANKS.forEach((bank, i) => {
      const clutch = new Choice(this.remote, {
        legend: bank.caption, legendClass: "clutch-name", group: `clutch bank-${i + 1}`, positions: CLUTCH_POSITIONS,
        command: (p) => ({ cmd: "clutch", bank: i + 1, to: p }),
      });
      this.clutches.push(clutch);
      clutches.append(clutch.el);
    });
    section.append(clutches);
    return section;
  }
  bankSection(b) {
    const bank = BANKS[b - 1];
    const section = make("section", { class: `section bank bank-${b}`, id: `bank-${b}`, "aria-label": `${bank.name} bank` });
    const wheel = new Wheel(this.remote, b, `${bank.name} shaft wheel`);
    this.wheels.push(wheel);
    const contactor = this.blackout(`${bank.name} shaft`, b);
    this.bankContactors.push(contactor);
    section.append(make("div", { class: "bank-head" },
      make("h2", { text: bank.name }), wheel.el, make("div", { class: "blackout" }, contactor.el)));
    const columns = make("div", { class: "columns" });
    for (let n = 4 * b - 3; n <= 4 * b; n++) columns.append(this.dimmerColumn(n));
    section.append(columns);
    return section;
  }
  dimmerColumn(n) {
    const lever = new Lever(this.remote, n);
    const lock = new Lock(this.remote, n);
    const contactor = new Choice(this.remote, {
      legend: `Dimmer ${n} switch`, positions: CONTACTOR_POSITIONS, name: (p) => `Dimmer ${n} ${p} switch`,
      command: (p) => ({ cmd: "contactor", n, to: p }),
    });
    const lamp = new Lamp(n);
    this.levers.push(lever);
    this.locks.push(lock);
    this.dimmerContactors.push(contactor);
    this.lamps.push(lamp);
    return make("div", { class: "dimmer" },
      make("div", { class: "readout" }, lamp.el, lever.readout), lever.el,
      make("label", { class: "lock-box" }, lock.el, make("span", { "aria-hidden": "true", text: "Lock" })),
      make("div", { class: "tab", "aria-hidden": "true", text: String(n) }),
      contactor.el);
  }
  show(visible) {
    this.root.hidden = !visible;
  }
  setPlayable(playable) {
    this.root.classList.toggle("offline", !playable);
    if (!playable) for (const control of [...this.levers, ...this.wheels]) control.release();
  }
  // A snapshot lists every control in desk order; a change names only those that changed,
  // by number from 1. The wheels count from 0, the grand master, in both.
  apply(message) {
    const fields = {
      levers: this.levers, lamps: this.lamps, locks: this.locks, dimmerContactors: this.dimmerContactors,
      bankContactors: this.bankContactors, clutches: this.clutches, wheels: this.wheels,
    };
    for (const [field, controls] of Object.entries(fields)) {
      const values = message[field];
      if (values === undefined || values === null) continue;
      const first = message.type === "snapshot" || field === "wheels" ? 0 : 1;
      for (const [key, value] of Object.entries(values)) controls[key - first]?.show(value);
    }
    if (typeof message.masterContactor === "string") this.masterContactor.show(message.masterContactor);
  }
}
