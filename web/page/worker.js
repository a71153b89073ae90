// Playground worker: holds one fresh interpreter instance and runs one script with it, the
// way the command line does: the script is written to a file and main is called with its
// path. What the script writes to standard output and error goes to the page in batches; a
// run started by Step is also recorded, and its record goes to the page as well.
importScripts('ulvane.js');

const SCRIPT_PATH = 'script.ulv';

// Output waits here at most WINDOW_MS before it goes to the page, so that a script printing
// line after line sends a few dozen messages a second, not one per line. More than
// BATCH_BYTES in one window is sent as soon as the window ends, the interpreter waiting for
// it: an endless flood is paced to what the page can draw and cannot bury it in messages.
const WINDOW_MS = 25;
const BATCH_BYTES = 1 << 17;

// A run may come with limits, { steps, output }: past that many steps or bytes of standard
// output it is stopped, and the page told which limit it reached (an exercise's cases have
// them, so that a loop that never ends fails its case rather than hanging the check). The
// interpreter calls checkHeld() every STEPS_PER_CHECK steps (src/driver/trace.cpp): in a run
// that is not recorded a step is a loop's pass or a statement outside loops.
const STEPS_PER_CHECK = 1024;
let limits = null;
let steps = 0;

// Thrown out of the interpreter when a run reaches a limit: it unwinds callMain, and the
// worker, whose interpreter is left mid-run, is never used again.
class LimitReached {
  constructor(limit) {
    this.limit = limit;
  }
}

// Per file descriptor (1, 2): the bytes written and not yet sent, and how many there are.
const held = { 1: new Uint8Array(1 << 16), 2: new Uint8Array(1 << 10) };
const heldLength = { 1: 0, 2: 0 };
let lastSent = -Infinity;
let module = null;
let memory = null;

function hold(fd, bytes) {
  const length = heldLength[fd] + bytes.length;
  if (length > held[fd].length) {
    const bigger = new Uint8Array(Math.max(length, held[fd].length * 2));
    bigger.set(held[fd].subarray(0, heldLength[fd]));
    held[fd] = bigger;
  }
  held[fd].set(bytes, heldLength[fd]);
  heldLength[fd] = length;
  // The record counts standard output's bytes as they are written, not as they are sent.
  if (fd === 1 && module) module.outputBytes += bytes.length;
  if (fd === 1 && limits && module.outputBytes > limits.output) throw new LimitReached('output');
}

function sendHeld() {
  for (const fd of [1, 2]) {
    if (heldLength[fd] === 0) continue;
    const bytes = held[fd].slice(0, heldLength[fd]);
    heldLength[fd] = 0;
    postMessage({ type: 'output', fd, bytes }, [bytes.buffer]);
  }
  lastSent = performance.now();
}

// After each write: the output goes at once unless some went less than a window ago. What
// is held then goes with a later write, or when the interpreter calls checkHeld() between
// statements, so a script that prints and then only computes still shows its output.
function written() {
  const now = performance.now();
  if (heldLength[1] + heldLength[2] >= BATCH_BYTES) {
    while (performance.now() - lastSent < WINDOW_MS) {
      // Busy waiting: the worker has nothing else to do, and cannot sleep.
    }
    sendHeld();
  } else if (now - lastSent >= WINDOW_MS) {
    sendHeld();
  }
}

// Where the run is, sent at once and then at most every POSITION_MS: the token the statement
// or loop condition running starts at, its line, and how many tokens the script has. The
// page names the loop a run was stopped in by it.
const POSITION_MS = 200;
let positionSent = -Infinity;

function checkHeld(token, line, tokens) {
  steps += STEPS_PER_CHECK;
  if (limits && steps > limits.steps) throw new LimitReached('steps');
  const now = performance.now();
  if (heldLength[1] + heldLength[2] > 0 && now - lastSent >= WINDOW_MS) sendHeld();
  if (token !== undefined && now - positionSent >= POSITION_MS) {
    positionSent = now;
    postMessage({ type: 'position', token, line, tokens });
  }
}

// fd_write for standard output and error: takes the bytes of every buffer of the write
// straight from the module's memory.
function writeOutput(fd, iov, iovcnt, pnum) {
  const words = new Uint32Array(memory.buffer);
  let total = 0;
  for (let i = 0; i < iovcnt; i++) {
    const pointer = words[(iov >> 2) + 2 * i];
    const length = words[(iov >> 2) + 2 * i + 1];
    if (length > 0) hold(fd, new Uint8Array(memory.buffer, pointer, length));
    total += length;
  }
  words[pnum >> 2] = total;
  written();
  return 0;
}

// The module, compiled once: the warm-up's instance and the run's are both made from it, and
// share what the engine compiles for it.
const compiled = WebAssembly.compileStreaming(fetch('ulvane.wasm')).catch(() =>
  fetch('ulvane.wasm')
    .then((response) => {
      if (!response.ok) throw new Error(`ulvane.wasm: HTTP ${response.status}`);
      return response.arrayBuffer();
    })
    .then((binary) => WebAssembly.compile(binary)));
// A failure is reported by the run's instantiation (failLoading), not here.
compiled.catch(() => {});

