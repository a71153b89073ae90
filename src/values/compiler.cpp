// The compiler: an expression the grammar's rules have read once without error is compiled
// into instructions for the virtual machine (machine.cpp), the operations the rules carried
// out in the order they carried them out, so that later readings run them without reading
// the tokens again.
//
// Values are computed on an accumulator and a stack. A number or a name is not loaded until it
// is known what it is an operand of, so that most operators take it straight from its slot: a
// binary operator reads its operands from two slots (TWO), or the accumulator and a slot
// (OPERAND), or a slot and the accumulator (REVERSED: the left operand is one slot, read
// after the right one is computed, which no script can tell apart: reading a slot does
// nothing and raises nothing), or the stack and the accumulator (POPPED). Every operator is
// computed by the rules' own routine (apply(), compares(), both(), either()), and the steps
// come in the order the rules apply the operators, so each division that can fail fails
// first where the rules' first failing division does, and raises at the same token.
//
// "&&", "||" and "!" over what decides a truth are jumps: each comparison, or other operand,
// of "&&" and "||" is a test with two exits, one taken when it holds and one when not, to the
// next test that can still decide the result or to the result itself; "!" swaps the exits.
// Only the tests that decide are read, which no script can tell apart where the tests passed
// over can raise no error; where a right side can (a division whose divisor is no nonzero
// literal), both sides are computed as the rules compute them, and combined from the stack.
#include <utility>
#include <vector>

#include "values/rules.h"

