// Assembles the web playground: copies the page and the WebAssembly build into the output
// folder, writes examples.js from the repository's examples/*.ulv, course.js from its
// exercises/*.md (the Exercises menu's index, each exercise with its text), guide.html from the
// language guide and diagnostics.js from the table of diagnostics and their explanations, and stamps the
// offline service worker with the list of files and a version that changes with their content.
// Usage: node assemble.mjs SOURCE_DIR WASM_DIR OUT_DIR
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { readDiagnostics, readTable } from './diagnostics.mjs';
import { contentsHtml, inline, markdownToHtml } from '../page/markdown.js';

const [sourceDir, wasmDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node assemble.mjs SOURCE_DIR WASM_DIR OUT_DIR');
  process.exit(2);
}

const pageDir = join(sourceDir, 'web', 'page');
rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });

const files = [];
for (const name of readdirSync(pageDir).sort()) {
  if (name === 'sw.js') continue;
  copyFileSync(join(pageDir, name), join(outDir, name));
  files.push(name);
}
for (const name of ['ulvane.js', 'ulvane.wasm', 'ulvane-check.js', 'ulvane-check.wasm']) {
  copyFileSync(join(wasmDir, name), join(outDir, name));
  files.push(name);
}

// Writes OUT_DIR/file as a module exporting `name`: the files of SOURCE_DIR/dir whose names end
// in suffix, in the order of their names, each as { name, text } (name without the suffix
// when drop is set). A folder that is not there gives an empty list.
function bundle(file, name, dir, suffix, drop = false) {
  const from = join(sourceDir, dir);
  const list = (existsSync(from) ? readdirSync(from) : [])
    .filter((entry) => entry.endsWith(suffix))
    .sort()
    .map((entry) => ({ name: drop ? entry.slice(0, -suffix.length) : entry, text: readFileSync(join(from, entry), 'utf8') }));
  writeFileSync(
    join(outDir, file),
    `// Generated from ${dir}/*${suffix} when the page was built.\n` +
      `export const ${name} = ${JSON.stringify(list, null, 2)};\n`,
  );
  files.push(file);
}

// The examples menu and the Exercises menu are built here, at build time, from whatever
// examples/*.ulv and exercises/*.md hold now.
bundle('examples.js', 'examples', 'examples', '.ulv');
bundle('course.js', 'course', 'exercises', '.md', true);

// The guide, in the page's styles, with a way back to the playground and a table of contents
// of its sections before the first of them.
const headings = [];
let guide = markdownToHtml(readFileSync(join(sourceDir, 'docs', 'language.md'), 'utf8'), headings);
const firstSection = guide.indexOf('<h2');
guide = `${guide.slice(0, firstSection)}<nav class="contents" aria-labelledby="contents-title">
<h2 id="contents-title">Contents</h2>
${contentsHtml(headings)}
</nav>
${guide.slice(firstSection)}`;
writeFileSync(
  join(outDir, 'guide.html'),
  `<!doctype html>
<!-- Generated from docs/language.md when the page was built. -->
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <meta name="color-scheme" content="light dark">
  <title>The Ulvane language</title>
  <link rel="icon" href="data:,">
  <link rel="stylesheet" href="style.css">
</head>
<body class="guide">
  <nav class="back" aria-label="Playground"><a href="./">Back to the playground</a></nav>
  <main>
${guide}
  </main>
</body>
</html>
`,
);
files.push('guide.html');

// The table of diagnostics, each code with its explanation, the texts as HTML. A code without
// an entry, or an entry without a code, stops the build.
const explained = new Map(readDiagnostics(readFileSync(join(sourceDir, 'docs', 'diagnostics.md'), 'utf8'))
  .map((entry) => [entry.code, entry]));
const table = readTable(readFileSync(join(sourceDir, 'src', 'diagnostics', 'diagnostics.def'), 'utf8'));
for (const code of explained.keys()) {
  if (!table.some((entry) => entry.code === code)) throw new Error(`docs/diagnostics.md explains ${code}, which the table lacks`);
}
const diagnostics = table.map(({ code, severity, message, fixable }) => {
  const entry = explained.get(code);
  if (!entry) throw new Error(`docs/diagnostics.md has no entry for ${code}`);
  return {
    code,
    severity,
    message,
    fixable,
    meaning: entry.meaning.split('\n\n').map((p) => `<p>${inline(p)}</p>`).join(''),
    fix: inline(entry.fix),
    wrong: entry.wrong,
    right: entry.right,
  };
});
writeFileSync(
  join(outDir, 'diagnostics.js'),
  '// Generated from src/diagnostics/diagnostics.def and docs/diagnostics.md when the page was built.\n' +
    `export const diagnostics = ${JSON.stringify(diagnostics, null, 2)};\n`,
);
files.push('diagnostics.js');
files.sort();

const hash = createHash('sha256');
for (const name of files) hash.update(name).update(readFileSync(join(outDir, name)));
const version = hash.digest('hex').slice(0, 16);

const worker = readFileSync(join(pageDir, 'sw.js'), 'utf8')
  .replace('__VERSION__', version)
  .replace("'__FILES__'", JSON.stringify(['./', ...files]));
writeFileSync(join(outDir, 'sw.js'), worker);
console.log(`assembled ${files.length + 1} files in ${outDir} (version ${version})`);
