// Every fix ulvane-check offers, and every note's advice, applied: to each wrong script among
// the golden scripts, to each wrong example of docs/diagnostics.md, and to generated faulty
// scripts (a fixed seed).
// A fixed script must have no finding of the fixed code where it stood, no more errors or
// warnings of any code than before, and when the interpreter ran the wrong script to an
// error, it must not stop on the same message at the same place in the fixed one. Codes the
// table says have no fix never get one; every code it says has one gets one somewhere here.
// Usage: fix_check ULVANE SOURCE_DIR COUNT
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "check/check.h"
#include "support/process.h"

using namespace ulvane;

namespace {

std::string interpreter;
std::string work;
int failures = 0;
int fixes_tried = 0;
std::array<int, CODE_COUNT> fixed_codes{};
std::array<int, CODE_COUNT> found_codes{};

void fail(const std::string& where, const std::string& what, const std::string& script) {
  if (++failures <= 20) std::printf("%s: %s\n--- script:\n%s\n---\n", where.c_str(), what.c_str(), script.c_str());
}

struct Run {
  std::string error;  // the error line without its line number, or empty
  int line = 0;
  bool timed_out = false;
};

Run run(const std::string& script) {
  std::string path = work + "/script.ulv";
  ulvane_test::write_file(path, script);
  ulvane_test::RunOptions options;
  options.timeout_seconds = 5;
  ulvane_test::ProcessResult result = ulvane_test::run_process({interpreter, path}, options);
  Run outcome;
  outcome.timed_out = result.signal != 0;
  if (result.err.rfind("[Error at line ", 0) == 0) {
    size_t close = result.err.find("] ");
    outcome.line = std::atoi(result.err.c_str() + 15);
    outcome.error = result.err.substr(close + 2);
  }
  return outcome;
}

// The line of an offset of text, and the lines a fix adds before a line.
int line_of(const std::string& text, int32_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}
int lines_added_before(const std::string& text, const std::vector<Edit>& fix, int line) {
  int added = 0;
  for (const Edit& edit : fix) {
    if (line_of(text, edit.end) > line) continue;
    added += static_cast<int>(std::count(edit.text.begin(), edit.text.end(), '\n')) -
             static_cast<int>(std::count(text.begin() + edit.start, text.begin() + edit.end, '\n'));
  }
  return added;
}

// A note's advice, taken as a learner would take it, must not lead straight to another
// error: the script with it taken has no more errors or warnings of any code, and one fewer
// of the code the note goes with.
void check_notes(const std::string& where, const std::string& script, const std::vector<Problem>& problems) {
  std::array<int, CODE_COUNT> before{};
  for (const Problem& problem : problems) before[problem.code] += problem.severity != SEVERITY_NOTE;
  for (const Problem& note : problems) {
    if (note.severity != SEVERITY_NOTE) continue;
    std::string advised = script;
    const std::string& words = note.message;
    std::string closest = "the closest name a var declares is ";
    size_t comparison = script.find("==", static_cast<size_t>(note.end));
    if (words.rfind(closest, 0) == 0) {
      advised.replace(static_cast<size_t>(note.offset), static_cast<size_t>(note.end - note.offset), words.substr(closest.size()));
    } else if (words.rfind("there are no true and false", 0) == 0) {
      advised.replace(static_cast<size_t>(note.offset), static_cast<size_t>(note.end - note.offset),
                      script.compare(static_cast<size_t>(note.offset), 4, "true") == 0 ? "1" : "0");
    } else if (words.rfind("== compares", 0) == 0 && comparison != std::string::npos) {
      advised.replace(comparison, 2, "=");
    } else {
      fail(where + ":" + std::to_string(note.line), "a note whose advice this test cannot take: " + words, script);
      continue;
    }
    std::array<int, CODE_COUNT> after{};
    for (const Problem& problem : check_script(advised.c_str())) after[problem.code] += problem.severity != SEVERITY_NOTE;
    for (int c = 0; c < CODE_COUNT; ++c) {
      if (after[c] > before[c] - (c == note.code)) {
        fail(where + ":" + std::to_string(note.line), "the note's advice (" + words + ") leads to " +
                 std::to_string(after[c]) + " of " + std::string(code_entries[c].name) + " where there were " +
                 std::to_string(before[c]), advised);
      }
    }
  }
}

void check_fixes(const std::string& where, const std::string& script) {
  std::vector<Problem> problems = check_script(script.c_str(), {[](const Problem&) { return true; }});
  std::array<int, CODE_COUNT> before{};
  for (const Problem& problem : problems) before[problem.code] += problem.severity != SEVERITY_NOTE;
  for (int code = 0; code < CODE_COUNT; ++code) found_codes[code] += before[code];
  check_notes(where, script, problems);
  bool any = std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return !p.fix.empty(); });
  if (!any) return;
  Run wrong = run(script);
  auto first_error = std::find_if(problems.begin(), problems.end(), [](const Problem& p) { return p.severity == SEVERITY_ERROR; });
  for (const Problem& problem : problems) {
    if (problem.fix.empty()) continue;
    ++fixes_tried;
    std::string code(code_entries[problem.code].name);
    std::string context = where + ":" + std::to_string(problem.line) + " [" + code + "]";
    if (!code_entries[problem.code].fixable) fail(context, "a fix for a code the table says has none", script);
    ++fixed_codes[problem.code];
    std::string fixed = apply_fix(script, problem.fix);
    std::vector<Problem> after = check_script(fixed.c_str());
    std::array<int, CODE_COUNT> counts{};
    for (const Problem& other : after) counts[other.code] += other.severity != SEVERITY_NOTE;
    for (int c = 0; c < CODE_COUNT; ++c) {
      if (counts[c] > before[c] - (c == problem.code)) {
        fail(context, "after the fix, " + std::to_string(counts[c]) + " of " + std::string(code_entries[c].name) +
                          " where there were " + std::to_string(before[c]), fixed);
      }
    }
    // Nothing of the fixed code stays where the finding stood (its line, moved by the fix).
    int moved = problem.line + lines_added_before(script, problem.fix, problem.line);
    for (const Problem& other : after) {
      if (other.code == problem.code && other.severity != SEVERITY_NOTE && other.line == moved &&
          other.message == problem.message) {
        fail(context, "the finding is still there after the fix", fixed);
      }
    }
    // The interpreter stopped on this very finding, the script's first error: the fixed
    // script must take it past.
    if (&problem == &*first_error && wrong.error == problem.message + "\n") {
      Run right = run(fixed);
      int wrong_line = wrong.line + lines_added_before(script, problem.fix, wrong.line);
      if (right.error == wrong.error && right.line == wrong_line) {
        fail(context, "the interpreter still stops with: " + wrong.error, fixed);
      }
      if (right.timed_out) fail(context, "the fixed script never ends", fixed);
    }
  }
}

