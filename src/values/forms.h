// What the evaluator records as it reads, and the entry points that read by it.
//
// The meaning of an expression is the grammar's rules' single pass over its tokens
// (rules.h), which reads it the first time. Once the rules have read it without error, the
// release build compiles it (compiler.cpp) and notes its form, and every later reading goes
// by that form; the reference build (ULVANE_RULES_ONLY) compiles nothing and reads everything
// by the rules. There are three ways to compute an expression, and one to leave part of one
// out:
//   - the rules: the first reading of everything, and whatever has no form;
//   - short forms, computed at the caller: one number or name, one with "!" or "-" before
//     it, two around one arithmetic or comparison operator, or "!" before two around "<" or
//     ">" in parentheses (below);
//   - compiled, for every other expression: instructions for a small virtual machine
//     (instructions.def lists them), the operations of the rules in the order the rules
//     carry them out ("steps" in the code: one Step is one instruction). Three forms say how
//     a statement runs them: FORM_STEPS by the machine's dispatch loop (machine.cpp),
//     FORM_TEST (instructions that end in tests) by a loop over its tests at the statement
//     (machine.h), FORM_PAIR (one instruction of two operators) computed at the statement,
//     FORM_PAIR_TEST (such a pair compared with an operand) tested at the statement, and
//     so is FORM_BINARY_TEST (one such operator compared with an operand: `k < n + 1`);
//   - "&&", "||" and "!" are tests with two exits among the instructions: a right side that
//     can raise no error is passed over when the left side decides, the one way the
//     evaluator ever leaves out part of an expression.
// The slots (operand_slots) are an inline cache: where each operand's value is read, found
// once per token. compiled_dump (tests/) prints what was compiled for a script.
// Statements in loop bodies note what they are and the form of the expression they read
// (exec/blocks.cpp). The form is branched on in two places: on_form() below, and the
// statement switch of a loop body.
//
// THE CONTRACT. Every table of one entry per token (16), what writes it and why reading it
// agrees with the rules. None is ever invalidated: each records a fact that cannot change
// once written, for the reasons given.
//   Token facts (lexer.h, 10): types, lines, numbers, levels, offsets, text_starts,
//     text_lengths, partners, prefix_ends, divisions_before. Written by tokenize() and
//     find_token_facts() before anything runs, from the text alone; the table of tokens never
//     changes afterwards.
//   The evaluator's own (ValueTables below, defined in machine.cpp, written by the compiler):
//   operand_slots: per number literal and name, where its value is read; the one place that
//     says which variable a name means. Written for a name when it is first found
//     (find_token_variable()), for a number when an expression holding it is noted
//     (operand_slot()). Variables are only appended and the first entry of a name wins, so a
//     name once found means the same entry for the rest of the run, and that entry's number
//     is exactly what the rules would read.
//   expression_forms: per first token of an expression, its form. Written once, by
//     read_and_compile(), when the rules have read the expression without error; it depends
//     only on the tokens and the slots of its operands, all found by that reading.
//   steps, expression_ends: per expression read by steps, its operations from its first
//     token on, and the index just after it; written with its form, from the same facts.
//     Expressions that are read apart (the operands of a statement) never overlap, and steps
//     are written only where they fit in the expression's own tokens and the token after it,
//     which is "," ";" or ")" and starts no expression; where they would not fit, the
//     expression gets FORM_OTHER. A right side of "&&" or "||" is passed over only where
//     divisions_before says it holds no division that may fail.
//   constants: per binary operator between two number literals (or such operators), read
//     by the compiler where it cannot fail (no division by zero), its value, computed once by
//     the operator's own routine; written with the steps of the expression holding it, and
//     read through the slot of the operator's result. Two such operators of one expression
//     share an index only where one is the other's right operand, whose value has been taken
//     into the outer one's by then.
//   statement_forms, if_bodies (exec/blocks.cpp): per statement in a loop body that has run
//     once without error, what it is, and where an if's body ends. Written on that first
//     run; the statement's tokens stand where they stood, and the variable an assignment
//     sets is the one operand_slots says. The "}" of a closed loop body is noted with the
//     form of the loop's condition when the loop starts its passes, after the condition's
//     first reading has noted that form.
// Same value, same end, same errors: a recorded reading computes each operator with the
// rules' own routines (operators.h), in the order the rules apply them, and ends where they
// ended. Of the errors the rules raise, only a division by zero can come on a later reading
// (every name was found on the first); a short form divides by zero only through the rules,
// which raise it, and steps raise it from the division that meets it, at the token the rules
// name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "lexer/lexer.h"
#include "values/operators.h"

