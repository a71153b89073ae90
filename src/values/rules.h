// The grammar's rules, one routine per rule, from the tightest to the loosest: each reads
// its operands and operators from the token table and returns a double at once, so parsing
// and computing are one pass and no tree is built; the operators are computed by
// operators.h.
//
// The rules read an expression the first time it is met, and raise every error an
// expression can raise. Inside them the cursor travels in registers: each routine takes the
// index of its first token and returns its value with the index after its last one. Every
// step is a take, so the line in force needs no bookkeeping; the cursor is written back
// (settle_cursor()) before any error is raised. What is read again is read by its recorded
// form (forms.h).
#pragma once

#include "lexer/lexer.h"
#include "values/operators.h"
#include "values/values.h"

namespace ulvane {

// The errors of the rules, each raised with the cursor written back to `at` (rules.cpp).
[[noreturn, gnu::cold]] void string_in_expression(Index at);
[[noreturn, gnu::cold]] void expected_expression(Index at);
[[noreturn, gnu::cold]] void missing_parenthesis(Index at);

// Notes the form of the expression from `at` up to `end`, which the rules have just read
// without error (steps.cpp).
void note_expression(int32_t at, int32_t end);

Parsed parse_expression(Index at);

// primary = number | identifier | "(" expression ")"
[[gnu::noinline]] inline Parsed parse_primary(Index at) {
  switch (token_types[at]) {
    case TOKEN_NUMBER:
      return {token_numbers[at], at + 1};
    case TOKEN_IDENTIFIER:
      settle_cursor(static_cast<int32_t>(at + 1));
      // A variable that holds a string still reads as its number.
      return {token_variable_or_fail(static_cast<int32_t>(at))->number, at + 1};
    case TOKEN_LPAREN: {
      Parsed inner = parse_expression(at + 1);
      if (token_types[inner.at] != TOKEN_RPAREN) missing_parenthesis(inner.at);
      return {inner.value, inner.at + 1};
    }
    case TOKEN_STRING:
      string_in_expression(at + 1);
    default:
      expected_expression(at);
  }
}

// unary = "!" unary | "-" unary | primary
inline Parsed parse_unary(Index at) {
  switch (token_types[at]) {
    case TOKEN_NOT: {
      Parsed operand = parse_unary(at + 1);
      return {is_false(operand.value), operand.at};
    }
    case TOKEN_MINUS: {
      Parsed operand = parse_unary(at + 1);
      // A sign flip, so -0 is -0.0.
      return {-operand.value, operand.at};
    }
    default:
      return parse_primary(at);
  }
}

// factor = unary { ("*" | "/") unary }
// A division by zero is raised just after its divisor, before anything further is read.
ULVANE_INLINE Parsed parse_factor(Index at) {
  Parsed left = parse_unary(at);
  while (token_levels[left.at] == LEVEL_FACTOR) {
    bool divides = token_types[left.at] == TOKEN_SLASH;
    Parsed right = parse_unary(left.at + 1);
    double value = divides ? apply<TOKEN_SLASH>(left.value, right.value, right.at)
                           : apply<TOKEN_STAR>(left.value, right.value, right.at);
    left = {value, right.at};
  }
  return left;
}

// term = factor { ("+" | "-") factor }
ULVANE_INLINE Parsed parse_term(Index at) {
  Parsed left = parse_factor(at);
  while (token_levels[left.at] == LEVEL_TERM) {
    bool subtracts = token_types[left.at] == TOKEN_MINUS;
    Parsed right = parse_factor(left.at + 1);
    double value = subtracts ? apply<TOKEN_MINUS>(left.value, right.value, right.at)
                             : apply<TOKEN_PLUS>(left.value, right.value, right.at);
    left = {value, right.at};
  }
  return left;
}

ULVANE_INLINE double compare(int op, double left, double right) {
  switch (op) {
    case TOKEN_EQ: return apply<TOKEN_EQ>(left, right, 0);
    case TOKEN_NEQ: return apply<TOKEN_NEQ>(left, right, 0);
    case TOKEN_GT: return apply<TOKEN_GT>(left, right, 0);
    default: return apply<TOKEN_LT>(left, right, 0);
  }
}

// comparison = term { ("==" | "!=" | ">" | "<") term }
inline Parsed parse_comparison(Index at) {
  Parsed left = parse_term(at);
  while (token_levels[left.at] == LEVEL_COMPARISON) {
    int op = token_types[left.at];
    Parsed right = parse_term(left.at + 1);
    left = {compare(op, left.value, right.value), right.at};
  }
  return left;
}

// Both sides of "&&" and "||" are always computed, since the right one may raise an error
// even when the left already decides the result.
//
// logic_and = comparison { "&&" comparison }
inline Parsed parse_logic_and(Index at) {
  Parsed left = parse_comparison(at);
  while (token_types[left.at] == TOKEN_AND) {
    Parsed right = parse_comparison(left.at + 1);
    left = {both(left.value, right.value), right.at};
  }
  return left;
}

// logic_or = logic_and { "||" logic_and }
// expression = logic_or
[[gnu::noinline]] inline Parsed parse_expression(Index at) {
  Parsed left = parse_logic_and(at);
  while (token_types[left.at] == TOKEN_OR) {
    Parsed right = parse_logic_and(left.at + 1);
    left = {either(left.value, right.value), right.at};
  }
  return left;
}

}  // namespace ulvane
