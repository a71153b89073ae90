// An exercise of the course, tested like code through ulvane-check: its solution passes
// every case (ulvane-check refuses an exercise whose solution does not run cleanly on one);
// at least three cases expect different outputs; its start script runs and fails a case; a
// script that prints the first case's expected output literally fails another; and its
// learner's copy says the same of each of these scripts, word for word.
// Usage: exercise_check CHECKER EXERCISE
#include <cstdio>
#include <set>
#include <string>

#include "exercise/exercise.h"
#include "support/process.h"

static int failures = 0;

static void fail(const std::string& what) {
  std::printf("%s\n", what.c_str());
  ++failures;
}

// A script that prints text exactly: under the directive, print adds no newline.
static std::string printing(const std::string& text) {
  std::string script = "sg<nel>\nprint(\"";
  for (char c : text) {
    if (c == '\n') script += "\\n";
    else if (c == '\t') script += "\\t";
    else if (c == '"' || c == '\\') script.append(1, '\\').append(1, c);
    else script += c;
  }
  return script + "\");\n";
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: exercise_check CHECKER EXERCISE\n");
    return 2;
  }
  std::string checker = argv[1];
  std::string path = argv[2];
  std::string dir = ulvane_test::make_temp_dir();
  ulvane::Exercise exercise;
  std::string error;
  if (!ulvane::read_exercise(ulvane_test::read_file(path), exercise, error) || !exercise.has_solution) {
    std::printf("%s: not an exercise with a solution: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::string copy = dir + "/copy.md";
  auto made = ulvane_test::run_process({checker, "--exercise-copy", path, "-o", copy});
  if (made.status != 0) {
    std::printf("--exercise-copy: status %d: %s\n", made.status, made.err.c_str());
    return 1;
  }
  ulvane::Exercise learners;
  if (!ulvane::read_exercise(ulvane_test::read_file(copy), learners, error)) {
    std::printf("the learner's copy does not read as an exercise: %s\n", error.c_str());
    return 1;
  }
  if (learners.has_solution || learners.expected.size() != exercise.givens.size()) {
    fail("the learner's copy holds a solution, or not one expected output per case");
  }
  if (std::set<std::string>(learners.expected.begin(), learners.expected.end()).size() < 3) {
    fail("fewer than three cases expect different outputs");
  }
  std::string total = std::to_string(exercise.givens.size());
  struct Attempt {
    const char* name;
    std::string script;
    int status;
  };
  Attempt attempts[] = {{"solution", exercise.solution, 0},
                        {"start", exercise.start, 1},
                        {"literal", learners.expected.empty() ? "" : printing(learners.expected[0]), 1}};
  for (const Attempt& attempt : attempts) {
    std::string script = dir + "/" + attempt.name + ".ulv";
    ulvane_test::write_file(script, attempt.script);
    auto run = ulvane_test::run_process({checker, "--exercise", path, script});
    auto on_copy = ulvane_test::run_process({checker, "--exercise", copy, script});
    std::string which = std::string("the ") + attempt.name + " script";
    if (run.status != attempt.status) {
      fail(which + ": status " + std::to_string(run.status) + ", expected " + std::to_string(attempt.status) +
           "\n" + run.out + run.err);
    }
    if (!run.err.empty()) fail(which + ": standard error: " + run.err);
    if (attempt.status == 0 && run.out.rfind("passed " + total + "/" + total + "\n", 0) != 0) {
      fail(which + " does not pass every case:\n" + run.out);
    }
    // The literal answer passes its own case and so must fail another.
    if (attempt.name == std::string("literal") && run.out.rfind("passed 0/", 0) == 0) {
      fail(which + " fails the first case too, so it shows nothing:\n" + run.out);
    }
    if (on_copy.status != run.status || on_copy.out != run.out || on_copy.err != run.err) {
      fail(which + ": the learner's copy says\n" + on_copy.out + on_copy.err + "where the exercise says\n" + run.out +
           run.err);
    }
  }
  return failures == 0 ? 0 : 1;
}
