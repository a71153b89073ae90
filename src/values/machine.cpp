// The virtual machine that runs compiled expressions (compiler.cpp compiles them): a loop
// over instructions on an accumulator and a stack, with threaded dispatch, and the tables the
// evaluator records in, among them the slots, an inline cache of where each operand's value
// is read. Every instruction computes with the rules' own routines (operators.h), so a
// compiled expression gives the value and raises the error its first reading by the rules
// would.
#include <array>
#include <utility>

#include "values/rules.h"

namespace ulvane {

ValueTables value_tables;
// The stack of values kept while others are computed; an expression pushes at most once per
// token.
static std::array<double, MAX_TOKENS> machine_stack;

using namespace step_operations;

Variable* find_token_variable(int32_t name) {
  int index = find_variable(token_text(name));
  if (index < 0) return nullptr;
  operand_slots[name] = &vars[index].number;
  return &vars[index];
}

const double* operand_slot(int32_t operand) {
  if (token_types[operand] == TOKEN_NUMBER) operand_slots[operand] = &token_numbers[operand];
  return operand_slots[operand];
}

// The runner goes from each operation's code straight to the next one's through a table of
// their addresses (labels as values, which GCC and Clang both have), rather than back to one
// switch: each operation then has a jump of its own, which the processor predicts from what
// that operation is usually followed by. One jump at one place for every operation was
// predicted so badly that expressions of a few steps took a third longer. WebAssembly has no
// jump to an address: there the same code is the cases of a switch, which its engines compile
// as they see fit (ULVANE_SWITCH_DISPATCH builds that form natively, for the tests).
#if defined(__EMSCRIPTEN__) || defined(ULVANE_SWITCH_DISPATCH)
#define ULVANE_BY_SWITCH 1
#else
#define ULVANE_BY_SWITCH 0
#endif

#if ULVANE_BY_SWITCH
#define ULVANE_CASE(LABEL, VALUE) case VALUE:
#define ULVANE_DISPATCH \
  for (;;) {            \
    switch (step->operation) {
#define ULVANE_DISPATCH_END        \
  default:                         \
    __builtin_unreachable();       \
    }                              \
    }
#define ULVANE_NEXT \
  {                 \
    ++step;         \
    continue;       \
  }
#define ULVANE_GO(TO)   \
  {                     \
    step = step_at(TO); \
    continue;           \
  }
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#define ULVANE_CASE(LABEL, VALUE) LABEL:
#define ULVANE_DISPATCH goto *code[step->operation];
#define ULVANE_DISPATCH_END \
  unused:                   \
  __builtin_unreachable();
#define ULVANE_NEXT goto *code[(++step)->operation]
#define ULVANE_GO(TO)                \
  do {                               \
    step = step_at(TO);              \
    goto *code[step->operation];     \
  } while (false)
#endif

#define ULVANE_FINISH(VALUE, END)        \
  do {                                   \
    if constexpr (want_truth) {          \
      return (VALUE) != 0.0;             \
    } else {                             \
      return Parsed{(VALUE), (END)};     \
    }                                    \
  } while (false)

// Which way a test goes is a branch, not an index computed from its truth: the processor
// predicts the branch and reads the next step before the comparison is done.
#define ULVANE_TEST(HOLDS)                                                   \
  {                                                                          \
    int32_t next;                                                            \
    if (HOLDS) {                                                             \
      next = step->at;                                                       \
    } else {                                                                 \
      next = step->other;                                                    \
    }                                                                        \
    if (next < 0) ULVANE_FINISH(next == EXIT_TRUE ? 1.0 : 0.0, value_tables.expression_ends[start]); \
    ULVANE_GO(next);                                                         \
  }

// The addresses of the code of a binary operator's instructions of one way, in the order of
// the operators (OPERATOR in instructions.def); a way of tests has none for arithmetic.
#define ULVANE_OPERATORS(WAY)                                                                \
  &&WAY##_plus, &&WAY##_minus, &&WAY##_star, &&WAY##_slash, &&WAY##_eq, &&WAY##_neq, &&WAY##_gt, \
      &&WAY##_lt
#define ULVANE_NO_PAIRS \
  &&unused, &&unused, &&unused, &&unused, &&unused, &&unused, &&unused, &&unused, &&unused
#define ULVANE_COMPARISONS(WAY) \
  &&unused, &&unused, &&unused, &&unused, &&WAY##_eq, &&WAY##_neq, &&WAY##_gt, &&WAY##_lt

#define ULVANE_BINARY(NAME, OP)                                                    \
  ULVANE_CASE(two_##NAME, binary(OP, TWO)) acc = apply<OP>(*step->left, *step->right, step->at); \
  ULVANE_NEXT;                                                                     \
  ULVANE_CASE(operand_##NAME, binary(OP, OPERAND)) acc = apply<OP>(acc, *step->right, step->at); \
  ULVANE_NEXT;                                                                     \
  ULVANE_CASE(reversed_##NAME, binary(OP, REVERSED)) acc = apply<OP>(*step->left, acc, step->at); \
  ULVANE_NEXT;                                                                     \
  ULVANE_CASE(popped_##NAME, binary(OP, POPPED)) acc = apply<OP>(*--top, acc, step->at);       \
  ULVANE_NEXT;                                                                     \
  ULVANE_CASE(two_end_##NAME, binary(OP, TWO_END)) ULVANE_FINISH(apply<OP>(*step->left, *step->right, step->at), step->other); \
  ULVANE_CASE(operand_end_##NAME, binary(OP, OPERAND_END)) ULVANE_FINISH(apply<OP>(acc, *step->right, step->at), step->other);     \
  ULVANE_CASE(reversed_end_##NAME, binary(OP, REVERSED_END)) ULVANE_FINISH(apply<OP>(*step->left, acc, step->at), step->other);     \
  ULVANE_CASE(popped_end_##NAME, binary(OP, POPPED_END)) {                                                            \
    double left = *--top;                                                          \
    ULVANE_FINISH(apply<OP>(left, acc, step->at), step->other);                    \
  }

// The code of the grouped instructions whose second operator is OP, one per first operator.
#define ULVANE_GROUPED_CASE(NAME, OP, FIRST_NAME, FIRST)                                  \
  ULVANE_CASE(grouped_##NAME##_##FIRST_NAME, grouped(OP, FIRST)) {                        \
    double right = apply<FIRST>(*step->left, *step->right, step->at);                    \
    acc = apply<OP>(acc, right, step->other);                                            \
  }                                                                                      \
  ULVANE_NEXT;
#define ULVANE_GROUPED_ARITHMETIC(NAME, OP)                   \
  ULVANE_GROUPED_CASE(NAME, OP, plus, TOKEN_PLUS)             \
  ULVANE_GROUPED_CASE(NAME, OP, minus, TOKEN_MINUS)           \
  ULVANE_GROUPED_CASE(NAME, OP, star, TOKEN_STAR)             \
  ULVANE_GROUPED_CASE(NAME, OP, slash, TOKEN_SLASH)
#define ULVANE_GROUPED_COMPARISON(NAME, OP)
// The grouped tests whose comparison is OP, one per first operator.
#define ULVANE_TEST_GROUPED_CASE(NAME, OP, FIRST_NAME, FIRST)                               \
  ULVANE_CASE(test_grouped_##NAME##_##FIRST_NAME, test_grouped(OP, FIRST))                 \
  ULVANE_TEST(compares<OP>(acc, apply<FIRST>(*step->left, *step->right, 0)));
#define ULVANE_TEST_GROUPED_COMPARISON(NAME, OP)                    \
  ULVANE_TEST_GROUPED_CASE(NAME, OP, plus, TOKEN_PLUS)              \
  ULVANE_TEST_GROUPED_CASE(NAME, OP, minus, TOKEN_MINUS)            \
  ULVANE_TEST_GROUPED_CASE(NAME, OP, star, TOKEN_STAR)
#define ULVANE_TEST_GROUPED_ARITHMETIC(NAME, OP)
#define ULVANE_TEST_GROUPED_ADDRESSES_COMPARISON(NAME) \
  &&test_grouped_##NAME##_plus, &&test_grouped_##NAME##_minus, &&test_grouped_##NAME##_star,
#define ULVANE_TEST_GROUPED_ADDRESSES_ARITHMETIC(NAME)
// Their addresses, in the same order.
#define ULVANE_GROUPED_ADDRESSES(NAME) \
  &&grouped_##NAME##_plus, &&grouped_##NAME##_minus, &&grouped_##NAME##_star, &&grouped_##NAME##_slash
#define ULVANE_GROUPED_ADDRESSES_ARITHMETIC(NAME) ULVANE_GROUPED_ADDRESSES(NAME),
#define ULVANE_GROUPED_ADDRESSES_COMPARISON(NAME)

#define ULVANE_COMPARISON(NAME, OP)                                             \
  ULVANE_CASE(test_two_##NAME, binary(OP, TEST_TWO)) ULVANE_TEST(compares<OP>(*step->left, *step->right));       \
  ULVANE_CASE(test_operand_##NAME, binary(OP, TEST_OPERAND)) ULVANE_TEST(compares<OP>(acc, *step->right));           \
  ULVANE_CASE(test_reversed_##NAME, binary(OP, TEST_REVERSED)) ULVANE_TEST(compares<OP>(*step->left, acc));           \
  ULVANE_CASE(test_popped_##NAME, binary(OP, TEST_POPPED)) {                                                        \
    double left = *--top;                                                       \
    ULVANE_TEST(compares<OP>(left, acc));                                       \
  }

// The value of the steps from step `at` on, with the token after them (want_truth false), or
// their truth. The routine starts on a cache line of its own: its speed depended on where the
// linker happened to place it (the same instructions took a quarter longer on the horner
// benchmark after an unrelated change had moved it by 144 bytes), and aligned it no longer
// moves with the code around it.
template <bool want_truth>
[[gnu::aligned(64)]] static auto run_from([[maybe_unused]] Index start, const Step* step) {
#if !ULVANE_BY_SWITCH
  static const void* const code[] = {
#define INSTRUCTION(id, label) &&label,
#define BINARY_WAY(id, label) ULVANE_OPERATORS(label),
#define TEST_WAY(id, label) ULVANE_COMPARISONS(label),
#include "values/instructions.def"
  // A pair is an expression's only step, which its statement computes (pair_value()).
#define PAIR(id, label) ULVANE_NO_PAIRS,
#include "values/instructions.def"
#define OPERATOR(token, label, kind) ULVANE_GROUPED_ADDRESSES_##kind(label)
#include "values/instructions.def"
#define OPERATOR(token, label, kind) ULVANE_TEST_GROUPED_ADDRESSES_##kind(label)
#include "values/instructions.def"
  };
  static_assert(std::size(code) == test_grouped(TOKEN_LT, TOKEN_STAR) + 1);
#endif
  double acc = 0.0;
  double* top = machine_stack.data();
  ULVANE_DISPATCH
  ULVANE_CASE(test_less, TEST_LESS) ULVANE_TEST(*step->left < *step->right);
  ULVANE_CASE(test_equal, TEST_EQUAL) ULVANE_TEST(*step->left == *step->right);
  ULVANE_CASE(load, LOAD) acc = *step->left;
  ULVANE_NEXT;
  // A sign flip, so -0 is -0.0.
  ULVANE_CASE(load_negate, LOAD_NEGATE) acc = -*step->left;
  ULVANE_NEXT;
  ULVANE_CASE(load_not, LOAD_NOT) acc = is_false(*step->left);
  ULVANE_NEXT;
  ULVANE_CASE(negate, NEGATE) acc = -acc;
  ULVANE_NEXT;
  ULVANE_CASE(not_, NOT) acc = is_false(acc);
  ULVANE_NEXT;
  ULVANE_CASE(push, PUSH) *top++ = acc;
  ULVANE_NEXT;
  ULVANE_CASE(and_popped, AND_POPPED) acc = both(*--top, acc);
  ULVANE_NEXT;
  ULVANE_CASE(or_popped, OR_POPPED) acc = either(*--top, acc);
  ULVANE_NEXT;
  ULVANE_CASE(true_value, TRUE_VALUE) acc = 1.0;
  ULVANE_GO(step->at);
  ULVANE_CASE(false_value, FALSE_VALUE) acc = 0.0;
  ULVANE_NEXT;
  ULVANE_CASE(test_value, TEST_VALUE) ULVANE_TEST(acc != 0.0);
  ULVANE_CASE(end, END) ULVANE_FINISH(acc, step->at);
  // Every binary operator's instructions of the ways that compute, then the comparisons' tests.
#define OPERATOR(token, label, kind) ULVANE_BINARY(label, token)
#include "values/instructions.def"
#define ULVANE_TESTS_ARITHMETIC(NAME, OP)
#define ULVANE_TESTS_COMPARISON(NAME, OP) ULVANE_COMPARISON(NAME, OP)
#define OPERATOR(token, label, kind) ULVANE_TESTS_##kind(label, token)
#include "values/instructions.def"
#define OPERATOR(token, label, kind) ULVANE_GROUPED_##kind(label, token)
#include "values/instructions.def"
#define OPERATOR(token, label, kind) ULVANE_TEST_GROUPED_##kind(label, token)
#include "values/instructions.def"
  ULVANE_DISPATCH_END
}

Parsed run_steps(Index at) { return run_from<false>(at, &value_tables.steps[at]); }

bool steps_hold_from(const Step* step) { return run_from<true>(0, step); }

#undef ULVANE_NEXT
#undef ULVANE_GO
#undef ULVANE_FINISH
#undef ULVANE_TEST
#undef ULVANE_OPERATORS
#undef ULVANE_COMPARISONS
#undef ULVANE_NO_PAIRS
#undef ULVANE_GROUPED_CASE
#undef ULVANE_GROUPED_ARITHMETIC
#undef ULVANE_GROUPED_COMPARISON
#undef ULVANE_GROUPED_ADDRESSES
#undef ULVANE_GROUPED_ADDRESSES_ARITHMETIC
#undef ULVANE_GROUPED_ADDRESSES_COMPARISON
#undef ULVANE_TEST_GROUPED_CASE
#undef ULVANE_TEST_GROUPED_COMPARISON
#undef ULVANE_TEST_GROUPED_ARITHMETIC
#undef ULVANE_TEST_GROUPED_ADDRESSES_COMPARISON
#undef ULVANE_TEST_GROUPED_ADDRESSES_ARITHMETIC
#undef ULVANE_BINARY
#undef ULVANE_COMPARISON
#undef ULVANE_TESTS_ARITHMETIC
#undef ULVANE_TESTS_COMPARISON
#undef ULVANE_CASE
#undef ULVANE_DISPATCH
#undef ULVANE_DISPATCH_END
#if !ULVANE_BY_SWITCH
#pragma GCC diagnostic pop
#endif
#undef ULVANE_BY_SWITCH



}  // namespace ulvane
