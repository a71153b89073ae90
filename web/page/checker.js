// Checker worker: holds one instance of ulvane-check's WebAssembly build (src/check/web.cpp).
// It answers each { id, script } with { id, problems }, the problems the checker finds in the
// script: with the code and the message of the error a run stopped with, that error's proven
// fix comes with it; with fixes: true (the page's check once typing has paused), the proven
// fixes of the first few problems that can have one. It answers each
// { id, script, tokens: true } with { id, tokens }, the script's tokens as the lexer makes them
// (an Int32Array laid out as ulvane_tokens() says; tokens.js reads it). given: the
// names an exercise's givens declare, one a line, while an exercise is open, else null: they
// count as declared before the script's first token, and one set before it is read is warned
// of (ulvane_check_exercise_json()).
importScripts('ulvane-check.js');

const ready = createChecker({ print() {}, printErr() {} });

self.onmessage = async ({ data: { id, script, code = null, message = null, fixes = false, tokens = false, given = null } }) => {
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
  const pointers = [text(script), text(given), text(code), text(message)];
  const found = given === null ? module._ulvane_check_json(pointers[0], ...pointers.slice(2), fixes ? 1 : 0)
    : module._ulvane_check_exercise_json(...pointers, fixes ? 1 : 0);
  const problems = JSON.parse(module.UTF8ToString(found));
  for (const pointer of pointers) if (pointer) module._free(pointer);
  postMessage({ id, problems });
};