namespace ulvane {

static constexpr auto& steps = value_tables.steps;
static constexpr auto& expression_ends = value_tables.expression_ends;

using namespace step_operations;

// Compiling: a reading of the tokens by the grammar (grammar.h), as the rules read them, that
// writes instructions where the rules compute. It reads only expressions the rules have read
// without error.
namespace {

// Exits of tests not yet known, as a list threaded through the steps' own exit fields: an
// element is a step's index times two, plus one for its `other` exit; each such field holds
// the next element, the last one -1.
struct Exits {
  int32_t head = -1;
  int32_t tail = -1;
};

// What compiling part of an expression gave: a slot not loaded yet, or a value in the
// accumulator, or exits. `negated` says the value is "!" of the slot or of the comparison.
struct Piece {
  const double* slot = nullptr;
  bool constant = false;    // the slot holds a number literal or a value computed once
  bool minus = false;       // the value is "-" of the slot, not loaded yet
  int32_t comparison = -1;  // the last step written, a comparison that gives the value
  bool negated = false;
  bool jumps = false;  // the piece is its exits: no value is in the accumulator
  Exits when_true;
  Exits when_false;
};

}  // namespace

static int32_t written;   // the next step to write
static int32_t room;      // steps are written below this index
static bool fits;         // every step so far had room
static int32_t nesting;   // operands being read, one inside the other

// How deeply groups and signs may nest in an expression that is compiled. Each level takes
// the compiler's frames on top of those the rules' first reading took, and a WebAssembly
// engine gives a worker a small stack; an expression nested deeper is read by the rules.
constexpr int32_t MAX_DEPTH = 128;

static void write(int operation, const double* left = nullptr, const double* right = nullptr,
                  int32_t at = 0) {
  if (written < room) {
    steps[written++] = {left, right, at, 0, static_cast<uint8_t>(operation)};
  } else {
    fits = false;
  }
}

static int32_t next_exit(int32_t exit) {
  const Step& step = steps[exit >> 1];
  return exit & 1 ? step.other : step.at;
}

static void set_exit(int32_t exit, int32_t to) {
  Step& step = steps[exit >> 1];
  if (exit & 1) {
    step.other = to;
  } else {
    step.at = to;
  }
}

// Where a jump to step `to` goes, EXIT_TRUE or EXIT_FALSE aside: the step's offset.
static int32_t jump_to(int32_t to) {
  return to < 0 ? to : to * static_cast<int32_t>(sizeof(Step));
}

// Every exit of the list goes on at step `to`.
static void go_on_at(Exits exits, int32_t to) {
  for (int32_t exit = exits.head; exit >= 0;) {
    int32_t next = next_exit(exit);
    set_exit(exit, jump_to(to));
    exit = next;
  }
}

static Exits joined(Exits first, Exits second) {
  if (first.head < 0) return second;
  if (second.head < 0) return first;
  set_exit(first.tail, second.head);
  return {first.head, second.tail};
}

// The piece's value in the accumulator; the piece becomes that value.
static void value_of(Piece& piece) {
  if (piece.jumps) {
    int32_t at = written;
    write(TRUE_VALUE, nullptr, nullptr, jump_to(at + 2));
    write(FALSE_VALUE);
    if (fits) {
      go_on_at(piece.when_true, at);
      go_on_at(piece.when_false, at + 1);
    }
  } else if (piece.slot) {
    write(piece.minus ? LOAD_NEGATE : piece.negated ? LOAD_NOT : LOAD, piece.slot);
  } else if (piece.negated) {
    write(NOT);
  }
  piece = {};
}

// Where the comparison step at `test`, the last one written, compares the pushed left side
// with a right side that is one "+", "-" or "*" between two slots, right after the push:
// that operator, which a grouped test computes with the comparison; else 0.
static int grouped_test_operand(int32_t test) {
  if (test != written - 1 || test < 2 || steps[test - 2].operation != PUSH) return 0;
  int operation = steps[test - 1].operation;
  if (operation < binary(TOKEN_PLUS, TWO) || operation > binary(TOKEN_STAR, TWO)) return 0;
  return operation - binary(TOKEN_PLUS, TWO) + TOKEN_PLUS;
}

// The piece as exits: a test of its slot, its comparison or its value.
static void exits_of(Piece& piece) {
  static constexpr double zero = 0.0;
  if (piece.jumps) return;
  if (piece.minus) value_of(piece);
  int32_t test;
  bool swapped = piece.negated;
  if (piece.slot) {
    test = written;
    write(TEST_EQUAL, piece.slot, &zero);
    swapped = !swapped;
  } else if (piece.comparison >= 0) {
    test = piece.comparison;
    Step& step = steps[test];
    int way = (step.operation - BINARY) / OPERATORS;
    int op = (step.operation - BINARY) % OPERATORS + TOKEN_PLUS;
    int first = way == POPPED ? grouped_test_operand(test) : 0;
    if (first != 0) {
      // The left side pushed, then "+", "-" or "*" between two slots: one test, no stack.
      Step inner = steps[test - 1];
      test -= 2;
      written = test + 1;
      steps[test] = {inner.left, inner.right, 0, 0, static_cast<uint8_t>(test_grouped(op, first))};
    } else if (way == TWO) {
      step.operation = op == TOKEN_EQ || op == TOKEN_NEQ ? TEST_EQUAL : TEST_LESS;
      if (op == TOKEN_NEQ) swapped = !swapped;
      if (op == TOKEN_GT) std::swap(step.left, step.right);
    } else {
      step.operation = static_cast<uint8_t>(binary(op, way + TEST_TWO - TWO));
    }
  } else {
    test = written;
    write(TEST_VALUE);
  }
  piece = {};
  if (!fits) return;
  piece.jumps = true;
  piece.when_true = {test * 2, test * 2};
  piece.when_false = {test * 2 + 1, test * 2 + 1};
  set_exit(test * 2, -1);
  set_exit(test * 2 + 1, -1);
  if (swapped) std::swap(piece.when_true, piece.when_false);
}

static bool plain_slot(const Piece& piece) { return piece.slot && !piece.negated && !piece.minus; }

// A name or number with "-" before it, the left operand of "*" or "/": it is read after the
// right operand, and the sign is put on the product or quotient, which is the same number:
// (-a) * b and -(a * b) round alike and have the same sign, zeros included, and only NaN's
// sign could differ, which nothing shows (every NaN prints as "nan" and is true).
static bool minus_factor(const Piece& piece, int op) {
  return piece.minus && (op == TOKEN_STAR || op == TOKEN_SLASH);
}

// Where the arithmetic operator `op` has its left side pushed at step `push` and its right
// side is the one step after it, an arithmetic operator between two slots: that operator,
// which a grouped instruction computes with `op`; else 0.
static int grouped_operand(int op, const Piece& right, int32_t push) {
  if (op > TOKEN_SLASH || right.slot || right.jumps || right.negated) return 0;
  if (!fits || push != written - 2) return 0;
  int operation = steps[written - 1].operation;
  int first = (operation - BINARY) % OPERATORS + TOKEN_PLUS;
  bool two = operation >= binary(TOKEN_PLUS, TWO) && operation <= binary(TOKEN_LT, TWO);
  return two && first <= TOKEN_SLASH ? first : 0;
}

// Whether the right operand of "&&" (and_operand) or "||" that starts at `at` holds a
// division that may divide by zero. Its parenthesised parts are stepped over whole, so the
// walk is linear in the operand's own tokens.
static bool may_raise(Index at, bool and_operand) {
  Index end = at;
  for (;;) {
    uint8_t type = token_types[end];
    if (type == TOKEN_LPAREN) {
      end = partners[end] + 1;
      continue;
    }
    bool inside = type == TOKEN_IDENTIFIER || type == TOKEN_NUMBER || type == TOKEN_NOT ||
                  (type >= TOKEN_PLUS && type <= TOKEN_LT) || (!and_operand && type == TOKEN_AND);
    if (!inside) break;
    ++end;
  }
  return divisions_before[end] != divisions_before[at];
}

// The pieces of the operands being compiled, one inside the other, as a stack: reading an
// operand leaves one piece on top, and an operator joins its two into the left one. A piece
// is named by its index, so that reading gives two numbers (the WebAssembly build's
// returning of many values at once fails on routines that return whole pieces).
static std::vector<Piece> pieces;
static int32_t pieces_used;

static int32_t new_piece() {
  if (static_cast<size_t>(pieces_used) == pieces.size()) pieces.emplace_back();
  pieces[static_cast<size_t>(pieces_used)] = {};
  return pieces_used++;
}

// The value of binary operator `op` between two constants that it cannot fail on.
static double fold(int op, double left, double right) {
  switch (op) {
#define OPERATOR(token, label, kind) \
  case token:                        \
    return apply<token>(left, right, 0);
#include "values/instructions.def"
    default:
      // Only binary operators reach here.
      __builtin_unreachable();
  }
}

namespace {

// The compiler: the grammar (grammar.h) with each operation written as instructions.
struct Compiling {
  using Value = int32_t;    // a piece
  using Pending = int32_t;  // for an operator, where its left side was pushed (or -1); for
                            // "&&" and "||", 1 when both sides are computed
  static Piece& piece(int32_t index) { return pieces[static_cast<size_t>(index)]; }

