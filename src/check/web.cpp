// The checker in the web playground: the page's checker worker hands a script to
// ulvane_check_json() and gets its problems back as a JSON array of
// {"line","column","severity","message","code","fix"} objects. fix lists the edits of the
// problem's proven fix, when it was asked for, each {"line","column","endLine","endColumn","text"}, its range ending
// before its second position; columns count characters, as the problems' do.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <utility>

#include "check/check.h"
#include "check/json_text.h"

namespace {

constexpr const char* SEVERITIES[] = {"error", "warning", "note"};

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

}  // namespace

// With a code and a message (both or neither), the first error of that code and message has
// its proven fix, if it has one: the error a run stopped with.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ulvane_check_json(const char* source, const char* code,
                                                              const char* message) {
  ulvane::FixRequest fixes;
  if (code && message) {
    ulvane::Code wanted = ulvane::find_code(code);
    std::string text = message;
    fixes.wanted = [=](const ulvane::Problem& problem) { return problem.code == wanted && problem.message == text; };
    fixes.limit = 1;
  }
  result = "[";
  for (const ulvane::Problem& problem : ulvane::check_script(source, fixes)) {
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
