// The checker's reading of a script: the lexer's tokens, every lexical error heard through
// lexical_fault; the grammar walk (walk.cpp); then the warnings from what the walk learned,
// and every problem placed at its line and column in the file as written.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "check/check_internal.h"
#include "header/header.h"

namespace ulvane {

// The warnings from what the walk learned.
static void warn() {
  // Per name, its first declaration: the walk notes them in the order of the script.
  std::unordered_map<std::string_view, const Declaration*> first;
  for (const Declaration& declaration : declarations) first.try_emplace(text(declaration.name), &declaration);
  for (const Declaration& declaration : declarations) {
    std::string name(text(declaration.name));
    if (first.at(name)->name < declaration.name) {
      note(declaration.name, SEVERITY_WARNING,
           "second var of " + name + ": it declares a variable that is never read, and the first " + name +
               " stays in use",
           "duplicate-var");
    } else if (declaration.in_loop) {
      note(declaration.keyword, SEVERITY_WARNING,
           "var inside a loop declares a new " + name + " on every pass; only the first is ever used",
           "var-in-loop");
    }
  }
  for (const Use& use : uses) {
    std::string_view name = text(use.token);
    auto declaration = first.find(name);
    bool declared = declaration != first.end() && declaration->second->effect <= use.token;
    if (!declared && (name == "true" || name == "false")) {
      note(use.token, SEVERITY_WARNING, std::string(name) + " is no value here: write 1 for true and 0 for false",
           "no-booleans");
    } else if (!declared) {
      note(use.token, SEVERITY_WARNING, std::string(name) + " is used, but no var of it comes before it",
           "undefined-variable");
    } else if (use.in_expression && !names[name].given_number && names[name].given_string) {
      note(use.token, SEVERITY_WARNING,
           std::string(name) + " is only ever given strings, and a string reads as 0 in a calculation",
           "string-in-arithmetic");
    }
  }
  for (const Loop& loop : loops) {
    // "while (0)" is a loop that never starts.
    int32_t condition = loop.keyword + 2;
    bool never_starts = type(condition) == TOKEN_NUMBER && token_numbers[condition] == 0.0 &&
                        type(condition + 1) == TOKEN_RPAREN;
    if (never_starts) continue;
    // Whether the body sets a name the condition reads: a setting between its braces.
    bool changes = std::any_of(loop.reads.begin(), loop.reads.end(), [&](std::string_view name) {
      const std::vector<int32_t>& set_at = names[name].set_at;
      auto inside = std::upper_bound(set_at.begin(), set_at.end(), loop.open);
      return inside != set_at.end() && *inside < loop.end;
    });
    if (changes) continue;
    note(loop.keyword, SEVERITY_WARNING,
         loop.reads.empty() ? "this loop's condition reads no variable, so it never changes: once started, the loop never ends"
                            : "no variable this loop's condition reads is changed in its body: once started, the loop never ends",
         "loop-never-ends");
  }
}

// The entry for an unknown character, from the bytes at offset of the text.
static const char* unknown_character_code(const char* text, int32_t offset) {
  const char* c = text + offset;
  switch (*c) {
    case '&': return "single-ampersand";
    case '|': return "single-bar";
    case '%': return "no-remainder";
    case '\'': return "single-quote";
  }
  // The curly quotes U+2018, U+2019, U+201C and U+201D.
  bool curly = std::strncmp(c, "\xE2\x80", 2) == 0 && std::strchr("\x98\x99\x9C\x9D", c[2]) && c[2] != '\0';
  return curly ? "curly-quote" : "unknown-character";
}

static const char* lexed_text;

static void heard(int32_t offset, const char* message) {
  const char* code = "unterminated-string";
  text_cut = true;
  if (std::strncmp(message, "Unknown", 7) == 0) {
    code = unknown_character_code(lexed_text, offset);
    skipped.push_back(offset);
    text_cut = false;
  }
  if (std::strncmp(message, "Too many", 8) == 0) code = "too-many-tokens";
  findings.push_back({offset, SEVERITY_ERROR, message, code});
}

std::vector<Problem> check_script(const char* source) {
  findings.clear();
  declarations.clear();
  uses.clear();
  loops.clear();
  names.clear();
  skipped.clear();
  text_cut = false;
  char* text = strip_config(source);
  lexed_text = text;
  lexical_fault = heard;
  tokenize(text);
  lexical_fault = nullptr;
  walk_script();
  warn();

  // Offsets of the lexed text are offsets of the file past the directive's line, which the
  // lexed text leaves out.
  const char* directive = find_directive(source);
  int32_t cut = directive ? static_cast<int32_t>(directive - source) : INT32_MAX;
  int32_t removed = 0;
  if (directive) {
    const char* end = std::strchr(directive, '\n');
    removed = static_cast<int32_t>((end ? end + 1 : directive + std::strlen(directive)) - directive);
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
  std::vector<Problem> problems;
  int line = 1;
  int32_t line_start = 0;
  int32_t scanned = 0;
  for (const Finding& finding : findings) {
    int32_t offset = finding.offset >= cut ? finding.offset + removed : finding.offset;
    for (; scanned < offset && source[scanned] != '\0'; ++scanned) {
      if (source[scanned] == '\n') {
        ++line;
        line_start = scanned + 1;
      }
    }
    int column = 1;
    for (int32_t i = line_start; i < offset && source[i] != '\0'; ++i) {
      if ((source[i] & 0xC0) != 0x80) ++column;  // characters, not the bytes of one
    }
    problems.push_back({line, column, finding.severity, finding.message, finding.code});
  }
  std::free(text);
  return problems;
}

}  // namespace ulvane
