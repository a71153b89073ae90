// The checker: reads a script whole, without running it, and finds every problem in it: the
// errors that stop the interpreter whenever their statement is reached, whatever the values,
// and warnings of mistakes it runs through quietly. Where a mechanical fix exists it computes
// one in the script's own names, and offers it only when checking the fixed script shows the
// problem gone and nothing new. Used by ulvane-check (main.cpp) and the playground's
// WebAssembly build.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagnostics/diagnostics.h"

namespace ulvane {

// One change of a fix: the bytes from start to end of the script (offsets in the text as
// given, the header directive's line counted) become text.
struct Edit {
  int32_t start;
  int32_t end;
  std::string text;
};

struct Problem {
  int line;    // 1-based, in the file as written (the header directive's line counted)
  int column;  // 1-based, in characters from the start of the line
  Severity severity;
  std::string message;
  Code code;   // the entry that explains it in docs/diagnostics.md
  int32_t offset;          // where it stands in the text as given
  int32_t end;             // where the word or sign at fault ends there
  std::vector<Edit> fix;   // its proven fix, in order, or none
};

// Which problems' fixes to compute and prove, in the order of the problems, and at most how
// many proven fixes to give. Each proof checks the whole fixed script again, so a caller asks
// only for those it shows: all for --fixits, the first that proves for --fix, the one
// matching the error a run stopped with for the playground.
struct FixRequest {
  std::function<bool(const Problem&)> wanted;
  size_t limit = SIZE_MAX;
};

// The problems of the script whose whole text is source, in the order of their places. Each
// problem the request wants that has a proven fix carries it.
std::vector<Problem> check_script(const char* source, const FixRequest& fixes = {});

// The problems of a script checked as an exercise's case runs it: the given names count as
// declared before its first token, and a script that sets one before reading it is warned
// (given-lost). Used by ulvane-check --exercise and by the playground's checker while an
// exercise is open, with the names of the exercise's givens (exercise/exercise.h,
// given_names()); fixes as check_script()'s.
std::vector<Problem> check_exercise_script(const char* source, const std::vector<std::string>& given,
                                           const FixRequest& fixes = {});

// A name in a script: the bytes it stands at in the text as given, and whether a var
// declares it there.
struct NameSite {
  std::string name;
  int32_t start;
  int32_t end;
  bool declares;
};

// Every name of the script, in order.
std::vector<NameSite> name_sites(const char* source);

// A token of a script as the lexer makes it: the bytes it stands at in the text as given (a
// string literal with its quotes), its TokenType, its line as the lexer counts it (the line an
// error message names) and, for a bracket, the index of the bracket that closes or opens it,
// or -1.
struct TokenSite {
  int32_t start;
  int32_t end;
  int32_t type;
  int32_t line;
  int32_t partner;
};

// A piece of text the lexer rejects: an unknown character, or a string literal left open with
// everything after it, which the lexer takes as the end of the text. Bytes and line as a token's.
struct FaultSite {
  int32_t start;
  int32_t end;
  int32_t line;
};

// A script as the lexer reads it, faults included, for the playground's highlighting and Step
// mode. tokens ends with the end token, at the end of the text. The directive's "sg<" up to
// the end of its line, without the newline: bytes of the text as given, or -1 and -1 without a
// directive. cut: where a full table stopped the lexer short of the end, or -1; the text from
// there on is not lexed. Everything else before the cut is blanks and comments.
struct ScriptTokens {
  std::vector<TokenSite> tokens;
  std::vector<FaultSite> faults;
  int32_t directive_start = -1;
  int32_t directive_end = -1;
  int32_t cut = -1;
};

ScriptTokens script_tokens(const char* source);

// The errors and warnings of each code among problems; notes go with their findings.
using CodeCounts = std::array<int, CODE_COUNT>;
CodeCounts count_by_code(const std::vector<Problem>& problems);

// The script with the edits of a fix made.
std::string apply_fix(const std::string& source, const std::vector<Edit>& fix);

}  // namespace ulvane
