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
std::vector<NameRead> reads;
std::vector<Loop> loops;
std::unordered_map<std::string_view, NameFacts> names;
std::vector<int32_t> outermost_loops;
std::vector<int32_t> skipped;
bool text_cut = false;
std::vector<std::pair<int32_t, int32_t>> quoted;

static int32_t at;                      // the walk's position
static int loop_depth = 0;              // loop bodies the walk is inside
static int depth = 0;                   // blocks the walk is inside
static std::vector<size_t> open_loops;  // indices in loops of the loops the walk is inside
// Per block depth, the names whose settings in force it holds, to drop when it closes.
static std::vector<std::vector<std::string_view>> set_in_block;

// A problem at token, unless it only follows from a character the lexer passed over just
// before it, from a lexical error that ended the text, or from a text in the wrong quotes
// that holds the token.
void note(int32_t token, Code code, std::string message, Severity severity) {
  int32_t offset = token_offsets[token];
  auto passed_over = token > 0 ? std::upper_bound(skipped.begin(), skipped.end(), token_offsets[token - 1])
                                : skipped.end();
  bool after_skipped = passed_over != skipped.end() && *passed_over < offset;
  bool at_cut = text_cut && type(token) == TOKEN_EOF;
  auto quote = std::upper_bound(quoted.begin(), quoted.end(), std::pair<int32_t, int32_t>{offset, INT32_MAX});
  bool in_quotes = quote != quoted.begin() && offset < std::prev(quote)->second;
  if (after_skipped || at_cut || in_quotes) return;
  findings.push_back({token_offsets[token], token, severity, code, std::move(message)});
}

// A grammar error at token, with the interpreter's message and what it means there:
// recorded, and false for the walk to unwind the statement.
static bool fail(int32_t token, Message message) {
  note(token, classify(message, token), format_message(message, std::string(text(token)).c_str()));
  return false;
}

static bool expect(uint8_t wanted, Message message) {
  if (type(at) != wanted) return fail(at, message);
  ++at;
  return true;
}

bool constant_operand(int32_t from, double& value) {
  // The "!" and "-" of each level, outermost first, then the level's core.
  std::vector<std::pair<int32_t, int32_t>> prefixes;  // first and end of each level's run
  int32_t core = from;
  for (;;) {
    int32_t end = prefix_ends[core];
    prefixes.push_back({core, end});
    core = end;
    if (type(core) != TOKEN_LPAREN) break;
    // A group is a constant only when it holds one operand again, up to its ")".
    int32_t close = partners[core];
    if (close < 0 || unary_end(core + 1) != close) return false;
    ++core;
  }
  if (type(core) != TOKEN_NUMBER) return false;
  value = token_numbers[core];
  for (auto level = prefixes.rbegin(); level != prefixes.rend(); ++level) {
    for (int32_t op = level->second - 1; op >= level->first; --op) {
      value = type(op) == TOKEN_NOT ? (value == 0.0 ? 1.0 : 0.0) : -value;
    }
  }
  return true;
}

static bool expression();

// The name at token is read in an expression: what the walk knows of its settings there.
static void read_name(int32_t token) {
  uses.push_back({token, true});
  const NameFacts& facts = names[text(token)];
  int32_t from = facts.in_force.empty() ? -1 : facts.in_force.back().second;
  // The loops the walk is inside open in order; the outermost one that opens after the
  // setting in force brings every setting of its body round to the read again.
  auto outer = std::partition_point(open_loops.begin(), open_loops.end(),
                                    [&](size_t loop) { return loops[loop].keyword <= from; });
  reads.push_back({token, from, outer == open_loops.end() ? -1 : static_cast<int32_t>(*outer)});
}

// primary = number | name; a string or anything else is an error.
static bool primary() {
  if (type(at) == TOKEN_NUMBER) {
    ++at;
    return true;
  }
  if (type(at) == TOKEN_IDENTIFIER) {
    read_name(at++);
    return true;
  }
  if (type(at) == TOKEN_STRING) return fail(at, MESSAGE_STRING_IN_EXPRESSION);
  return fail(at, MESSAGE_EXPECTED_EXPRESSION);
}

