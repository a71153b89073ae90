// Values: the global variable table and the expression evaluator's entry points.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lexer/lexer.h"
#include "values/forms.h"

namespace ulvane {

constexpr int MAX_VARIABLES = 256;
constexpr int MAX_NAME = 64;     // bytes of a name field, terminator included
constexpr int MAX_STRING = 1024;  // bytes of a string field, terminator included

// A variable holds a number and a string side by side; is_string says which print shows.
// is_string is beside the number, so that setting a number writes one cache line.
struct Variable {
  char name[MAX_NAME];
  double number;
  int32_t is_string;
  char string[MAX_STRING];
};

// Appended to by execute_var(), changed by assignment; never shrinks or reorders.
extern std::array<Variable, MAX_VARIABLES> vars;
extern int32_t var_count;

// Index of the first entry named name, or -1.
int find_variable(std::string_view name);

// The variable whose number is at `slot`, an operand slot of a name.
inline Variable* variable_of(const double* slot) {
  const char* number = reinterpret_cast<const char*>(slot);
  return const_cast<Variable*>(reinterpret_cast<const Variable*>(number - offsetof(Variable, number)));
}

// Per token, where the value of the operand there is read: the one place that says which
// variable a name means, once it has been found. Sound because entries are only appended and
// the first entry of a name wins; a name not yet found is looked up again the next time.
Variable* find_token_variable(int32_t token);
[[noreturn]] void undefined_variable(int32_t token);

// find_variable() of the identifier at token index `token`, or null.
inline Variable* token_variable(int32_t token) {
  const double* slot = recorded_forms ? operand_slots[token] : nullptr;
  return slot ? variable_of(slot) : find_token_variable(token);
}

// As token_variable(), but a name that is no variable is an error.
inline Variable* token_variable_or_fail(int32_t token) {
  Variable* entry = token_variable(token);
  if (!entry) undefined_variable(token);
  return entry;
}

// The slot of the number literal or name at `token`, once the rules have read it: a
// number's own value, or the number of the variable the name was found to mean; null for
// any other token.
const double* operand_slot(int32_t token);

// Declaring appends an entry, failing when the table is full. The check comes after the
// name and "=" have been taken and before the initial value is computed.
void check_variable_capacity();
void declare_number(std::string_view name, double number);
void declare_string(std::string_view name, std::string_view string);

// Each assignment changes one side only; the other keeps what it held.
inline void set_number(Variable* entry, double number) {
  entry->number = number;
  entry->is_string = 0;
}
void set_string(Variable* entry, std::string_view string);

// Evaluates the expression at the cursor and moves the cursor past it.
inline double evaluate() {
  Parsed result = evaluate_at(current_token);
  settle_cursor(static_cast<int32_t>(result.at));
  return result.value;
}

}  // namespace ulvane
