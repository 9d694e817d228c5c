// Plays the desk from a phone or a tablet over the program's WebSocket. The desk is the
// truth: every control shows what the desk last said, except while a hand is on it.
import { Connection } from "./connection.js";
import { Desk } from "./desk.js";

// The controls send through the connection; the connection starts once there is a desk
// to show what the desk says.
const connection = new Connection();
const desk = new Desk(document.getElementById("desk"), document.querySelector("nav.jump"), connection);
connection.start(desk);
