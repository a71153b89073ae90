// Reading an expression by its steps (steps.cpp writes them): included by forms.h, so that
// the truth of a condition is computed where a statement tests it.
#pragma once

#include <array>
#include <cstdint>

#include "values/forms.h"
#include "values/operators.h"

// The runner is inlined where a statement tests a condition when optimizing. Unoptimized
// builds keep it out of line: there each inlined copy would take a frame of its own, on the
// deepest nestings of loops too.
#ifdef __OPTIMIZE__
#define ULVANE_STEPS_INLINE [[gnu::always_inline]] inline
#else
#define ULVANE_STEPS_INLINE inline
#endif

namespace ulvane {

namespace step_operations {

// The operations. A binary operator's ways of reading its operands are numbered after
// BINARY, by way and then by operator (the tokens TOKEN_PLUS to TOKEN_LT, in order).
enum Operation : uint8_t {
  LOAD,          // acc = *left
  LOAD_NEGATE,   // acc = -*left
  LOAD_NOT,      // acc = !*left
  NEGATE,        // acc = -acc
  NOT,           // acc = !acc
  PUSH,          // push acc
  AND_POPPED,    // acc = popped && acc
  OR_POPPED,     // acc = popped || acc
  TRUE_VALUE,    // acc = 1.0, and go on at step `at`
  FALSE_VALUE,   // acc = 0.0
  TEST_SLOT,     // go on at step `at` if *left is true, else at step `other`
  TEST_VALUE,    // the same for acc
  RETURN_TRUE,   // the value is 1.0, and the expression ends at token `at`
  RETURN_FALSE,  // the value is 0.0, and the expression ends at token `at`
  END,           // the value is acc, and the expression ends at token `at`
  BINARY,
};
enum Way : uint8_t {
  TWO,       // acc = *left op *right
  OPERAND,   // acc = acc op *right
  REVERSED,  // acc = *left op acc
  POPPED,    // acc = popped op acc
  // A comparison read in one of the four ways above, as a test: go on at step `at` if it
  // holds, else at step `other`.
  TEST_TWO,
  TEST_OPERAND,
  TEST_REVERSED,
  TEST_POPPED,
  // The last step of an expression whose value is a binary operator's, read in one of the
  // first four ways: the expression ends at token `other`.
  TWO_END,
  OPERAND_END,
  REVERSED_END,
  POPPED_END,
};
constexpr int OPERATORS = TOKEN_LT - TOKEN_PLUS + 1;

constexpr int binary(int op, int way) { return BINARY + way * OPERATORS + (op - TOKEN_PLUS); }
static_assert(binary(TOKEN_LT, POPPED_END) <= UINT8_MAX);

}  // namespace step_operations

// The stack of values kept while others are computed; steps push at most once per token.
extern std::array<double, MAX_TOKENS> step_stack;

#define ULVANE_GO(TO) step = &steps[TO] - 1

#define ULVANE_FINISH(VALUE, END)        \
  if constexpr (want_truth) {            \
    return (VALUE) != 0.0;               \
  } else {                               \
    return Parsed{(VALUE), (END)};       \
  }

#define ULVANE_BINARY_CASES(OP)                                                                 \
  case binary(OP, TWO): acc = apply<OP>(*step->left, *step->right, step->at); break;            \
  case binary(OP, OPERAND): acc = apply<OP>(acc, *step->right, step->at); break;                \
  case binary(OP, REVERSED): acc = apply<OP>(*step->left, acc, step->at); break;                \
  case binary(OP, POPPED): acc = apply<OP>(*--top, acc, step->at); break;                      \
  case binary(OP, TWO_END):                                                                     \
    ULVANE_FINISH(apply<OP>(*step->left, *step->right, step->at), step->other)                  \
  case binary(OP, OPERAND_END): ULVANE_FINISH(apply<OP>(acc, *step->right, step->at), step->other) \
  case binary(OP, REVERSED_END):                                                                \
    ULVANE_FINISH(apply<OP>(*step->left, acc, step->at), step->other)                           \
  case binary(OP, POPPED_END): {                                                                \
    double left = *--top;                                                                       \
    ULVANE_FINISH(apply<OP>(left, acc, step->at), step->other)                                  \
  }

// Which way a test goes is a branch, not an index computed from its truth: the processor
// predicts the branch and reads the next step before the comparison is done.
#define ULVANE_TEST(HOLDS)    \
  if (HOLDS) {                \
    ULVANE_GO(step->at);      \
  } else {                    \
    ULVANE_GO(step->other);   \
  }                           \
  break;

#define ULVANE_TEST_CASES(OP)                                                               \
  case binary(OP, TEST_TWO): ULVANE_TEST(compares<OP>(*step->left, *step->right))           \
  case binary(OP, TEST_OPERAND): ULVANE_TEST(compares<OP>(acc, *step->right))               \
  case binary(OP, TEST_REVERSED): ULVANE_TEST(compares<OP>(*step->left, acc))               \
  case binary(OP, TEST_POPPED): {                                                           \
    double left = *--top;                                                                   \
    ULVANE_TEST(compares<OP>(left, acc))                                                    \
  }

// The value of the steps from step `at` on, with the token after them (want_truth false), or
// their truth.
template <bool want_truth>
ULVANE_STEPS_INLINE auto run_steps_for(Index at) {
  using namespace step_operations;
  constexpr auto& steps = value_tables.steps;
  const Step* step = &steps[at];
  double acc = 0.0;
  double* top = step_stack.data();
  for (;; ++step) {
    switch (step->operation) {
      case LOAD: acc = *step->left; break;
      // A sign flip, so -0 is -0.0.
      case LOAD_NEGATE: acc = -*step->left; break;
      case LOAD_NOT: acc = is_false(*step->left); break;
      case NEGATE: acc = -acc; break;
      case NOT: acc = is_false(acc); break;
      case PUSH: *top++ = acc; break;
      case AND_POPPED: acc = both(*--top, acc); break;
      case OR_POPPED: acc = either(*--top, acc); break;
      case TRUE_VALUE:
        acc = 1.0;
        ULVANE_GO(step->at);
        break;
      case FALSE_VALUE: acc = 0.0; break;
      case TEST_SLOT: ULVANE_TEST(*step->left != 0.0)
      case TEST_VALUE: ULVANE_TEST(acc != 0.0)
      case RETURN_TRUE: ULVANE_FINISH(1.0, step->at)
      case RETURN_FALSE: ULVANE_FINISH(0.0, step->at)
      case END: ULVANE_FINISH(acc, step->at)
      ULVANE_BINARY_CASES(TOKEN_PLUS)
      ULVANE_BINARY_CASES(TOKEN_MINUS)
      ULVANE_BINARY_CASES(TOKEN_STAR)
      ULVANE_BINARY_CASES(TOKEN_SLASH)
      ULVANE_BINARY_CASES(TOKEN_EQ)
      ULVANE_BINARY_CASES(TOKEN_NEQ)
      ULVANE_BINARY_CASES(TOKEN_GT)
      ULVANE_BINARY_CASES(TOKEN_LT)
      ULVANE_TEST_CASES(TOKEN_EQ)
      ULVANE_TEST_CASES(TOKEN_NEQ)
      ULVANE_TEST_CASES(TOKEN_GT)
      ULVANE_TEST_CASES(TOKEN_LT)
      default:
        // The table holds the operations above alone.
        __builtin_unreachable();
    }
  }
}

ULVANE_STEPS_INLINE bool steps_hold(Index at) {
  return run_steps_for<true>(at);
}

#undef ULVANE_GO
#undef ULVANE_STEPS_INLINE
#undef ULVANE_FINISH
#undef ULVANE_BINARY_CASES
#undef ULVANE_TEST
#undef ULVANE_TEST_CASES

}  // namespace ulvane
