// ulvane-check's exercise commands: --exercise runs every case of an exercise on each script
// and says which pass, as text for one script, CSV for several, or JSON; --exercise-copy
// writes a learner's copy, each case's expected output in place of the solution.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "check/check.h"
#include "exercise/exercise.h"

namespace ulvane {

using json = nlohmann::ordered_json;

// Each severity's name, indexed by a problem's severity, so its order must follow the severity
// values.
static const char* const SEVERITY_NAMES[] = {"error", "warning", "note"};

// Each verdict's name in JSON, in the order of Verdict.
static const char* const VERDICT_NAMES[] = {"passed", "wrong-output", "blanks-only", "error",
                                            "endless", "too-much-output", "not-run"};

// Reads the whole file as bytes, with no newline translation; false only when the file cannot be
// opened or a read fails, since reaching the end of the file does not set bad().
static bool read_text(const char* path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) return false;
  // Everything from the first NUL byte on is dropped: a file holding "a\0b" is read as "a".
  if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
  return true;
}

// What --exercise found on one script.
struct ScriptReport {
  // Borrowed from argv, not owned.
  const char* path;
  bool readable = false;
  // The case numbers, runs and verdicts share one index; all three stay empty when the script is
  // unreadable.
  std::vector<size_t> cases;  // the case numbers run, from 0
  std::vector<CaseRun> runs;
  std::vector<Verdict> verdicts;
  size_t passed = 0;
  std::vector<Problem> problems;
};

// An unreadable script gives a report with readable false and nothing else filled, so callers
// check readable before indexing its vectors; each case runs in a forked process of its own, one
// after another.
static ScriptReport check_against(const char* path, const Exercise& exercise, const std::vector<std::string>& expected,
                                  const std::vector<size_t>& cases, const std::vector<std::string>& given) {
  ScriptReport report;
  report.path = path;
  std::string script;
  if (!read_text(path, script)) return report;
  report.readable = true;
  report.cases = cases;
  for (size_t number : cases) {
    report.runs.push_back(run_script(with_givens(script, exercise.givens[number])));
    report.verdicts.push_back(judge(report.runs.back(), expected[number]));
    // The comparison adds 1 for a pass and 0 otherwise.
    report.passed += report.verdicts.back() == CASE_PASSED;
  }
  // The names the givens declare are passed on to the checker along with the script.
  report.problems = check_exercise_script(script.c_str(), given);
  return report;
}

// A text with its blanks made visible: · a space, → a tab, ↵ a line end.
static std::string blanks_shown(const std::string& text) {
  // Each line end becomes ↵ followed by a real newline, so lines still break: "a b\n" is shown as
  // "a·b↵" and a line break.
  std::string shown;
  for (char c : text) {
    if (c == ' ') shown += "\u00B7";
    else if (c == '\t') shown += "\u2192";
    else if (c == '\n') shown += "\u21B5\n";
    else shown += c;
  }
  return shown;
}

// An output, each line indented under its heading; said when it is empty or does not end
// its last line.
static void print_output(const char* heading, const std::string& text) {
  // A text ending in "\n" gets no extra empty line, because `at` then reaches its size. "x\ny"
  // prints "x", "y" and then the no-newline note; "\n" prints one empty indented line.
  std::printf("  %s:\n", heading);
  if (text.empty()) std::printf("    (nothing)\n");
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    bool last_ended = end != std::string::npos;
    if (!last_ended) end = text.size();
    std::printf("    %.*s\n", static_cast<int>(end - at), text.data() + at);
    if (!last_ended) std::printf("    (no newline at the end)\n");
    at = end + 1;
  }
}

// A passed case prints nothing. Stopped and unrun cases print only a line. Error and wrong-output
// cases break out of the switch to print both texts as they are, while blanks-only cases print
// their visible forms instead.
static void print_case(const Exercise& exercise, size_t number, const CaseRun& run, Verdict verdict,
                       const std::string& expected) {
  std::string which = "case " + std::to_string(number + 1) + " (" + givens_label(exercise.givens[number]) + ")";
  switch (verdict) {
    case CASE_PASSED: return;
    case CASE_ENDLESS: std::printf("%s stopped: a loop that never ends?\n", which.c_str()); return;
    case CASE_TOO_MUCH_OUTPUT:
      std::printf("%s stopped: it printed more than %zu bytes\n", which.c_str(), MAX_OUTPUT);
      return;
    case CASE_NOT_RUN: std::printf("%s was not run: this system cannot run cases\n", which.c_str()); return;
    case CASE_ERROR: {
      // The error is never empty here: it is either the run's errors or a status line, so back()
      // has a character to look at. Its trailing newline is dropped because printf adds one.
      std::string error = run.errors.empty() ? "the run ended with status " + std::to_string(run.status) : run.errors;
      if (error.back() == '\n') error.pop_back();
      std::printf("%s failed: %s\n", which.c_str(), error.c_str());
      break;
    }
    case CASE_BLANKS_ONLY:
      std::printf("%s failed: the output differs from the expected one only in blanks "
                  "(\u00B7 a space, \u2192 a tab, \u21B5 a line end)\n", which.c_str());
      print_output("output", blanks_shown(run.output));
      print_output("expected", blanks_shown(expected));
      return;
    case CASE_WRONG_OUTPUT: std::printf("%s failed: the output differs from the expected one\n", which.c_str()); break;
  }
  print_output("output", run.output);
  print_output("expected", expected);
}

