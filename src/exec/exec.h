// Execution: the statement dispatcher and every statement form.
#pragma once

#include <cstdint>
#include <string>

namespace ulvane {

// 1: every print statement ends with a newline; 0: none does. Written by parse_config() only.
extern int32_t print_newline;

// Carries out the statement at the cursor and leaves the cursor after it.
void execute_statement();

// Flushes standard output; a flush that fails means output was lost, which is an error.
void flush_output();

// What the statement at index at in a loop body was noted as once it had run, for the
// compiler's dump: "assign STEPS" (an assignment of a number and its expression's form), "if
// TEST", "assign string", "other"; empty where nothing was noted.
std::string statement_form_name(int32_t at);

#ifdef ULVANE_PASS_BUDGET
// Loop passes a run may still make, counted over all loops; when none is left the process
// ends with EXIT_OUT_OF_PASSES, a status the interpreter never ends with otherwise. Only the
// checker's build of the interpreter (ulvane_core_bounded) has it; its exercise runner
// writes it before a case runs.
extern int64_t passes_left;
constexpr int EXIT_OUT_OF_PASSES = 3;
#endif

#ifdef ULVANE_TRACE
// The hooks of the playground's recorder, which the web build implements in
// driver/trace.cpp; every other build has neither the calls nor the recorder.
//
// Steps until the next one goes through trace_step(): 1 while a run is being recorded, so
// that each step does; otherwise a count between checks for waiting output. Written by
// trace_step() and ulvane_trace_start().
extern int32_t steps_to_check;

// Records a step whose first token is at index `at`, a whole statement or (condition) a
// loop's condition read again; checks for waiting output when nothing is recorded.
void trace_step(int32_t at, bool condition);

// A statement is about to run, its first token at index at.
inline void trace_statement(int32_t at) {
  if (--steps_to_check == 0) trace_step(at, false);
}

// A loop is about to read its condition again, whose first token is at index at.
inline void trace_condition(int32_t at) {
  if (--steps_to_check == 0) trace_step(at, true);
}
#endif

}  // namespace ulvane
