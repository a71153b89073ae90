// What the evaluator records as it reads (forms.h): where each operand's value is read, the
// form of each expression read once, and its steps.
//
// Steps: an expression read once by the rules, written down as the list of operations the
// rules carried out, so that later readings carry them out without reading the tokens again.
//
// The steps work on an accumulator and a stack. A number or a name is not loaded until it is
// known what it is an operand of, so that most operators take it straight from its slot: a
// binary operator reads its operands from two slots (TWO), or the accumulator and a slot
// (OPERAND), or a slot and the accumulator (REVERSED: the left operand is one slot, read
// after the right one is computed, which no script can tell apart: reading a slot does
// nothing and raises nothing), or the stack and the accumulator (POPPED). Every operator is
// computed by the rules' own routine (apply(), both(), either()), and the steps come in the
// order the rules apply the operators, so each division that can fail fails first where the
// rules' first failing division does, and raises at the same token.
//
// "&&" and "||": the rules compute both sides. Where the right side can raise no error, a
// left side that decides the result jumps past it (AND_SKIP, OR_SKIP), which no script can
// tell apart; else both are computed and combined from the stack.
#include <array>

#include "values/rules.h"

namespace ulvane {

ValueTables value_tables;
static constexpr auto& steps = value_tables.steps;

Variable* find_token_variable(int32_t token) {
  int index = find_variable(token_text(token));
  if (index < 0) return nullptr;
  operand_slots[token] = &vars[index].number;
  return &vars[index];
}

const double* operand_slot(int32_t token) {
  if (token_types[token] == TOKEN_NUMBER) operand_slots[token] = &token_numbers[token];
  return operand_slots[token];
}

namespace {

// The operations. A binary operator's ways of reading its operands are numbered after
// BINARY, by way and then by operator (the tokens TOKEN_PLUS to TOKEN_LT, in order).
enum Operation : uint8_t {
  LOAD,         // acc = *left
  LOAD_NEGATE,  // acc = -*left
  LOAD_NOT,     // acc = !*left
  NEGATE,       // acc = -acc
  NOT,          // acc = !acc
  TRUTH,        // acc = 1.0 if acc is true, else 0.0
  TRUTH_OF,     // acc = 1.0 if *left is true, else 0.0
  PUSH,         // push acc
  AND_SKIP,     // acc false: acc = 0.0 and go on at step `at`
  OR_SKIP,      // acc true: acc = 1.0 and go on at step `at`
  AND_POPPED,   // acc = popped && acc
  OR_POPPED,    // acc = popped || acc
  END,          // the value is acc, and the expression ends at token `at`
  BINARY,
};
enum Way : uint8_t {
  TWO,          // acc = *left op *right
  OPERAND,      // acc = acc op *right
  REVERSED,     // acc = *left op acc
  POPPED,       // acc = popped op acc
  // A comparison read as TWO or OPERAND, then AND_SKIP or OR_SKIP, as one step: the value is
  // only kept when the skip jumps, since every step that can follow otherwise sets acc.
  TWO_AND,
  TWO_OR,
  OPERAND_AND,
  OPERAND_OR,
};
constexpr int OPERATORS = TOKEN_LT - TOKEN_PLUS + 1;

constexpr int binary(int op, Way way) { return BINARY + way * OPERATORS + (op - TOKEN_PLUS); }
static_assert(binary(TOKEN_LT, OPERAND_OR) <= UINT8_MAX);

// The stack of values kept while others are computed; steps push at most once per token.
std::array<double, MAX_TOKENS> stack;

// What compiling part of an expression gave.
struct Piece {
  const double* slot;  // a number or a name not loaded yet; null once in the accumulator
  bool literal;        // the slot is a number literal's
  bool truth;          // its value is exactly 1.0 or +0.0
  bool raises;         // it may raise a division by zero
};

}  // namespace

// Each operation ends by going straight to the next one's code through a table of the
// addresses of the operations' code (a GNU extension that GCC and Clang both have), rather
// than back to one switch: one indirect jump per step, each predicted on its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"

#define ULVANE_NEXT goto *code[(++step)->operation]
#define ULVANE_JUMP(TO)                  \
  do {                                   \
    step = &steps[TO];                   \
    goto *code[step->operation];         \
  } while (false)

#define ULVANE_OPERATORS(WAY)                                                   \
  &&WAY##_plus, &&WAY##_minus, &&WAY##_star, &&WAY##_slash, &&WAY##_eq,         \
      &&WAY##_neq, &&WAY##_gt, &&WAY##_lt
#define ULVANE_COMPARISONS(WAY) \
  &&unused, &&unused, &&unused, &&unused, &&WAY##_eq, &&WAY##_neq, &&WAY##_gt, &&WAY##_lt

#define ULVANE_BINARY(NAME, OP)                                    \
  two_##NAME : acc = apply<OP>(*step->left, *step->right, step->at); \
  ULVANE_NEXT;                                                     \
  operand_##NAME : acc = apply<OP>(acc, *step->right, step->at);   \
  ULVANE_NEXT;                                                     \
  reversed_##NAME : acc = apply<OP>(*step->left, acc, step->at);   \
  ULVANE_NEXT;                                                     \
  popped_##NAME : acc = apply<OP>(*--top, acc, step->at);          \
  ULVANE_NEXT;

#define ULVANE_TEST(NAME, OP)                                                        \
  two_and_##NAME : if (!compares<OP>(*step->left, *step->right)) {                   \
    acc = 0.0;                                                                       \
    ULVANE_JUMP(step->at);                                                           \
  }                                                                                  \
  ULVANE_NEXT;                                                                       \
  two_or_##NAME : if (compares<OP>(*step->left, *step->right)) {                     \
    acc = 1.0;                                                                       \
    ULVANE_JUMP(step->at);                                                           \
  }                                                                                  \
  ULVANE_NEXT;                                                                       \
  operand_and_##NAME : if (!compares<OP>(acc, *step->right)) {                       \
    acc = 0.0;                                                                       \
    ULVANE_JUMP(step->at);                                                           \
  }                                                                                  \
  ULVANE_NEXT;                                                                       \
  operand_or_##NAME : if (compares<OP>(acc, *step->right)) {                         \
    acc = 1.0;                                                                       \
    ULVANE_JUMP(step->at);                                                           \
  }                                                                                  \
  ULVANE_NEXT;

