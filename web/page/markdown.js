// Turns the language guide (docs/language.md) into the playground's guide page, and an
// exercise's task into the HTML the playground shows beside the editor (practice.js). It reads the
// Markdown the guide is written in and no more: headings, paragraphs, fenced code, tables,
// lists, inline code, bold and links. Headings get the ids GitHub gives them, so that the
// guide's own links to its sections work on the page too. A script block and the output and
// error blocks right after it make one example, laid out together; tables scroll sideways
// on their own when the page is narrower than they are.

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const escape = (text) => text.replace(/[&<>"]/g, (c) => ESCAPES[c]);

// GitHub's anchor for a heading: lower case, punctuation dropped, blanks as hyphens.
export function slug(heading) {
  return heading
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s_-]/gu, '')
    .trim()
    .replace(/\s/g, '-');
}

// Inline code, bold and links, in a line whose other text is escaped. A link to another
// document of the repository becomes plain text: the page serves the guide alone.
export function inline(text) {
  const pieces = text.split(/(`[^`]*`)/);
  return pieces
    .map((piece, i) => {
      if (i % 2 === 1) return `<code>${escape(piece.slice(1, -1))}</code>`;
      return escape(piece)
        .replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>')
        .replace(/\[([^\]]+)\]\(([^)]+)\)/g, (_, label, target) =>
          target.startsWith('#') ? `<a href="${target}">${label}</a>` : label);
    })
    .join('');
}

function tableRow(line, cell) {
  const cells = line.trim().replace(/^\||\|$/g, '').split(/(?<!\\)\|/);
  return `<tr>${cells.map((c) => `<${cell}>${inline(c.trim().replace(/\\\|/g, '|'))}</${cell}>`).join('')}</tr>`;
}

// The HTML of the Markdown text's blocks. Each heading is also pushed on headings as
// { level, id, html }, in order, for a table of contents.
export function markdownToHtml(text, headings = []) {
  const lines = text.split('\n');
  const html = [];
  let i = 0;
  while (i < lines.length) {
    const line = lines[i];
    const fence = /^```(\w*)/.exec(line);
    const heading = /^(#{1,6}) (.*)$/.exec(line);
    if (fence) {
      const code = [];
      for (i++; i < lines.length && !lines[i].startsWith('```'); i++) code.push(lines[i]);
      i++;
      // Classed apart from the playground's own names (its output pane is .output).
      const kind = fence[1] ? ` class="code-${fence[1]}"` : '';
      const block = `<pre${kind}><code>${escape(code.join('\n'))}</code></pre>`;
      // What a script prints goes with it, under it.
      if ((fence[1] === 'output' || fence[1] === 'error') && html.at(-1)?.startsWith('<div class="example">')) {
        html.push(`${html.pop().slice(0, -'</div>'.length)}\n${block}</div>`);
      } else {
        html.push(fence[1] === 'ulvane' ? `<div class="example">${block}</div>` : block);
      }
    } else if (heading) {
      const level = heading[1].length;
      const id = slug(heading[2]);
      headings.push({ level, id, html: inline(heading[2]) });
      html.push(`<h${level} id="${id}">${inline(heading[2])}</h${level}>`);
      i++;
    } else if (line.startsWith('|')) {
      const rows = [tableRow(line, 'th')];
      for (i += 2; i < lines.length && lines[i].startsWith('|'); i++) rows.push(tableRow(lines[i], 'td'));
      html.push(`<div class="table"><table>${rows.join('')}</table></div>`);
    } else if (line.startsWith('- ')) {
      const items = [];
      while (i < lines.length && lines[i].startsWith('- ')) {
        const item = [lines[i].slice(2)];
        for (i++; i < lines.length && /^ {2}\S/.test(lines[i]); i++) item.push(lines[i].trim());
        items.push(`<li>${inline(item.join(' '))}</li>`);
      }
      html.push(`<ul>${items.join('')}</ul>`);
    } else if (line.trim() === '') {
      i++;
    } else {
      const paragraph = [];
      for (; i < lines.length && lines[i].trim() !== '' && !/^(```|#{1,6} |\||- )/.test(lines[i]); i++) {
        paragraph.push(lines[i]);
      }
      html.push(`<p>${inline(paragraph.join(' '))}</p>`);
    }
  }
  return html.join('\n');
}

// A table of contents of headings (from markdownToHtml) from level 2 to 3, as nested lists of
// links to their ids.
export function contentsHtml(headings) {
  const items = [];
  for (const { level, id, html } of headings) {
    if (level === 2) items.push({ link: `<a href="#${id}">${html}</a>`, sections: [] });
    else if (level === 3 && items.length) items.at(-1).sections.push(`<li><a href="#${id}">${html}</a></li>`);
  }
  const list = items.map(({ link, sections }) =>
    `<li>${link}${sections.length ? `<ul>${sections.join('')}</ul>` : ''}</li>`);
  return `<ol>${list.join('\n')}</ol>`;
}
