// ulvane-check: reads Ulvane scripts without running them and prints every problem found,
// one line each, as editors and build tools read compilers' messages:
//   path:line:column: error|warning|note: message [code]
// --explain CODE prints the entry that explains a code (docs/diagnostics.md, built in);
// --fixits prints each problem's proven fix as compilers print theirs, --fix makes them;
// --lsp serves all of it to editors as a language server (lsp.cpp); --exercise checks
// scripts against an exercise's cases (exercise/command.cpp).
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/catalogue.h"
#include "check/check.h"
#include "check/lsp.h"
#include "exercise/exercise.h"

namespace {

constexpr const char* USAGE =
    "Usage: ulvane-check [--fixits | --fix] FILE...\n"
    "       ulvane-check --explain CODE\n"
    "       ulvane-check --lsp\n"
    "       ulvane-check --exercise EXERCISE [--case N] [--json] SCRIPT...\n"
    "       ulvane-check --exercise-copy EXERCISE [-o OUT]\n"
    "Reads each Ulvane script without running it and prints every problem found:\n"
    "  path:line:column: error|warning|note: message [code]\n"
    "Exit status: 0 when no file has an error, 1 when one has, 2 when a file cannot be read\n"
    "or written.\n"
    "  --fixits        after each problem that has a fix, print it as compilers do:\n"
    "                  fix-it:\"path\":{line:column-line:column}:\"replacement\"\n"
    "                  (columns count bytes; the range ends before its second position)\n"
    "  --fix           make every fix in the file itself, then print what remains\n"
    "  --explain CODE  print what a code means, with a wrong and a right example\n"
    "  --lsp           serve the Language Server Protocol on standard input and output:\n"
    "                  problems as one types, explanations on hover, fixes as code actions\n"
    "  --exercise      run every case of the exercise (a Markdown file, see\n"
    "                  docs/exercises.md) on each script: prints passed K/N, each failing\n"
    "                  case with its output against the expected one, then the problems\n"
    "                  found; exit status 0 when every case passes, 1 when one fails, 2 for\n"
    "                  an unfit exercise or an unreadable script. Several scripts give one\n"
    "                  CSV line each: script,passed,total,failed,errors,warnings\n"
    "    --case N      run case N only\n"
    "    --json        the same as one JSON document\n"
    "  --exercise-copy write the exercise with each case's expected output in place of its\n"
    "                  solution, to standard output or to OUT: a learner's copy\n"
    "  --help          print this text\n"
    "  --version       print the version\n"
    "A fix is offered only when checking the fixed script shows the problem gone and no new\n"
    "error or warning.\n";

constexpr const char* SEVERITIES[] = {"error", "warning", "note"};

enum class Mode { CHECK, FIXITS, FIX };

bool every_problem(const ulvane::Problem&) { return true; }

// Prints the catalogue's entry of a code.
int explain(std::string_view code) {
  std::string_view entry = ulvane::catalogue_entry(code);
  if (ulvane::find_code(code) == ulvane::CODE_COUNT || entry.empty()) {
    std::fprintf(stderr, "ulvane-check: no entry for code '%.*s'\n", static_cast<int>(code.size()), code.data());
    return 2;
  }
  std::fwrite(entry.data(), 1, entry.size(), stdout);
  return 0;
}

// A replacement text as clang and gcc quote it in a fix-it line.
std::string quoted(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The line and byte column, both from 1, of an offset of source.
std::pair<int, int> position(const std::string& source, int32_t offset) {
  int line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < static_cast<size_t>(offset); ++i) {
    if (source[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return {line, static_cast<int>(static_cast<size_t>(offset) - line_start) + 1};
}

bool read_script(const char* path, std::string& source) {
  std::ifstream file(path, std::ios::binary);
  if (file) source.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (!file && !file.eof()) {
    std::fprintf(stderr, "ulvane-check: cannot read %s\n", path);
    return false;
  }
  if (source.find('\0') != std::string::npos) source.resize(source.find('\0'));
  return true;
}

// Makes the script's fixes in source. In each round every proven fix whose edits stand apart
// from the others' is made at once, and the whole is checked again: when together they do
// worse than each alone (two new variables of one name, say), only the first is made. Each
// round removes at least one problem.
void fix_script(std::string& source) {
  for (size_t round = ulvane::check_script(source.c_str()).size() + 1; round > 0; --round) {
    std::vector<ulvane::Problem> problems = ulvane::check_script(source.c_str(), {every_problem});
    ulvane::CodeCounts expected = ulvane::count_by_code(problems);
    std::vector<ulvane::Edit> edits;
    const std::vector<ulvane::Edit>* first = nullptr;
    for (const ulvane::Problem& problem : problems) {
      if (problem.fix.empty()) continue;
      auto clashes = [&](const ulvane::Edit& edit) {
        return std::any_of(edits.begin(), edits.end(), [&](const ulvane::Edit& other) {
          return edit.start <= other.end && other.start <= edit.end;
        });
      };
      if (first && std::any_of(problem.fix.begin(), problem.fix.end(), clashes)) continue;
      if (!first) first = &problem.fix;
      edits.insert(edits.end(), problem.fix.begin(), problem.fix.end());
      --expected[problem.code];
    }
    if (!first) break;
    std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    std::string together = ulvane::apply_fix(source, edits);
    ulvane::CodeCounts after = ulvane::count_by_code(ulvane::check_script(together.c_str()));
    bool holds = std::equal(after.begin(), after.end(), expected.begin(), [](int a, int b) { return a <= b; });
    source = holds ? together : ulvane::apply_fix(source, *first);
  }
}

bool write_script(const char* path, const std::string& source) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << source;
  file.close();
  if (!file) {
    std::fprintf(stderr, "ulvane-check: cannot write %s\n", path);
    return false;
  }
  return true;
}

// Checks the script source read from path and prints its problems (with --fix, first makes
// its fixes and writes it back); returns the exit status. Everything is computed before the
// file is written or anything printed.
int check_source(const char* path, std::string source, Mode mode) {
  std::string original = source;
  if (mode == Mode::FIX) fix_script(source);
  ulvane::FixRequest fixes;
  if (mode == Mode::FIXITS) fixes.wanted = every_problem;
  std::vector<ulvane::Problem> problems = ulvane::check_script(source.c_str(), fixes);
  if (source != original && !write_script(path, source)) return 2;
  int status = 0;
  for (const ulvane::Problem& problem : problems) {
    std::string_view code = ulvane::code_entries[problem.code].name;
    std::printf("%s:%d:%d: %s: %s [%.*s]\n", path, problem.line, problem.column, SEVERITIES[problem.severity],
                problem.message.c_str(), static_cast<int>(code.size()), code.data());
    for (const ulvane::Edit& edit : problem.fix) {
      auto [start_line, start_column] = position(source, edit.start);
      auto [end_line, end_column] = position(source, edit.end);
      std::printf("fix-it:\"%s\":{%d:%d-%d:%d}:\"%s\"\n", quoted(path).c_str(), start_line, start_column, end_line,
                  end_column, quoted(edit.text).c_str());
    }
    if (problem.severity == ulvane::SEVERITY_ERROR) status = 1;
  }
  return status;
}

// Checks one file; returns its exit status.
int check_file(const char* path, Mode mode) {
  std::string source;
  if (!read_script(path, source)) return 2;
  try {
    return check_source(path, source, mode);
  } catch (const std::exception& failure) {
    // A fault of the checker itself: said as one, with the file as it was (a fix is written
    // only once every round of fixing is done).
    std::fflush(stdout);
    std::fprintf(stderr, "ulvane-check: internal error while checking %s (%s); the file is unchanged\n", path,
                 failure.what());
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::string_view first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (first == "--version" || first == "-v") {
    std::puts("ulvane-check " ULVANE_VERSION);
    return 0;
  }
  if (first == "--explain") return explain(argc > 2 ? argv[2] : "");
  if (first == "--lsp") {
#ifdef _WIN32
    // The protocol counts bytes: no CR LF translation on either stream.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return ulvane::serve_language_server(stdin, stdout);
  }
  if (first == "--exercise" || first == "--exercise-copy") {
    int status = ulvane::exercise_command(argc, argv);
    if (status < 0) std::fputs(USAGE, stderr);
    std::fflush(stdout);
    return status < 0 ? 2 : status;
  }
  Mode mode = first == "--fixits" ? Mode::FIXITS : first == "--fix" ? Mode::FIX : Mode::CHECK;
  int files = mode == Mode::CHECK ? 1 : 2;
  if (files == argc) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  int status = 0;
  for (int i = files; i < argc; ++i) {
    int file_status = check_file(argv[i], mode);
    if (file_status > status) status = file_status;
  }
  std::fflush(stdout);
  return status;
}