Parsed run_steps(Index at) {
  static constexpr const void* code[] = {
      &&load, &&load_negate, &&load_not, &&negate, &&not_, &&truth, &&truth_of, &&push,
      &&and_skip, &&or_skip, &&and_popped, &&or_popped, &&end,
      ULVANE_OPERATORS(two), ULVANE_OPERATORS(operand), ULVANE_OPERATORS(reversed),
      ULVANE_OPERATORS(popped), ULVANE_COMPARISONS(two_and), ULVANE_COMPARISONS(two_or),
      ULVANE_COMPARISONS(operand_and), ULVANE_COMPARISONS(operand_or)};
  static_assert(std::size(code) == binary(TOKEN_LT, OPERAND_OR) + 1);
  const Step* step = &steps[at];
  double acc = 0.0;
  double* top = stack.data();
  goto *code[step->operation];
load:
  acc = *step->left;
  ULVANE_NEXT;
load_negate:
  // A sign flip, so -0 is -0.0.
  acc = -*step->left;
  ULVANE_NEXT;
load_not:
  acc = is_false(*step->left);
  ULVANE_NEXT;
negate:
  acc = -acc;
  ULVANE_NEXT;
not_:
  acc = is_false(acc);
  ULVANE_NEXT;
truth:
  acc = is_true(acc);
  ULVANE_NEXT;
truth_of:
  acc = is_true(*step->left);
  ULVANE_NEXT;
push:
  *top++ = acc;
  ULVANE_NEXT;
and_skip:
  if (acc == 0.0) {
    acc = 0.0;
    ULVANE_JUMP(step->at);
  }
  ULVANE_NEXT;
or_skip:
  if (acc != 0.0) {
    acc = 1.0;
    ULVANE_JUMP(step->at);
  }
  ULVANE_NEXT;
and_popped:
  acc = both(*--top, acc);
  ULVANE_NEXT;
or_popped:
  acc = either(*--top, acc);
  ULVANE_NEXT;
end:
  return {acc, step->at};
  ULVANE_BINARY(plus, TOKEN_PLUS)
  ULVANE_BINARY(minus, TOKEN_MINUS)
  ULVANE_BINARY(star, TOKEN_STAR)
  ULVANE_BINARY(slash, TOKEN_SLASH)
  ULVANE_BINARY(eq, TOKEN_EQ)
  ULVANE_BINARY(neq, TOKEN_NEQ)
  ULVANE_BINARY(gt, TOKEN_GT)
  ULVANE_BINARY(lt, TOKEN_LT)
  ULVANE_TEST(eq, TOKEN_EQ)
  ULVANE_TEST(neq, TOKEN_NEQ)
  ULVANE_TEST(gt, TOKEN_GT)
  ULVANE_TEST(lt, TOKEN_LT)
unused:
  // No step holds an operation without code.
  __builtin_unreachable();
}

