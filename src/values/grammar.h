// The expression grammar, written once: each precedence level read at one place, over what
// happens at each operation, a policy. The rules (rules.h) are the policy that computes each
// value as it is read, raising every error an expression can raise: their pass is what an
// expression means. The compiler (compiler.cpp) is the policy that writes each operation as
// an instruction instead, over an expression the rules have read once without error; since
// both are this one grammar, the instructions come in the order the rules compute.
//
// A policy P gives:
//   Value                       what reading an operand or an operation gives
//   Pending                     what an operator's left side leaves for its right side
//   primary(at)                 a number or a name at `at`, or the error of what is neither
//   prefix(type, operand)       "!" or "-" before an operand
//   before_right(op, left, at)  a binary operator, before its right operand at `at` is read
//   binary<level>(op, left, right, pending, at)
//                               the operator, once both are read, the right one ending at `at`
//   before_logical(and_op, left, at), logical(and_op, left, right, pending)
//                               "&&" or "||", before and after its right operand
//   too_deep(), pass_over(at)   whether to read no deeper, and what passes over an operand
//   enter(), leave()            around every level of nesting ("(" and each "!" and "-")
//   missing_parenthesis(at)     a "(" not closed, found at `at`
// Inside, the cursor travels in registers: each routine takes the index of its first token
// and returns its value with the index after its last one.
//
// The recursion through parentheses goes expression() -> group() -> and back, two frames a
// level, so that the deepest nestings fit the small stack a browser gives a worker: unary()
// is inlined into the factor level, and the rarer paths have routines of their own.
#pragma once

#include "lexer/lexer.h"
#include "values/operators.h"

namespace ulvane::grammar {

// A value read, and the index just after the tokens it was read from.
template <typename P>
struct Read {
  typename P::Value value;
  Index at;
};

template <typename P>
Read<P> expression(Index at);

// primary = number | identifier | "(" expression ")", the "(" at `at`.
template <typename P>
[[gnu::noinline]] Read<P> group(Index at) {
  P::enter();
  Read<P> inner = expression<P>(at + 1);
  P::leave();
  if (token_types[inner.at] != TOKEN_RPAREN) P::missing_parenthesis(inner.at);
  return {inner.value, inner.at + 1};
}

template <typename P>
Read<P> prefixed(Index at);

// unary = "!" unary | "-" unary | primary
template <typename P>
ULVANE_INLINE Read<P> unary(Index at) {
  if (P::too_deep()) return P::pass_over(at);
  uint8_t type = token_types[at];
  if (type == TOKEN_LPAREN) return group<P>(at);
  if (type == TOKEN_NOT || type == TOKEN_MINUS) return prefixed<P>(at);
  return {P::primary(at), at + 1};
}

// "!" or "-" and the unary after it.
template <typename P>
[[gnu::noinline]] Read<P> prefixed(Index at) {
  P::enter();
  Read<P> operand = unary<P>(at + 1);
  P::leave();
  return {P::prefix(token_types[at], operand.value), operand.at};
}

// One level of binary operators, level = operand { operator operand }, each of the level's
// operators found by token_levels. Its operands are read at one place, so that each level is
// inlined once into expression(), whose frame every level of parentheses takes.
template <typename P, BinaryLevel level, Read<P> (*operand)(Index)>
ULVANE_INLINE Read<P> binary_level(Index at) {
  typename P::Value value{};
  typename P::Pending pending{};
  int op = TOKEN_EOF;  // none before the first operand
  for (;;) {
    Read<P> right = operand(at);
    value = op == TOKEN_EOF ? right.value : P::template binary<level>(op, value, right.value, pending, right.at);
    if (token_levels[right.at] != level) return {value, right.at};
    op = token_types[right.at];
    at = right.at + 1;
    pending = P::before_right(op, value, at);
  }
}

// factor = unary { ("*" | "/") unary }
// term = factor { ("+" | "-") factor }
// comparison = term { ("==" | "!=" | ">" | "<") term }
template <typename P>
ULVANE_INLINE Read<P> factor(Index at) { return binary_level<P, LEVEL_FACTOR, unary<P>>(at); }
template <typename P>
ULVANE_INLINE Read<P> term(Index at) { return binary_level<P, LEVEL_TERM, factor<P>>(at); }
template <typename P>
ULVANE_INLINE Read<P> comparison(Index at) { return binary_level<P, LEVEL_COMPARISON, term<P>>(at); }

// logic_and = comparison { "&&" comparison }, called with the first comparison read.
template <typename P>
ULVANE_INLINE Read<P> logic_and(Read<P> left) {
  while (token_types[left.at] == TOKEN_AND) {
    typename P::Pending pending = P::before_logical(true, left.value, left.at + 1);
    Read<P> right = comparison<P>(left.at + 1);
    left = {P::logical(true, left.value, right.value, pending), right.at};
  }
  return left;
}

// logic_or = logic_and { "||" logic_and }
// Called with the first comparison read, and a "&&" or "||" after it; out of line, so that an
// expression without them is read by a smaller routine.
template <typename P>
[[gnu::noinline]] Read<P> logic_or(Read<P> first) {
  Read<P> left = logic_and<P>(first);
  while (token_types[left.at] == TOKEN_OR) {
    typename P::Pending pending = P::before_logical(false, left.value, left.at + 1);
    Read<P> right = logic_and<P>(comparison<P>(left.at + 1));
    left = {P::logical(false, left.value, right.value, pending), right.at};
  }
  return left;
}

// expression = logic_or
template <typename P>
[[gnu::noinline]] Read<P> expression(Index at) {
  Read<P> first = comparison<P>(at);
  // Every tighter operator has been taken: what follows is "&&", "||" or the end.
  if (token_levels[first.at] == NOT_BINARY) return first;
  return logic_or<P>(first);
}

}  // namespace ulvane::grammar
