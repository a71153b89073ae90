// The grammar's rules, one routine per rule, from the tightest to the loosest: each reads
// its operands and operators from the token table and returns a double at once, so parsing
// and computing are one pass and no tree is built. Truth: a value is true when it does not
// compare equal to 0.0 (NaN is true, -0.0 false); comparisons and logical operators give
// exactly 1.0 or 0.0.
//
// Inside the evaluator the cursor travels in registers: each routine takes the index of its
// first token and returns its value with the index after its last one. Every step is a take,
// so the line in force needs no bookkeeping; the cursor is written back (settle_cursor())
// before any error is raised. Three quick paths sit beside the rules they speed up, each
// reading what an earlier reading recorded (forms.h states what they keep): unary reads a
// number or a name found before from its slot, a parenthesised expression read before is read
// by its form, and a right side of "&&" or "||" known to raise no error is passed over when the
// left side decides.
//
// Routines defined here are shared by the files that compute forms (forms.cpp,
// conditions.cpp), which read operands as the rules do; those marked noinline have one copy.
#pragma once

#include <algorithm>
#include <cstddef>

#include "lexer/lexer.h"
#include "values/values.h"

#define ULVANE_INLINE [[gnu::always_inline]] inline

namespace ulvane {

// A value, and the index just after the tokens it was read from.
struct Read {
  double value;
  Index at;
};

// Truth values are 1.0 or 0.0, computed without a branch, since comparisons in scripts
// often go either way. Comparing two-lane vectors gives a mask of all ones or all zeros
// per lane, and the mask ANDed with the bits of 1.0 is exactly 1.0 or +0.0: one compare
// and one AND where a bool would be converted to a double. Only the first lane is used.
using Lanes = double __attribute__((vector_size(16)));
using Mask = long long __attribute__((vector_size(16)));

ULVANE_INLINE Lanes lanes(double value) { return Lanes{value, 0.0}; }

// The builtin rather than std::bit_cast: the web build's C++ library lacks the latter.
ULVANE_INLINE double truth(Mask mask) {
  return __builtin_bit_cast(Lanes, mask & __builtin_bit_cast(Mask, Lanes{1.0, 1.0}))[0];
}

ULVANE_INLINE double is_true(double value) { return truth(lanes(value) != lanes(0.0)); }
ULVANE_INLINE double is_false(double value) { return truth(lanes(value) == lanes(0.0)); }

// The errors of the rules, each raised with the cursor written back to `at` (rules.cpp).
[[noreturn, gnu::cold]] void string_in_expression(Index at);
[[noreturn, gnu::cold]] void expected_expression(Index at);
[[noreturn, gnu::cold]] void missing_parenthesis(Index at);
[[noreturn, gnu::cold]] void division_by_zero(Index at);

// left / right, raising the error at `at`, the token just after the divisor, when the divisor
// is zero: -0.0 compares equal to 0.0; NaN does not.
ULVANE_INLINE double divide(double left, double right, Index at) {
  if (right == 0.0) division_by_zero(at);
  return left / right;
}

Read parse_expression(Index at);

// The value of a parenthesised expression of a short or flat form read before; out of line,
// so that the rules' recursion for nested parentheses keeps its frames small.
[[gnu::noinline]] inline double known_value(Index at) {
  return evaluate_at(at).value;
}

// primary = number | identifier | "(" expression ")"
// The "(" at `at`: once read, a short or flat expression is read by its form; its ")" was
// taken on that first reading and stands where it stood.
[[gnu::noinline]] inline Read parse_group(Index at) {
  if (int32_t length = form_length(static_cast<ExpressionForm>(expression_forms[at + 1]))) {
    return {known_value(at + 1), at + length + 2};
  }
  Read inner = parse_expression(at + 1);
  if (token_types[inner.at] != TOKEN_RPAREN) missing_parenthesis(inner.at);
  return {inner.value, inner.at + 1};
}

// A number or a name, read the first time (later, parse_unary() reads its slot), or what is no
// operand.
[[gnu::noinline]] inline Read parse_primary(Index at) {
  switch (token_types[at]) {
    case TOKEN_NUMBER:
      operand_slots[at] = &token_numbers[at];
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

Read parse_prefixed(Index at);

// unary = "!" unary | "-" unary | primary
// A number, or a name found before, is read on the spot from its slot, and so is one with a
// "!" or "-" in front; a parenthesised expression goes straight to parse_group().
ULVANE_INLINE Read parse_unary(Index at) {
  if constexpr (recorded_forms) {
    if (const double* slot = operand_slots[at]) return {*slot, at + 1};
  }
  // The end token is no operand, so the token after a "!" or "-" is in the table.
  uint8_t type = token_types[at];
  if (type == TOKEN_MINUS) {
    // A sign flip, so -0 is -0.0.
    if (const double* slot = operand_slots[at + 1]; recorded_forms && slot) {
      return {-*slot, at + 2};
    }
  } else if (type == TOKEN_NOT) {
    if (const double* slot = operand_slots[at + 1]; recorded_forms && slot) {
      return {is_false(*slot), at + 2};
    }
  } else if (type == TOKEN_LPAREN) {
    return parse_group(at);
  }
  return parse_prefixed(at);
}

// Every other unary: "!" or "-" before something that is not a slot, or a primary.
[[gnu::noinline]] inline Read parse_prefixed(Index at) {
  switch (token_types[at]) {
    case TOKEN_NOT: {
      Read operand = parse_unary(at + 1);
      return {is_false(operand.value), operand.at};
    }
    case TOKEN_MINUS: {
      Read operand = parse_unary(at + 1);
      // A sign flip, so -0 is -0.0.
      return {-operand.value, operand.at};
    }
    default:
      return parse_primary(at);
  }
}

// factor = unary { ("*" | "/") unary }
// A division by zero is raised just after its divisor, before anything further is read.
ULVANE_INLINE Read parse_factor(Index at) {
  Read left = parse_unary(at);
  while (token_levels[left.at] == LEVEL_FACTOR) {
    bool divides = token_types[left.at] == TOKEN_SLASH;
    Read right = parse_unary(left.at + 1);
    double value = divides ? divide(left.value, right.value, right.at) : left.value * right.value;
    left = {value, right.at};
  }
  return left;
}

// term = factor { ("+" | "-") factor }
ULVANE_INLINE Read parse_term(Index at) {
  Read left = parse_factor(at);
  while (token_levels[left.at] == LEVEL_TERM) {
    bool subtracts = token_types[left.at] == TOKEN_MINUS;
    Read right = parse_factor(left.at + 1);
    left = {subtracts ? left.value - right.value : left.value + right.value, right.at};
  }
  return left;
}

ULVANE_INLINE double compare(int op, double left, double right) {
  switch (op) {
    case TOKEN_EQ: return truth(lanes(left) == lanes(right));
    case TOKEN_NEQ: return truth(lanes(left) != lanes(right));
    case TOKEN_GT: return truth(lanes(left) > lanes(right));
    default: return truth(lanes(left) < lanes(right));
  }
}

// comparison = term { ("==" | "!=" | ">" | "<") term }
// Its terms are read at one place, so that the term and factor loops are inlined once here.
ULVANE_INLINE Read parse_comparison(Index at) {
  double value = 0.0;
  int op = TOKEN_EOF;  // none before the first term
  for (;;) {
    Read right = parse_term(at);
    value = op == TOKEN_EOF ? right.value : compare(op, value, right.value);
    if (token_levels[right.at] != LEVEL_COMPARISON) return {value, right.at};
    op = token_types[right.at];
    at = right.at + 1;
  }
}

// Per "&&" or "||" token, what is known of its right operand: UNREAD until it has been read
// once, then RAISES_ERRORS, or the index just after it when it can raise no error (noted by
// note_right_operand(), noting.cpp).
constexpr int32_t UNREAD = 0;
constexpr int32_t RAISES_ERRORS = -1;
inline constexpr auto& right_operand_ends = value_tables.right_operand_ends;
void note_right_operand(Index op, Index end);

// Both sides of "&&" and "||" are always computed, since the right one may raise an error
// even when the left already decides the result; only a right side known to raise none is
// passed over then, which no script can tell apart. Of two truths, the product is 1.0 only
// when both are, the larger is 1.0 when either is.
//
// logic_and = comparison { "&&" comparison }
ULVANE_INLINE Read parse_logic_and(Read left) {
  while (token_types[left.at] == TOKEN_AND) {
    Index op = left.at;
    int32_t known = right_operand_ends[op];
    if (known > 0 && left.value == 0.0) {
      left = {0.0, known};
      continue;
    }
    Read right = parse_comparison(op + 1);
    if (recorded_forms && known == UNREAD) note_right_operand(op, right.at);
    left = {is_true(left.value) * is_true(right.value), right.at};
  }
  return left;
}

// logic_or = logic_and { "||" logic_and }
// Called with the first comparison read, and a "&&" or "||" after it; out of line, so that an
// expression without them is read by a smaller routine.
[[gnu::noinline]] inline Read parse_logic_or(Read first) {
  Read left = parse_logic_and(first);
  while (token_types[left.at] == TOKEN_OR) {
    Index op = left.at;
    int32_t known = right_operand_ends[op];
    if (known > 0 && left.value != 0.0) {
      left = {1.0, known};
      continue;
    }
    Read right = parse_logic_and(parse_comparison(op + 1));
    if (recorded_forms && known == UNREAD) note_right_operand(op, right.at);
    left = {std::max(is_true(left.value), is_true(right.value)), right.at};
  }
  return left;
}

// expression = logic_or
[[gnu::noinline]] inline Read parse_expression(Index at) {
  Read first = parse_comparison(at);
  // Every tighter operator has been taken: what follows is "&&", "||" or the end.
  if (token_levels[first.at] == NOT_BINARY) return first;
  return parse_logic_or(first);
}

}  // namespace ulvane