static void print_problems(const ScriptReport& report) {
  for (const Problem& problem : report.problems) {
    // The code's name is a string_view, which need not end in a NUL, so it is printed with %.*s
    // and an explicit length.
    std::string_view code = code_entries[problem.code].name;
    std::printf("%s:%d:%d: %s: %s [%.*s]\n", report.path, problem.line, problem.column, SEVERITY_NAMES[problem.severity],
                problem.message.c_str(), static_cast<int>(code.size()), code.data());
  }
}

// An unreadable script gets only its path and an error. Outputs, expected outputs and errors are
// written for failing cases only, and case numbers count from 1.
static json report_json(const ScriptReport& report, const Exercise& exercise, const std::vector<std::string>& expected) {
  json result = {{"script", report.path}};
  if (!report.readable) {
    result["error"] = "cannot read the script";
    return result;
  }
  result["passed"] = report.passed;
  result["total"] = report.cases.size();
  result["cases"] = json::array();
  for (size_t i = 0; i < report.cases.size(); ++i) {
    size_t number = report.cases[i];
    // "givens" is the case's raw line of declarations, not its label.
    json one = {{"case", number + 1}, {"givens", exercise.givens[number]}, {"result", VERDICT_NAMES[report.verdicts[i]]}};
    if (report.verdicts[i] != CASE_PASSED) {
      one["output"] = report.runs[i].output;
      one["expected"] = expected[number];
      if (!report.runs[i].errors.empty()) one["error"] = report.runs[i].errors;
    }
    result["cases"].push_back(one);
  }
  result["problems"] = json::array();
  for (const Problem& problem : report.problems) {
    result["problems"].push_back({{"line", problem.line}, {"column", problem.column},
                                  {"severity", SEVERITY_NAMES[problem.severity]}, {"message", problem.message},
                                  {"code", code_entries[problem.code].name}});
  }
  return result;
}

// A CSV field, quoted when it must be.
static std::string csv_field(const std::string& text) {
  // A field is quoted only when it holds a comma, a quote or a line end, and inner quotes are
  // doubled: a"b,c becomes "a""b,c".
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted.append(c == '"' ? "\"\"" : std::string(1, c));
  return quoted + "\"";
}

// The columns follow the header printed by exercise_command. Failed cases are listed by number
// from 1, separated by spaces, e.g. "2 5". An unreadable script keeps only its path and total.
static void print_csv_row(const ScriptReport& report, size_t total) {
  std::string failed;
  int errors = 0;
  int warnings = 0;
  for (size_t i = 0; i < report.verdicts.size(); ++i) {
    if (report.verdicts[i] != CASE_PASSED) failed.append(failed.empty() ? "" : " ").append(std::to_string(report.cases[i] + 1));
  }
  for (const Problem& problem : report.problems) {
    errors += problem.severity == SEVERITY_ERROR;
    warnings += problem.severity == SEVERITY_WARNING;
  }
  std::string path = csv_field(report.path);
  if (!report.readable) {
    std::printf("%s,,%zu,,,\n", path.c_str(), total);
    return;
  }
  std::printf("%s,%zu,%zu,%s,%d,%d\n", path.c_str(), report.passed, total, failed.c_str(), errors, warnings);
}

// Reads the exercise and each case's expected output; false, having said why, when it is unfit.
static bool load_exercise(const char* path, std::string& markdown, Exercise& exercise, std::vector<std::string>& expected) {
  // Line ends are turned to LF before parsing. expected_outputs runs only when read_exercise
  // succeeds, and it may run the solution once per case. Both report through `error`, so an empty
  // error means the exercise is fit.
  std::string error;
  if (!read_text(path, markdown)) {
    error = "cannot read it";
  } else {
    markdown = without_carriage_returns(markdown);
    if (read_exercise(markdown, exercise, error)) expected_outputs(exercise, expected, error);
  }
  if (error.empty()) return true;
  std::fprintf(stderr, "ulvane-check: %s: %s\n", path, error.c_str());
  return false;
}