#undef ULVANE_NEXT
#undef ULVANE_JUMP
#undef ULVANE_OPERATORS
#undef ULVANE_COMPARISONS
#undef ULVANE_BINARY
#undef ULVANE_TEST
#pragma GCC diagnostic pop

// Compiling: a reading of the tokens by the grammar, as the rules read them, that writes
// steps where the rules compute. It reads only expressions the rules have read without error.
static Index token;       // the next token to read
static int32_t written;   // the next step to write
static int32_t room;      // steps are written below this index
static bool fits;         // every step so far had room

static void write(Operation operation, const double* left = nullptr,
                  const double* right = nullptr, int32_t at = 0) {
  if (written < room) {
    steps[written++] = {left, right, at, operation};
  } else {
    fits = false;
  }
}

static Piece load(Piece piece) {
  if (piece.slot) write(LOAD, piece.slot);
  return {nullptr, false, piece.truth, piece.raises};
}

static Piece compile_expression();

// unary = "!" unary | "-" unary | primary
static Piece compile_unary() {
  uint8_t type = token_types[token];
  if (type == TOKEN_NOT || type == TOKEN_MINUS) {
    ++token;
    Piece operand = compile_unary();
    bool negates = type == TOKEN_MINUS;
    if (operand.slot) {
      write(negates ? LOAD_NEGATE : LOAD_NOT, operand.slot);
    } else {
      write(negates ? NEGATE : NOT);
    }
    return {nullptr, false, !negates, operand.raises};
  }
  if (type == TOKEN_LPAREN) {
    ++token;
    Piece inner = compile_expression();
    ++token;  // the ")"
    return inner;
  }
  // A number, or a name the rules found.
  const double* slot = operand_slot(static_cast<int32_t>(token));
  if (!slot) fits = false;
  bool literal = type == TOKEN_NUMBER;
  ++token;
  return {slot, literal, false, false};
}

// The binary operator `op` between `left`, compiled, and the operand `next` compiles.
template <Piece (*next)()>
static Piece binary_operator(int op, Piece left) {
  Piece right;
  if (left.slot) {
    right = next();
    auto at = static_cast<int32_t>(token);
    if (right.slot) {
      write(static_cast<Operation>(binary(op, TWO)), left.slot, right.slot, at);
    } else {
      write(static_cast<Operation>(binary(op, REVERSED)), left.slot, nullptr, at);
    }
  } else {
    // The left operand is kept while the right one is computed, unless that is one slot.
    int32_t push = written;
    write(PUSH);
    right = next();
    auto at = static_cast<int32_t>(token);
    if (right.slot) {
      written = push;
      write(static_cast<Operation>(binary(op, OPERAND)), nullptr, right.slot, at);
    } else {
      write(static_cast<Operation>(binary(op, POPPED)), nullptr, nullptr, at);
    }
  }
  // A divisor that is a nonzero number literal never makes the division fail.
  bool safe_divisor = right.literal && *right.slot != 0.0;
  bool raises = left.raises || right.raises || (op == TOKEN_SLASH && !safe_divisor);
  return {nullptr, false, binding(static_cast<TokenType>(op)) == LEVEL_COMPARISON, raises};
}

// factor = unary { ("*" | "/") unary }
static Piece compile_factor() {
  Piece left = compile_unary();
  while (token_levels[token] == LEVEL_FACTOR) {
    left = binary_operator<compile_unary>(token_types[token++], left);
  }
  return left;
}

// term = factor { ("+" | "-") factor }
static Piece compile_term() {
  Piece left = compile_factor();
  while (token_levels[token] == LEVEL_TERM) {
    left = binary_operator<compile_factor>(token_types[token++], left);
  }
  return left;
}

// comparison = term { ("==" | "!=" | ">" | "<") term }
static Piece compile_comparison() {
  Piece left = compile_term();
  while (token_levels[token] == LEVEL_COMPARISON) {
    left = binary_operator<compile_term>(token_types[token++], left);
  }
  return left;
}

// "&&" (and) or "||" between `left`, compiled, and the operand `next` compiles.
template <Piece (*next)()>
static Piece logical_operator(bool and_operator, Piece left) {
  load(left);
  int32_t decision = written;
  write(and_operator ? AND_SKIP : OR_SKIP);
  Piece right = next();
  if (right.raises) {
    // Both sides are computed: the left one is kept while the right one is.
    if (fits) steps[decision].operation = PUSH;
    load(right);
    write(and_operator ? AND_POPPED : OR_POPPED);
  } else {
    if (right.slot) {
      write(TRUTH_OF, right.slot);
    } else if (!right.truth) {
      write(TRUTH);
    }
    if (fits) steps[decision].at = written;
  }
  return {nullptr, false, true, left.raises || right.raises};
}

