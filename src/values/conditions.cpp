// Conditions read again, the condition form: laid out once, then read by their exits.
#include <array>
#include <utility>

#include "values/noting.h"
#include "values/rules.h"

namespace ulvane {

// A condition of "&&", "||" and "!" that has been read once without error and holds no
// division that can fail gives the same truth whichever of its parts are read,
// so on later readings only the parts that decide it are. Its atoms are the comparisons
// between the logical operators; each is computed in turn, and its two exits, one for true and
// one for false, say where reading goes on: at the next atom that can still decide the
// result, or at the result itself. Exits depend only on the tokens and are laid out once, as a
// block's matching "}" is found once.
enum AtomKind : uint8_t {
  ATOM_BY_RULES,  // read by the comparison rule
  ATOM_LESS,      // true when its left value is less than its right one
  ATOM_EQUAL,     // true when its two values are equal
};
constexpr int32_t EXIT_FALSE = -2;
constexpr int32_t EXIT_TRUE = -1;

// Per atom's first token: its kind, and its exits when it is true and when it is false: the
// next atom's first token, or EXIT_TRUE or EXIT_FALSE. An atom of one number or variable, or of
// two around a comparison, is one comparison of two values, read from where the operands'
// values are: "a > b" is "b < a", "a != b" is "a == b" with its exits swapped, and "a" alone is
// "a == 0" with its exits swapped. Per condition's first token: its first atom, and the index
// just after the condition. Per atom of kind ATOM_BY_RULES, the form of its tokens read as an
// expression of their own.
static constexpr auto& atom_kinds = value_tables.atom_kinds;
static constexpr auto& atom_lefts = value_tables.atom_lefts;
static constexpr auto& atom_rights = value_tables.atom_rights;
static constexpr auto& true_exits = value_tables.true_exits;
static constexpr auto& false_exits = value_tables.false_exits;
static constexpr auto& condition_entries = value_tables.condition_entries;
static constexpr auto& condition_ends = value_tables.condition_ends;
static constexpr auto& atom_forms = value_tables.atom_forms;
static constexpr double zero = 0.0;

// An atom that is not one comparison of two values: three to five operands around arithmetic
// and comparison operators, and compound forms, are computed as such, any other atom by the
// comparison rule. Out of line, so that the loop over the other atoms keeps its few registers.
[[gnu::noinline]] static bool atom_by_rules(Index atom) {
  switch (atom_forms[atom]) {
    case FORM_THREE_OPERANDS:
      return evaluate_three_operands(atom).value != 0.0;
    case FORM_FOUR_OPERANDS:
      return evaluate_four_operands(atom).value != 0.0;
    case FORM_FIVE_OPERANDS:
      return evaluate_five_operands(atom).value != 0.0;
    case FORM_COMPOUND_ONE:
      return evaluate_compound_one(atom).value != 0.0;
    case FORM_COMPOUND_TWO:
      return evaluate_compound_two(atom).value != 0.0;
    case FORM_COMPOUND_THREE:
      return evaluate_compound_three(atom).value != 0.0;
    default:
      return parse_comparison(atom).value != 0.0;
  }
}

// Which way each atom goes is a branch, not an index computed from its truth: the processor
// predicts the branch and reads the next atom's tokens before the comparison is done.
bool condition_holds(Index at) {
  Index atom = condition_entries[at];
  for (;;) {
    bool holds;
    uint8_t kind = atom_kinds[atom];
    if (kind == ATOM_BY_RULES) {
      holds = atom_by_rules(atom);
    } else {
      double left = *atom_lefts[atom];
      double right = *atom_rights[atom];
      holds = kind == ATOM_EQUAL ? left == right : left < right;
    }
    int32_t exit;
    if (holds) {
      exit = true_exits[atom];
    } else {
      exit = false_exits[atom];
    }
    if (exit < 0) return exit == EXIT_TRUE;
    atom = exit;
  }
}

Parsed evaluate_condition(Index at) {
  return {condition_holds(at) ? 1.0 : 0.0, condition_ends[at]};
}

// Lays out the atom from `from` up to `end`, which goes on at if_true or if_false.
static void lay_out_atom(int32_t from, int32_t end, int32_t if_true, int32_t if_false) {
  const double* left = operand_slots[from];
  const double* right = end - from == 3 ? operand_slots[from + 2] : nullptr;
  AtomKind kind = ATOM_BY_RULES;
  if (end - from == 1 && left) {
    kind = ATOM_EQUAL;
    right = &zero;
    std::swap(if_true, if_false);
  } else if (left && right) {
    switch (token_types[from + 1]) {
      case TOKEN_NEQ:
        std::swap(if_true, if_false);
        [[fallthrough]];
      case TOKEN_EQ:
        kind = ATOM_EQUAL;
        break;
      case TOKEN_GT:
        std::swap(left, right);
        [[fallthrough]];
      case TOKEN_LT:
        kind = ATOM_LESS;
        break;
    }
  }
  if (kind == ATOM_BY_RULES) atom_forms[from] = form_of(from, end);
  atom_kinds[from] = kind;
  atom_lefts[from] = left;
  atom_rights[from] = right;
  true_exits[from] = if_true;
  false_exits[from] = if_false;
}

static int32_t lay_out_or(int32_t from, int32_t end, int32_t if_true, int32_t if_false);

// Lays out the exits of the comparison-level operand from `from` up to `end`, which goes on at
// if_true or if_false; returns its first atom. A "!" before the whole operand swaps the two,
// and a parenthesised condition is laid out in turn.
static int32_t lay_out_operand(int32_t from, int32_t end, int32_t if_true, int32_t if_false) {
  while (token_types[from] == TOKEN_NOT && unary_end(from + 1) == end) {
    std::swap(if_true, if_false);
    ++from;
  }
  if (parenthesised(from, end)) {
    return lay_out_or(from + 1, end - 1, if_true, if_false);
  }
  lay_out_atom(from, end, if_true, if_false);
  return static_cast<int32_t>(from);
}

// As lay_out_operand(), for the operands of "&&" from `from` up to `end`, the last first, so
// that each knows where the next one starts: a false operand decides, a true one goes on.
static int32_t lay_out_and(int32_t from, int32_t end, int32_t if_true, int32_t if_false) {
  int32_t next = if_true;
  for (;;) {
    int32_t op = last_and(from, end);
    next = lay_out_operand(op < 0 ? from : op + 1, end, next, if_false);
    if (op < 0) return next;
    end = op;
  }
}

// The same for the operands of "||": a true operand decides, a false one goes on.
static int32_t lay_out_or(int32_t from, int32_t end, int32_t if_true, int32_t if_false) {
  int32_t next = if_false;
  for (;;) {
    int32_t op = last_or(from, end);
    next = lay_out_and(op < 0 ? from : op + 1, end, if_true, next);
    if (op < 0) return next;
    end = op;
  }
}

// Called once per condition of FORM_CONDITION, from `at` up to `end`.
void lay_out_condition(int32_t at, int32_t end) {
  condition_entries[at] = lay_out_or(at, end, EXIT_TRUE, EXIT_FALSE);
  condition_ends[at] = end;
}

}  // namespace ulvane
