// The checker in the web playground. The page's checker worker hands a script to
// ulvane_tokens() for the lexer's tokens, which the page highlights and Step mode reads, and to
// ulvane_check_json() for its problems, a JSON array of
// {"line","column","severity","message","code","fix"} objects. fix lists the edits of the
// problem's proven fix, when it was asked for, each {"line","column","endLine","endColumn","text"}, its range ending
// before its second position; columns count characters, as the problems' do. Messages are
// written as valid UTF-8: the lone byte an unknown character's message holds becomes U+FFFD,
// as it does when the page decodes the interpreter's message.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "check/check.h"
#include "check/json_text.h"

namespace {

constexpr const char* SEVERITIES[] = {"error", "warning", "note"};

// At most how many fixes one request for every problem's fix proves: each proof checks the
// whole fixed script again, and the page asks once typing pauses.
constexpr size_t MAX_PROOFS = 8;

// The line and character column, both from 1, of a byte offset of source.
std::pair<int, int> position(const char* source, int32_t offset) {
  int line = 1;
  int column = 1;
  for (int32_t i = 0; i < offset; ++i) {
    if (source[i] == '\n') {
      ++line;
      column = 1;
    } else if ((source[i] & 0xC0) != 0x80) {
      ++column;
    }
  }
  return {line, column};
}

std::string result;
std::vector<int32_t> tokens_result;

// Turns byte offsets of a UTF-8 text into the places the page knows in the same text as a
// JavaScript string: UTF-16 code units (two for a character past U+FFFF) and the line, from 1.
// One walk forward; an offset before the last one asked for starts it again.
class Places {
 public:
  explicit Places(const char* text) : text_(text) {}

  // The UTF-16 offset and the line of byte offset `byte`.
  std::pair<int32_t, int32_t> at(int32_t byte) {
    if (byte < byte_) *this = Places(text_);
    for (; byte_ < byte && text_[byte_] != '\0'; ++byte_) {
      auto c = static_cast<unsigned char>(text_[byte_]);
      if (c == '\n') ++line_;
      if ((c & 0xC0) != 0x80) unit_ += c >= 0xF0 ? 2 : 1;
    }
    return {unit_, line_};
  }

 private:
  const char* text_;
  int32_t byte_ = 0;
  int32_t unit_ = 0;
  int32_t line_ = 1;
};

// A message as the page reads it: the text as a JSON string, where a byte that is no part of
// valid UTF-8 is U+FFFD, as in the page's decoding of the interpreter's output.
std::string as_page_reads(const std::string& message) {
  std::string text;
  ulvane::append_json(text, message);
  return text;
}

// The fixes a request asks for: with a code and a message (both or neither), the first error
// of that code and message, the error a run stopped with (the page sends its message as it
// read it); without them and with every_fix, the first MAX_PROOFS problems that may have one.
ulvane::FixRequest fixes_asked(const char* code, const char* message, bool every_fix) {
  ulvane::FixRequest fixes;
  if (code && message) {
    ulvane::Code wanted = ulvane::find_code(code);
    std::string text = as_page_reads(message);
    fixes.wanted = [=](const ulvane::Problem& problem) {
      return problem.code == wanted && as_page_reads(problem.message) == text;
    };
    fixes.limit = 1;
  } else if (every_fix) {
    // Only a problem whose code can have a fix costs a proof: the first MAX_PROOFS of them.
    fixes.wanted = [asked = size_t{0}](const ulvane::Problem& problem) mutable {
      return ulvane::code_entries[problem.code].fixable && ++asked <= MAX_PROOFS;
    };
  }
  return fixes;
}

// problems, found in source, as the JSON array the page reads, in result.
const char* problems_json(const char* source, const std::vector<ulvane::Problem>& problems) {
  result = "[";
  for (const ulvane::Problem& problem : problems) {
    if (result.size() > 1) result += ',';
    result += "{\"line\":" + std::to_string(problem.line) + ",\"column\":" + std::to_string(problem.column) +
              ",\"severity\":\"" + SEVERITIES[problem.severity] + "\",\"message\":";
    ulvane::append_json(result, problem.message);
    result += ",\"code\":";
    ulvane::append_json(result, ulvane::code_entries[problem.code].name);
    result += ",\"fix\":[";
    for (const ulvane::Edit& edit : problem.fix) {
      auto [line, column] = position(source, edit.start);
      auto [end_line, end_column] = position(source, edit.end);
      if (result.back() == '}') result += ',';
      result += "{\"line\":" + std::to_string(line) + ",\"column\":" + std::to_string(column) +
                ",\"endLine\":" + std::to_string(end_line) + ",\"endColumn\":" + std::to_string(end_column) +
                ",\"text\":";
      ulvane::append_json(result, edit.text);
      result += '}';
    }
    result += "]}";
  }
  result += ']';
  return result.c_str();
}

}  // namespace

// The problems of source, with the proven fixes fixes_asked() says.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ulvane_check_json(const char* source, const char* code,
                                                              const char* message, int every_fix) {
  return problems_json(source, ulvane::check_script(source, fixes_asked(code, message, every_fix != 0)));
}

// The problems of source as an exercise's case runs it, the names of given (one a line, those
// the exercise's givens declare) counted as declared before its first token; as
// ulvane_check_json() otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ulvane_check_exercise_json(const char* source, const char* given,
                                                                       const char* code, const char* message,
                                                                       int every_fix) {
  std::vector<std::string> names;
  for (const char* at = given; *at != '\0';) {
    const char* end = std::strchr(at, '\n');
    if (end == nullptr) end = at + std::strlen(at);
    if (end > at) names.emplace_back(at, end);
    at = *end == '\0' ? end : end + 1;
  }
  return problems_json(source,
                       ulvane::check_exercise_script(source, names, fixes_asked(code, message, every_fix != 0)));
}

// The script's tokens as the lexer makes them, for the page, as one array of 32-bit integers
// that the worker copies out whole: its length, the number of tokens (the end token, at the end
// of the text, included), the number of faults, where the directive starts and ends (-1 and -1
// without one) and where a full table cut the lexing short (-1 when it did not); then per token its start, end, type (TokenType), line as the lexer
// counts it, bracket partner (-1 when none) and line in the text; then per fault its start, end,
// the lexer's line and the line in the text. Offsets and lines are those of the text as given,
// in UTF-16 code units (see ScriptTokens in check.h for what each holds).
extern "C" EMSCRIPTEN_KEEPALIVE const int32_t* ulvane_tokens(const char* source) {
  ulvane::ScriptTokens script = ulvane::script_tokens(source);
  Places places(source);
  tokens_result.assign({0, static_cast<int32_t>(script.tokens.size()), static_cast<int32_t>(script.faults.size()),
                        -1, -1, -1});
  if (script.directive_start >= 0) {
    tokens_result[3] = places.at(script.directive_start).first;
    tokens_result[4] = places.at(script.directive_end).first;
  }
  if (script.cut >= 0) tokens_result[5] = places.at(script.cut).first;
  for (const ulvane::TokenSite& token : script.tokens) {
    auto [start, row] = places.at(token.start);
    tokens_result.insert(tokens_result.end(),
                         {start, places.at(token.end).first, token.type, token.line, token.partner, row});
  }
  for (const ulvane::FaultSite& fault : script.faults) {
    auto [start, row] = places.at(fault.start);
    tokens_result.insert(tokens_result.end(), {start, places.at(fault.end).first, fault.line, row});
  }
  tokens_result[0] = static_cast<int32_t>(tokens_result.size());
  return tokens_result.data();
}
