// The virtual machine's instructions (instructions.def) and the parts of it that run where a
// statement reads an expression (machine.cpp runs the rest): included by forms.h, so that the
// truth of a condition is computed where a statement tests it.
#pragma once

#include <array>
#include <cstdint>

#include "values/forms.h"
#include "values/operators.h"

namespace ulvane {

namespace step_operations {

// The instructions (instructions.def): those of their own, then a binary operator's, one per
// way of reading its operands and operator (the tokens TOKEN_PLUS to TOKEN_LT, in order).
enum Operation : uint8_t {
#define INSTRUCTION(id, label) id,
#include "values/instructions.def"
  BINARY,
};
enum Way : uint8_t {
#define BINARY_WAY(id, label) id,
#define TEST_WAY(id, label) id,
#include "values/instructions.def"
};
constexpr int OPERATORS = 0
#define OPERATOR(token, label, kind) +1
#include "values/instructions.def"
    ;
// The binary operators are the tokens TOKEN_PLUS to TOKEN_LT.
static_assert(OPERATORS == TOKEN_LT - TOKEN_PLUS + 1);

// Where a test goes when it decides the whole expression: its value is 1.0 or 0.0, and it
// ends at the token expression_ends names.
constexpr int32_t EXIT_TRUE = -1;
constexpr int32_t EXIT_FALSE = -2;

// The step at `offset` bytes into the table, where a jump goes.
inline const Step* step_at(int32_t offset) {
  return reinterpret_cast<const Step*>(reinterpret_cast<const char*>(value_tables.steps.data()) +
                                       offset);
}

constexpr int binary(int op, int way) { return BINARY + way * OPERATORS + (op - TOKEN_PLUS); }

// Two operators of "+", "-" and "*" as the last step of an expression, the first between two
// slots and the second between that and a third slot, after it (PAIR_OPERAND) or before it
// (PAIR_REVERSED); the expression ends at token `other`. The third slot is the `left` of the
// step after it, which is never run.
enum Pair : uint8_t {
#define PAIR(id, label) id,
#include "values/instructions.def"
};
constexpr int PAIR_OPERATORS = TOKEN_STAR - TOKEN_PLUS + 1;
constexpr int PAIRS = binary(TOKEN_LT, POPPED_END) + 1;
constexpr int pair(int first, int second, Pair way) {
  return PAIRS + (way * PAIR_OPERATORS + (first - TOKEN_PLUS)) * PAIR_OPERATORS + (second - TOKEN_PLUS);
}

// An arithmetic operator over the accumulator and another arithmetic operator between two
// slots (GROUPED in instructions.def), numbered after the pairs: acc = acc second (*left
// first *right).
constexpr int ARITHMETIC_OPERATORS = TOKEN_SLASH - TOKEN_PLUS + 1;
constexpr int GROUPS = pair(TOKEN_STAR, TOKEN_STAR, PAIR_REVERSED) + 1;
constexpr int grouped(int second, int first) {
  return GROUPS + (second - TOKEN_PLUS) * ARITHMETIC_OPERATORS + (first - TOKEN_PLUS);
}

// A comparison of the accumulator with "+", "-" or "*" between two slots, as a test
// (TEST_GROUPED), numbered after the grouped instructions: *left first *right cannot fail.
constexpr int TEST_GROUPS = grouped(TOKEN_SLASH, TOKEN_SLASH) + 1;
constexpr int test_grouped(int comparison, int first) {
  return TEST_GROUPS + (comparison - TOKEN_EQ) * PAIR_OPERATORS + (first - TOKEN_PLUS);
}
static_assert(test_grouped(TOKEN_LT, TOKEN_STAR) <= UINT8_MAX);

}  // namespace step_operations


// The web build keeps the tests of a pair or one operator compared with an operand below in
// routines of their own: inlined into every statement form that reads them, they made the
// routine that runs a loop body's statements so large that the engine kept fewer of its values
// in registers, and a loop of ifs that uses none of them took a fifth longer. A pair's value,
// which assignments read (sum = sum + i * j), stays where it is read.
#ifdef __EMSCRIPTEN__
#define ULVANE_AT_STATEMENT [[gnu::noinline]] inline
#else
#define ULVANE_AT_STATEMENT ULVANE_AT_USE
#endif

// The value of the one step of an expression of FORM_PAIR at `at`, computed where it is read.
ULVANE_AT_USE double pair_value(Index at) {
  using namespace step_operations;
  const Step& step = value_tables.steps[at];
  double left = *step.left;
  double right = *step.right;
  double third = *(&step)[1].left;
  switch (step.operation) {
#define ULVANE_PAIR_CASES(FIRST, SECOND)                                                \
  case pair(FIRST, SECOND, PAIR_OPERAND):                                               \
    return apply<SECOND>(apply<FIRST>(left, right, 0), third, 0);                       \
  case pair(FIRST, SECOND, PAIR_REVERSED):                                              \
    return apply<SECOND>(third, apply<FIRST>(left, right, 0), 0);
#define ULVANE_PAIRS_AFTER(FIRST)       \
  ULVANE_PAIR_CASES(FIRST, TOKEN_PLUS)  \
  ULVANE_PAIR_CASES(FIRST, TOKEN_MINUS) \
  ULVANE_PAIR_CASES(FIRST, TOKEN_STAR)
    ULVANE_PAIRS_AFTER(TOKEN_PLUS)
    ULVANE_PAIRS_AFTER(TOKEN_MINUS)
    ULVANE_PAIRS_AFTER(TOKEN_STAR)
#undef ULVANE_PAIR_CASES
#undef ULVANE_PAIRS_AFTER
    default:
      // An expression of FORM_PAIR has a pair as its one step.
      __builtin_unreachable();
  }
}

// Whether `value` compares with `operand` as `code` says: the comparison's token from TOKEN_EQ
// on, times two, plus one where the value is its right side.
ULVANE_AT_USE bool compares_as(int32_t code, double value, double operand) {
  switch (code) {
    case 0: return compares<TOKEN_EQ>(value, operand);
    case 1: return compares<TOKEN_EQ>(operand, value);
    case 2: return compares<TOKEN_NEQ>(value, operand);
    case 3: return compares<TOKEN_NEQ>(operand, value);
    case 4: return compares<TOKEN_GT>(value, operand);
    case 5: return compares<TOKEN_GT>(operand, value);
    case 6: return compares<TOKEN_LT>(value, operand);
    default: return compares<TOKEN_LT>(operand, value);
  }
}

// The truth of an expression of FORM_PAIR_TEST at `at`: its pair (pair_value()) compared with
// the slot in the `right` of the step after it, by the comparison coded in the pair's `at`
// (compares_as()).
ULVANE_AT_STATEMENT bool pair_holds(Index at) {
  const Step& step = value_tables.steps[at];
  return compares_as(step.at, pair_value(at), *(&step)[1].right);
}

// The truth of an expression of FORM_BINARY_TEST at `at`: its one step, "+", "-" or "*"
// between two slots as the step that ends an expression, compared with the slot in the
// `right` of the step after it, by the comparison coded in its `at` (compares_as()).
ULVANE_AT_STATEMENT bool binary_holds(Index at) {
  using namespace step_operations;
  const Step& step = value_tables.steps[at];
  double left = *step.left;
  double right = *step.right;
  double value;
  switch (step.operation) {
    case binary(TOKEN_PLUS, TWO_END): value = apply<TOKEN_PLUS>(left, right, 0); break;
    case binary(TOKEN_MINUS, TWO_END): value = apply<TOKEN_MINUS>(left, right, 0); break;
    default: value = apply<TOKEN_STAR>(left, right, 0);
  }
  return compares_as(step.at, value, *(&step)[1].right);
}

// The truth of the steps from step `at` on. The tests of "<" and "==" between two slots are
// read here, where the statement tests the condition, with a branch each;
// from the first instruction of any other kind on, steps_hold_from() runs them (machine.cpp).
bool steps_hold_from(const Step* step);

ULVANE_AT_USE bool steps_hold(Index at) {
  using namespace step_operations;
  const Step* step = &value_tables.steps[at];
  for (;;) {
    uint8_t operation = step->operation;
    if (operation > TEST_EQUAL) return steps_hold_from(step);
    double left = *step->left;
    double right = *step->right;
    bool holds = operation == TEST_LESS ? left < right : left == right;
    // Each way its own branch, as the processor predicts them: no selecting between the two.
    int32_t next;
    if (holds) {
      next = step->at;
      if (next < 0) return next == EXIT_TRUE;
    } else {
      next = step->other;
      if (next < 0) return next == EXIT_TRUE;
    }
    step = step_at(next);
  }
}

}  // namespace ulvane
