// An exercise's file: its title and blocks read (its task and hints are the page's to show),
// its cases' givens checked and put into scripts, a learner's copy written, and a case's
// output judged.
#include "exercise/exercise.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "check/check.h"
#include "header/header.h"
#include "lexer/lexer.h"

namespace ulvane {

std::string without_carriage_returns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') out += text[i];
  }
  return out;
}

// The kinds of block an exercise has, by the word after "ulvane" in the opening fence.
enum BlockKind { BLOCK_START, BLOCK_SOLUTION, BLOCK_GIVENS, BLOCK_EXPECTED, BLOCK_OTHER };

// The words after "ulvane expected" that say the output does not end with a newline.
constexpr std::string_view NO_FINAL_NEWLINE = "no-newline";

static std::string_view trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The number of backticks a line starts with.
static size_t backticks(std::string_view line) {
  size_t count = 0;
  while (count < line.size() && line[count] == '`') ++count;
  return count;
}

static BlockKind block_kind(std::string_view info, bool& no_final_newline) {
  no_final_newline = false;
  if (info.substr(0, 7) != "ulvane ") return BLOCK_OTHER;
  std::string_view words = trimmed(info.substr(7));
  if (words == "start") return BLOCK_START;
  if (words == "solution") return BLOCK_SOLUTION;
  if (words == "givens") return BLOCK_GIVENS;
  if (words == "expected") return BLOCK_EXPECTED;
  if (words.substr(0, 9) == "expected " && trimmed(words.substr(9)) == NO_FINAL_NEWLINE) {
    no_final_newline = true;
    return BLOCK_EXPECTED;
  }
  return BLOCK_OTHER;
}

// The lines of a text, each without its newline, with where each starts.
static std::vector<std::pair<size_t, std::string_view>> lines_of(const std::string& text) {
  std::vector<std::pair<size_t, std::string_view>> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back({at, std::string_view(text).substr(at, end - at)});
    at = end + 1;
  }
  return lines;
}

bool read_exercise(const std::string& markdown, Exercise& exercise, std::string& error) {
  exercise = Exercise{};
  auto lines = lines_of(markdown);
  bool seen[BLOCK_OTHER] = {};
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i].second;
    size_t fence = backticks(line);
    if (fence < 3) {
      if (line.substr(0, 2) == "# " && exercise.title.empty()) exercise.title = trimmed(line.substr(2));
      continue;
    }
    bool no_final_newline = false;
    BlockKind kind = block_kind(trimmed(line.substr(fence)), no_final_newline);
    // The block runs to a line of at least as many backticks and nothing else.
    std::string content;
    size_t close = i + 1;
    while (close < lines.size() && !(backticks(lines[close].second) >= fence &&
                                     trimmed(lines[close].second).size() == backticks(lines[close].second))) {
      content.append(lines[close].second).append("\n");
      ++close;
    }
    if (close == lines.size()) {
      error = "the block opened on line " + std::to_string(i + 1) + " is never closed";
      return false;
    }
    if (kind == BLOCK_OTHER) {
      i = close;
      continue;
    }
    if (kind != BLOCK_EXPECTED && seen[kind]) {
      error = "a second '" + std::string(trimmed(line.substr(fence))) + "' block, on line " + std::to_string(i + 1);
      return false;
    }
    seen[kind] = true;
    if (kind == BLOCK_START) exercise.start = content;
    if (kind == BLOCK_SOLUTION) {
      exercise.solution = content;
      exercise.has_solution = true;
      exercise.solution_begin = lines[i].first;
      exercise.solution_end = close + 1 < lines.size() ? lines[close + 1].first : markdown.size();
    }
    if (kind == BLOCK_GIVENS) {
      for (const auto& given : lines_of(content)) {
        if (!trimmed(given.second).empty()) exercise.givens.emplace_back(trimmed(given.second));
      }
    }
    if (kind == BLOCK_EXPECTED) {
      if (no_final_newline && !content.empty()) content.pop_back();
      exercise.expected.push_back(content);
    }
    i = close;
  }
  if (!seen[BLOCK_START]) error = "no 'ulvane start' block";
  else if (!seen[BLOCK_GIVENS] || exercise.givens.empty()) error = "no cases: the 'ulvane givens' block is missing or empty";
  else if (exercise.has_solution && !exercise.expected.empty()) error = "both a solution and expected outputs";
  else if (!exercise.has_solution && exercise.expected.empty()) error = "no 'ulvane solution' block and no 'ulvane expected' blocks";
  else if (!exercise.has_solution && exercise.expected.size() != exercise.givens.size()) {
    error = std::to_string(exercise.expected.size()) + " expected outputs for " + std::to_string(exercise.givens.size()) +
            " cases";
  }
  if (!error.empty()) return false;
  std::vector<std::string> names;
  for (size_t i = 0; i < exercise.givens.size(); ++i) {
    if (!given_names(exercise.givens[i], names, error)) {
      error = "case " + std::to_string(i + 1) + ": " + error;
      return false;
    }
  }
  return true;
}

