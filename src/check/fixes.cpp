// The checker's fixes: for each finding whose cause has a mechanical fix, the change that
// makes the script do what it meant, written in the script's own names. A fix is computed
// from the token table of the script as found, then proven: the fixed script is checked, and
// the fix is offered only when the finding is gone and no error or warning is new.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include "check/check_internal.h"

namespace ulvane {

namespace {

using Fix = std::vector<Edit>;

const char* script;  // the text as given, which edits are offsets of

// Where token i starts and ends in the text as given.
int32_t start_of(int32_t i) { return source_offset(token_offsets[i]); }
int32_t end_of(int32_t i) { return source_offset(token_end(i)); }

// The text as given from the start of token first to the end of token last.
std::string written(int32_t first, int32_t last) {
  return std::string(script + start_of(first), static_cast<size_t>(end_of(last) - start_of(first)));
}

Edit replace(int32_t first, int32_t last, std::string text) { return {start_of(first), end_of(last), std::move(text)}; }

bool is_keyword(std::string_view word) {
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
std::unordered_set<std::string_view> used_words;
std::vector<std::string> taken;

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
std::string indent_before(int32_t offset, bool& starts_line) {
  int32_t line = offset;
  while (line > 0 && script[line - 1] != '\n') --line;
  int32_t blank = line;
  while (script[blank] == ' ' || script[blank] == '\t') ++blank;
  starts_line = blank == offset;
  return std::string(script + line, static_cast<size_t>(blank - line));
}

// An edit that puts a statement before the one whose first token is at: on a line of its own
// when that statement starts its line, else on the same line.
Edit insert_before(int32_t at, const std::string& statement) {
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

// "and" and "or" between operands become "&&" and "||", and "not" before one "!", in the
// whole statement of token at, so that no second one is left to stop the script next.
Fix word_operators(int32_t at) {
  int32_t first = statement_start(at);
  Fix fix;
  for (int32_t i = first, end = statement_end(first); i < end; ++i) {
    if (type(i) != TOKEN_IDENTIFIER) continue;
    if (classify(MESSAGE_EXPECTED_CLOSE_CONDITION, i) != CODE_WORD_OPERATOR) continue;
    if (text(i) == "and" || text(i) == "or") {
      fix.push_back(replace(i, i, text(i) == "and" ? "&&" : "||"));
    } else if (i > 0 && text(i - 1) == "not") {
      fix.push_back({start_of(i - 1), start_of(i), "!"});
    }
  }
  return fix;
}

// The decimal digits of a number written with an exponent: mantissa, then exponent.
std::optional<std::string> decimal(std::string_view mantissa, int exponent) {
  std::string digits;
  int point = -1;
  for (char c : mantissa) {
    if (c == '.') {
      point = static_cast<int>(digits.size());
    } else {
      digits += c;
    }
  }
  if (point < 0) point = static_cast<int>(digits.size());
  point += exponent;
  std::string out;
  if (point <= 0) {
    out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  // Leading zeros of the whole part go; a number literal holds at most 63 characters.
  size_t zeros = 0;
  while (zeros + 1 < out.size() && out[zeros] == '0' && out[zeros + 1] != '.') ++zeros;
  out.erase(0, zeros);
  if (out.size() > 63) return std::nullopt;
  return out;
}

// Every number written with an exponent in the statement of token at, written out.
Fix exponent_numbers(int32_t at) {
  int32_t first = statement_start(at);
  Fix fix;
  for (int32_t i = first + 1, end = statement_end(first); i < end; ++i) {
    if (classify(MESSAGE_SEMICOLON_VAR, i) != CODE_EXPONENT_NUMBER) continue;
    std::string_view word = text(i);
    int32_t last = i;
    int exponent = 0;
    if (word.size() > 1) {
      if (word.size() > 4) return {};
      exponent = std::stoi(std::string(word.substr(1)));
    } else {
      last = i + 2;
      if (text(i + 2).size() > 3 || text(i + 2).find('.') != std::string_view::npos) return {};
      exponent = std::stoi(std::string(text(i + 2))) * (type(i + 1) == TOKEN_MINUS ? -1 : 1);
    }
    std::optional<std::string> number = decimal(text(i - 1), exponent);
    if (!number) return {};
    fix.push_back(replace(i - 1, last, *number));
    i = last;
  }
  return fix;
}

// The print statement at print rewritten: each argument that is an expression is given to a
// new variable, which the print then names; strings joined with "+" become arguments of
// their own, each without the blank at the join that print puts there itself.
Fix print_arguments(int32_t print) {
  int32_t open = print + 1;
  int32_t close = partners[open];
  if (type(open) != TOKEN_LPAREN || close < 0 || type(close + 1) != TOKEN_SEMICOLON) return {};
  Fix fix;
  std::vector<std::string> arguments;
  std::string label;  // the text printed before the argument, when it is a string
  bool changed = false;
  auto add_part = [&](int32_t first, int32_t last) {
    if (first == last && (type(first) == TOKEN_STRING || type(first) == TOKEN_NUMBER || type(first) == TOKEN_IDENTIFIER)) {
      arguments.push_back(written(first, last));
      label = type(first) == TOKEN_STRING ? std::string(text(first)) : "";
      return true;
    }
    for (int32_t i = first; i <= last; ++i) {
      if (type(i) == TOKEN_STRING) return false;
    }
    // A name from the text before it when that is one word: "total:" names total.
    size_t begin = label.find_first_not_of(' ');
    size_t end = label.find_last_not_of(" :=-");
    std::string base = end == std::string::npos ? "" : label.substr(begin, end + 1 - begin);
    std::string name = fresh_name(is_name(base) ? base : "value");
    declare(fix, print, name, written(first, last));
    arguments.push_back(name);
    label = "";
    changed = true;
    return true;
  };
  for (int32_t first = open + 1; first < close;) {
    int32_t last = first;
    while (last + 1 < close && type(last + 1) != TOKEN_COMMA) last = type(last) == TOKEN_LPAREN ? partners[last] : last + 1;
    while (last + 1 < close && type(last + 1) != TOKEN_COMMA) ++last;
    // Parts joined to a string by "+": split there.
    int32_t part = first;
    for (int32_t i = first; i <= last; i = type(i) == TOKEN_LPAREN && partners[i] > 0 ? partners[i] + 1 : i + 1) {
      bool join = type(i) == TOKEN_PLUS && i > part && (type(i - 1) == TOKEN_STRING || type(i + 1) == TOKEN_STRING);
      if (!join) continue;
      if (!add_part(part, i - 1)) return {};
      part = i + 1;
      changed = true;
    }
    if (part > last || !add_part(part, last)) return {};
    first = last + 2;
  }
  if (!changed) return {};
  // The blank each join held beside a string goes: print puts one between its arguments.
  std::string joined;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    if (argument.size() >= 2 && argument.front() == '"') {
      if (i + 1 < arguments.size() && argument[argument.size() - 2] == ' ' && argument[argument.size() - 3] != '\\') {
        argument.erase(argument.size() - 2, 1);
      }
      if (i > 0 && argument[1] == ' ') argument.erase(1, 1);
      if (argument == "\"\"") continue;
    }
    joined += (joined.empty() ? "" : ", ") + argument;
  }
  fix.push_back(replace(open + 1, close - 1, joined));
  return fix;
}

// "else" after an if's body: an if of the opposite condition. When the first body sets a
// name the condition reads, the condition is kept in a variable before the first if, so
// that the second tests what the first did.
Fix no_else(int32_t at) {
  int32_t body_end = at - 1;
  if (at < 1 || type(body_end) != TOKEN_RBRACE || type(at + 1) == TOKEN_EOF) return {};
  int32_t body_open = partners[body_end];
  int32_t condition_close = body_open - 1;
  if (body_open < 1 || type(condition_close) != TOKEN_RPAREN) return {};
  int32_t condition_open = partners[condition_close];
  if (condition_open < 1 || type(condition_open - 1) != TOKEN_IF) return {};
  int32_t keyword = condition_open - 1;
  // "if ()" has no condition to turn round (an unknown character the lexer passed over may
  // have stood there).
  if (condition_close == condition_open + 1) return {};
  std::string condition = written(condition_open + 1, condition_close - 1);
  std::unordered_set<std::string_view> read;
  for (int32_t i = condition_open + 1; i < condition_close; ++i) {
    if (type(i) == TOKEN_IDENTIFIER) read.insert(text(i));
  }
  bool changes = false;
  for (int32_t i = body_open + 1; i < body_end; ++i) {
    changes |= type(i) == TOKEN_IDENTIFIER && type(i + 1) == TOKEN_ASSIGN && read.count(text(i));
  }
  Fix fix;
  std::string opposite = "!(" + condition + ")";
  if (changes) {
    std::string name = fresh_name("condition");
    declare(fix, keyword, name, condition);
    fix.push_back(replace(condition_open + 1, condition_close - 1, name));
    opposite = "!" + name;
  }
  if (type(at + 1) == TOKEN_LBRACE) {
    fix.push_back(replace(at, at, "if (" + opposite + ")"));
    return fix;
  }
  if (type(at + 1) != TOKEN_IF) return {};
  // "else if": the rest of the chain goes inside a block of its own.
  int32_t end = at + 1;
  for (;;) {
    int32_t open = type(end) == TOKEN_IF ? partners[end + 1] + 1 : end;
    if (type(end) == TOKEN_IF && (partners[end + 1] < 0 || type(open) != TOKEN_LBRACE)) return {};
    if (type(open) != TOKEN_LBRACE || partners[open] < 0) return {};
    end = partners[open];
    if (text(end + 1) != "else" || (type(end + 2) != TOKEN_IF && type(end + 2) != TOKEN_LBRACE)) break;
    end += 2;
  }
  fix.push_back(replace(at, at, "if (" + opposite + ") {"));
  fix.push_back({end_of(end), end_of(end), " }"});
  return fix;
}

// "x <= y" as "x < y || x == y": the operands of the comparison are the terms on either side,
// each up to an operator that binds more loosely.
Fix less_equal(int32_t at) {
  int32_t op = at - 1;
  if (op < 1 || start_of(at) != end_of(op)) return {};
  // A term is names, numbers, "!", "-" and operators that bind more tightly than comparisons,
  // and groups in parentheses.
  auto in_term = [](int32_t i) {
    uint8_t kind = type(i);
    return kind == TOKEN_IDENTIFIER || kind == TOKEN_NUMBER || kind == TOKEN_NOT || kind == TOKEN_MINUS ||
           token_levels[i] > LEVEL_COMPARISON;
  };
  int32_t left = op;
  for (int32_t i = op - 1; i >= 0; --i) {
    if (type(i) == TOKEN_RPAREN && partners[i] >= 0) {
      i = partners[i];
    } else if (!in_term(i)) {
      break;
    }
    left = i;
  }
  int32_t right = at;
  for (int32_t i = at + 1; type(i) != TOKEN_EOF; ++i) {
    if (type(i) == TOKEN_LPAREN && partners[i] >= 0) {
      i = partners[i];
    } else if (!in_term(i)) {
      break;
    }
    right = i;
  }
  if (left > op - 1 || right < at + 1) return {};
  // A comparison on either side would be read into the new operands.
  if ((left > 0 && token_levels[left - 1] == LEVEL_COMPARISON) || token_levels[right + 1] == LEVEL_COMPARISON) return {};
  std::string a = written(left, op - 1);
  std::string b = written(at + 1, right);
  std::string both = a + " " + std::string(text(op)) + " " + b + " || " + a + " == " + b;
  bool grouped = left > 0 && type(left - 1) == TOKEN_LPAREN && type(right + 1) == TOKEN_RPAREN;
  return {replace(left, right, grouped ? both : "(" + both + ")")};
}

// "x++;", "x--;", "x += v;" and the like written out.
Fix increment(int32_t name) {
  int32_t op = name + 1;
  std::string x(text(name));
  if (type(op + 1) == type(op) && (type(op) == TOKEN_PLUS || type(op) == TOKEN_MINUS) && type(op + 2) == TOKEN_SEMICOLON &&
      start_of(op + 1) == end_of(op)) {
    return {replace(name, op + 1, x + " = " + x + (type(op) == TOKEN_PLUS ? " + 1" : " - 1"))};
  }
  if (type(op + 1) != TOKEN_ASSIGN || start_of(op + 1) != end_of(op)) return {};
  int32_t end = statement_end(op + 2);
  if (type(end) != TOKEN_SEMICOLON || end == op + 2) return {};
  for (int32_t i = op + 2; i < end; ++i) {
    if (type(i) == TOKEN_STRING) return {};
  }
  std::string value = written(op + 2, end - 1);
  if (end - 1 > op + 2) value = "(" + value + ")";
  return {replace(name, end - 1, x + " = " + x + " " + std::string(text(op)) + " " + value)};
}

// The closest of print, var, if and while to a misspelt one, where its statement fits.
Fix misspelled(int32_t at) {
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
Fix reserved(int32_t at) {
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
Fix quotes(int32_t offset, bool curly) {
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
Fix insert_missing(int32_t at, const char* token) {
  int32_t after = end_of(at - 1);
  std::string_view missing = token;
  if (missing == "(" && type(at) != TOKEN_SEMICOLON && type(at) != TOKEN_LBRACE) {
    int32_t close = at;
    uint8_t until = type(at - 1) == TOKEN_PRINT ? TOKEN_SEMICOLON : TOKEN_LBRACE;
    while (type(close) != until && type(close) != TOKEN_EOF && type(close) != TOKEN_SEMICOLON &&
           type(close) != TOKEN_LBRACE && type(close) != TOKEN_RBRACE) {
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
Fix compute(const Finding& finding) {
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

}  // namespace

void find_fixes(const char* source, std::vector<Problem>& problems, const FixRequest& request) {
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
