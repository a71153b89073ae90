// The grammar's rules: the expression grammar (grammar.h) read with each value computed as
// it is read from the token table, so parsing and computing are one pass and no tree is
// built; the operators are computed by operators.h. Their pass is what an expression means.
//
// The rules read an expression the first time it is met, and raise every error an
// expression can raise. Inside them the cursor travels in registers: each routine takes the
// index of its first token and returns its value with the index after its last one. Every
// step is a take, so the line in force needs no bookkeeping; the cursor is written back
// (settle_cursor()) before any error is raised. What is read again is read by its recorded
// form (forms.h).
#pragma once

#include "lexer/lexer.h"
#include "values/grammar.h"
#include "values/operators.h"
#include "values/values.h"

namespace ulvane {

// The errors of the rules, each raised with the cursor written back to `at` (rules.cpp).
[[noreturn, gnu::cold]] void string_in_expression(Index at);
[[noreturn, gnu::cold]] void expected_expression(Index at);
[[noreturn, gnu::cold]] void missing_parenthesis(Index at);

// The rules: the grammar (grammar.h) with each value computed as it is read.
struct Rules {
  using Value = double;
  struct Pending {};

  static constexpr bool too_deep() { return false; }
  static grammar::Read<Rules> pass_over(Index) { __builtin_unreachable(); }
  static void enter() {}
  static void leave() {}
  [[noreturn]] static void missing_parenthesis(Index at) { ulvane::missing_parenthesis(at); }

  // A number or a name, or what is no operand.
  [[gnu::noinline]] static double primary(Index at) {
    switch (token_types[at]) {
      case TOKEN_NUMBER:
        return token_numbers[at];
      case TOKEN_IDENTIFIER:
        settle_cursor(static_cast<int32_t>(at + 1));
        // A variable that holds a string still reads as its number.
        return token_variable_or_fail(static_cast<int32_t>(at))->number;
      case TOKEN_STRING:
        string_in_expression(at + 1);
      default:
        expected_expression(at);
    }
  }

  // A sign flip, so -0 is -0.0.
  ULVANE_INLINE static double prefix(uint8_t type, double operand) {
    return type == TOKEN_NOT ? is_false(operand) : -operand;
  }

  ULVANE_INLINE static Pending before_right(int, double, Index) { return {}; }

  // A division by zero is raised just after its divisor, before anything further is read.
  template <BinaryLevel level>
  ULVANE_INLINE static double binary(int op, double left, double right, Pending, Index at) {
    if constexpr (level == LEVEL_FACTOR) {
      return op == TOKEN_SLASH ? apply<TOKEN_SLASH>(left, right, at) : apply<TOKEN_STAR>(left, right, at);
    } else if constexpr (level == LEVEL_TERM) {
      return op == TOKEN_MINUS ? apply<TOKEN_MINUS>(left, right, at) : apply<TOKEN_PLUS>(left, right, at);
    } else {
      switch (op) {
        case TOKEN_EQ: return apply<TOKEN_EQ>(left, right, 0);
        case TOKEN_NEQ: return apply<TOKEN_NEQ>(left, right, 0);
        case TOKEN_GT: return apply<TOKEN_GT>(left, right, 0);
        default: return apply<TOKEN_LT>(left, right, 0);
      }
    }
  }

  // Both sides of "&&" and "||" are always computed, since the right one may raise an error
  // even when the left already decides the result.
  ULVANE_INLINE static Pending before_logical(bool, double, Index) { return {}; }
  ULVANE_INLINE static double logical(bool and_operator, double left, double right, Pending) {
    return and_operator ? both(left, right) : either(left, right);
  }
};

// The value of the expression whose first token is at `at`, and the index after it.
ULVANE_INLINE Parsed parse_expression(Index at) {
  grammar::Read<Rules> read = grammar::expression<Rules>(at);
  return {read.value, read.at};
}

}  // namespace ulvane
