// Recorded forms: the quick paths beside the grammar's rules (rules.h), and the evaluator's
// entry points, which branch on them.
//
// The contract every form keeps:
// - When. A form is noted for an expression (noting.cpp) only once the rules have read it
//   without error, at the start of what a statement reads and of every parenthesised
//   expression in it. It depends only on the tokens and on the names that reading found; a
//   name once found stays found, since entries are only appended and the first of a name wins.
//   Everything it is noted from is a token fact (lexer.h) or is found in time linear in the
//   tokens it covers, so a first reading costs time linear in the script.
// - Same value, same tokens. Read by its form, an expression gives the value the rules give
//   and ends where they end.
// - Same errors, same place. Of the errors the rules raise, only a division by zero can come
//   on a later reading (every name was found on the first); a form reads its divisions as the
//   rules do, raising at the first one whose divisor is zero, just after that divisor, before
//   anything further is read: a short or flat form's operands are all numbers or names found
//   before, a compound form has every operand that can raise an error before every division,
//   and a condition form has no division that can raise at all.
// - Unknown means the rules. An expression with no form, or FORM_OTHER, is read by the rules.
//
// The forms, one family per way of computing them:
// - short: one number or name, one with "!" or "-" before it, or two around one arithmetic or
//   comparison operator, computed at the caller (below);
// - flat: three to five numbers or names around such operators (forms.cpp);
// - compound: one to three operands around such operators, some with "!" or "-" before them
//   or parenthesised (forms.cpp);
// - condition: "&&", "||" and "!" over comparisons, with no division that can raise, of which
//   only the parts that decide the truth are read (conditions.cpp).
// Loop-body statements note the form of the expression they read (blocks.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lexer/lexer.h"

