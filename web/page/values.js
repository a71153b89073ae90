// How the page writes a value for a learner.

const ESCAPES = { '\\': '\\\\', '"': '\\"', '\n': '\\n', '\t': '\\t', '\r': '\\r' };

// A string as a script would write it, so that "12" does not pass for the number 12.
export function quoted(text) {
  return `"${text.replace(/[\\"\n\t\r]/g, (c) => ESCAPES[c])}"`;
}
