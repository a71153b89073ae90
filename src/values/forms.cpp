// Flat and compound forms: numbers, names and operands read as the rules read them, with
// arithmetic and comparison operators between them, computed by one routine per choice of
// operators, in which the order the operators are applied in is known beforehand.
#include <array>
#include <cstddef>
#include <utility>

#include "values/rules.h"

namespace ulvane {

// The operators between operands of the flat forms below; division raises at `at`.
ULVANE_INLINE static double apply(TokenType op, double left, double right, Index at) {
  switch (op) {
    case TOKEN_STAR: return left * right;
    case TOKEN_SLASH: return divide(left, right, at);
    case TOKEN_PLUS: return left + right;
    case TOKEN_MINUS: return left - right;
    default: return compare(op, left, right);
  }
}

// Numbers or variables found before, with arithmetic or comparison operators between them. As
// the rules read them, the value is that of applying, again and again, an operator that binds
// more tightly than the one before it and at least as tightly as the one after it to its two
// neighbours. Every divisor is one operand, so a division by zero is raised at the first
// division whose divisor is zero, just after that divisor, whatever order the others are
// applied in. `op` is the index of an operator token.
ULVANE_INLINE static double apply_at(Index op, double left, double right) {
  return apply(static_cast<TokenType>(token_types[op]), left, right, op + 2);
}

ULVANE_INLINE static double three_operands(double first, Index op1, double second, Index op2,
                                           double third) {
  if (token_levels[op2] > token_levels[op1]) {
    return apply_at(op1, first, apply_at(op2, second, third));
  }
  return apply_at(op2, apply_at(op1, first, second), third);
}

// Three and four operands, one routine per choice of operators, in which the order the
// operators are applied in and what each computes are known beforehand; the same order as
// above. `after` is the index just after an operator's right operand, where a division by
// zero is raised. The operator tokens PLUS to LT are contiguous.
constexpr int OPERATOR_KINDS = TOKEN_LT - TOKEN_PLUS + 1;

template <TokenType op1, TokenType op2>
ULVANE_INLINE static double three_known(double first, double second, double third,
                                        Index after1, Index after2) {
  if constexpr (binding(op2) > binding(op1)) {
    return apply(op1, first, apply(op2, second, third, after2), after1);
  } else {
    return apply(op2, apply(op1, first, second, after1), third, after2);
  }
}

template <TokenType op1, TokenType op2, TokenType op3>
ULVANE_INLINE static double four_known(double first, double second, double third, double fourth,
                                       Index after1, Index after2, Index after3) {
  if constexpr (binding(op1) >= binding(op2)) {
    return three_known<op2, op3>(apply(op1, first, second, after1), third, fourth, after2, after3);
  } else if constexpr (binding(op2) >= binding(op3)) {
    return three_known<op1, op3>(first, apply(op2, second, third, after2), fourth, after1, after3);
  } else {
    return three_known<op1, op2>(first, second, apply(op3, third, fourth, after3), after1, after2);
  }
}

// The operator of the given number, counting from 0, of a choice of `count` operators.
constexpr TokenType chosen(int choice, int count, int number) {
  for (int i = number + 1; i < count; ++i) choice /= OPERATOR_KINDS;
  return static_cast<TokenType>(TOKEN_PLUS + choice % OPERATOR_KINDS);
}

template <int choice>
static Parsed three_operands_with(Index at) {
  double value = three_known<chosen(choice, 2, 0), chosen(choice, 2, 1)>(
      *operand_slots[at], *operand_slots[at + 2], *operand_slots[at + 4], at + 3, at + 5);
  return {value, at + 5};
}

template <int choice>
static Parsed four_operands_with(Index at) {
  double value =
      four_known<chosen(choice, 3, 0), chosen(choice, 3, 1), chosen(choice, 3, 2)>(
          *operand_slots[at], *operand_slots[at + 2], *operand_slots[at + 4],
          *operand_slots[at + 6], at + 3, at + 5, at + 7);
  return {value, at + 7};
}

using Routine = Parsed (*)(Index);

template <std::size_t... choices>
constexpr auto three_operand_routines(std::index_sequence<choices...>) {
  return std::array<Routine, sizeof...(choices)>{three_operands_with<choices>...};
}

template <std::size_t... choices>
constexpr auto four_operand_routines(std::index_sequence<choices...>) {
  return std::array<Routine, sizeof...(choices)>{four_operands_with<choices>...};
}

// The number of the choice of the operators at op, op + 2, ... (count of them).
static int choice_at(Index op, int count) {
  int choice = 0;
  for (int i = 0; i < count; ++i) {
    choice = choice * OPERATOR_KINDS + (token_types[op + 2 * i] - TOKEN_PLUS);
  }
  return choice;
}

Parsed evaluate_three_operands(Index at) {
  static constexpr auto routines =
      three_operand_routines(std::make_index_sequence<OPERATOR_KINDS * OPERATOR_KINDS>());
  return routines[choice_at(at + 1, 2)](at);
}

Parsed evaluate_four_operands(Index at) {
  static constexpr auto routines = four_operand_routines(
      std::make_index_sequence<OPERATOR_KINDS * OPERATOR_KINDS * OPERATOR_KINDS>());
  return routines[choice_at(at + 1, 3)](at);
}

// Compound forms: one to three operands around arithmetic or comparison operators, some of
// them with "!" or "-" before them or parenthesised expressions. Each operand is read as the
// rules read one, raising what the rules raise, and then the operators are applied as above,
// a division by zero raised just after its divisor; an operand that can raise an error comes
// before every division (compound_operands()), so errors come in the rules' order.
template <int choice>
static double three_values_with(double first, double second, double third, Index after1,
                                Index after2) {
  return three_known<chosen(choice, 2, 0), chosen(choice, 2, 1)>(first, second, third, after1,
                                                                 after2);
}

template <std::size_t... choices>
constexpr auto three_value_routines(std::index_sequence<choices...>) {
  return std::array<double (*)(double, double, double, Index, Index), sizeof...(choices)>{
      three_values_with<choices>...};
}

Parsed evaluate_compound_one(Index at) {
  Read only = parse_unary(at);
  return {only.value, only.at};
}

Parsed evaluate_compound_two(Index at) {
  Read first = parse_unary(at);
  Read second = parse_unary(first.at + 1);
  TokenType op = static_cast<TokenType>(token_types[first.at]);
  return {apply(op, first.value, second.value, second.at), second.at};
}

Parsed evaluate_compound_three(Index at) {
  static constexpr auto routines =
      three_value_routines(std::make_index_sequence<OPERATOR_KINDS * OPERATOR_KINDS>());
  Read first = parse_unary(at);
  Index op1 = first.at;
  Read second = parse_unary(op1 + 1);
  Index op2 = second.at;
  Read third = parse_unary(op2 + 1);
  int choice = (token_types[op1] - TOKEN_PLUS) * OPERATOR_KINDS + (token_types[op2] - TOKEN_PLUS);
  double value = routines[choice](first.value, second.value, third.value, second.at, third.at);
  return {value, third.at};
}

ULVANE_INLINE static double four_operands(double first, Index op1, double second, Index op2,
                                          double third, Index op3, double fourth) {
  if (token_levels[op1] >= token_levels[op2]) {
    return three_operands(apply_at(op1, first, second), op2, third, op3, fourth);
  }
  if (token_levels[op2] >= token_levels[op3]) {
    return three_operands(first, op1, apply_at(op2, second, third), op3, fourth);
  }
  return three_operands(first, op1, second, op2, apply_at(op3, third, fourth));
}

Parsed evaluate_five_operands(Index at) {
  double first = *operand_slots[at];
  double second = *operand_slots[at + 2];
  double third = *operand_slots[at + 4];
  double fourth = *operand_slots[at + 6];
  double fifth = *operand_slots[at + 8];
  Index op1 = at + 1;
  Index op2 = at + 3;
  Index op3 = at + 5;
  Index op4 = at + 7;
  double value;
  if (token_levels[op1] >= token_levels[op2]) {
    value = four_operands(apply_at(op1, first, second), op2, third, op3, fourth, op4, fifth);
  } else if (token_levels[op2] >= token_levels[op3]) {
    value = four_operands(first, op1, apply_at(op2, second, third), op3, fourth, op4, fifth);
  } else if (token_levels[op3] >= token_levels[op4]) {
    value = four_operands(first, op1, second, op2, apply_at(op3, third, fourth), op4, fifth);
  } else {
    value = four_operands(first, op1, second, op2, third, op3, apply_at(op4, fourth, fifth));
  }
  return {value, at + 9};
}

}  // namespace ulvane