namespace ulvane {

struct Variable;

// What the evaluator notes per token, in one object for the reason the token tables are
// (lexer.h): one base address reaches them all. Each is described where its name is given;
// the condition layouts' tables (from atom_kinds on) are read by conditions.cpp alone.
struct ValueTables {
  std::array<Variable*, MAX_TOKENS> entries;
  std::array<const double*, MAX_TOKENS> operand_slots;
  std::array<uint8_t, MAX_TOKENS> expression_forms;
  std::array<int32_t, MAX_TOKENS> right_operand_ends;
  std::array<uint8_t, MAX_TOKENS> atom_kinds;
  std::array<const double*, MAX_TOKENS> atom_lefts;
  std::array<const double*, MAX_TOKENS> atom_rights;
  std::array<int32_t, MAX_TOKENS> true_exits;
  std::array<int32_t, MAX_TOKENS> false_exits;
  std::array<int32_t, MAX_TOKENS> condition_entries;
  std::array<int32_t, MAX_TOKENS> condition_ends;
  std::array<uint8_t, MAX_TOKENS> atom_forms;
};
extern ValueTables value_tables;

// A build with ULVANE_RULES_ONLY notes and uses no form, nor any other fact learned by
// reading: every expression and statement is read by the rules alone, every name looked up
// again. It is the reference that the quick paths are checked against.
#ifdef ULVANE_RULES_ONLY
constexpr bool recorded_forms = false;
#else
constexpr bool recorded_forms = true;
#endif

// Token indices are kept pointer-wide inside the evaluator: they address the tables with no
// widening on every access, and an offset from one (the operand two tokens on) folds into
// the address that reads it. The tables and the cursor store them as int32_t.
using Index = std::ptrdiff_t;

// A value, and the cursor just after the tokens it was read from.
struct Parsed {
  double value;
  Index at;
};

// Evaluates the expression whose first token is at index `at` by the grammar's rules, taking
// its tokens; returns its value and the index after it. current_token is set only when an
// error is raised. Notes the forms of what it read the first time (noting.cpp).
Parsed evaluate_by_rules(Index at);

// Per token, where the value of the operand there is read from once it is known: the
// number of a literal, or the number of the entry an identifier names.
inline constexpr auto& operand_slots = value_tables.operand_slots;

// ORDER ExpressionForm: the lengths in form_length() and the statement forms follow it.
enum ExpressionForm : uint8_t {
  FORM_UNKNOWN,  // not read yet
  FORM_OPERAND,  // the short forms, FORM_OPERAND to FORM_LESS
  FORM_NOT,
  FORM_NEGATE,
  FORM_ADD,  // FORM_ADD to FORM_LESS follow the order of the operator tokens
  FORM_SUBTRACT,
  FORM_MULTIPLY,
  FORM_DIVIDE,
  FORM_EQUAL,
  FORM_NOT_EQUAL,
  FORM_GREATER,
  FORM_LESS,
  FORM_CONDITION,
  FORM_THREE_OPERANDS,  // the flat forms
  FORM_FOUR_OPERANDS,
  FORM_FIVE_OPERANDS,
  FORM_COMPOUND_ONE,  // the compound forms, by their number of operands
  FORM_COMPOUND_TWO,
  FORM_COMPOUND_THREE,
  FORM_OTHER,  // read by the rules
  FORM_COUNT,
};
static_assert(FORM_LESS - FORM_ADD == TOKEN_LT - TOKEN_PLUS && TOKEN_STAR - TOKEN_PLUS == 2);

// Per token, the form of the expression that starts there, written by noting.cpp.
inline constexpr auto& expression_forms = value_tables.expression_forms;

// The length in tokens of an expression of a short or flat form; 0 for any other form.
inline constexpr int32_t form_lengths[FORM_COUNT] = {0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 0, 5, 7, 9};
constexpr int32_t form_length(ExpressionForm form) { return form_lengths[form]; }

constexpr bool is_short(ExpressionForm form) { return form >= FORM_OPERAND && form <= FORM_LESS; }

// The short forms whose truth short_truth() computes as a branch.
constexpr bool has_short_truth(ExpressionForm form) {
  return form == FORM_OPERAND || form == FORM_NOT || (form >= FORM_EQUAL && form <= FORM_LESS);
}

// Whether the expression of short form `form` at index `at` divides by zero: the rules then
// raise the error.
[[gnu::always_inline]] inline bool divides_by_zero(ExpressionForm form, Index at) {
  return form == FORM_DIVIDE && *operand_slots[at + 2] == 0.0;
}

// The value of the expression of short form `form` at index `at`; callers pass a constant
// form and test divides_by_zero() first.
[[gnu::always_inline]] inline double short_value(ExpressionForm form, Index at) {
  switch (form) {
    case FORM_OPERAND:
      return *operand_slots[at];
    case FORM_NOT:
      return *operand_slots[at + 1] == 0.0 ? 1.0 : 0.0;
    case FORM_NEGATE:
      // A sign flip, so -0 is -0.0.
      return -*operand_slots[at + 1];
    case FORM_ADD:
      return *operand_slots[at] + *operand_slots[at + 2];
    case FORM_SUBTRACT:
      return *operand_slots[at] - *operand_slots[at + 2];
    case FORM_MULTIPLY:
      return *operand_slots[at] * *operand_slots[at + 2];
    case FORM_DIVIDE:
      return *operand_slots[at] / *operand_slots[at + 2];
    case FORM_EQUAL:
      return *operand_slots[at] == *operand_slots[at + 2] ? 1.0 : 0.0;
    case FORM_NOT_EQUAL:
      return *operand_slots[at] != *operand_slots[at + 2] ? 1.0 : 0.0;
    case FORM_GREATER:
      return *operand_slots[at] > *operand_slots[at + 2] ? 1.0 : 0.0;
    default:
      return *operand_slots[at] < *operand_slots[at + 2] ? 1.0 : 0.0;
  }
}

// The truth of the expression of a short form with has_short_truth() at index `at`, branched
// on as it is computed.
[[gnu::always_inline]] inline bool short_truth(ExpressionForm form, Index at) {
  switch (form) {
    case FORM_OPERAND:
      return *operand_slots[at] != 0.0;
    case FORM_NOT:
      return *operand_slots[at + 1] == 0.0;
    case FORM_EQUAL:
      return *operand_slots[at] == *operand_slots[at + 2];
    case FORM_NOT_EQUAL:
      return *operand_slots[at] != *operand_slots[at + 2];
    case FORM_GREATER:
      return *operand_slots[at] > *operand_slots[at + 2];
    default:
      return *operand_slots[at] < *operand_slots[at + 2];
  }
}

[[gnu::always_inline]] inline Parsed short_form(ExpressionForm form, Index at) {
  return {short_value(form, at), at + form_length(form)};
}

// As evaluate_by_rules(), for an expression of the named form (forms.cpp, conditions.cpp).
Parsed evaluate_three_operands(Index at);
Parsed evaluate_four_operands(Index at);
Parsed evaluate_five_operands(Index at);
Parsed evaluate_compound_one(Index at);
Parsed evaluate_compound_two(Index at);
Parsed evaluate_compound_three(Index at);
Parsed evaluate_condition(Index at);

// The truth of an expression of FORM_CONDITION, computed as evaluate_condition() does.
bool condition_holds(Index at);

// As evaluate_by_rules(), for the expression of form `form` at index `at`. Callers pass a
// constant form, so that each form's own code stands where it is used: a short form is
// computed at the caller, the others by their routine. A division by zero goes through the
// rules, which raise it.
[[gnu::always_inline]] inline Parsed evaluate_form(ExpressionForm form, Index at) {
  if (is_short(form)) {
    if (divides_by_zero(form, at)) return evaluate_by_rules(at);
    return short_form(form, at);
  }
  switch (form) {
    case FORM_CONDITION:
      return evaluate_condition(at);
    case FORM_THREE_OPERANDS:
      return evaluate_three_operands(at);
    case FORM_FOUR_OPERANDS:
      return evaluate_four_operands(at);
    case FORM_FIVE_OPERANDS:
      return evaluate_five_operands(at);
    case FORM_COMPOUND_ONE:
      return evaluate_compound_one(at);
    case FORM_COMPOUND_TWO:
      return evaluate_compound_two(at);
    case FORM_COMPOUND_THREE:
      return evaluate_compound_three(at);
    default:
      return evaluate_by_rules(at);
  }
}

// The truth of the expression of form `form` at index `at`, for a constant form as above: a
// short form with has_short_truth() and a condition are branched on as they are computed.
[[gnu::always_inline]] inline bool form_truth(ExpressionForm form, Index at) {
  if (has_short_truth(form)) return short_truth(form, at);
  if (form == FORM_CONDITION) return condition_holds(at);
  return evaluate_form(form, at).value != 0.0;
}

// As evaluate_by_rules(), for the expression at index `at` whatever its form: one branch on
// the form noted for it.
[[gnu::always_inline]] inline Parsed evaluate_at(Index at) {
  switch (expression_forms[at]) {
    case FORM_OPERAND:
      return evaluate_form(FORM_OPERAND, at);
    case FORM_NOT:
      return evaluate_form(FORM_NOT, at);
    case FORM_NEGATE:
      return evaluate_form(FORM_NEGATE, at);
    case FORM_ADD:
      return evaluate_form(FORM_ADD, at);
    case FORM_SUBTRACT:
      return evaluate_form(FORM_SUBTRACT, at);
    case FORM_MULTIPLY:
      return evaluate_form(FORM_MULTIPLY, at);
    case FORM_DIVIDE:
      return evaluate_form(FORM_DIVIDE, at);
    case FORM_EQUAL:
      return evaluate_form(FORM_EQUAL, at);
    case FORM_NOT_EQUAL:
      return evaluate_form(FORM_NOT_EQUAL, at);
    case FORM_GREATER:
      return evaluate_form(FORM_GREATER, at);
    case FORM_LESS:
      return evaluate_form(FORM_LESS, at);
    case FORM_CONDITION:
      return evaluate_form(FORM_CONDITION, at);
    case FORM_THREE_OPERANDS:
      return evaluate_form(FORM_THREE_OPERANDS, at);
    case FORM_FOUR_OPERANDS:
      return evaluate_form(FORM_FOUR_OPERANDS, at);
    case FORM_FIVE_OPERANDS:
      return evaluate_form(FORM_FIVE_OPERANDS, at);
    case FORM_COMPOUND_ONE:
      return evaluate_form(FORM_COMPOUND_ONE, at);
    case FORM_COMPOUND_TWO:
      return evaluate_form(FORM_COMPOUND_TWO, at);
    case FORM_COMPOUND_THREE:
      return evaluate_form(FORM_COMPOUND_THREE, at);
    case FORM_UNKNOWN:
    case FORM_OTHER:
      return evaluate_by_rules(at);
    default:
      // The table holds forms alone.
      __builtin_unreachable();
  }
}

// The truth of the expression at index `at`, where a while that has been read before tests
// it: one branch on its form, as evaluate_at().
[[gnu::always_inline]] inline bool holds_at(Index at) {
  switch (expression_forms[at]) {
    case FORM_OPERAND:
      return form_truth(FORM_OPERAND, at);
    case FORM_NOT:
      return form_truth(FORM_NOT, at);
    case FORM_NEGATE:
      return form_truth(FORM_NEGATE, at);
    case FORM_ADD:
      return form_truth(FORM_ADD, at);
    case FORM_SUBTRACT:
      return form_truth(FORM_SUBTRACT, at);
    case FORM_MULTIPLY:
      return form_truth(FORM_MULTIPLY, at);
    case FORM_DIVIDE:
      return form_truth(FORM_DIVIDE, at);
    case FORM_EQUAL:
      return form_truth(FORM_EQUAL, at);
    case FORM_NOT_EQUAL:
      return form_truth(FORM_NOT_EQUAL, at);
    case FORM_GREATER:
      return form_truth(FORM_GREATER, at);
    case FORM_LESS:
      return form_truth(FORM_LESS, at);
    case FORM_CONDITION:
      return form_truth(FORM_CONDITION, at);
    case FORM_THREE_OPERANDS:
      return form_truth(FORM_THREE_OPERANDS, at);
    case FORM_FOUR_OPERANDS:
      return form_truth(FORM_FOUR_OPERANDS, at);
    case FORM_FIVE_OPERANDS:
      return form_truth(FORM_FIVE_OPERANDS, at);
    case FORM_COMPOUND_ONE:
      return form_truth(FORM_COMPOUND_ONE, at);
    case FORM_COMPOUND_TWO:
      return form_truth(FORM_COMPOUND_TWO, at);
    case FORM_COMPOUND_THREE:
      return form_truth(FORM_COMPOUND_THREE, at);
    case FORM_UNKNOWN:
    case FORM_OTHER:
      return evaluate_by_rules(at).value != 0.0;
    default:
      // The table holds forms alone.
      __builtin_unreachable();
  }
}

}  // namespace ulvane
