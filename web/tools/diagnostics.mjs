// The table of diagnostics, src/diagnostics/diagnostics.def: one { code, severity, message,
// fixable } per CODE line, message being the format of the message its entry shows.
export function readTable(text) {
  const messages = new Map();
  for (const [, id, format] of text.matchAll(/^MESSAGE\((\w+), (".*")\)$/gm)) messages.set(id, JSON.parse(format));
  const codes = [];
  for (const [, , name, severity, message, fix] of text.matchAll(/^CODE\((\w+), "([a-z-]+)", (\w+), (\w+), (\w+)\)$/gm)) {
    if (!messages.has(message)) throw new Error(`diagnostics.def: ${name} names no message ${message}`);
    codes.push({ code: name, severity: severity.toLowerCase(), message: messages.get(message), fixable: fix === 'FIX' });
  }
  return codes;
}

// Reads the catalogue of error explanations, docs/diagnostics.md, into entries the playground
// shows under an error: { code, warning, message, meaning, wrong, right, fix }. message is
// the entry's example message (warning: a warning of ulvane-check rather than an error),
// meaning and fix are paragraphs of plain text with `code` spans kept as they are written,
// and wrong and right are the example scripts.

export function readDiagnostics(text) {
  const entries = [];
  for (const section of text.split(/^## /m).slice(1)) {
    const [heading, ...rest] = section.split('\n');
    const body = rest.join('\n');
    // An error of the interpreter has its message; a warning of the checker, its text.
    const message = /^(?:Message|Warning): `(.*)`$/m.exec(body);
    const wrong = /^Wrong:\n\n```\w*\n([\s\S]*?)\n```/m.exec(body);
    const right = /^Right:\n\n```\w*\n([\s\S]*?)\n```/m.exec(body);
    // The fix: its paragraph, which may take several lines.
    const fixAt = body.search(/^Fix: /m);
    const fix = fixAt < 0 ? null : body.slice(fixAt + 'Fix: '.length).split('\n\n')[0].trim();
    // The meaning: the paragraphs between the message and the wrong example.
    const meaning = body.slice(message ? message.index + message[0].length : 0, wrong?.index ?? body.length);
    if (!message || !wrong || !right || !fix) throw new Error(`diagnostics: entry ${heading} is incomplete`);
    entries.push({
      code: heading.trim(),
      warning: message[0].startsWith('Warning'),
      message: message[1],
      meaning: paragraphs(meaning),
      wrong: wrong[1],
      right: right[1],
      fix: fix.replace(/\n/g, ' '),
    });
  }
  return entries;
}

const paragraphs = (text) =>
  text
    .split(/\n\n+/)
    .map((p) => p.replace(/\n/g, ' ').trim())
    .filter((p) => p !== '')
    .join('\n\n');
