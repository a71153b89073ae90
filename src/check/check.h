// The checker: reads a script whole, without running it, and finds every problem in it: the
// errors that stop the interpreter whatever values flow, and warnings of mistakes it runs
// through quietly. Used by ulvane-check (main.cpp) and the playground's WebAssembly build.
#pragma once

#include <string>
#include <vector>

namespace ulvane {

enum Severity { SEVERITY_ERROR, SEVERITY_WARNING, SEVERITY_NOTE };

struct Problem {
  int line;    // 1-based, in the file as written (the header directive's line counted)
  int column;  // 1-based, in characters from the start of the line
  Severity severity;
  std::string message;
  std::string code;  // the entry that explains it in docs/diagnostics.md
};

// The problems of the script whose whole text is source, in the order of their places.
std::vector<Problem> check_script(const char* source);

}  // namespace ulvane