// An instance of the compiled module with these imports: [instance, module].
const instantiate = (imports) =>
  compiled.then((module) => WebAssembly.instantiate(module, imports).then((instance) => [instance, module]));

// Instantiates the module for the run, with its write system call replaced for descriptors
// 1 and 2.
let replaced = false;
function instantiateWasm(imports, receive) {
  for (const functions of Object.values(imports)) {
    for (const [name, fn] of Object.entries(functions)) {
      if (fn.name !== '_fd_write') continue;
      functions[name] = (fd, ...rest) => (fd === 1 || fd === 2) && memory ? writeOutput(fd, ...rest) : fn(fd, ...rest);
      replaced = true;
    }
  }
  instantiate(imports).then(([instance, module]) => {
    memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory) ?? null;
    receive(instance, module);
  }, failLoading);
  return {};
}

// An engine runs a routine first as quickly compiled code, and compiles it again with its
// optimizing compiler once it has run hot; the better code serves every instance of the
// module from the routine's next call on. While the worker waits for its run, the warm-up
// script (warm_up.ulv) runs once in an instance of its own, whose output goes nowhere and
// which is then dropped: the interpreter's loop, statement and expression routines are hot
// before the run, which then starts in optimized code rather than spending its first tens
// of milliseconds in the quick code. A warm-up that fails to load or run only leaves the
// engine colder. One not yet begun when the run's message comes is left out, since the run
// would wait for it: an exercise's cases, run one after another, each in a fresh worker, do
// not wait for a warm-up each.
let runWaiting = false;
async function warmUp() {
  const response = await fetch('warm_up.ulv');
  if (!response.ok || runWaiting) return;
  const script = await response.text();
  const warm = await new Promise((resolve, reject) => {
    const instantiateWarm = (imports, receive) => {
      instantiate(imports).then(([instance, module]) => receive(instance, module)).catch(reject);
      return {};
    };
    createUlvane({ print() {}, printErr() {}, instantiateWasm: instantiateWarm }).then(resolve);
  });
  if (runWaiting) return;
  warm.checkOutput = () => {};
  warm.FS.writeFile(SCRIPT_PATH, script);
  warm.callMain([SCRIPT_PATH]);
}

// Without the replacement (another emscripten), each write reaches the file system's stream.
function capture(fd) {
  module.FS.getStream(fd).stream_ops = {
    write(_stream, buffer, offset, length) {
      hold(fd, buffer.subarray(offset, offset + length));
      written();
      return length;
    },
  };
}

// The module's own promise never settles when instantiateWasm fails: this one does.
let failLoading;
const loadFailure = new Promise((_, reject) => (failLoading = reject));
loadFailure.catch(() => {});

// Unused printers: output reaches the page through writeOutput() or capture().
const ready = warmUp()
  .catch(() => {})
  .then(() => createUlvane({ print() {}, printErr() {}, instantiateWasm }));

// The record as the page reads it: the interpreter's arrays, the names of the variables and
// the values of the changes as text (a number's exact value is in numbers).
function sendRecord(record) {
  const decoder = new TextDecoder();
  const names = decoder.decode(record.names).split('\n').slice(0, -1);
  const values = decoder.decode(record.texts).split('\0').slice(0, -1);
  const { texts: _texts, names: _names, ...arrays } = record;
  sendHeld();
  const buffers = ['first', 'last', 'line', 'output', 'changes', 'variable', 'string', 'numbers']
    .map((key) => arrays[key].buffer);
  postMessage({ type: 'record', record: { ...arrays, names, values } }, buffers);
}

// How many steps a recording has made, sent at most once per output window: a long
// recording says so while it goes on.
let stepsSent = -Infinity;
function sendSteps(steps) {
  const now = performance.now();
  if (now - stepsSent < WINDOW_MS) return;
  stepsSent = now;
  postMessage({ type: 'steps', steps });
}

self.onmessage = async (event) => {
  runWaiting = true;
  try {
    module = await Promise.race([ready, loadFailure]);
  } catch (error) {
    postMessage({ type: 'failed', message: `The interpreter could not be loaded: ${error}` });
    return;
  }
  module.FS.writeFile(SCRIPT_PATH, event.data.script);
  module.outputBytes = 0;
  limits = event.data.limits ?? null;
  // The interpreter hands over the code of the error it stops with (src/driver/trace.cpp).
  module.errorCode = null;
  module.checkOutput = checkHeld;
  if (!replaced || !memory) {
    capture(1);
    capture(2);
  }
  if (event.data.record) {
    module.onRecord = sendRecord;
    module.onSteps = sendSteps;
    module._ulvane_record_run();
  }
  try {
    // callMain returns main's status, and exit()'s status after an error.
    const status = module.callMain([SCRIPT_PATH]);
    sendHeld();
    postMessage({ type: 'exit', status, code: module.errorCode });
  } catch (error) {
    sendHeld();
    if (error instanceof LimitReached) postMessage({ type: 'limit', limit: error.limit });
    else postMessage({ type: 'failed', message: `The interpreter stopped: ${error}` });
  }
};
