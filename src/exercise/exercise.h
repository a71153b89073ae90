// Exercises: a task in one Markdown file, with the script a learner starts from, a solution
// (or, in a learner's copy, each case's expected output) and cases, each a line of var
// declarations put before the script's first token. The file's format is read here
// (exercise.cpp, in the checker's library); the runs (cases.cpp) and the command line
// (command.cpp) are ulvane-check's only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ulvane {

// An exercise as its file gives it. Texts are as written, CR LF read as LF.
struct Exercise {
  std::string title;
  std::string start;
  std::string solution;
  bool has_solution = false;
  std::vector<std::string> givens;    // one case per line, as written
  std::vector<std::string> expected;  // a learner's copy: each case's output, in givens' order
  // Where the solution's block stands in the text (its fences included), for a copy.
  size_t solution_begin = 0;
  size_t solution_end = 0;
};

// The text with every CR LF as LF.
std::string without_carriage_returns(const std::string& text);

// Reads an exercise from the text of its file (already without CR LF). On a fault, returns
// false with error saying what is wrong; the outputs are not checked here (see cases.cpp).
bool read_exercise(const std::string& markdown, Exercise& exercise, std::string& error);

// The names a line of givens declares, in order; false, with error, when the line is
// anything but var declarations on one line.
bool given_names(const std::string& line, std::vector<std::string>& names, std::string& error);

// The case's givens as a learner reads them: "var a = 3; var b = 4;" gives "a = 3, b = 4".
std::string givens_label(const std::string& line);

// The script as a case runs it: the givens on its first line, after the header directive's
// line when it has one, before everything else and with no newline of their own, so that
// every line keeps its number and the directive keeps working.
std::string with_givens(const std::string& script, const std::string& givens);

// The exercise's file with its solution's block replaced by one expected block per case.
std::string learner_copy(const std::string& markdown, const Exercise& exercise,
                         const std::vector<std::string>& expected);

// Loop passes a case may make over all its loops: the course's solutions make a few
// thousand at most, and a million take a fraction of a second.
constexpr int64_t MAX_LOOP_PASSES = 1000000;
// Bytes of output a case may print, on each stream.
constexpr size_t MAX_OUTPUT = 1 << 16;

// How a run ended: on its own (with the interpreter's status), or stopped by the runner.
enum RunEnd { RUN_FINISHED, RUN_ENDLESS, RUN_TOO_MUCH_OUTPUT, RUN_NOT_STARTED };

struct CaseRun {
  RunEnd end;
  int status;           // the interpreter's exit status, when it finished
  std::string output;   // standard output, CR LF read as LF
  std::string errors;   // standard error
};

// What a case's run comes to against its expected output.
enum Verdict { CASE_PASSED, CASE_WRONG_OUTPUT, CASE_BLANKS_ONLY, CASE_ERROR, CASE_ENDLESS,
               CASE_TOO_MUCH_OUTPUT, CASE_NOT_RUN };

// Passed when the run ended by itself with status 0, nothing on standard error and exactly
// the expected output; blanks-only when the outputs differ only in spaces, tabs and line ends.
Verdict judge(const CaseRun& run, const std::string& expected);

// Runs a script as the interpreter would, in a process of its own, stopped after
// MAX_LOOP_PASSES loop passes or MAX_OUTPUT bytes of output (cases.cpp, ulvane-check only).
CaseRun run_script(const std::string& script);

// Each case's expected output: the copy's, or the solution's output on it, which must end
// with status 0 and nothing on standard error; at least two outputs must differ. False, with
// error, when the exercise is unfit to check anything with (cases.cpp).
bool expected_outputs(const Exercise& exercise, std::vector<std::string>& expected, std::string& error);

// ulvane-check's --exercise FILE [--case N] [--json] SCRIPT... and --exercise-copy FILE
// [-o OUT], from the option on (command.cpp); returns the exit status.
int exercise_command(int argc, char** argv);

}  // namespace ulvane
