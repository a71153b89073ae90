// The checker's fixes that rewrite a whole statement: words written for logical operators,
// numbers with exponents, print arguments that are expressions or joins, an else, a "<=",
// and "x++" or "x += v". Each is computed from the token table of the script as found, in
// its own names; fixes.cpp proves it before it is offered.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "check/fix_edits.h"

namespace ulvane::fixing {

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
static std::optional<std::string> decimal(std::string_view mantissa, int exponent) {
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


}  // namespace ulvane::fixing