  static bool too_deep() { return nesting == MAX_DEPTH; }
  // Passed over whole, so that reading goes on where the rules' did.
  static grammar::Read<Compiling> pass_over(Index at) {
    fits = false;
    return {new_piece(), unary_end(static_cast<int32_t>(at))};
  }
  static void enter() { ++nesting; }
  static void leave() { --nesting; }
  static void missing_parenthesis(Index) {}  // the rules have found every ")"

  // A number, or a name the rules found.
  static int32_t primary(Index at) {
    int32_t index = new_piece();
    piece(index).slot = operand_slot(static_cast<int32_t>(at));
    piece(index).constant = token_types[at] == TOKEN_NUMBER;
    if (!piece(index).slot) fits = false;
    return index;
  }

  static int32_t prefix(uint8_t type, int32_t operand) {
    Piece& p = piece(operand);
    p.constant = false;
    if (p.minus) value_of(p);
    if (type == TOKEN_NOT) {
      if (p.jumps) {
        std::swap(p.when_true, p.when_false);
        return operand;
      }
      bool pending = p.slot || (p.comparison >= 0 && p.comparison == written - 1);
      if (pending && !p.negated) {
        p.negated = true;
        return operand;
      }
      value_of(p);
      write(NOT);
      return operand;
    }
    if (p.slot && !p.negated) {
      // Loaded where it is used (value_of()), or computed with a product (minus_factor()).
      p.minus = true;
    } else {
      value_of(p);
      write(NEGATE);
    }
    return operand;
  }