// unary = "!" unary | "-" unary | "(" expression ")" | primary
static bool unary() {
  while (type(at) == TOKEN_NOT || type(at) == TOKEN_MINUS) ++at;
  if (type(at) != TOKEN_LPAREN) return primary();
  ++at;
  return expression() && expect(TOKEN_RPAREN, MESSAGE_EXPECTED_CLOSE_PAREN);
}

// expression = unary { operator unary }: every binary operator, at whatever level, joins
// two operands, so the levels matter to values but not to what is well formed. A divisor
// that is the number zero however written stops the interpreter whenever it is reached:
// both sides of every operator are always computed.
static bool expression() {
  for (;;) {
    if (!unary()) return false;
    if (token_levels[at] == NOT_BINARY) return true;
    double divisor = 1.0;
    if (type(at) == TOKEN_SLASH && constant_operand(at + 1, divisor) && divisor == 0.0) {
      note(at + 1, CODE_DIVISION_BY_ZERO, format_message(MESSAGE_DIVISION_BY_ZERO));
    }
    ++at;
  }
}

// The name at token is set where effect stands, to a string literal or not: in force from
// there to the end of the block the walk is in.
static void sets(int32_t token, int32_t effect, bool string) {
  NameFacts& facts = names[text(token)];
  int32_t numbers = (facts.numbers_through.empty() ? 0 : facts.numbers_through.back()) + !string;
  facts.set_at.push_back(effect);
  facts.numbers_through.push_back(numbers);
  facts.in_force.push_back({depth, effect});
  if (set_in_block.size() <= static_cast<size_t>(depth)) set_in_block.resize(static_cast<size_t>(depth) + 1);
  set_in_block[static_cast<size_t>(depth)].push_back(text(token));
}

// A value after "=" for the name at token: one string literal, or an expression.
static bool value(int32_t token) {
  bool string = type(at) == TOKEN_STRING;
  if (string) {
    ++at;
  } else if (!expression()) {
    return false;
  }
  sets(token, at, string);
  return true;
}

static bool print_statement() {
  if (!expect(TOKEN_LPAREN, MESSAGE_EXPECTED_PAREN_PRINT)) return false;
  for (bool first = true; type(at) != TOKEN_RPAREN; first = false) {
    if (!first && type(at) != TOKEN_COMMA) return fail(at, MESSAGE_EXPECTED_COMMA);
    if (!first) ++at;
    uint8_t argument = type(at);
    if (argument == TOKEN_IDENTIFIER) uses.push_back({at, false});
    if (argument != TOKEN_STRING && argument != TOKEN_NUMBER && argument != TOKEN_IDENTIFIER) {
      return fail(at, MESSAGE_PRINT_TOKEN);
    }
    ++at;
  }
  ++at;
  return expect(TOKEN_SEMICOLON, MESSAGE_SEMICOLON_PRINT);
}

static bool var_statement(int32_t keyword) {
  if (!expect(TOKEN_IDENTIFIER, MESSAGE_EXPECTED_NAME)) return false;
  int32_t name = at - 1;
  if (!expect(TOKEN_ASSIGN, MESSAGE_EXPECTED_EQUALS_VAR)) return false;
  if (!value(name)) return false;
  declarations.push_back({keyword, name, at, loop_depth > 0});
  return expect(TOKEN_SEMICOLON, MESSAGE_SEMICOLON_VAR);
}

// A statement that starts with a name: an assignment, or a faulty one. A faulty statement
// that starts with a name ("i--;", "i == i + 1;") was meant to set it: it counts as a
// setting, so that no warning follows from the one mistake (a loop whose only change it is
// would be said never to end). The note on "==" advises "=" only where a var declares the
// name, since "=" alone would stop the script on an undefined name.
static bool assignment() {
  int32_t name = at++;
  if (type(at) != TOKEN_ASSIGN) {
    fail(name, MESSAGE_UNEXPECTED_IDENTIFIER);
    if (type(at) == TOKEN_EQ && names[text(name)].first_var >= 0) {
      note(name, CODE_COMPARISON_AS_STATEMENT,
           format_message(MESSAGE_NOTE_COMPARISON, std::string(text(name)).c_str()), SEVERITY_NOTE);
    }
    sets(name, at, false);
    return false;
  }
  ++at;
  uses.push_back({name, false});
  if (!value(name)) {
    sets(name, at, false);
    return false;
  }
  return expect(TOKEN_SEMICOLON, MESSAGE_SEMICOLON_ASSIGNMENT);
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
  if (!expect(TOKEN_LPAREN, MESSAGE_EXPECTED_PAREN_IF) || !expression() ||
      !expect(TOKEN_RPAREN, MESSAGE_EXPECTED_CLOSE_CONDITION)) {
    return false;
  }
  if (type(at) != TOKEN_LBRACE) return fail(at, MESSAGE_EXPECTED_BRACE_IF);
  return true;
}