// Whether a token may stand in a given's value: a number, a name, an operator, a bracket.
static bool in_value(int32_t type) {
  return type == TOKEN_NUMBER || type == TOKEN_IDENTIFIER || type == TOKEN_LPAREN || type == TOKEN_RPAREN ||
         type >= TOKEN_PLUS;
}

bool given_names(const std::string& line, std::vector<std::string>& names, std::string& error) {
  names.clear();
  error = "'" + line + "' is not a line of var declarations";
  if (line.find('\n') != std::string::npos) return false;
  ScriptTokens script = script_tokens(line.c_str());
  if (!script.faults.empty() || script.cut >= 0 || script.directive_start >= 0) return false;
  const std::vector<TokenSite>& tokens = script.tokens;
  // Only blanks between tokens: a comment would hide the learner's first line.
  int32_t after = 0;
  for (const TokenSite& token : tokens) {
    if (trimmed(std::string_view(line).substr(static_cast<size_t>(after), static_cast<size_t>(token.start - after))).size()) {
      return false;
    }
    after = token.end;
  }
  // { "var" name "=" ( string | value ) ";" }, at least one.
  size_t at = 0;
  auto is = [&](int32_t type) { return tokens[at].type == type; };
  while (!is(TOKEN_EOF)) {
    if (!is(TOKEN_VAR) || tokens[++at].type != TOKEN_IDENTIFIER) return false;
    names.push_back(line.substr(static_cast<size_t>(tokens[at].start), static_cast<size_t>(tokens[at].end - tokens[at].start)));
    if (tokens[++at].type != TOKEN_ASSIGN) return false;
    size_t value = ++at;
    if (is(TOKEN_STRING)) ++at;
    else while (in_value(tokens[at].type)) ++at;
    if (at == value || !is(TOKEN_SEMICOLON)) return false;
    ++at;
  }
  if (names.empty()) return false;
  error.clear();
  return true;
}

// Where the declaration that starts at `at` ends: its ';' (a ';' within a string is part
// of the string), or the end of the line.
static size_t declaration_end(const std::string& line, size_t at) {
  bool quoted = false;
  for (; at < line.size(); ++at) {
    if (quoted && line[at] == '\\' && at + 1 < line.size()) ++at;
    else if (line[at] == '"') quoted = !quoted;
    else if (line[at] == ';' && !quoted) return at;
  }
  return line.size();
}

std::string givens_label(const std::string& line) {
  std::string label;
  for (size_t at = 0; at < line.size();) {
    size_t end = declaration_end(line, at);
    std::string_view declaration = trimmed(std::string_view(line).substr(at, end - at));
    if (declaration.substr(0, 4) == "var ") declaration = trimmed(declaration.substr(4));
    if (!declaration.empty()) label.append(label.empty() ? "" : ", ").append(declaration);
    at = end + 1;
  }
  return label;
}

std::string with_givens(const std::string& script, const std::string& givens) {
  size_t at = 0;
  if (const char* directive = find_directive(script.c_str())) {
    size_t end = script.find('\n', static_cast<size_t>(directive - script.c_str()));
    at = end == std::string::npos ? script.size() : end + 1;
  }
  std::string run = script.substr(0, at);
  // A directive on the script's last line, with no newline after it, has its line removed
  // up to the end of the text: the givens go on a line of their own after it.
  if (at == script.size() && at > 0 && script.back() != '\n') run += '\n';
  return run.append(givens).append(" ").append(script, at, std::string::npos);
}

// The fence for a block of text: longer than any run of backticks that starts a line of it.
static std::string fence_for(const std::string& text) {
  size_t longest = 2;
  for (const auto& line : lines_of(text)) longest = std::max(longest, backticks(line.second));
  return std::string(longest + 1, '`');
}

std::string learner_copy(const std::string& markdown, const Exercise& exercise,
                         const std::vector<std::string>& expected) {
  std::string blocks;
  for (const std::string& output : expected) {
    std::string fence = fence_for(output);
    bool ends_line = output.empty() || output.back() == '\n';
    if (!blocks.empty()) blocks.append("\n");
    blocks.append(fence).append("ulvane expected");
    if (!ends_line) blocks.append(" ").append(NO_FINAL_NEWLINE);
    blocks.append("\n").append(output).append(ends_line ? "" : "\n").append(fence).append("\n");
  }
  return markdown.substr(0, exercise.solution_begin) + blocks + markdown.substr(exercise.solution_end);
}

static std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') out += c;
  }
  return out;
}

Verdict judge(const CaseRun& run, const std::string& expected) {
  if (run.end == RUN_ENDLESS) return CASE_ENDLESS;
  if (run.end == RUN_TOO_MUCH_OUTPUT) return CASE_TOO_MUCH_OUTPUT;
  if (run.end == RUN_NOT_STARTED) return CASE_NOT_RUN;
  if (run.status != 0 || !run.errors.empty()) return CASE_ERROR;
  if (run.output == expected) return CASE_PASSED;
  return without_blanks(run.output) == without_blanks(expected) ? CASE_BLANKS_ONLY : CASE_WRONG_OUTPUT;
}

}  // namespace ulvane
