#!/bin/sh
# Every line ulvane-check prints for the checker's golden scripts is read, with its file,
# line, column, kind and message, by the VS Code extension's problem matcher and by Vim's
# compiler file (errorformat), so that problems land on their lines in both editors.
# Usage: problem_formats.sh ULVANE_CHECK VIM NODE SOURCE_DIR
set -eu
checker=$1 vim=$2 node=$3 root=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A Windows build writes CR LF, which the editors take as a line end too.
(cd "$root/tests/check" && { "$checker" *.ulv || true; } | tr -d '\r' >"$work/problems")
lines=$(grep -c . "$work/problems")
[ "$lines" -ge 40 ] || { echo "only $lines problems printed" >&2; exit 1; }

"$node" -e '
  const fs = require("fs");
  const [manifest, problems] = process.argv.slice(1);
  const matcher = require(manifest).contributes.problemMatchers[0];
  const pattern = new RegExp(matcher.pattern.regexp);
  for (const line of fs.readFileSync(problems, "latin1").split("\n").filter(Boolean)) {
    const m = pattern.exec(line);
    const whole = /^(\w+\.ulv):(\d+):(\d+): (\w+): (.*)$/.exec(line);
    const p = matcher.pattern;
    if (!m || m[p.file] !== whole[1] || m[p.line] !== whole[2] || m[p.column] !== whole[3] ||
        m[p.severity] !== whole[4] || m[p.message] !== whole[5]) {
      console.error(`the problem matcher misreads: ${line}`);
      process.exit(1);
    }
  }' "$root/editors/vscode/package.json" "$work/problems"

# Vim: the quickfix list from the same lines, each entry valid, at its line and column, with
# the kind as its type.
cat >"$work/check.vim" <<'VIM'
" :compiler! sets the global value, which :cgetexpr reads (:make reads the buffer's).
compiler! ulvane
let s:lines = readfile($PROBLEMS)
cgetexpr s:lines
let s:entries = getqflist()
let s:bad = 0
for s:i in range(len(s:lines))
  let s:want = matchlist(s:lines[s:i], '^\(\f\+\):\(\d\+\):\(\d\+\): \(\a\)\a*: \(.*\)$')
  let s:got = s:entries[s:i]
  if !s:got.valid || s:got.lnum != s:want[2] || s:got.col != s:want[3] || s:got.type !=# s:want[4] || s:got.text !=# s:want[5]
    call writefile(['vim misreads: ' . s:lines[s:i]], '/dev/stderr', 'a')
    let s:bad = 1
  endif
endfor
execute s:bad ? 'cquit' : 'quit'
VIM
PROBLEMS="$work/problems" "$vim" -Nu NONE -i NONE -n -es --cmd "set rtp^=$root/editors/vim" -S "$work/check.vim"
echo "$lines problems read alike by VS Code's matcher and Vim"
