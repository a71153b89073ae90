// What the checker's walk over a script learns (walk.cpp), for the warnings and the report
// (check.cpp). Internal to the checker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/check.h"
#include "lexer/lexer.h"

namespace ulvane {

// A problem at an offset of the lexed text, before its line and column are known.
struct Finding {
  int32_t offset;
  Severity severity;
  std::string message;
  std::string code;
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

// Per name, what it is given somewhere (a string literal, an expression), and the tokens
// where a var or an assignment sets it, in order.
struct NameFacts {
  bool given_string = false;
  bool given_number = false;
  std::vector<int32_t> set_at;
};

// Filled by walk_script(), except skipped and text_cut, which lexing sets.
extern std::vector<Finding> findings;
extern std::vector<Declaration> declarations;
extern std::vector<Use> uses;
extern std::vector<Loop> loops;
extern std::unordered_map<std::string_view, NameFacts> names;
// Where the lexer passed over an unknown character, in order, and whether a lexical error
// ended the text early: a problem that only follows from those is not reported.
extern std::vector<int32_t> skipped;
extern bool text_cut;

inline uint8_t type(int32_t i) { return token_types[i]; }
inline std::string_view text(int32_t i) { return tokens[i].text; }

// Records a problem at token (see walk.cpp for what is left out).
void note(int32_t token, Severity severity, std::string message, const char* code);

// Walks every statement of the token table by the grammar, noting grammar errors, the
// warnings found on the way and the facts above.
void walk_script();

}  // namespace ulvane