  // The left operand is kept while the right one is computed, unless that is one slot.
  static int32_t before_right(int op, int32_t left, Index) {
    if (plain_slot(piece(left)) || minus_factor(piece(left), op)) return -1;
    value_of(piece(left));
    int32_t push = written;
    write(PUSH);
    return push;
  }

  template <BinaryLevel level>
  static int32_t binary(int op, int32_t left, int32_t right, int32_t push, Index end) {
    Piece& l = piece(left);
    Piece& r = piece(right);
    auto at = static_cast<int32_t>(end);
    if (l.constant && r.constant && !(op == TOKEN_SLASH && *r.slot == 0.0)) {
      // Two constants: the value is computed now, once, by the operator's own routine, and
      // read like a number literal.
      double& constant = value_tables.constants[static_cast<size_t>(at - 1)];
      constant = fold(op, *l.slot, *r.slot);
      l = {};
      l.slot = &constant;
      l.constant = true;
      pieces_used = right;
      return left;
    }
    if (push < 0 && minus_factor(l, op)) {
      if (plain_slot(r)) {
        write(step_operations::binary(op, TWO), l.slot, r.slot, at);
      } else {
        value_of(r);
        write(step_operations::binary(op, REVERSED), l.slot, nullptr, at);
      }
      write(NEGATE);
    } else if (push < 0) {
      if (plain_slot(r)) {
        write(step_operations::binary(op, TWO), l.slot, r.slot, at);
      } else {
        value_of(r);
        write(step_operations::binary(op, REVERSED), l.slot, nullptr, at);
      }
    } else if (plain_slot(r)) {
      written = push;
      write(step_operations::binary(op, OPERAND), nullptr, r.slot, at);
    } else if (int first = grouped_operand(op, r, push); first != 0) {
      // The left side stays in the accumulator while the right one is computed from slots.
      Step inner = steps[written - 1];
      written = push;
      write(grouped(op, first), inner.left, inner.right, inner.at);
      if (fits) steps[written - 1].other = at;
    } else {
      value_of(r);
      write(step_operations::binary(op, POPPED), nullptr, nullptr, at);
    }
    l = {};
    if (fits && level == LEVEL_COMPARISON) l.comparison = written - 1;
    pieces_used = right;
    return left;
  }

  // Where the right side may raise an error, both sides are computed: the left one is kept
  // while the right one is. Else the left side decides when "&&" is false or "||" true, and
  // the right side does otherwise.
  static int32_t before_logical(bool and_operator, int32_t left, Index right) {
    Piece& l = piece(left);
    if (may_raise(right, and_operator)) {
      value_of(l);
      write(PUSH);
      return 1;
    }
    exits_of(l);
    if (fits) go_on_at(and_operator ? l.when_true : l.when_false, written);
    return 0;
  }

