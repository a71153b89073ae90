// The checker's fixes: for each finding whose cause has a mechanical fix, the change that
// makes the script do what it meant, written in the script's own names. A fix is computed
// from the token table of the script as found, then proven: the fixed script is checked, and
// the fix is offered only when the finding is gone and no error or warning is new.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_set>

#include "check/fix_edits.h"

namespace ulvane {

namespace fixing {

const char* script;

// Where token i starts and ends in the text as given.
int32_t start_of(int32_t i) { return source_offset(token_offsets[i]); }
int32_t end_of(int32_t i) { return source_offset(token_end(i)); }

// The text as given from the start of token first to the end of token last.
std::string written(int32_t first, int32_t last) {
  return std::string(script + start_of(first), static_cast<size_t>(end_of(last) - start_of(first)));
}

Edit replace(int32_t first, int32_t last, std::string text) { return {start_of(first), end_of(last), std::move(text)}; }

static bool is_keyword(std::string_view word) {
  for (std::string_view keyword : {"print", "var", "if", "while", "function", "return"}) {
    if (word == keyword) return true;
  }
  return false;
}

bool is_name(std::string_view word) {
  if (word.empty() || word.size() > 63 || is_keyword(word)) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  return letter(word[0]) && std::all_of(word.begin(), word.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Names that new variables of the fixes take: none the script uses, none taken already.
static std::unordered_set<std::string_view> used_words;
static std::vector<std::string> taken;

std::string fresh_name(std::string base) {
  std::string name = base;
  for (int n = 2; used_words.count(name) || std::find(taken.begin(), taken.end(), name) != taken.end(); ++n) {
    name = base + std::to_string(n);
  }
  taken.push_back(name);
  return name;
}

// The blanks that start the line on which offset stands, and whether only they stand
// before it there.
static std::string indent_before(int32_t offset, bool& starts_line) {
  int32_t line = offset;
  while (line > 0 && script[line - 1] != '\n') --line;
  int32_t blank = line;
  while (script[blank] == ' ' || script[blank] == '\t') ++blank;
  starts_line = blank == offset;
  return std::string(script + line, static_cast<size_t>(blank - line));
}

// An edit that puts a statement before the one whose first token is at: on a line of its own
// when that statement starts its line, else on the same line.
static Edit insert_before(int32_t at, const std::string& statement) {
  bool own_line = false;
  std::string indent = indent_before(start_of(at), own_line);
  return {start_of(at), start_of(at), own_line ? statement + "\n" + indent : statement + " "};
}

// The first token of the statement that holds token at: back to the token after a ";", "{"
// or "}", or to the statement keyword found on the way.
int32_t statement_of(int32_t at, uint8_t keyword) {
  for (int32_t i = at; i >= 0; --i) {
    if (type(i) == keyword) return i;
    if (type(i) == TOKEN_SEMICOLON || type(i) == TOKEN_LBRACE || type(i) == TOKEN_RBRACE) return -1;
  }
  return -1;
}

// Where a new variable a fix needs is declared and set, for the statement at: declared with
// its value just before the statement; inside a loop, declared before the outermost loop and
// set before the statement on every pass, so that no var runs twice.
void declare(Fix& fix, int32_t statement, const std::string& name, const std::string& value) {
  int32_t loop = outermost_loops[static_cast<size_t>(statement)];
  if (loop < 0) {
    fix.push_back(insert_before(statement, "var " + name + " = " + value + ";"));
  } else {
    fix.push_back(insert_before(loop, "var " + name + " = 0;"));
    fix.push_back(insert_before(statement, name + " = " + value + ";"));
  }
}

// Whether token at starts a statement: the first token, or one after a ";", "{" or "}".
bool starts_statement(int32_t at) {
  return at == 0 || type(at - 1) == TOKEN_SEMICOLON || type(at - 1) == TOKEN_LBRACE || type(at - 1) == TOKEN_RBRACE;
}

// The first token of the statement that holds token at.
int32_t statement_start(int32_t at) {
  while (!starts_statement(at)) --at;
  return at;
}

// The statement from first up to its ";" or "{" (the index of that token).
int32_t statement_end(int32_t first) {
  int32_t at = first;
  while (type(at) != TOKEN_EOF && type(at) != TOKEN_SEMICOLON && type(at) != TOKEN_LBRACE) ++at;
  return at;
}


// The closest of print, var, if and while to a misspelt one, where its statement fits.
static Fix misspelled(int32_t at) {
  std::string_view word = text(at);
  std::string_view best;
  size_t best_distance = SIZE_MAX;
  for (std::string_view keyword : {"print", "var", "if", "while"}) {
    size_t distance = same_letters(word, keyword) ? 0 : edit_distance(word, keyword);
    if (distance < best_distance) {
      best = keyword;
      best_distance = distance;
    }
  }
  return {replace(at, at, std::string(best))};
}

// A keyword used as a name: the name with "_value" added, wherever the word stands as one.
static Fix reserved(int32_t at) {
  std::string_view word = text(at);
  std::string name = fresh_name(std::string(word) + "_value");
  Fix fix;
  for (int32_t i = 0; i < token_count; ++i) {
    if (text(i) != word || type(i) == TOKEN_STRING) continue;
    bool as_keyword = starts_statement(i) && (type(i) == TOKEN_VAR ? type(i + 1) == TOKEN_IDENTIFIER : type(i + 1) == TOKEN_LPAREN);
    if (!as_keyword || i == at) fix.push_back(replace(i, i, name));
  }
  return fix;
}

// Single quotes around a text, or curly ones, as the straight double quotes of a string.
static Fix quotes(int32_t offset, bool curly) {
  const char* open = script + source_offset(offset);
  const char* end = quote_end(open, curly);
  if (!end) return {};
  size_t quote_length = curly ? 3 : 1;
  std::string inside;
  for (const char* c = open + quote_length; c < end - quote_length; ++c) {
    if (*c == '"' || *c == '\\') inside += '\\';
    inside += *c;
  }
  return {{static_cast<int32_t>(open - script), static_cast<int32_t>(end - script), "\"" + inside + "\""}};
}

// A token left out before token at, put in right after the token before it. Where the
// language wants it in a pair, its partner goes in too: parentheses around an if's or a
// while's condition written up to its "{", or around a print's arguments up to its ";", and
// braces around the one statement an if or a while runs.
static Fix insert_missing(int32_t at, const char* token) {
  int32_t after = end_of(at - 1);
  std::string_view missing = token;
  if (missing == "(" && type(at) != TOKEN_SEMICOLON && type(at) != TOKEN_LBRACE) {
    int32_t close = at;
    uint8_t until = type(at - 1) == TOKEN_PRINT ? TOKEN_SEMICOLON : TOKEN_LBRACE;
    // Up to the first ";", "{" or "}" outside parentheses: the one the statement wants, or none.
    while (type(close) != TOKEN_EOF && type(close) != TOKEN_SEMICOLON && type(close) != TOKEN_LBRACE &&
           type(close) != TOKEN_RBRACE) {
      close = type(close) == TOKEN_LPAREN && partners[close] > close ? partners[close] + 1 : close + 1;
    }
    if (type(close) != until) return {};
    return {{start_of(at), start_of(at), "("}, {end_of(close - 1), end_of(close - 1), ")"}};
  }
  if (missing == "{") {
    // The one statement that stands there instead, when it is a simple one.
    uint8_t kind = type(at);
    if (kind != TOKEN_PRINT && kind != TOKEN_VAR && kind != TOKEN_IDENTIFIER) return {};
    int32_t end = statement_end(at);
    if (type(end) != TOKEN_SEMICOLON) return {};
    return {{after, after, " {"}, {end_of(end), end_of(end), " }"}};
  }
  if (missing == "=") return {{after, after, " ="}};
  return {{after, after, std::string(missing)}};
}

// The fix of the finding, before it is proven, or none.
static Fix compute(const Finding& finding) {
  int32_t at = finding.token;
  if (at < 0) {
    // A lexical error: the character at the finding's offset.
    int32_t offset = source_offset(finding.offset);
    switch (finding.code) {
      case CODE_SINGLE_AMPERSAND: return {{offset, offset + 1, "&&"}};
      case CODE_SINGLE_BAR: return {{offset, offset + 1, "||"}};
      case CODE_SINGLE_QUOTE: return quotes(finding.offset, false);
      case CODE_CURLY_QUOTE: return quotes(finding.offset, true);
      default: return {};
    }
  }
  if (const char* token = missing_token(finding.code); token && at > 0) return insert_missing(at, token);
  switch (finding.code) {
    case CODE_NO_UNARY_PLUS: return {{start_of(at), start_of(at + 1), ""}};
    case CODE_NO_LESS_EQUAL: return less_equal(at);
    case CODE_NO_INCREMENT: return increment(at);
    case CODE_COMPARISON_AS_STATEMENT: return {replace(at + 1, at + 1, "=")};
    case CODE_ASSIGNMENT_IN_CONDITION: return {replace(at, at, "==")};
    case CODE_MISSPELLED_KEYWORD: return misspelled(at);
    case CODE_NO_BOOLEANS: return {replace(at, at, text(at) == "true" ? "1" : "0")};
    case CODE_UNDEFINED_VARIABLE: {
      std::string_view near = closest_declared(text(at));
      if (near.empty()) return {};
      return {replace(at, at, std::string(near))};
    }
    case CODE_WORD_OPERATOR: return word_operators(at);
    case CODE_EXPONENT_NUMBER: return exponent_numbers(at);
    case CODE_SLASH_COMMENT: {
      int32_t first = type(at + 1) == TOKEN_SLASH && start_of(at + 1) == end_of(at) ? at : at - 1;
      return {{start_of(first), end_of(first + 1), "#"}};
    }
    case CODE_RESERVED_NAME: return reserved(at);
    case CODE_PRINT_COMMA:
      if (type(at) == TOKEN_SEMICOLON || type(at) == TOKEN_EOF) return {{end_of(at - 1), end_of(at - 1), ")"}};
      return {{end_of(at - 1), start_of(at), ", "}};
    case CODE_PRINT_EXPRESSION:
    case CODE_PRINT_JOIN:
    case CODE_PRINT_NEGATIVE: {
      int32_t print = statement_of(at, TOKEN_PRINT);
      return print < 0 ? Fix() : print_arguments(print);
    }
    case CODE_NO_ELSE: return no_else(at);
    default: return {};
  }
}


}  // namespace fixing


void find_fixes(const char* source, std::vector<Problem>& problems, const FixRequest& request) {
  using namespace fixing;
  script = source;
  used_words.clear();
  for (int32_t i = 0; i < token_count; ++i) {
    if (type(i) == TOKEN_IDENTIFIER) used_words.insert(text(i));
  }
  // Every fix is computed from this script's tokens before any proof reads another script.
  std::vector<Fix> fixes(problems.size());
  for (size_t i = 0; i < problems.size(); ++i) {
    if (problems[i].severity == SEVERITY_NOTE || !code_entries[problems[i].code].fixable) continue;
    if (!request.wanted(problems[i])) continue;
    taken.clear();
    fixes[i] = compute(findings[i]);
    std::sort(fixes[i].begin(), fixes[i].end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
    for (size_t e = 1; e < fixes[i].size(); ++e) {
      if (fixes[i][e].start < fixes[i][e - 1].end) fixes[i].clear();  // overlapping edits: no fix
    }
  }
  CodeCounts before = count_by_code(problems);
  std::string text(source);
  size_t proven_fixes = 0;
  for (size_t i = 0; i < problems.size() && proven_fixes < request.limit; ++i) {
    if (fixes[i].empty()) continue;
    CodeCounts after = count_by_code(check_script(apply_fix(text, fixes[i]).c_str()));
    bool proven = true;
    for (int code = 0; code < CODE_COUNT; ++code) {
      proven &= after[code] <= before[code] - (code == problems[i].code ? 1 : 0);
    }
    if (!proven) continue;
    problems[i].fix = std::move(fixes[i]);
    ++proven_fixes;
  }
}

}  // namespace ulvane