// The scripts of the blocks tagged ulvane (or text) that follow "Wrong:" in the catalogue.
std::vector<std::string> wrong_examples(const std::string& catalogue) {
  std::vector<std::string> scripts;
  for (size_t at = catalogue.find("\nWrong:\n\n```"); at != std::string::npos;
       at = catalogue.find("\nWrong:\n\n```", at + 1)) {
    size_t start = catalogue.find('\n', at + 10) + 1;
    size_t end = catalogue.find("\n```", start);
    scripts.push_back(catalogue.substr(start, end - start + 1));
  }
  return scripts;
}

// Generated faulty scripts: small programs of counters, loops, ifs and prints, each with one
// or two of the mistakes beginners make written into it.
struct Generator {
  unsigned long state;
  unsigned pick(unsigned n) {
    state = state * 6364136223846793005ul + 1442695040888963407ul;
    return static_cast<unsigned>((state >> 33) % n);
  }
  template <typename T>
  const T& one(const std::vector<T>& items) { return items[pick(static_cast<unsigned>(items.size()))]; }

  std::vector<std::string> names = {"total", "count", "score", "width", "height", "price", "limit", "level"};
  std::vector<std::string> labels = {"total:", "count", "sum is", "score", "width =", "result"};

  // One statement, written right, or with a mistake when wrong.
  std::string statement(bool wrong, const std::string& indent) {
    std::string x = one(names), y = one(names);
    std::string n = std::to_string(pick(9) + 1);
    std::string label = one(labels);
    switch (pick(10)) {
      case 0: {
        std::vector<std::string> faults = {x + " += " + n + ";", x + "++;", x + " == " + x + " + 1;", x + " -= " + y + " + 1;"};
        return indent + (wrong ? one(faults) : x + " = " + x + " + " + n + ";");
      }
      case 1: {
        std::vector<std::string> faults = {"print(\"" + label + " \" + " + x + ");", "print(\"" + label + "\", " + x + " * 2);",
                                           "print(-" + x + ");", "pritn(\"" + label + "\", " + x + ");",
                                           "print('" + label + "', " + x + ");", "print(\"" + label + "\" " + x + ");",
                                           "print(\"" + label + "\", " + x.substr(0, x.size() - 1) + ");",
                                           "print(\xE2\x80\x9C" + label + "\xE2\x80\x9D, " + x + ");"};
        return indent + (wrong ? one(faults) : "print(\"" + label + "\", " + x + ");");
      }
      case 2: {
        std::string body = "{ " + x + " = " + x + " - 1; }";
        std::vector<std::string> faults = {"if (" + x + " >= " + n + ") " + body, "if (" + x + " = " + n + ") " + body,
                                           "if (" + x + " > 1 and " + y + " < " + n + ") " + body,
                                           "if (not " + x + ") " + body, "if (" + x + " > 1 & " + y + " > 1) " + body,
                                           "if (" + x + " > 1 or " + y + " == true) " + body, "iff (" + x + " > 1) " + body};
        return indent + (wrong ? one(faults) : "if (" + x + " > " + n + ") " + body);
      }
      case 3: {
        std::string condition = x + " > " + y;
        std::string first = "{ print(\"" + label + "\", " + x + "); }";
        std::string second = "{ print(\"" + label + "\", " + y + "); }";
        if (pick(2)) first = "{ " + x + " = " + y + "; }";
        if (!wrong) return indent + "if (" + condition + ") " + first + " if (!(" + condition + ")) " + second;
        if (pick(3) == 0) return indent + "if (" + condition + ") " + first + " else if (" + y + " > 0) " + second;
        return indent + "if (" + condition + ") " + first + " else " + second;
      }
      case 4:
        return indent + (wrong ? "// note on " + x : "# note on " + x);
      case 5:
        return indent + (wrong ? x + " = " + x + " + 1e" + std::to_string(pick(3)) + ";" : x + " = " + x + " + 10;");
      case 6: {
        std::vector<std::string> faults = {"if (" + x + " <= " + y + ") { " + x + " = " + y + "; }",
                                           "if (" + x + " + 1 >= " + y + " * 2 && " + y + " > 0) { " + y + " = 1; }"};
        return indent + (wrong ? one(faults) : "if (" + x + " < " + y + ") { " + x + " = " + y + "; }");
      }
      case 7:
        return indent + (wrong ? x + " = +" + y + ";" : x + " = " + y + ";");
      case 8: {
        // A token left out: the commonest slips of all, a ";" first among them.
        std::string body = "{ " + x + " = " + x + " - 1; }";
        std::vector<std::string> faults = {x + " = " + x + " + " + n, "print(\"" + label + "\", " + x + ")",
                                           "if " + x + " > " + n + " " + body, "while (" + x + " > " + n + " " + body,
                                           "if (" + x + " > " + n + ") " + x + " = " + n + ";"};
        return indent + (wrong ? one(faults) : x + " = " + x + " + " + n + ";");
      }
      default:
        return indent + x + " = " + x + " * 2 - " + y + ";";
    }
  }