  static int32_t logical(bool and_operator, int32_t left, int32_t right, int32_t both_computed) {
    Piece& l = piece(left);
    Piece& r = piece(right);
    pieces_used = right;
    if (both_computed) {
      value_of(r);
      write(and_operator ? AND_POPPED : OR_POPPED);
      return left;
    }
    exits_of(r);
    if (!fits) {
      l = {};
      return left;
    }
    if (and_operator) {
      r.when_false = joined(l.when_false, r.when_false);
    } else {
      r.when_true = joined(l.when_true, r.when_true);
    }
    l = r;
    return left;
  }
};

}  // namespace

// The operator and way of a binary operator's step, or false.
static bool binary_step(const Step& step, int& op, int& way) {
  if (step.operation < BINARY || step.operation >= PAIRS) return false;
  op = (step.operation - BINARY) % OPERATORS + TOKEN_PLUS;
  way = (step.operation - BINARY) / OPERATORS;
  return true;
}

// The operators of a pair and its way: what two steps, a "+", "-" or "*" between two slots
// and one of them between that and a third slot, are as one.
struct PairShape {
  int first_op;
  int last_op;
  Pair way;
};

// Whether the steps `first` and `last` make a pair: `last` reads the first's value after its
// own slot (OPERAND) or before it (REVERSED), in the way that ends an expression where
// last_ends is set.
static bool pair_shape(const Step& first, const Step& last, bool last_ends, PairShape& shape) {
  int first_way, last_way;
  if (!binary_step(first, shape.first_op, first_way) || !binary_step(last, shape.last_op, last_way)) {
    return false;
  }
  auto arithmetic = [](int op) { return op >= TOKEN_PLUS && op <= TOKEN_STAR; };
  if (first_way != TWO || !arithmetic(shape.first_op) || !arithmetic(shape.last_op)) return false;
  int after = last_ends ? OPERAND_END : OPERAND;
  int before = last_ends ? REVERSED_END : REVERSED;
  if (last_way != after && last_way != before) return false;
  shape.way = last_way == after ? PAIR_OPERAND : PAIR_REVERSED;
  return true;
}

// Makes `first` the pair of shape `shape`, the expression ending at token `end`; `last`, the
// step after it, keeps the third slot in its `left`.
static void join_steps(Step& first, Step& last, const PairShape& shape, int32_t end) {
  first.other = end;
  first.operation = static_cast<uint8_t>(pair(shape.first_op, shape.last_op, shape.way));
  if (shape.way == PAIR_OPERAND) last.left = last.right;
}

// The two steps of an expression from `at` on that make a pair (pair_shape()) become one
// step; the expression is then of FORM_PAIR, computed by its statement, never by the runner.
static bool join_pair(int32_t at) {
  PairShape shape;
  if (written - at != 2 || !pair_shape(steps[at], steps[at + 1], true, shape)) return false;
  join_steps(steps[at], steps[at + 1], shape, steps[at + 1].other);
  return true;
}

// Whether `step` compares the accumulator with one slot, read after it (OPERAND) or before it
// (REVERSED): then the comparison's code for compares_as() (machine.h) and the slot.
static bool comparison_with_slot(const Step& step, int32_t& code, const double*& operand) {
  int op, way;
  if (!binary_step(step, op, way) || op < TOKEN_EQ) return false;
  if (way != OPERAND && way != REVERSED) return false;
  code = (op - TOKEN_EQ) * 2 + (way == REVERSED ? 1 : 0);
  operand = way == OPERAND ? step.right : step.left;
  return true;
}

// The step at `step`, computing a binary operator, as the step that ends an expression at
// token `end`.
static void end_with(Step& step, int32_t end) {
  step.operation = static_cast<uint8_t>(step.operation + (TWO_END - TWO) * OPERATORS);
  step.other = end;
}

// The three steps of an expression from `at` on, two that make a pair and a comparison of
// their value with one slot, become the pair, the slot kept in the `right` of the step after
// it and the comparison in its `at`; the expression is then of FORM_PAIR_TEST, tested by its
// statement: the rounding of a number by adding and taking away 2^52, then comparing, is
// written so.
static bool join_pair_test(int32_t at) {
  int32_t code;
  const double* operand;
  PairShape shape;
  if (written - at != 3 || !comparison_with_slot(steps[at + 2], code, operand) ||
      !pair_shape(steps[at], steps[at + 1], false, shape)) {
    return false;
  }
  // The pair's second step as an expression's end, as in a pair of FORM_PAIR.
  Step& last = steps[at + 1];
  end_with(last, expression_ends[at]);
  join_steps(steps[at], last, shape, expression_ends[at]);
  written -= 1;
  steps[at].at = code;
  last.right = operand;
  return true;
}

// The two steps of an expression from `at` on, a "+", "-" or "*" between two slots and a
// comparison of its value with one slot, become the first, the slot kept in the `right` of
// the step after it and the comparison in its `at`, as for a pair; the expression is then of
// FORM_BINARY_TEST, tested by its statement, as conditions such as `k < n + 1` and
// `i * i < n` are.
static bool join_binary_test(int32_t at) {
  int32_t code;
  const double* operand;
  int op, way;
  if (written - at != 2 || !comparison_with_slot(steps[at + 1], code, operand)) return false;
  Step& first = steps[at];
  if (!binary_step(first, op, way) || way != TWO || op > TOKEN_STAR) return false;
  end_with(first, expression_ends[at]);
  first.at = code;
  steps[at + 1].right = operand;
  return true;
}

// Writes the steps of the expression from `at` up to `end`, read once without error, from
// step `at` on; returns the form that reads them, FORM_OTHER where they would not fit below
// step end + 1. An expression that ends in
// exits ends where they go: EXIT_TRUE or EXIT_FALSE.
static ExpressionForm compile(int32_t at, int32_t end) {
  ExpressionForm form = FORM_STEPS;
  written = at;
  room = end + 1;
  fits = true;
  nesting = 0;
  pieces_used = 0;
  grammar::Read<Compiling> read = grammar::expression<Compiling>(at);
  Piece& whole = pieces[static_cast<size_t>(read.value)];
  expression_ends[at] = end;
  // A value that a comparison gives last is tested where it is read: by the statement, when
  // it compares a pair or one operator with a slot, else as its exits.
  bool compared_last = fits && whole.comparison >= 0 && !whole.negated && !whole.jumps;
  if (compared_last && join_pair_test(at)) {
    form = FORM_PAIR_TEST;
  } else if (compared_last && join_binary_test(at)) {
    form = FORM_BINARY_TEST;
  } else if (whole.jumps || whole.negated || whole.comparison >= 0) {
    exits_of(whole);
    if (fits) {
      go_on_at(whole.when_true, EXIT_TRUE);
      go_on_at(whole.when_false, EXIT_FALSE);
    }
    form = FORM_TEST;
  } else {
    value_of(whole);
    // A value that a binary operator gives last ends the expression in that operator's step.
    Step& last = steps[written - 1];
    int way = (last.operation - BINARY) / OPERATORS;
    if (fits && written > at && last.operation >= BINARY && way <= POPPED) {
      end_with(last, end);
      if (join_pair(at)) form = FORM_PAIR;
    } else {
      write(END, nullptr, nullptr, end);
    }
  }
  return fits && read.at == end ? form : FORM_OTHER;
}

// The form of the expression from `at` up to `end`, read once without error.
static ExpressionForm form_of(int32_t at, int32_t end) {
  int32_t length = end - at;
  if (length == 1 && operand_slot(at)) return FORM_OPERAND;
  if (length == 2 && operand_slot(at + 1)) {
    if (token_types[at] == TOKEN_NOT) return FORM_NOT;
    if (token_types[at] == TOKEN_MINUS) return FORM_NEGATE;
  }
  if (length == 3 && operand_slot(at) && operand_slot(at + 2) &&
      token_levels[at + 1] >= LEVEL_COMPARISON) {
    return static_cast<ExpressionForm>(FORM_ADD + token_types[at + 1] - TOKEN_PLUS);
  }
  // "!" before a comparison of two operands in parentheses, "<" or ">": the language has no
  // ">=" or "<=", so scripts say them so.
  if (length == 6 && token_types[at] == TOKEN_NOT && token_types[at + 1] == TOKEN_LPAREN &&
      token_types[at + 5] == TOKEN_RPAREN && operand_slot(at + 2) && operand_slot(at + 4)) {
    if (token_types[at + 3] == TOKEN_LT) return FORM_AT_LEAST;
    if (token_types[at + 3] == TOKEN_GT) return FORM_AT_MOST;
  }
  return compile(at, end);
}

Parsed read_and_compile(Index at) {
  Parsed result = parse_expression(at);
  if (recorded_forms) expression_forms[at] = form_of(static_cast<int32_t>(at), static_cast<int32_t>(result.at));
  return result;
}

}  // namespace ulvane