// Takes exactly the exercise path, optionally followed by "-o" and an output path. Any other count
// returns -1, and a failure returns 2.
static int copy_command(int argc, char** argv) {
  const char* out = nullptr;
  if (argc == 5 && std::strcmp(argv[3], "-o") == 0) out = argv[4];
  else if (argc != 3) return -1;
  std::string markdown;
  Exercise exercise;
  std::vector<std::string> expected;
  if (!load_exercise(argv[2], markdown, exercise, expected)) return 2;
  if (!exercise.has_solution) {
    std::fprintf(stderr, "ulvane-check: %s: has no solution to replace: it is a learner's copy already\n", argv[2]);
    return 2;
  }
  std::string copy = learner_copy(markdown, exercise, expected);
  if (!out) {
    std::fwrite(copy.data(), 1, copy.size(), stdout);
    return 0;
  }
  // The stream is checked after close(), so a failure while flushing the text is reported too.
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << copy;
  file.close();
  if (!file) {
    std::fprintf(stderr, "ulvane-check: cannot write %s\n", out);
    return 2;
  }
  return 0;
}

// argv[2] is the exercise; every word from argv[3] on is a flag or a script. A "--case" with no
// word after it is taken as a script path, and a number that is not all digits or is below 1, such
// as "3x" or "0", returns -1.
int exercise_command(int argc, char** argv) {
  if (std::strcmp(argv[1], "--exercise-copy") == 0) return copy_command(argc, argv);
  if (argc < 4) return -1;
  bool as_json = false;
  long only_case = 0;
  std::vector<const char*> scripts;
  for (int i = 3; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--json") {
      as_json = true;
    } else if (word == "--case" && i + 1 < argc) {
      char* end = nullptr;
      only_case = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || only_case < 1) return -1;
    } else {
      scripts.push_back(argv[i]);
    }
  }
  if (scripts.empty()) return -1;
  std::string markdown;
  Exercise exercise;
  std::vector<std::string> expected;
  if (!load_exercise(argv[2], markdown, exercise, expected)) return 2;
  size_t total = exercise.givens.size();
  // only_case counts from 1, and 0 means every case.
  if (only_case > static_cast<long>(total)) {
    std::fprintf(stderr, "ulvane-check: %s: no case %ld: it has %zu\n", argv[2], only_case, total);
    return 2;
  }
  std::vector<size_t> cases;
  // Holds either every case's index or the one that was asked for, e.g. --case 2 keeps only index
  // 1.
  for (size_t i = 0; i < total; ++i) {
    if (only_case == 0 || i + 1 == static_cast<size_t>(only_case)) cases.push_back(i);
  }
  std::vector<std::string> given;
  std::vector<std::string> names;
  std::string unused;
  // Collects the distinct names declared across all cases, in first-seen order; the error is
  // ignored because read_exercise has already checked each line.
  for (const std::string& line : exercise.givens) {
    given_names(line, names, unused);
    for (const std::string& name : names) {
      if (std::find(given.begin(), given.end(), name) == given.end()) given.push_back(name);
    }
  }

  // 2 when any script is unreadable, otherwise 1 when any script fails a case, otherwise 0. A 1
  // never overwrites a 2, but a later 2 does overwrite a 1.
  int status = 0;
  json document = {{"exercise", argv[2]}, {"title", exercise.title}, {"scripts", json::array()}};
  // The CSV header is printed only in text mode with several scripts.
  if (scripts.size() > 1 && !as_json) std::printf("script,passed,total,failed,errors,warnings\n");
  for (const char* path : scripts) {
    ScriptReport report = check_against(path, exercise, expected, cases, given);
    if (!report.readable) {
      std::fprintf(stderr, "ulvane-check: cannot read %s\n", path);
      status = 2;
    } else if (report.passed < cases.size() && status == 0) {
      status = 1;
    }
    if (as_json) {
      document["scripts"].push_back(report_json(report, exercise, expected));
    } else if (scripts.size() > 1) {
      print_csv_row(report, cases.size());
    } else if (report.readable) {
      std::printf("passed %zu/%zu\n", report.passed, cases.size());
      for (size_t i = 0; i < cases.size(); ++i) {
        print_case(exercise, cases[i], report.runs[i], report.verdicts[i], expected[cases[i]]);
      }
      print_problems(report);
    }
  }
  // With the replace handler, bytes that are not valid UTF-8 in outputs or errors are written as
  // replacement characters instead of making dump() throw.
  if (as_json) std::printf("%s\n", document.dump(2, ' ', false, json::error_handler_t::replace).c_str());
  return status;
}

}  // namespace ulvane