namespace ulvane {

// A build with ULVANE_RULES_ONLY notes and uses no form, nor any other fact learned by
// reading: every expression and statement is read by the rules alone, every name looked up
// again. It is the reference that the recorded readings are checked against.
#ifdef ULVANE_RULES_ONLY
constexpr bool recorded_forms = false;
#else
constexpr bool recorded_forms = true;
#endif

// A value, and the index just after the tokens it was read from.
struct Parsed {
  double value;
  Index at;
};

// Evaluates the expression whose first token is at index `at` by the grammar's rules, taking
// its tokens; returns its value and the index after it. current_token is set only when an
// error is raised.
Parsed evaluate_by_rules(Index at);

// As evaluate_by_rules(), for an expression read the first time: once the rules have read it
// without error, the release build compiles it and notes its form (compiler.cpp).
Parsed read_and_compile(Index at);

// One instruction of a compiled expression (compiler.cpp): the slots it reads, and the
// token it names or the steps it goes on at (as their offset in bytes in the table, so that
// going there is one addition).
struct Step {
  const double* left;
  const double* right;
  int32_t at;
  int32_t other;
  uint8_t operation;
};

// The tables of what the evaluator records, written by the compiler and described in the
// contract above, in one object for the reason the token tables are (lexer.h): one base
// address reaches them all.
struct ValueTables {
  // First, so that a step's address is the object's own plus the jump's offset.
  std::array<Step, MAX_TOKENS> steps;
  std::array<const double*, MAX_TOKENS> operand_slots;
  std::array<uint8_t, MAX_TOKENS> expression_forms;
  std::array<int32_t, MAX_TOKENS> expression_ends;
  // Per binary operator between two constants, the value it always gives, computed once
  // (compiler.cpp), at the index of the last token of its right operand.
  std::array<double, MAX_TOKENS> constants;
};
extern ValueTables value_tables;

// Per number literal and name, where its value is read (values.h).
inline constexpr auto& operand_slots = value_tables.operand_slots;

// The forms of an expression (instructions.def); the short forms FORM_ADD to FORM_LESS
// follow the operator tokens.
enum ExpressionForm : uint8_t {
#define FORM(id, length, code) FORM_##id,
#include "values/instructions.def"
  FORM_COUNT,
};
static_assert(FORM_LESS - FORM_ADD == TOKEN_LT - TOKEN_PLUS && TOKEN_STAR - TOKEN_PLUS == 2);

// The forms' names, for the compiler's dump.
inline constexpr const char* form_names[FORM_COUNT] = {
#define FORM(id, length, code) #id,
#include "values/instructions.def"
};

// Per token, the form of the expression that starts there.
inline constexpr auto& expression_forms = value_tables.expression_forms;

// The length in tokens of an expression of a short form; 0 for any other form.
inline constexpr int32_t form_lengths[FORM_COUNT] = {
#define FORM(id, length, code) length,
#include "values/instructions.def"
};

constexpr bool is_short(ExpressionForm form) { return form >= FORM_OPERAND && form <= FORM_AT_MOST; }

// The short forms whose truth short_truth() computes as a branch.
constexpr bool has_short_truth(ExpressionForm form) {
  return form == FORM_OPERAND || form == FORM_NOT || (form >= FORM_EQUAL && form <= FORM_AT_MOST);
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
    case FORM_AT_LEAST:
      return *operand_slots[at + 2] < *operand_slots[at + 4] ? 0.0 : 1.0;
    case FORM_AT_MOST:
      return *operand_slots[at + 2] > *operand_slots[at + 4] ? 0.0 : 1.0;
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
    case FORM_AT_LEAST:
      return !(*operand_slots[at + 2] < *operand_slots[at + 4]);
    case FORM_AT_MOST:
      return !(*operand_slots[at + 2] > *operand_slots[at + 4]);
    default:
      return *operand_slots[at] < *operand_slots[at + 2];
  }
}

