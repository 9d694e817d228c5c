// The road to the desk: the access code, one WebSocket, finding the desk again with
// back-off when it goes away, and the banner that says why it cannot be played.
const RECONNECT_FIRST_MS = 500;
const RECONNECT_MOST_MS = 8000;
const REFUSAL_SHOWN_MS = 4000;
// Closes the server uses: the token is no good, or the desk turned remote play off.
const CLOSE_NOT_SIGNED_IN = 4001;
const CLOSE_SWITCHED_OFF = 4000;
const CLOSE_TOO_MANY = 4008;
const TOKEN_KEY = "quendal.token";
const WS_KEY = "quendal.ws";

const $ = (id) => document.getElementById(id);

export class Connection {
  constructor() {
    this.socket = null;
    // True while the desk takes commands; the controls ask before they act.
    this.playable = false;
    this.reconnectDelay = RECONNECT_FIRST_MS;
    this.reconnectTimer = 0;
    this.refusalTimer = 0;
    this.desk = null;
  }

  // `desk` shows what the desk says: show(visible), setPlayable(playable), apply(message).
  start(desk) {
    this.desk = desk;
    $("signin").addEventListener("submit", (event) => this.signIn(event));
    this.connect();
  }

  send(command) {
    if (this.playable) this.socket.send(JSON.stringify(command));
  }

  showBanner(text) {
    const banner = $("banner");
    banner.textContent = text;
    banner.hidden = !text;
  }

  showRefusal(reason) {
    const box = $("refusal");
    box.textContent = reason;
    box.hidden = false;
    clearTimeout(this.refusalTimer);
    this.refusalTimer = setTimeout(() => { box.hidden = true; }, REFUSAL_SHOWN_MS);
  }

  setPlayable(playable) {
    this.playable = playable;
    this.desk.setPlayable(playable);
  }

  askForCode(message) {
    sessionStorage.removeItem(TOKEN_KEY);
    sessionStorage.removeItem(WS_KEY);
    this.showBanner("");
    this.desk.show(false);
    document.body.classList.add("signed-out");
    $("signin").hidden = false;
    $("signin-error").textContent = message || "";
    $("code").focus();
  }

  async signIn(event) {
    event.preventDefault();
    const error = $("signin-error");
    const code = $("code").value.trim();
    if (!/^[0-9]{6}$/.test(code)) {
      error.textContent = "The access code is six digits.";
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
      error.textContent = "The desk cannot be reached.";
      return;
    }
    if (!reply.ok || typeof body.token !== "string") {
      error.textContent = body.error || `The desk refused (${reply.status}).`;
      return;
    }
    sessionStorage.setItem(TOKEN_KEY, body.token);
    if (typeof body.ws === "string") sessionStorage.setItem(WS_KEY, body.ws);
    else sessionStorage.removeItem(WS_KEY);
    $("code").value = "";
    error.textContent = "";
    $("signin").hidden = true;
    this.connect();
  }

  connect() {
    clearTimeout(this.reconnectTimer);
    const token = sessionStorage.getItem(TOKEN_KEY);
    if (!token) {
      this.askForCode();
      return;
    }
    const base = sessionStorage.getItem(WS_KEY)
      || `${location.protocol === "https:" ? "wss:" : "ws:"}//${location.host}/ws`;
    const mine = new WebSocket(`${base}?token=${encodeURIComponent(token)}`);
    this.socket = mine;
    // A socket given up on may still report; only the current one counts.
    mine.onmessage = (event) => { if (mine === this.socket) this.receive(event.data); };
    mine.onclose = (event) => { if (mine === this.socket) this.closed(event); };
  }

  closed(event) {
    this.setPlayable(false);
    this.socket = null;
    if (event.code === CLOSE_NOT_SIGNED_IN) {
      this.askForCode(event.reason);
      return;
    }
    if (event.code === CLOSE_SWITCHED_OFF) {
      this.showBanner(`${event.reason || "Remote play was switched off"}; trying again...`);
    } else if (event.code === CLOSE_TOO_MANY) {
      this.showBanner(`${event.reason || "Too many remote clients"}; trying again...`);
    } else if (event.code >= 4000 && event.reason) {
      this.showBanner(`${event.reason}; trying again...`);
    } else {
      this.showBanner("Connection to the desk lost; reconnecting...");
    }
    this.reconnectTimer = setTimeout(() => this.connect(), this.reconnectDelay);
    this.reconnectDelay = Math.min(this.reconnectDelay * 2, RECONNECT_MOST_MS);
  }

  receive(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch (e) {
      return;
    }
    if (message.type === "snapshot") {
      this.reconnectDelay = RECONNECT_FIRST_MS;
      this.showBanner("");
      this.desk.show(true);
      document.body.classList.remove("signed-out");
      this.setPlayable(true);
      this.desk.apply(message);
    } else if (message.type === "changes") {
      this.desk.apply(message);
    } else if (message.type === "error") {
      this.showRefusal(message.reason || "The desk refused that.");
    }
  }
}