  std::string script(int number) {
    state = 0x9E3779B97F4A7C15ul ^ static_cast<unsigned long>(number);
    for (int i = 0; i < 4; ++i) pick(2);
    std::vector<std::string> lines;
    for (const std::string& name : names) lines.push_back("var " + name + " = " + std::to_string(pick(20)) + ";");
    if (pick(4) == 0) {
      std::vector<std::string> faults = {"var function = 3;", "vr extra = 1;", "var extra = 1", "var extra 1;"};
      lines.push_back(one(faults));
    }
    bool loop = pick(3) != 0;
    if (loop) lines.push_back("var i = 0;\nwhile (i < " + std::to_string(pick(5) + 2) + ") {");
    int body = static_cast<int>(pick(5)) + 2;
    std::vector<int> wrong = {static_cast<int>(pick(static_cast<unsigned>(body)))};
    if (pick(3) == 0) wrong.push_back(static_cast<int>(pick(static_cast<unsigned>(body))));
    for (int s = 0; s < body; ++s) {
      bool faulty = std::find(wrong.begin(), wrong.end(), s) != wrong.end();
      lines.push_back(statement(faulty, loop ? "  " : ""));
    }
    if (loop) lines.push_back("  i = i + 1;\n}");
    lines.push_back("print(\"done\", total);");
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fix_check ULVANE SOURCE_DIR COUNT\n");
    return 2;
  }
  interpreter = argv[1];
  std::string source_dir = argv[2];
  int count = std::atoi(argv[3]);
  work = ulvane_test::make_temp_dir();