// As evaluate_by_rules(), for an expression of FORM_STEPS (machine.cpp), out of line; the
// truth of one of FORM_TEST, computed where it is tested; the value of one of FORM_PAIR
// (machine.h).
Parsed run_steps(Index at);
inline bool steps_hold(Index at);
inline double pair_value(Index at);
inline bool pair_holds(Index at);
inline bool binary_holds(Index at);

// As evaluate_by_rules(), for the expression of form `form` at index `at`. Callers pass a
// constant form, so that each form's own code stands where it is used. A division by zero
// in a short form goes through the rules, which raise it.
[[gnu::always_inline]] inline Parsed evaluate_form(ExpressionForm form, Index at) {
  if (is_short(form)) {
    if (divides_by_zero(form, at)) return evaluate_by_rules(at);
    return {short_value(form, at), at + form_lengths[form]};
  }
  if (form == FORM_STEPS) return run_steps(at);
  if (form == FORM_TEST) return {steps_hold(at) ? 1.0 : 0.0, value_tables.expression_ends[at]};
  if (form == FORM_PAIR) return {pair_value(at), value_tables.expression_ends[at]};
  if (form == FORM_PAIR_TEST) return {pair_holds(at) ? 1.0 : 0.0, value_tables.expression_ends[at]};
  if (form == FORM_BINARY_TEST) return {binary_holds(at) ? 1.0 : 0.0, value_tables.expression_ends[at]};
  if (form == FORM_UNKNOWN) return read_and_compile(at);
  return evaluate_by_rules(at);
}

// The truth of the expression of form `form` at index `at`, for a constant form as above.
[[gnu::always_inline]] inline bool form_truth(ExpressionForm form, Index at) {
  if (has_short_truth(form)) return short_truth(form, at);
  if (form == FORM_TEST) return steps_hold(at);
  if (form == FORM_PAIR_TEST) return pair_holds(at);
  if (form == FORM_BINARY_TEST) return binary_holds(at);
  return evaluate_form(form, at).value != 0.0;
}

// The one branch from a form noted at run time to code for that form: calls use(form) with
// the form as a constant, so that evaluate_form() and form_truth() are inlined for it.
template <ExpressionForm form>
using Form = std::integral_constant<ExpressionForm, form>;

template <typename Use>
[[gnu::always_inline]] inline auto on_form(uint8_t form, Use use) {
  switch (form) {
#define ULVANE_FORM_OWN_CODE(id) \
  case FORM_##id:                \
    return use(Form<FORM_##id>());
#define ULVANE_FORM_NO_CODE(id)
#define FORM(id, length, code) ULVANE_FORM_##code(id)
#include "values/instructions.def"
#undef ULVANE_FORM_OWN_CODE
#undef ULVANE_FORM_NO_CODE
    case FORM_UNKNOWN: return use(Form<FORM_UNKNOWN>());
    default:
      // The table holds forms alone.
      __builtin_unreachable();
  }
}

// As evaluate_by_rules(), for the expression at index `at` whatever its form.
[[gnu::always_inline]] inline Parsed evaluate_at(Index at) {
  return on_form(expression_forms[at], [at](auto form) { return evaluate_form(form, at); });
}

// The truth of the expression at index `at`, where a while that has been read before tests it.
[[gnu::always_inline]] inline bool holds_at(Index at) {
  return on_form(expression_forms[at], [at](auto form) { return form_truth(form, at); });
}

}  // namespace ulvane

#include "values/machine.h"
