// Blocks, if and while, worked directly on the token table: a body that must not run is
// passed over to the "}" that closes it (found once for the script), and a loop runs again
// by moving the cursor back to its condition and re-reading it.
#include <cstdlib>
#include <iterator>
#include <string>

#include "exec/exec.h"
#include "exec/exec_internal.h"
#include "lexer/lexer.h"
#include "values/values.h"

namespace ulvane {

// The index just past the block whose "{" is at index open: after its "}", or the end token
// when the block is never closed.
static int32_t block_end(int32_t open) {
  int32_t close = partners[open];
  return close >= 0 ? close + 1 : token_count - 1;
}

// Passes over the block whose "{" at index open has just been taken. Returns the index just
// past it.
static int32_t skip_block(int32_t open) { return pass_block(open, block_end(open)); }

// What reading an if's head gives: its condition's value and the index of its "{".
struct IfHead {
  double value;
  int32_t open;
};

// "if" "(" expression ")" "{", the "if" at index at. The "if" has not been taken: a missing
// "(" is reported at the line in force before it. Every later token is taken, so the line in
// force needs settling only when the cursor moves in another way.
static IfHead read_if_head(int32_t at) {
  if (token_types[at + 1] != TOKEN_LPAREN) {
    settle_cursor(at);
    advance();
    report_missing(MESSAGE_EXPECTED_PAREN_IF);
  }
  Parsed condition = evaluate_at(at + 2);
  auto close = static_cast<int32_t>(condition.at);
  if (token_types[close] != TOKEN_RPAREN) {
    settle_cursor(close);
    report_missing(MESSAGE_EXPECTED_CLOSE_CONDITION);
  }
  if (token_types[close + 1] != TOKEN_LBRACE) {
    settle_cursor(close + 1);
    report_missing(MESSAGE_EXPECTED_BRACE_IF);
  }
  return {condition.value, close + 1};
}

// The statements of an if body that runs, from the cursor on, through the "}" that closes
// it. A body left open runs up to the end of the script.
static void execute_if_body() {
  for (;;) {
    uint8_t type = token_types[current_token];
    if (type == TOKEN_RBRACE) {
      take();
      return;
    }
    if (type == TOKEN_EOF) return;
#ifdef ULVANE_TRACE
    trace_statement(current_token);
#endif
    execute_statement();
  }
}

// if "(" expression ")" "{" statements "}", called with the cursor on "if".
void execute_if() {
  IfHead head = read_if_head(current_token);
  if (head.value == 0.0) {
    settle_cursor(skip_block(head.open));
    return;
  }
  settle_cursor(head.open + 1);
  execute_if_body();
}

// Per "if" or "while" token in a loop body, once the statement's head has been read without
// error, where its body is: on later passes the ")" and "{" are where they were, and so is
// the "}". A while's condition starts two tokens after it.
struct IfBody {
  int32_t open;   // index of the "{"
  int32_t end;    // index just past the body
  int32_t close;  // index of the closing "}", or -1 when the body is left open
};

// Per statement in a loop body, once it has run without error: what it is, and for an
// assignment of a number or an if the form of the expression it reads, so that on later
// passes a single branch leads to the code that carries it out, expression included: no
// second branch on the expression's form. Such a statement's tokens were all accepted on its
// first pass and stand where they stood, and so do the ";" or the ")" and "{" after its
// expression; the variable an assignment sets is the one its name was found to mean
// (operand_slots). Every other statement goes through the dispatcher.
// A statement form is a kind and an expression form: assigning(FORM_ADD) is an assignment of
// a sum of two operands; assigning(FORM_OTHER) one whose expression is read by the rules.
// A while statement is noted with where its condition and body are (WHILE_STATEMENT), and so
// is the "}" of an if body, which a body that runs steps over (BODY_CLOSE), and the "}" of a
// closed loop body, where a pass ends and the loop's condition is read for the next one, with
// the form of that condition (closing(form)), so that one branch leads to the code that reads
// it; a print, whose arguments are then known to be well formed, is printed again without the
// dispatcher.
constexpr uint8_t STATEMENT_UNREAD = 0;
constexpr uint8_t STATEMENT_OTHER = 1;
constexpr uint8_t ASSIGN_STRING = 2;
constexpr uint8_t WHILE_STATEMENT = 3;
constexpr uint8_t BODY_CLOSE = 4;
constexpr uint8_t PRINT_STATEMENT = 5;
constexpr uint8_t ASSIGN_NUMBER = 6;                        // + the form of its expression
constexpr uint8_t IF_STATEMENT = ASSIGN_NUMBER + FORM_COUNT;  // + the form of its condition
constexpr uint8_t LOOP_CLOSE = IF_STATEMENT + FORM_COUNT;     // + the form of the loop's condition
static_assert(LOOP_CLOSE + FORM_COUNT <= UINT8_MAX);

constexpr uint8_t assigning(ExpressionForm form) { return ASSIGN_NUMBER + form; }
constexpr uint8_t testing(ExpressionForm form) { return IF_STATEMENT + form; }
constexpr uint8_t closing(ExpressionForm form) { return LOOP_CLOSE + form; }

// The two tables above, in one object so that one base address reaches both (lexer.h).
static struct {
  std::array<IfBody, MAX_TOKENS> if_bodies;
  std::array<uint8_t, MAX_TOKENS> statement_forms;
} notes;
static constexpr auto& if_bodies = notes.if_bodies;
static constexpr auto& statement_forms = notes.statement_forms;

std::string statement_form_name(int32_t at) {
  uint8_t form = statement_forms[at];
  if (form == STATEMENT_UNREAD) return "";
  if (form == STATEMENT_OTHER) return "other";
  if (form == ASSIGN_STRING) return "assign string";
  if (form == WHILE_STATEMENT) return "while";
  if (form == BODY_CLOSE) return "close";
  if (form == PRINT_STATEMENT) return "print";
  if (form < IF_STATEMENT) return std::string("assign ") + form_names[form - ASSIGN_NUMBER];
  if (form < LOOP_CLOSE) return std::string("if ") + form_names[form - IF_STATEMENT];
  return std::string("end of pass, while ") + form_names[form - LOOP_CLOSE];
}

// The variable the assignment whose name is at index `at` sets, once it has run.
static Variable* assignment_target(Index at) { return variable_of(operand_slots[at]); }

// The form noted for the expression at index at, which has just been read without error;
// FORM_OTHER, read by the rules, where none was noted.
static ExpressionForm noted_form(int32_t at) {
  auto form = static_cast<ExpressionForm>(expression_forms[at]);
  return form == FORM_UNKNOWN ? FORM_OTHER : form;
}

// The first pass over an assignment in a loop body, the name at index at: carried out by the
// statement's rules, then noted for later passes. Returns the index after the statement.
[[gnu::noinline]] static int32_t first_body_assignment(int32_t at) {
  settle_cursor(at);
  execute_assignment();
  // It ran, so the name is a variable found and the value is one literal or an expression.
  if (token_types[at + 2] == TOKEN_STRING) {
    statement_forms[at] = ASSIGN_STRING;
  } else {
    statement_forms[at] = assigning(noted_form(at + 2));
  }
  return current_token;
}

// The first pass over an if in a loop body: reads its head and notes where its body is and
// what its condition is. Returns the condition's truth. Out of line, so that later passes
// keep their few registers.
[[gnu::noinline]] static bool read_body_if_head(int32_t at) {
  IfHead head = read_if_head(at);
  if_bodies[at] = {head.open, block_end(head.open), partners[head.open]};
  statement_forms[at] = testing(noted_form(at + 2));
  // A closed body that runs is run by the loop that runs this if, which steps over its "}".
  if (head.open + 1 < partners[head.open]) statement_forms[partners[head.open]] = BODY_CLOSE;
  return head.value != 0.0;
}

// The first pass over a statement in a loop body, the statement at index at. Returns the
// index after it.
[[gnu::noinline]] static int32_t first_body_statement(int32_t at);

// A while in a loop body, read before (below).
[[gnu::noinline]] static int32_t run_while(Index at);

// The statement at index at, read before, sets a number from its expression, of form `form`.
[[gnu::always_inline]] inline static Index assign_form(Index at, ExpressionForm form) {
  // The target is read before the expression, so that `at` need not stay live across the
  // expression's reading: GCC's release build then takes one instruction fewer a pass on
  // the tightest loops.
  Variable* target = assignment_target(at);
  Parsed value = evaluate_form(form, at + 2);
  set_number(target, value.value);
  return value.at + 1;
}

// The if at index at, read before, whose condition has the truth `holds`. A closed body that
// runs is run by the loop that runs the if, from its first statement on: its "}" is noted
// (BODY_CLOSE), and stepped over like a statement. An empty body is passed over whole.
[[gnu::always_inline]] inline static int32_t finish_if(Index at, bool holds) {
  const IfBody& body = if_bodies[at];
  if (!holds) return pass_block(body.open, body.end);
  if (body.close >= 0) return body.open + 1 < body.close ? body.open + 1 : body.end;
  // A body left open runs up to the end of the script, past the loop body's limit.
  settle_cursor(body.open + 1);
  execute_if_body();
  return current_token;
}

static int32_t first_body_statement(int32_t at) {
  // The reference build records nothing: there every statement goes through the dispatcher.
  if (recorded_forms) {
    if (token_types[at] == TOKEN_IDENTIFIER) return first_body_assignment(at);
    if (token_types[at] == TOKEN_IF) return finish_if(at, read_body_if_head(at));
  }
  settle_cursor(at);
  execute_statement();
  // It ran, so a while's condition is closed by the partner of its "(", and its "{" follows.
  if (recorded_forms) {
    if (token_types[at] == TOKEN_WHILE) {
      int32_t open = partners[at + 1] + 1;
      if_bodies[at] = {open, block_end(open), partners[open]};
    }
    statement_forms[at] = token_types[at] == TOKEN_WHILE   ? WHILE_STATEMENT
                          : token_types[at] == TOKEN_PRINT ? PRINT_STATEMENT
                                                           : STATEMENT_OTHER;
  }
  return current_token;
}

// A loop's passes are run in runs, each by one call of a routine below. A WebAssembly engine
// first runs a routine as quickly compiled code and, once it has run hot, compiles it again
// with its optimizing compiler; the better code is used from the routine's next call on, so a
// loop whose routine never returned would run to its end in the first: there a run ends after
// PASSES_PER_RUN passes. Native code is compiled once, so there one run takes every pass: a
// count of passes kept across the body, where no register is left for it, would be read and
// written in memory on every pass.
#ifdef __EMSCRIPTEN__
constexpr bool passes_in_runs = true;
#else
constexpr bool passes_in_runs = false;
#endif
constexpr int PASSES_PER_RUN = 1024;

#ifdef ULVANE_PASS_BUDGET
int64_t passes_left = INT64_MAX;
#endif

// Every pass of every loop starts here, once its condition's ")" and "{" are known, just
// before the condition's truth decides it.
[[gnu::always_inline]] inline static void begin_pass([[maybe_unused]] int32_t condition_start) {
#ifdef ULVANE_FUZZ_LOOP_LIMIT
  // Fuzz build only: stop the run as a user stops an endless loop, counted over all
  // loops so that nested ones stay bounded too.
  static long passes = 0;
  if (++passes > ULVANE_FUZZ_LOOP_LIMIT) std::exit(0);
#endif
#ifdef ULVANE_PASS_BUDGET
  // The checker's build only: a run under an exercise stops once its budget of passes over
  // all loops is spent, since a script without loops always comes to an end.
  if (--passes_left < 0) std::exit(EXIT_OUT_OF_PASSES);
#endif
#ifdef ULVANE_TRACE
  trace_condition(condition_start);
#endif
}

// The truth of the condition of form `form` at index `at` of a loop whose pass has ended.
// Those of a short form, tests and one operator compared with an operand are read in place;
// the rarer kinds (a value the machine computes, a pair, one the rules read) by one routine
// out of line, which keeps the code that runs a closed body's passes small: the web build's
// engine keeps fewer values in registers across a larger routine.
[[gnu::noinline]] static bool condition_holds_out_of_line(Index at) { return holds_at(at); }
[[gnu::always_inline]] inline static bool loop_condition_holds(ExpressionForm form, Index at) {
  if (is_short(form) || form == FORM_TEST || form == FORM_BINARY_TEST) return form_truth(form, at);
  return condition_holds_out_of_line(at);
}

// The routines below run passes of the loop whose condition starts at index condition_start
// and whose body starts at body_start, called once the condition has been found true: each
// pass runs the body, then reads the condition for the next. They return false once the
// condition is false, true after a run of PASSES_PER_RUN passes where passes run in runs.
// Assignments and ifs, the statements loops run most, are carried out there with the cursor
// in registers once they have run once; every other statement by the dispatcher. A run that
// is recorded (traced) counts every statement as a step; any other run is checked once per
// pass, by begin_pass().
//
// A closed body's passes run from its first statement to its "}", noted closing(form), whose
// code begins the next pass and reads the loop's condition, by the form noted for it: no
// statement compares its index with a limit, and one branch leads from the last statement to
// the condition's code. body_statements.def holds the code of every statement form once.
// Natively, they run as threaded code: each statement form's code ends in a jump of its own
// to the next statement's, through a table of their addresses (labels as values, which GCC
// and Clang have), as the expression machine's instructions do (values/machine.cpp); the
// processor then predicts each jump from the statement it ends. The web build, which has no
// jump to an address, and a recorded run go through a switch.
#if defined(__GNUC__) && !defined(__EMSCRIPTEN__) && !defined(ULVANE_SWITCH_DISPATCH) && \
    !defined(ULVANE_TRACE)
#define ULVANE_THREADED_BODIES 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
[[gnu::noinline, gnu::aligned(64)]] static bool run_closed_passes(int32_t condition_start, int32_t body_start) {
  static_assert(!passes_in_runs);
  static const void* const code[] = {
      &&unread, &&other, &&assign_string, &&while_statement, &&body_close, &&print_statement,
#define ULVANE_FORM_OWN_CODE(way, id) &&way##_##id,
#define ULVANE_FORM_NO_CODE(way, id) &&unused,
#define FORM(id, length, code) ULVANE_FORM_##code(assign, id)
#include "values/instructions.def"
#define FORM(id, length, code) ULVANE_FORM_##code(test, id)
#include "values/instructions.def"
#define FORM(id, length, code) ULVANE_FORM_##code(close, id)
#include "values/instructions.def"
#undef ULVANE_FORM_OWN_CODE
#undef ULVANE_FORM_NO_CODE
  };
  static_assert(STATEMENT_UNREAD == 0 && STATEMENT_OTHER == 1 && ASSIGN_STRING == 2 &&
                WHILE_STATEMENT == 3 && BODY_CLOSE == 4 && PRINT_STATEMENT == 5 &&
                ASSIGN_NUMBER == 6 && std::size(code) == LOOP_CLOSE + FORM_COUNT);
  Index at = body_start;
  goto *code[statement_forms[at]];
#define STATEMENT(label, form) label:
#define NEXT_STATEMENT goto *code[statement_forms[at]]
#define NEXT_PASS \
  at = body_start; \
  NEXT_STATEMENT
#include "exec/body_statements.def"
unused:
  // The table holds the statement forms above alone.
  __builtin_unreachable();
}
#pragma GCC diagnostic pop
#else
#define ULVANE_THREADED_BODIES 0
template <bool traced>
[[gnu::noinline]] static bool run_closed_passes_of(int32_t condition_start, int32_t body_start) {
  [[maybe_unused]] int passes = 0;
  Index at = body_start;
  for (;;) {
#ifdef ULVANE_TRACE
    if (traced && statement_forms[at] != BODY_CLOSE && statement_forms[at] < LOOP_CLOSE) {
      trace_statement(at);
    }
#endif
    switch (statement_forms[at]) {
#define STATEMENT(label, form) case form:
#define NEXT_STATEMENT break
#define NEXT_PASS                                                   \
  if (passes_in_runs && ++passes == PASSES_PER_RUN) return true; \
  at = body_start;                                                  \
  break
#include "exec/body_statements.def"
      default:
        // The table holds the statement forms above alone.
        __builtin_unreachable();
    }
  }
}
#endif

// A body left open runs up to the end of the script: a statement that would start on the
// script's last token, at limit, does not run, and the cursor never reaches the end token
// here.
template <bool traced>
[[gnu::noinline]] static bool run_open_passes(int32_t condition_start, int32_t body_start,
                                              int32_t limit) {
  for (int pass = 0; !passes_in_runs || pass < PASSES_PER_RUN; ++pass) {
    Index at = body_start;
    while (at < limit) {
#ifdef ULVANE_TRACE
      if (traced && statement_forms[at] != BODY_CLOSE) trace_statement(at);
#endif
      switch (statement_forms[at]) {
#define STATEMENT(label, form) case form:
#define NEXT_STATEMENT break
#include "exec/body_statements.def"
        default:
          // The "}" of a closed loop inside, which that loop's passes end at: not reached.
          at = limit;
      }
    }
    begin_pass(condition_start);
    restart_at(condition_start);
    // The condition ends where it did on the first pass, which found the ")" and "{" after
    // it: they are taken again by stepping over them.
    if (!holds_at(condition_start)) return false;
  }
  return true;
}

// The passes of the loop whose body runs from body_start up to body_end, the index just past
// its "}" (the end token's when it is left open). Where the threaded code runs a closed body,
// it is called straight from here: a loop entered again and again (the inner loop of two) then
// takes one call to start, not two.
[[gnu::always_inline]] inline static bool run_passes(int32_t condition_start, int32_t body_start,
                                                     int32_t body_end) {
  // The reference build records nothing, the "}" of a loop included.
  if (recorded_forms && partners[body_start - 1] >= 0) {
    statement_forms[body_end - 1] = closing(noted_form(condition_start));
#if ULVANE_THREADED_BODIES
    return run_closed_passes(condition_start, body_start);
#else
#ifdef ULVANE_TRACE
    if (recording) return run_closed_passes_of<true>(condition_start, body_start);
#endif
    return run_closed_passes_of<false>(condition_start, body_start);
#endif
  }
#ifdef ULVANE_TRACE
  if (recording) return run_open_passes<true>(condition_start, body_start, body_end - 1);
#endif
  return run_open_passes<false>(condition_start, body_start, body_end - 1);
}

// The while at index at in a loop body, read before, as execute_while() carries it out with
// the cursor there: "while" and "(" are taken, so that the condition raises its errors at the
// lines it did; after the loop, the line in force is its "{"'s. Returns the index after it.
[[gnu::noinline]] static int32_t run_while(Index at) {
  const IfBody& body = if_bodies[at];
  auto condition_start = static_cast<int32_t>(at + 2);
  settle_cursor(condition_start);
  bool holds = holds_at(condition_start);
  begin_pass(condition_start);
  if (holds) {
    while (run_passes(condition_start, body.open + 1, body.end)) {
    }
  }
  return pass_block(body.open, body.end);
}

// while "(" expression ")" "{" statements "}"
// The condition is read once per pass. The first reading, here, finds where it ends and
// raises its errors with the line in force after the "("; each later one starts from its
// first token (restart_at()). The body's statements take the cursor from wherever it stands
// before them, so the first pass's body runs after this reading as every later one runs
// after the condition is read again.
void execute_while() {
  consume(TOKEN_LPAREN, MESSAGE_EXPECTED_PAREN_WHILE);
  int32_t condition_start = current_token;
  bool holds = evaluate() != 0.0;
  consume(TOKEN_RPAREN, MESSAGE_EXPECTED_CLOSE_CONDITION);
  consume(TOKEN_LBRACE, MESSAGE_EXPECTED_BRACE_WHILE);
  int32_t body_start = current_token;
  int32_t body_end = block_end(body_start - 1);
  begin_pass(condition_start);
  if (holds) {
    while (run_passes(condition_start, body_start, body_end)) {
    }
  }
  // The line in force after the loop is that of its "{", as after a body passed over.
  settle_cursor(skip_block(body_start - 1));
}

}  // namespace ulvane
