// Checker worker: holds one instance of ulvane-check's WebAssembly build and answers each
// { id, script } with { id, problems }, the problems the checker finds in the script (see
// src/check/web.cpp). The page sends a script once typing has paused; with the code and the
// message of the error a run stopped with, that error's proven fix comes with it.
importScripts('ulvane-check.js');

const ready = createChecker({ print() {}, printErr() {} });

self.onmessage = async ({ data: { id, script, code = null, message = null } }) => {
  const module = await ready;
  // Each text in the module's memory as UTF-8, or a null pointer for none.
  const text = (value) => {
    if (value === null) return 0;
    const bytes = module.lengthBytesUTF8(value) + 1;
    const pointer = module._malloc(bytes);
    module.stringToUTF8(value, pointer, bytes);
    return pointer;
  };
  const pointers = [text(script), text(code), text(message)];
  const problems = JSON.parse(module.UTF8ToString(module._ulvane_check_json(...pointers)));
  for (const pointer of pointers) if (pointer) module._free(pointer);
  postMessage({ id, problems });
};
