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

Parsed parse_expression(Index at);

// The recursion through parentheses goes parse_expression() -> parse_group() -> and back, two
// frames a level, so that the deepest nestings fit the small stack a browser gives a worker:
// parse_unary() is inlined into the factor rule, and the rarer paths have routines of their own.

// primary = number | identifier | "(" expression ")", the "(" at `at`.
[[gnu::noinline]] inline Parsed parse_group(Index at) {
  Parsed inner = parse_expression(at + 1);
  if (token_types[inner.at] != TOKEN_RPAREN) missing_parenthesis(inner.at);
  return {inner.value, inner.at + 1};
}

// A number or a name, or what is no operand.
[[gnu::noinline]] inline Parsed parse_primary(Index at) {
  switch (token_types[at]) {
    case TOKEN_NUMBER:
      return {token_numbers[at], at + 1};
    case TOKEN_IDENTIFIER:
      settle_cursor(static_cast<int32_t>(at + 1));
      // A variable that holds a string still reads as its number.
      return {token_variable_or_fail(static_cast<int32_t>(at))->number, at + 1};
    case TOKEN_STRING:
      string_in_expression(at + 1);
    default:
      expected_expression(at);
  }
}

Parsed parse_prefixed(Index at);

// unary = "!" unary | "-" unary | primary
ULVANE_INLINE Parsed parse_unary(Index at) {
  uint8_t type = token_types[at];
  if (type == TOKEN_LPAREN) return parse_group(at);
  if (type == TOKEN_NOT || type == TOKEN_MINUS) return parse_prefixed(at);
  return parse_primary(at);
}

// "!" or "-" and the unary after it.
[[gnu::noinline]] inline Parsed parse_prefixed(Index at) {
  Parsed operand = parse_unary(at + 1);
  if (token_types[at] == TOKEN_NOT) return {is_false(operand.value), operand.at};
  // A sign flip, so -0 is -0.0.
  return {-operand.value, operand.at};
}

// factor = unary { ("*" | "/") unary }
// A division by zero is raised just after its divisor, before anything further is read. Its
// operands are read at one place, as the term's and the comparison's are, so that each rule
// is inlined once into parse_expression(), whose frame every level of parentheses takes.
ULVANE_INLINE Parsed parse_factor(Index at) {
  double value = 0.0;
  int op = TOKEN_EOF;  // none before the first operand
  for (;;) {
    Parsed right = parse_unary(at);
    if (op == TOKEN_EOF) {
      value = right.value;
    } else if (op == TOKEN_SLASH) {
      value = apply<TOKEN_SLASH>(value, right.value, right.at);
    } else {
      value = apply<TOKEN_STAR>(value, right.value, right.at);
    }
    if (token_levels[right.at] != LEVEL_FACTOR) return {value, right.at};
    op = token_types[right.at];
    at = right.at + 1;
  }
}

// term = factor { ("+" | "-") factor }
ULVANE_INLINE Parsed parse_term(Index at) {
  double value = 0.0;
  int op = TOKEN_EOF;  // none before the first factor
  for (;;) {
    Parsed right = parse_factor(at);
    if (op == TOKEN_EOF) {
      value = right.value;
    } else if (op == TOKEN_MINUS) {
      value = apply<TOKEN_MINUS>(value, right.value, right.at);
    } else {
      value = apply<TOKEN_PLUS>(value, right.value, right.at);
    }
    if (token_levels[right.at] != LEVEL_TERM) return {value, right.at};
    op = token_types[right.at];
    at = right.at + 1;
  }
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
ULVANE_INLINE Parsed parse_comparison(Index at) {
  double value = 0.0;
  int op = TOKEN_EOF;  // none before the first term
  for (;;) {
    Parsed right = parse_term(at);
    value = op == TOKEN_EOF ? right.value : compare(op, value, right.value);
    if (token_levels[right.at] != LEVEL_COMPARISON) return {value, right.at};
    op = token_types[right.at];
    at = right.at + 1;
  }
}

// Both sides of "&&" and "||" are always computed, since the right one may raise an error
// even when the left already decides the result.
//
// logic_and = comparison { "&&" comparison }, called with the first comparison read.
ULVANE_INLINE Parsed parse_logic_and(Parsed left) {
  while (token_types[left.at] == TOKEN_AND) {
    Parsed right = parse_comparison(left.at + 1);
    left = {both(left.value, right.value), right.at};
  }
  return left;
}

// logic_or = logic_and { "||" logic_and }
// Called with the first comparison read, and a "&&" or "||" after it; out of line, so that an
// expression without them is read by a smaller routine.
[[gnu::noinline]] inline Parsed parse_logic_or(Parsed first) {
  Parsed left = parse_logic_and(first);
  while (token_types[left.at] == TOKEN_OR) {
    Parsed right = parse_logic_and(parse_comparison(left.at + 1));
    left = {either(left.value, right.value), right.at};
  }
  return left;
}

// expression = logic_or
[[gnu::noinline]] inline Parsed parse_expression(Index at) {
  Parsed first = parse_comparison(at);
  // Every tighter operator has been taken: what follows is "&&", "||" or the end.
  if (token_levels[first.at] == NOT_BINARY) return first;
  return parse_logic_or(first);
}

}  // namespace ulvane