  // Every code that has a fix has a checker golden case that pins its exact fix-it text, so
  // that a fix that stops being offered fails there.
  std::string goldens;
  for (const auto& entry : std::filesystem::directory_iterator(source_dir + "/tests/check")) {
    if (entry.path().extension() == ".ulv") goldens += ulvane_test::read_file(entry.path().string());
  }
  for (int code = 0; code < CODE_COUNT; ++code) {
    std::string pinned(1, '[');
    pinned.append(code_entries[code].name).append("]\n# check: fix-it:");
    if (code_entries[code].fixable && goldens.find(pinned) == std::string::npos) {
      ++failures;
      std::printf("%s: no checker golden case pins its fix-it text\n", std::string(code_entries[code].name).c_str());
    }
  }

  int scripts = 0;
  // Per group of scripts, how many of its findings got a proven fix.
  std::string groups;
  int findings_before = 0;
  int fixes_before = 0;
  auto group_done = [&](const char* group) {
    int findings = 0;
    for (int code = 0; code < CODE_COUNT; ++code) findings += found_codes[code];
    if (!groups.empty()) groups += '\n';
    groups.append(group).append(": ").append(std::to_string(fixes_tried - fixes_before));
    groups.append(" of ").append(std::to_string(findings - findings_before)).append(" findings have a proven fix");
    findings_before = findings;
    fixes_before = fixes_tried;
  };
  for (const char* folder : {"/tests/golden", "/tests/check"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source_dir + folder)) {
      if (entry.path().extension() != ".ulv") continue;
      check_fixes(entry.path().string(), ulvane_test::read_file(entry.path().string()));
      ++scripts;
    }
  }
  group_done("golden and checker scripts");
  int example = 0;
  for (const std::string& script : wrong_examples(ulvane_test::read_file(source_dir + "/docs/diagnostics.md"))) {
    check_fixes("docs/diagnostics.md, wrong example " + std::to_string(++example), script);
    ++scripts;
  }
  group_done("the catalogue's wrong examples");
  Generator generator{0};
  for (int number = 0; number < count; ++number) {
    check_fixes("generated script " + std::to_string(number), generator.script(number));
    ++scripts;
  }
  group_done("generated faulty scripts");
  std::printf("findings with a proven fix, of all findings, per code that has fixes:\n");
  for (int code = 0; code < CODE_COUNT; ++code) {
    if (!code_entries[code].fixable) continue;
    std::printf("  %-26.*s %5d of %5d\n", static_cast<int>(code_entries[code].name.size()), code_entries[code].name.data(),
                fixed_codes[code], found_codes[code]);
  }
  for (int code = 0; code < CODE_COUNT; ++code) {
    if (code_entries[code].fixable && fixed_codes[code] == 0) {
      ++failures;
      std::printf("%.*s: the table says it has a fix, and no script here got one\n",
                  static_cast<int>(code_entries[code].name.size()), code_entries[code].name.data());
    }
  }
  std::printf("%s\n%d scripts, %d fixes applied, %d failures\n", groups.c_str(), scripts, fixes_tried, failures);
  return failures == 0 ? 0 : 1;
}
