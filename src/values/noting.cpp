// Noting forms: once the rules have read an expression without error, what it is (forms.h)
// is noted from the token facts (lexer.h) and the slots its reading filled, in time linear in
// its tokens: a constant amount of work per expression, parenthesis and logical operator.
#include <array>

#include "values/noting.h"
#include "values/rules.h"

namespace ulvane {

// Tokens read once without error can raise an error when read again only by a division whose
// divisor may be zero (may_divide_by_zero()): every name in them was found, and a name once
// found stays found.

// Called once per logical operator, when its right operand, up to `end`, has been read. Where
// an operand ends depends only on the tokens, never on values.
void note_right_operand(Index op, Index end) {
  int32_t from = static_cast<int32_t>(op + 1);
  int32_t after = static_cast<int32_t>(end);
  right_operand_ends[op] = may_divide_by_zero(from, after) ? RAISES_ERRORS : after;
}

// Whether the value of the expression from `from` up to `end` is a truth, 1.0 or 0.0, as the
// value of a logical operator or of a "!" is. Parentheses around the whole are looked through,
// all layers at once.
static bool gives_truth(int32_t from, int32_t end) {
  if (parenthesised(from, end)) {
    int32_t inner = innermost_groups[from];
    from = inner + 1;
    end = partners[inner];
  }
  if (last_or(from, end) >= 0 || last_and(from, end) >= 0) return true;
  return token_types[from] == TOKEN_NOT && unary_end(from + 1) == end;
}

// How many operands the expression from `at` up to `end` has when it is of a compound form: one
// to three operands around arithmetic and comparison operators, each a number, a variable or a
// parenthesised expression, with any "!" and "-" before it; else 0. The operands are all read
// before any operator is applied, so one that can raise an error must come before every
// division: the rules would raise a division by zero before reading it.
static int compound_operands(int32_t at, int32_t end) {
  bool after_division = false;
  for (int count = 1; count <= 3; ++count) {
    int32_t core = prefix_ends[at];
    int32_t after = unary_end(at);
    bool group = token_types[core] == TOKEN_LPAREN;
    if (group ? after_division && may_divide_by_zero(core + 1, after - 1) : !operand_slots[core]) {
      return 0;
    }
    if (after == end) return count;
    if (token_levels[after] < LEVEL_COMPARISON) return 0;
    after_division = after_division || token_types[after] == TOKEN_SLASH;
    at = after + 1;
  }
  return 0;
}

ExpressionForm form_of(int32_t at, int32_t end) {
  int32_t length = end - at;
  uint8_t first = token_types[at];
  if (length == 1 && operand_slots[at]) return FORM_OPERAND;
  if (length == 2 && operand_slots[at + 1]) {
    if (first == TOKEN_NOT) return FORM_NOT;
    if (first == TOKEN_MINUS) return FORM_NEGATE;
  }
  // An odd run of operands with arithmetic or comparison operators between them.
  bool flat = length % 2 == 1 && length <= 9;
  for (int32_t i = at; flat && i < end; i += 2) {
    flat = operand_slots[i] && (i + 1 == end || token_levels[i + 1] >= LEVEL_COMPARISON);
  }
  if (flat && length == 3) {
    return static_cast<ExpressionForm>(FORM_ADD + token_types[at + 1] - TOKEN_PLUS);
  }
  if (flat && length == 5) return FORM_THREE_OPERANDS;
  if (flat && length == 7) return FORM_FOUR_OPERANDS;
  if (flat && length == 9) return FORM_FIVE_OPERANDS;
  if (gives_truth(at, end) && !may_divide_by_zero(at, end)) return FORM_CONDITION;
  if (int count = compound_operands(at, end)) {
    return static_cast<ExpressionForm>(FORM_COMPOUND_ONE + count - 1);
  }
  return FORM_OTHER;
}

// Called once per expression start, when the expression there, up to `end`, has been read:
// notes its form and that of every parenthesised expression in it, which depend only on the
// tokens and on the names found in reading them. A condition in parentheses is read by the
// rules (parse_group()), so its atoms keep the exits of the condition around it.
void note_expression(int32_t at, int32_t end) {
  ExpressionForm form = form_of(at, end);
  if (form == FORM_CONDITION) lay_out_condition(at, end);
  expression_forms[at] = form;
  for (int32_t open = at; open < end; ++open) {
    if (token_types[open] == TOKEN_LPAREN && expression_forms[open + 1] == FORM_UNKNOWN) {
      ExpressionForm inner = form_of(open + 1, partners[open]);
      expression_forms[open + 1] = inner == FORM_CONDITION ? FORM_OTHER : inner;
    }
  }
}

}  // namespace ulvane
