// Checker worker: holds one instance of ulvane-check's WebAssembly build (src/check/web.cpp).
// It answers each { id, script } with { id, problems }, the problems the checker finds in the
// script: with the code and the message of the error a run stopped with, that error's proven
// fix comes with it; with fixes: true (the page's check once typing has paused), the proven
// fixes of the first few problems that can have one. It answers each
// { id, script, tokens: true } with { id, tokens }, the script's tokens as the lexer makes them
// (an Int32Array laid out as ulvane_tokens() says; tokens.js reads it). givens: the
// declarations of an exercise's case while an exercise is open, else null.
importScripts('ulvane-check.js');

const ready = createChecker({ print() {}, printErr() {} });

self.onmessage = async ({ data: { id, script, code = null, message = null, fixes = false, tokens = false, givens = null } }) => {
  const module = await ready;
  // Each text in the module's memory as UTF-8, or a null pointer for none.
  const text = (value) => {
    if (value === null) return 0;
    const bytes = module.lengthBytesUTF8(value) + 1;
    const pointer = module._malloc(bytes);
    module.stringToUTF8(value, pointer, bytes);
    return pointer;
  };
  if (tokens) {
    const pointer = text(script);
    const at = module._ulvane_tokens(pointer) >> 2;
    const ints = module.HEAP32.slice(at, at + module.HEAP32[at]);
    module._free(pointer);
    postMessage({ id, tokens: ints }, [ints.buffer]);
    return;
  }
  // TODO(exercise givens): the one call site for an exercise's givens. ulvane-check's
  // WebAssembly build has no entry yet that counts the names `givens` declares as declared
  // (no duplicate-var warning for a learner's own `var n`, a warning when a given is assigned
  // before it is read); once it has one, call it here with text(givens) when givens is not
  // null. Until then an exercise's script is checked as a script of its own.
  const pointers = [text(script), text(code), text(message)];
  const problems = JSON.parse(module.UTF8ToString(module._ulvane_check_json(...pointers, fixes ? 1 : 0)));
  for (const pointer of pointers) if (pointer) module._free(pointer);
  postMessage({ id, problems });
};
