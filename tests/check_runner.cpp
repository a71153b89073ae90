// Checker golden runner: runs ulvane-check on one script, named by its file name from the
// script's own folder, and compares what it prints and its exit status with the expectations
// written in the script's comments:
//   # check: LINE        one line of standard output, C-escapes decoded (\xE2 for a raw byte)
//   # check-exit: N      the exit status, when it is not implied (1 with an error line, else 0)
//   # check-option: OPT  an option to give the checker before the script (--fixits)
// With --text-mode the checker is a Windows program, whose line feeds go out as CR LF.
// With --agrees the script is one of the interpreter's golden scripts that stops on an error
// found whatever the values (# error: [Error at line N] MESSAGE): the checker must report an
// error with that message.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/process.h"

int main(int argc, char** argv) {
  int first = 1;
  bool text_mode = argc > first && std::strcmp(argv[first], "--text-mode") == 0;
  if (text_mode) ++first;
  bool agrees = argc > first && std::strcmp(argv[first], "--agrees") == 0;
  if (agrees) ++first;
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: check_runner [--text-mode] [--agrees] ULVANE_CHECK SCRIPT\n");
    return 2;
  }
  std::string checker = argv[first];
  std::string path = argv[first + 1];
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

  std::string script = ulvane_test::read_file(path);
  std::string expected;
  std::string option;
  int status = 0;
  bool status_given = false;
  size_t start = 0;
  while (start < script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(start, end - start);
    start = end + 1;
    std::string bytes;
    if (line.rfind("# check: ", 0) == 0) {
      if (!ulvane_test::unescape(line.substr(9), bytes)) {
        std::printf("%s: bad escape in: %s\n", name.c_str(), line.c_str());
        return 1;
      }
      expected += bytes + "\n";
      if (bytes.find(": error: ") != std::string::npos) status = 1;
    } else if (agrees && line.rfind("# error: [Error at line ", 0) == 0) {
      size_t close = line.find("] ");
      if (close != std::string::npos) expected = ": error: " + line.substr(close + 2) + " [";
    } else if (line.rfind("# check-option: ", 0) == 0) {
      option = line.substr(16);
    } else if (line.rfind("# check-exit: ", 0) == 0) {
      status = std::stoi(line.substr(14));
      status_given = true;
    }
  }
  if (expected.empty() && !status_given) {
    std::printf("%s: no expectations (add # check-exit: 0 to a script that must stay silent)\n", name.c_str());
    return 1;
  }

  ulvane_test::RunOptions options;
  options.working_dir = folder;
  std::vector<std::string> command = {checker, name};
  if (!option.empty()) command.insert(command.begin() + 1, option);
  ulvane_test::ProcessResult result = ulvane_test::run_process(command, options);
  std::string out = result.out;
  if (text_mode && !ulvane_test::from_text_mode(result.out, out)) {
    std::printf("%s: a line feed without its CR in text mode\n", name.c_str());
    return 1;
  }
  bool ok = true;
  if (agrees) {
    if (out.find(expected) == std::string::npos) {
      std::printf("%s: the checker does not report \"%s\"; it printed:\n%s", name.c_str(),
                  ulvane_test::escape(expected).c_str(), out.c_str());
      return 1;
    }
    return 0;
  }
  if (out != expected) {
    std::printf("%s: output differs\n  expected: \"%s\"\n  actual:   \"%s\"\n", name.c_str(),
                ulvane_test::escape(expected).c_str(), ulvane_test::escape(out).c_str());
    ok = false;
  }
  if (result.status != status) {
    std::printf("%s: exit status %d, expected %d\n", name.c_str(), result.status, status);
    ok = false;
  }
  if (!result.err.empty()) {
    std::printf("%s: standard error: %s\n", name.c_str(), ulvane_test::escape(result.err).c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