// logic_and = comparison { "&&" comparison }
static Piece compile_and() {
  Piece left = compile_comparison();
  while (token_types[token] == TOKEN_AND) {
    ++token;
    left = logical_operator<compile_comparison>(true, left);
  }
  return left;
}

// logic_or = logic_and { "||" logic_and }
static Piece compile_expression() {
  Piece left = compile_and();
  while (token_types[token] == TOKEN_OR) {
    ++token;
    left = logical_operator<compile_and>(false, left);
  }
  return left;
}

static bool skips(uint8_t operation) { return operation == AND_SKIP || operation == OR_SKIP; }

static bool jumps(uint8_t operation) {
  return skips(operation) || (operation >= binary(TOKEN_PLUS, TWO_AND) &&
                              (operation - BINARY) % OPERATORS >= TOKEN_EQ - TOKEN_PLUS);
}

// A "!" that no jump lands on, after "==" or "!=", is folded into it; a comparison read as
// TWO or OPERAND, followed by a skip that no jump lands on, becomes one step (TWO_AND and its
// kin). The steps from `at` up to `written` close up and every jump is
// moved with its target. Linear: one pass to mark landings, one to close up, one to move.
static void fuse_tests(int32_t at) {
  static std::array<bool, MAX_TOKENS + 1> landed;
  static std::array<int32_t, MAX_TOKENS + 1> moved_to;
  for (int32_t i = at; i < written; ++i) landed[i] = false;
  for (int32_t i = at; i < written; ++i) {
    if (skips(steps[i].operation)) landed[steps[i].at] = true;
  }
  int32_t out = at;
  for (int32_t i = at; i < written; ++i) {
    Step step = steps[i];
    moved_to[i] = out;
    int way = (step.operation - BINARY) / OPERATORS;
    int op = (step.operation - BINARY) % OPERATORS + TOKEN_PLUS;
    bool comparison = step.operation >= BINARY && way <= POPPED &&
                      binding(static_cast<TokenType>(op)) == LEVEL_COMPARISON;
    // "!" after "==" or "!=" is the other one: the same truth, exactly.
    if (comparison && (op == TOKEN_EQ || op == TOKEN_NEQ) && i + 1 < written &&
        steps[i + 1].operation == NOT && !landed[i + 1]) {
      op = op == TOKEN_EQ ? TOKEN_NEQ : TOKEN_EQ;
      step.operation = static_cast<uint8_t>(binary(op, static_cast<Way>(way)));
      moved_to[++i] = out;
    }
    if (comparison && (way == TWO || way == OPERAND) && i + 1 < written &&
        skips(steps[i + 1].operation) && !landed[i + 1]) {
      bool and_skip = steps[i + 1].operation == AND_SKIP;
      Way fused = way == TWO ? (and_skip ? TWO_AND : TWO_OR) : (and_skip ? OPERAND_AND : OPERAND_OR);
      step.operation = static_cast<uint8_t>(binary(op, fused));
      step.at = steps[i + 1].at;
      moved_to[++i] = out;
    }
    steps[out++] = step;
  }
  written = out;
  for (int32_t i = at; i < written; ++i) {
    if (jumps(steps[i].operation)) steps[i].at = moved_to[steps[i].at];
  }
}

// Writes the steps of the expression from `at` up to `end`, read once without error, from
// step `at` on; returns whether they fit below step end + 1. A jump that lands on a jump of
// its own kind, which would jump again with the same value, goes straight to that one's end;
// one that lands on a skip of the other kind, which would not jump, goes on just after it.
static bool compile(int32_t at, int32_t end) {
  token = at;
  written = at;
  room = end + 1;
  fits = true;
  load(compile_expression());
  write(END, nullptr, nullptr, end);
  if (!fits || token != end) return false;
  for (int32_t i = written - 1; i >= at; --i) {
    uint8_t operation = steps[i].operation;
    if (skips(operation)) {
      // Later jumps are final already; a skip is always followed by the start of an
      // operand, so the step after one of the other kind is no skip.
      int32_t target = steps[i].at;
      if (steps[target].operation == operation) {
        target = steps[target].at;
      } else if (skips(steps[target].operation)) {
        ++target;
      }
      steps[i].at = target;
    }
  }
  fuse_tests(at);
  return true;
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
  return compile(at, end) ? FORM_STEPS : FORM_OTHER;
}

void note_expression(int32_t at, int32_t end) { expression_forms[at] = form_of(at, end); }

}  // namespace ulvane