// "while" "(" expression ")" "{": true with at on the "{". Notes the names the condition reads.
static bool while_head(Loop& loop) {
  ++at;
  if (!expect(TOKEN_LPAREN, MESSAGE_EXPECTED_PAREN_WHILE)) return false;
  size_t first_use = uses.size();
  if (!expression()) return false;
  for (size_t i = first_use; i < uses.size(); ++i) loop.reads.push_back(text(uses[i].token));
  if (!expect(TOKEN_RPAREN, MESSAGE_EXPECTED_CLOSE_CONDITION)) return false;
  if (type(at) != TOKEN_LBRACE) return fail(at, MESSAGE_EXPECTED_BRACE_WHILE);
  return true;
}

// One statement from at: after it, or after a grammar error at the next statement.
static void statement(bool in_body) {
  outermost_loops[static_cast<size_t>(at)] = open_loops.empty() ? -1 : loops[open_loops.front()].keyword;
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
      // The loop is open from its keyword on: its condition is read again after its body.
      loops.push_back({at, {}, 0, 0});
      size_t index = loops.size() - 1;
      open_loops.push_back(index);
      if (!while_head(loops[index])) {
        // A loop whose head is faulty is never run: nothing to say of it.
        open_loops.pop_back();
        loops.pop_back();
        recover(at, in_body, true);
        return;
      }
      loops[index].open = at;
      body(at, true);
      loops[index].end = at;
      open_loops.pop_back();
      return;
    }
    case TOKEN_IDENTIFIER:
      if (!assignment()) recover(at, in_body, false);
      return;
    default:
      fail(at, MESSAGE_UNEXPECTED_TOKEN);
      recover(at, in_body, false);
  }
}

// The statements after the "{" at open, through the "}" that closes it; a block the script
// never closes runs to its end, as in the interpreter. The settings made inside it are no
// longer sure to be in force once it has closed.
static void body(int32_t open, bool loop) {
  at = open + 1;
  loop_depth += loop;
  ++depth;
  while (type(at) != TOKEN_RBRACE && type(at) != TOKEN_EOF) statement(true);
  if (set_in_block.size() > static_cast<size_t>(depth)) {
    for (std::string_view name : set_in_block[static_cast<size_t>(depth)]) {
      auto& in_force = names[name].in_force;
      while (!in_force.empty() && in_force.back().first >= depth) in_force.pop_back();
    }
    set_in_block[static_cast<size_t>(depth)].clear();
  }
  --depth;
  loop_depth -= loop;
  if (type(at) == TOKEN_RBRACE) {
    ++at;
  } else {
    note(open, CODE_OPEN_BLOCK, format_message(MESSAGE_OPEN_BLOCK));
  }
}

void walk_script() {
  loop_depth = 0;
  depth = 0;
  at = 0;
  open_loops.clear();
  set_in_block.clear();
  outermost_loops.assign(static_cast<size_t>(token_count), -1);
  // Every "var name" declares its name somewhere, also where a grammar error before it made
  // the walk pass over its statement: a use of that name is no sure error of its own.
  for (int32_t i = 1; i < token_count; ++i) {
    if (type(i) != TOKEN_IDENTIFIER || type(i - 1) != TOKEN_VAR) continue;
    int32_t& first_var = names[text(i)].first_var;
    if (first_var < 0) first_var = i;
  }
  while (type(at) != TOKEN_EOF) statement(false);
}

}  // namespace ulvane
