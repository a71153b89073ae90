// Checker worker: holds one instance of ulvane-check's WebAssembly build and answers each
// { id, script } with { id, problems }, the problems the checker finds in the script (see
// src/check/web.cpp). The page sends a script once typing has paused.
importScripts('ulvane-check.js');

const ready = createChecker({ print() {}, printErr() {} });

self.onmessage = async ({ data: { id, script } }) => {
  const module = await ready;
  const size = module.lengthBytesUTF8(script) + 1;
  const source = module._malloc(size);
  module.stringToUTF8(script, source, size);
  const problems = JSON.parse(module.UTF8ToString(module._ulvane_check_json(source)));
  module._free(source);
  postMessage({ id, problems });
};
