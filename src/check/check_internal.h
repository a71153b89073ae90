// What the checker's walk over a script learns (walk.cpp), for the findings that follow from
// it (check.cpp) and the fixes (fixes.cpp). Internal to the checker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/check.h"
#include "lexer/lexer.h"

namespace ulvane {

// A problem at an offset of the lexed text, before its line and column are known. token is
// the token it is about, or -1 for a lexical error.
struct Finding {
  int32_t offset;
  int32_t token;
  Severity severity;
  Code code;
  std::string message;
};

// A name's declaration: its "var", its name token, the token after its value (where the
// declaration takes effect), and whether it stands in a loop's body.
struct Declaration {
  int32_t keyword;
  int32_t name;
  int32_t effect;
  bool in_loop;
};

// A name read or assigned: the token, and whether it is read in an expression.
struct Use {
  int32_t token;
  bool in_expression;
};

// A while loop: its keyword, its condition's names, and where its body starts (its "{")
// and ends (the index past its "}").
struct Loop {
  int32_t keyword;
  std::vector<std::string_view> reads;
  int32_t open;
  int32_t end;
};

// A name read in an expression, with what the walk knew there: from, the last setting of it
// that every path to the read passes (-1 when there is none), and loop, the outermost loop
// around the read that does not hold that setting (-1 when none), whose settings all may
// reach the read again.
struct NameRead {
  int32_t token;
  int32_t from;
  int32_t loop;
};

// Per name: whether a var names it, where a var or an assignment sets it (the token where the setting takes effect,
// in order), how many of those settings up to each give no string literal, and the settings
// in force in the blocks open at the walk's position (block depth, setting).
struct NameFacts {
  std::vector<int32_t> set_at;
  std::vector<int32_t> numbers_through;
  std::vector<std::pair<int, int32_t>> in_force;
  int32_t first_var = -1;  // the name token of the first "var" that names it, or -1
};

// Where a text quoted with the wrong quotes ends: open is its opening quote, a single or a
// curly one; the result is past the closing quote of that kind on the same line, or null.
const char* quote_end(const char* open, bool curly);

// Filled by walk_script(), except skipped, quoted and text_cut, which lexing sets.
extern std::vector<Finding> findings;
extern std::vector<Declaration> declarations;
extern std::vector<Use> uses;
extern std::vector<NameRead> reads;
extern std::vector<Loop> loops;
extern std::unordered_map<std::string_view, NameFacts> names;
// For the first token of each statement, the keyword of the outermost loop it stands in, or
// -1; other tokens' entries are unset.
extern std::vector<int32_t> outermost_loops;
// Where the lexer passed over an unknown character, in order, and whether a lexical error
// ended the text early: a problem that only follows from those is not reported.
extern std::vector<int32_t> skipped;
extern bool text_cut;
// Each text in the wrong quotes, from its opening quote to past its closing one, in order:
// one mistake, so nothing found inside it is said again.
extern std::vector<std::pair<int32_t, int32_t>> quoted;

// Where the header directive's line starts in the text as given, and its length with its
// newline: the lexed text leaves it out (INT32_MAX and 0 without a directive).
extern int32_t directive_at;
extern int32_t directive_length;

// The offset in the text as given of an offset in the lexed text.
inline int32_t source_offset(int32_t lexed) { return lexed >= directive_at ? lexed + directive_length : lexed; }

// Where token i ends in the lexed text (a string literal at its closing quote).
int32_t token_end(int32_t token);

inline uint8_t type(int32_t i) { return token_types[i]; }
inline std::string_view text(int32_t i) { return token_text(i); }

// Records a finding of code at token (see walk.cpp for what is left out); severity is the
// code's unless given.
void note(int32_t token, Code code, std::string message, Severity severity);
inline void note(int32_t token, Code code, std::string message) {
  note(token, code, std::move(message), code_entries[code].severity);
}

// For a finding that a token is missing after the tokens before it ("Expected ';' after
// print"), the token's text; else null. Such a finding stands right after the token before
// the one the message names, where the missing one belongs.
const char* missing_token(Code code);

// Walks every statement of the token table by the grammar, noting grammar errors, the
// findings sure on the way and the facts above.
void walk_script();

// The value of the operand whose first token is at: its "!" and "-" applied to a number
// literal, or to such an operand in parentheses; false when it is anything else.
bool constant_operand(int32_t at, double& value);

// The closest of the names declared by var to word, when one is near enough to be a slip.
std::string_view closest_declared(std::string_view word);

// The fix of each finding that has one, proven by checking the fixed script (fixes.cpp).
void find_fixes(const char* source, std::vector<Problem>& problems, const FixRequest& request);

}  // namespace ulvane
