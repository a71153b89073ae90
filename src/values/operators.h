// The operators of expressions, each computed in one place: the grammar's rules (rules.h) and
// the virtual machine (machine.h) both compute with these. Truth: a value is true when it
// does not compare equal to 0.0 (NaN is true, -0.0 false); comparisons and logical operators
// give exactly 1.0 or 0.0.
#pragma once

#include <algorithm>
#include <cstddef>

#include "lexer/lexer.h"

#define ULVANE_INLINE [[gnu::always_inline]] inline

// For the larger routines that read recorded forms where a statement uses them: inlined there
// when optimizing. Unoptimized builds keep them out of line, where every inlined copy would
// take room of its own in the frames of the deepest nestings.
#ifdef __OPTIMIZE__
#define ULVANE_AT_USE [[gnu::always_inline]] inline
#else
#define ULVANE_AT_USE inline
#endif

namespace ulvane {

// Token indices are kept pointer-wide inside the evaluator: they address the tables with no
// widening on every access, and an offset from one (the operand two tokens on) folds into
// the address that reads it. The tables and the cursor store them as int32_t.
using Index = std::ptrdiff_t;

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

#ifdef __wasm__
// WebAssembly without its vector extension has no two-lane compare: there a truth is a
// select between the two constants, which is one instruction there.
ULVANE_INLINE double truth_of(bool holds) { return holds ? 1.0 : 0.0; }
#define ULVANE_TRUTH(left, op, right) truth_of((left) op (right))
#else
#define ULVANE_TRUTH(left, op, right) truth(lanes(left) op lanes(right))
#endif

ULVANE_INLINE double is_true(double value) { return ULVANE_TRUTH(value, !=, 0.0); }
ULVANE_INLINE double is_false(double value) { return ULVANE_TRUTH(value, ==, 0.0); }

// A division by zero, raised with the cursor written back to `at` (rules.cpp).
[[noreturn, gnu::cold]] void division_by_zero(Index at);

// The binary operators below "&&", each computing as the rules do. A division by zero is
// raised at `at`, the token just after the divisor: -0.0 compares equal to 0.0; NaN does not.
template <TokenType op>
ULVANE_INLINE double apply(double left, double right, [[maybe_unused]] Index at) {
  static_assert(op >= TOKEN_PLUS && op <= TOKEN_LT);
  if constexpr (op == TOKEN_PLUS) return left + right;
  if constexpr (op == TOKEN_MINUS) return left - right;
  if constexpr (op == TOKEN_STAR) return left * right;
  if constexpr (op == TOKEN_SLASH) {
    if (right == 0.0) division_by_zero(at);
    return left / right;
  }
  if constexpr (op == TOKEN_EQ) return ULVANE_TRUTH(left, ==, right);
  if constexpr (op == TOKEN_NEQ) return ULVANE_TRUTH(left, !=, right);
  if constexpr (op == TOKEN_GT) return ULVANE_TRUTH(left, >, right);
  if constexpr (op == TOKEN_LT) return ULVANE_TRUTH(left, <, right);
}

// Whether a comparison holds: the truth that apply() gives as 1.0 or 0.0.
template <TokenType op>
ULVANE_INLINE bool compares(double left, double right) {
  static_assert(op >= TOKEN_EQ && op <= TOKEN_LT);
  if constexpr (op == TOKEN_EQ) return left == right;
  if constexpr (op == TOKEN_NEQ) return left != right;
  if constexpr (op == TOKEN_GT) return left > right;
  if constexpr (op == TOKEN_LT) return left < right;
}

// "&&" and "||" over two values, both always computed.
ULVANE_INLINE double both(double left, double right) { return is_true(left) * is_true(right); }
ULVANE_INLINE double either(double left, double right) {
  return std::max(is_true(left), is_true(right));
}

}  // namespace ulvane
