// What the checker's fixes are made of, shared by fixes.cpp, which computes and proves the
// fix of each finding, and rewrites.cpp, which holds the fixes that rewrite a whole statement.
// Internal to the checker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "check/check_internal.h"

namespace ulvane::fixing {

using Fix = std::vector<Edit>;

extern const char* script;  // the text as given, which edits are offsets of

// Where token i starts and ends in the text as given.
int32_t start_of(int32_t i);
int32_t end_of(int32_t i);

// The text as given from the start of token first to the end of token last.
std::string written(int32_t first, int32_t last);

Edit replace(int32_t first, int32_t last, std::string text);

// Whether word can name a variable: a name of the language, and no keyword.
bool is_name(std::string_view word);

// A name for a new variable that a fix needs, from base: none the script uses, none taken.
std::string fresh_name(std::string base);

// Where a new variable a fix needs is declared and set, for the statement at (see fixes.cpp).
void declare(Fix& fix, int32_t statement, const std::string& name, const std::string& value);

// The first token of the statement that holds token at, when it starts with keyword, or -1.
int32_t statement_of(int32_t at, uint8_t keyword);
// Whether token at starts a statement, the first token of the statement that holds it, and
// the index of the ";" or "{" that ends the statement from first.
bool starts_statement(int32_t at);
int32_t statement_start(int32_t at);
int32_t statement_end(int32_t first);

// The fixes that rewrite a statement (rewrites.cpp).
Fix word_operators(int32_t at);
Fix exponent_numbers(int32_t at);
Fix print_arguments(int32_t print);
Fix no_else(int32_t at);
Fix less_equal(int32_t at);
Fix increment(int32_t name);

}  // namespace ulvane::fixing
