// The checker's walk: every statement of every block, run or not, read by the language's
// grammar without running anything. Each grammar error is noted with the interpreter's own
// message at the token the interpreter would stop on, and the walk goes on at the next
// statement. On the way it notes declarations, assignments, uses and loops for the warnings.
#include <algorithm>

#include "check/check_internal.h"

namespace ulvane {

std::vector<Finding> findings;
std::vector<Declaration> declarations;
std::vector<Use> uses;
std::vector<Loop> loops;
std::unordered_map<std::string_view, NameFacts> names;
std::vector<int32_t> skipped;
bool text_cut = false;

static int32_t at;                      // the walk's position
static int loop_depth = 0;              // loop bodies the walk is inside

// A problem at token, unless it only follows from a character the lexer passed over just
// before it, or from a lexical error that ended the text.
void note(int32_t token, Severity severity, std::string message, const char* code) {
  auto passed_over = token > 0 ? std::upper_bound(skipped.begin(), skipped.end(), token_offsets[token - 1])
                                : skipped.end();
  bool after_skipped = passed_over != skipped.end() && *passed_over < token_offsets[token];
  bool at_cut = text_cut && type(token) == TOKEN_EOF;
  if (after_skipped || at_cut) return;
  findings.push_back({token_offsets[token], severity, std::move(message), code});
}

// A grammar error at token: recorded, and false for the walk to unwind the statement.
static bool fail(int32_t token, std::string message, const char* code) {
  note(token, SEVERITY_ERROR, std::move(message), code);
  return false;
}

static std::string got(std::string_view message, int32_t token) {
  return std::string(message) + " (got '" + std::string(text(token)) + "')";
}

static bool expect(uint8_t wanted, std::string_view message, const char* code) {
  if (type(at) != wanted) return fail(at, got(message, at), code);
  ++at;
  return true;
}

// The number of one-letter changes between two words, to tell a misspelt keyword.
static size_t distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

static bool near_keyword(std::string_view word) {
  for (std::string_view keyword : {"print", "var", "if", "while"}) {
    bool same_letters = word.size() == keyword.size() &&
                        std::equal(word.begin(), word.end(), keyword.begin(),
                                   [](char x, char y) { return (x | 0x20) == (y | 0x20); });
    size_t limit = word.size() <= 2 ? 0 : word.size() <= 4 ? 1 : 2;
    if (same_letters || distance(word, keyword) <= limit) return true;
  }
  return false;
}

// The entry of "Unexpected identifier" that fits the words after the name at token.
static const char* unexpected_identifier_code(int32_t token) {
  uint8_t next = type(token + 1);
  if (text(token) == "else") return "no-else";
  if (next == TOKEN_EQ) return "comparison-as-statement";
  bool arithmetic = next == TOKEN_PLUS || next == TOKEN_MINUS || next == TOKEN_STAR || next == TOKEN_SLASH;
  if (arithmetic && (type(token + 2) == TOKEN_ASSIGN || type(token + 2) == next)) return "no-increment";
  return near_keyword(text(token)) ? "misspelled-keyword" : "unexpected-identifier";
}

static bool expression();

// primary = number | name; a string or anything else is an error.
static bool primary() {
  if (type(at) == TOKEN_NUMBER) {
    ++at;
    return true;
  }
  if (type(at) == TOKEN_IDENTIFIER) {
    uses.push_back({at++, true});
    return true;
  }
  if (type(at) == TOKEN_STRING) return fail(at, "Cannot use string in expression", "string-in-expression");
  const char* code = "expected-expression";
  if (type(at) == TOKEN_ASSIGN && at > 0 && (type(at - 1) == TOKEN_LT || type(at - 1) == TOKEN_GT)) {
    code = "no-less-equal";
  } else if (type(at) == TOKEN_PLUS) {
    code = "no-unary-plus";
  }
  return fail(at, got("Expected expression", at), code);
}

// unary = "!" unary | "-" unary | "(" expression ")" | primary
static bool unary() {
  while (type(at) == TOKEN_NOT || type(at) == TOKEN_MINUS) ++at;
  if (type(at) != TOKEN_LPAREN) return primary();
  ++at;
  return expression() && expect(TOKEN_RPAREN, "Expected ')'", "expected-close-paren");
}

// expression = unary { operator unary }: every binary operator, at whatever level, joins
// two operands, so the levels matter to values but not to what is well formed.
static bool expression() {
  for (;;) {
    if (!unary()) return false;
    if (token_levels[at] == NOT_BINARY) return true;
    if (type(at) == TOKEN_SLASH && type(at + 1) == TOKEN_NUMBER && token_numbers[at + 1] == 0.0) {
      note(at + 1, SEVERITY_WARNING, "division by zero: the value divided by is the number 0",
           "division-by-zero");
    }
    ++at;
  }
}

// A value after "=": one string literal, or an expression. Notes what the name is given.
static bool value(std::string_view name) {
  if (type(at) == TOKEN_STRING) {
    ++at;
    names[name].given_string = true;
    return true;
  }
  names[name].given_number = true;
  return expression();
}

// The name at token is set there, by its var or an assignment.
static void sets(int32_t token) { names[text(token)].set_at.push_back(token); }

static bool print_statement() {
  if (!expect(TOKEN_LPAREN, "Expected '(' after print", "expected-paren-print")) return false;
  for (bool first = true; type(at) != TOKEN_RPAREN; first = false) {
    if (!first && type(at) != TOKEN_COMMA) {
      bool operation = token_levels[at] != NOT_BINARY || type(at) == TOKEN_ASSIGN;
      return fail(at, got("Expected ',' between arguments", at), operation ? "print-expression" : "print-comma");
    }
    if (!first) ++at;
    uint8_t argument = type(at);
    if (argument == TOKEN_IDENTIFIER) uses.push_back({at, false});
    if (argument != TOKEN_STRING && argument != TOKEN_NUMBER && argument != TOKEN_IDENTIFIER) {
      return fail(at, "Unexpected token in print: '" + std::string(text(at)) + "'",
                  argument == TOKEN_MINUS ? "print-negative" : "print-token");
    }
    ++at;
  }
  ++at;
  return expect(TOKEN_SEMICOLON, "Expected ';' after print", "semicolon-print");
}

static bool var_statement(int32_t keyword) {
  if (!expect(TOKEN_IDENTIFIER, "Expected variable name", "expected-name")) return false;
  int32_t name = at - 1;
  if (!expect(TOKEN_ASSIGN, "Expected '=' after variable name", "expected-equals-var")) return false;
  if (!value(text(name))) return false;
  declarations.push_back({keyword, name, at, loop_depth > 0});
  sets(name);
  return expect(TOKEN_SEMICOLON, "Expected ';' after variable declaration", "semicolon-var");
}

static bool assignment() {
  int32_t name = at++;
  if (type(at) != TOKEN_ASSIGN) {
    fail(name, "Unexpected identifier: " + std::string(text(name)), unexpected_identifier_code(name));
    if (type(at) == TOKEN_EQ) {
      note(name, SEVERITY_NOTE, "== compares and changes nothing; to give " + std::string(text(name)) +
           " a new value, write one =", "comparison-as-statement");
    }
    return false;
  }
  ++at;
  uses.push_back({name, false});
  sets(name);
  return value(text(name)) && expect(TOKEN_SEMICOLON, "Expected ';' after assignment", "semicolon-assignment");
}

static void body(int32_t open, bool loop);

// After a grammar error at token fault: on at the next statement, after the next ";", into
// the block of the next "{" (checked as a body), or at the "}" that closes the block.
static void recover(int32_t fault, bool in_body, bool loop) {
  at = fault;
  if (type(at) == TOKEN_RBRACE && !in_body) {
    ++at;
    return;
  }
  // A statement's keyword where the error was found starts the next statement (a statement
  // fails only after its own keyword).
  uint8_t kind = type(at);
  if (kind == TOKEN_PRINT || kind == TOKEN_VAR || kind == TOKEN_IF || kind == TOKEN_WHILE) return;
  for (; type(at) != TOKEN_EOF; ++at) {
    if (type(at) == TOKEN_SEMICOLON) {
      ++at;
      return;
    }
    if (type(at) == TOKEN_LBRACE) {
      body(at, loop);
      return;
    }
    if (type(at) == TOKEN_RBRACE) return;
  }
}

// "if" "(" expression ")" "{": true with at on the "{".
static bool if_head() {
  ++at;
  if (!expect(TOKEN_LPAREN, "Expected '(' after 'if'", "expected-paren-if") || !expression() ||
      !expect(TOKEN_RPAREN, "Expected ')' after condition", "expected-close-condition")) {
    return false;
  }
  if (type(at) != TOKEN_LBRACE) return fail(at, got("Expected '{' after if condition", at), "expected-brace-if");
  return true;
}

// "while" "(" expression ")" "{": true with at on the "{". Notes the names the condition reads.
static bool while_head(Loop& loop) {
  ++at;
  if (!expect(TOKEN_LPAREN, "Expected '(' after 'while'", "expected-paren-while")) return false;
  size_t first_use = uses.size();
  if (!expression()) return false;
  for (size_t i = first_use; i < uses.size(); ++i) loop.reads.push_back(text(uses[i].token));
  if (!expect(TOKEN_RPAREN, "Expected ')' after condition", "expected-close-condition")) return false;
  if (type(at) != TOKEN_LBRACE) {
    return fail(at, got("Expected '{' after while condition", at), "expected-brace-while");
  }
  return true;
}

// One statement from at: after it, or after a grammar error at the next statement.
static void statement(bool in_body) {
  switch (type(at)) {
    case TOKEN_PRINT:
      ++at;
      if (!print_statement()) recover(at, in_body, false);
      return;
    case TOKEN_VAR:
      ++at;
      if (!var_statement(at - 1)) recover(at, in_body, false);
      return;
    case TOKEN_IF:
      if (if_head()) {
        body(at, false);
      } else {
        recover(at, in_body, false);
      }
      return;
    case TOKEN_WHILE: {
      loops.push_back({at, {}, 0, 0});
      size_t index = loops.size() - 1;
      if (!while_head(loops[index])) {
        loops.pop_back();  // a loop whose head is faulty is never run: nothing to say of it
        recover(at, in_body, true);
        return;
      }
      loops[index].open = at;
      body(at, true);
      loops[index].end = at;
      return;
    }
    case TOKEN_IDENTIFIER:
      if (!assignment()) recover(at, in_body, false);
      return;
    default: {
      uint8_t kind = type(at);
      const char* code = kind == TOKEN_RBRACE ? "extra-brace"
                         : kind == TOKEN_FUNCTION || kind == TOKEN_RETURN ? "no-functions"
                                                                          : "unexpected-token";
      fail(at, "Unexpected token: " + std::string(text(at)), code);
      recover(at, in_body, false);
    }
  }
}

// The statements after the "{" at open, through the "}" that closes it; a block the script
// never closes runs to its end, as in the interpreter.
static void body(int32_t open, bool loop) {
  at = open + 1;
  loop_depth += loop;
  while (type(at) != TOKEN_RBRACE && type(at) != TOKEN_EOF) statement(true);
  loop_depth -= loop;
  if (type(at) == TOKEN_RBRACE) {
    ++at;
  } else {
    note(open, SEVERITY_WARNING, "block left open: this '{' is never closed, so the rest of the script is inside it",
         "open-block");
  }
}

void walk_script() {
  loop_depth = 0;
  at = 0;
  while (type(at) != TOKEN_EOF) statement(false);
}

}  // namespace ulvane
