// The checker's reading of a script: the lexer's tokens, every lexical error heard through
// lexical_fault; the grammar walk (walk.cpp); then the warnings from what the walk learned,
// and every problem placed at its line and column in the file as written.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "check/check_internal.h"
#include "header/header.h"

namespace ulvane {

// The names declared by var, each once, and the closest of them found for each word asked
// about: for a check of the script at hand.
static std::vector<std::string_view> declared_names;
static std::unordered_map<std::string, std::string_view> closest_found;

std::string_view closest_declared(std::string_view word) {
  auto known = closest_found.find(std::string(word));
  if (known != closest_found.end()) return known->second;
  // A slip of the keyboard: one change in a short word, two in a longer one, none in a
  // word of one or two letters but for capitals. A name longer or shorter by more than that
  // is too far already.
  size_t limit = word.size() <= 2 ? 0 : word.size() <= 4 ? 1 : 2;
  std::string_view best;
  size_t best_distance = limit + 1;
  for (std::string_view name : declared_names) {
    if (name == word || name.size() + limit < word.size() || word.size() + limit < name.size()) continue;
    size_t distance = same_letters(name, word) ? 0 : edit_distance(word, name, limit);
    if (distance < best_distance) {
      best = name;
      best_distance = distance;
    }
  }
  closest_found.emplace(std::string(word), best);
  return best;
}

// Whether the read's value is a string on every path that reaches it: every setting of its
// name that may reach it gives a string literal, and there is one.
static bool reads_string(const NameRead& read) {
  const NameFacts& facts = names[text(read.token)];
  int32_t end = read.loop >= 0 ? std::max(read.token, loops[static_cast<size_t>(read.loop)].end) : read.token;
  auto first = std::lower_bound(facts.set_at.begin(), facts.set_at.end(), read.from);
  auto last = std::lower_bound(facts.set_at.begin(), facts.set_at.end(), end);
  if (first == last) return false;
  auto numbers_before = [&](auto position) {
    return position == facts.set_at.begin() ? 0 : facts.numbers_through[static_cast<size_t>(position - facts.set_at.begin() - 1)];
  };
  return numbers_before(last) == numbers_before(first);
}

// The names an exercise's cases declare before the script, while check_exercise_script()
// checks one; empty otherwise.
static std::vector<std::string> given;

static bool is_given(std::string_view name) { return std::find(given.begin(), given.end(), name) != given.end(); }

// A given name set by an assignment before anything reads it loses the value each case
// gives it. Reads are taken in the order of the script, and one in the assignment's own
// value ("n = n - 1;") comes before the setting.
static void warn_lost_givens() {
  for (const std::string& name : given) {
    int32_t first_read = INT32_MAX;
    int32_t first_set = -1;
    for (const Use& use : uses) {
      if (text(use.token) != name) continue;
      bool sets_it = !use.in_expression && type(use.token + 1) == TOKEN_ASSIGN;
      if (!sets_it) first_read = std::min(first_read, use.token);
      else if (first_set < 0) first_set = use.token;
    }
    if (first_set < 0) continue;
    int32_t end = first_set;
    while (type(end) != TOKEN_SEMICOLON && type(end) != TOKEN_EOF) ++end;
    if (first_read > end) note(first_set, CODE_GIVEN_LOST, format_message(MESSAGE_GIVEN_LOST, name.c_str()));
  }
}

// The findings that follow from what the walk learned.
static void conclude() {
  // Per name, its first declaration: the walk notes them in the order of the script.
  std::unordered_map<std::string_view, const Declaration*> first;
  for (const Declaration& declaration : declarations) first.try_emplace(text(declaration.name), &declaration);
  for (const Declaration& declaration : declarations) {
    std::string name(text(declaration.name));
    if (first.at(name)->name < declaration.name) {
      note(declaration.name, CODE_DUPLICATE_VAR, format_message(MESSAGE_DUPLICATE_VAR, name.c_str()));
    } else if (declaration.in_loop) {
      note(declaration.keyword, CODE_VAR_IN_LOOP, format_message(MESSAGE_VAR_IN_LOOP, name.c_str()));
    }
  }
  for (const Use& use : uses) {
    // The map's keys view the tokens' texts: it is looked up with the token's own view, never
    // with a copy that a new key would go on viewing after the copy is gone.
    std::string_view word = text(use.token);
    std::string name(word);
    if (is_given(word)) continue;  // declared before the script's first token
    if (names[word].first_var < 0) {
      // No var anywhere: the interpreter stops here whenever it comes here.
      Code code = classify(MESSAGE_UNDEFINED_VARIABLE, use.token);
      note(use.token, code, format_message(MESSAGE_UNDEFINED_VARIABLE, name.c_str()));
      std::string_view near = closest_declared(name);
      if (code == CODE_NO_BOOLEANS) {
        note(use.token, code, format_message(MESSAGE_NOTE_TRUTH_VALUES), SEVERITY_NOTE);
      } else if (!near.empty()) {
        note(use.token, code, format_message(MESSAGE_NOTE_CLOSEST_NAME, std::string(near).c_str()), SEVERITY_NOTE);
      }
      continue;
    }
    // Where the first declaration takes effect: after its value, or, where the walk passed
    // over its statement, at its name.
    auto declaration = first.find(name);
    int32_t effect = declaration != first.end() ? declaration->second->effect : names[word].first_var;
    if (effect > use.token) {
      note(use.token, CODE_DECLARED_LATER, format_message(MESSAGE_DECLARED_LATER, name.c_str()));
    }
  }
  for (const NameRead& read : reads) {
    if (names[text(read.token)].first_var >= 0 && reads_string(read)) {
      note(read.token, CODE_STRING_IN_ARITHMETIC,
           format_message(MESSAGE_STRING_IN_ARITHMETIC, std::string(text(read.token)).c_str()));
    }
  }
  // The tokens with an error found at them: an error among a loop body's own statements
  // (not inside an if or a loop of its own) stops the script on the body's first pass, so
  // that loop never runs on without end, and a warning that it does would only follow from
  // the error.
  std::vector<bool> stops(static_cast<size_t>(token_count), false);
  for (const Finding& finding : findings) {
    if (finding.token >= 0 && finding.severity == SEVERITY_ERROR) stops[static_cast<size_t>(finding.token)] = true;
  }
  auto body_stops = [&](const Loop& loop) {
    for (int32_t i = loop.open + 1; i < loop.end - 1; ++i) {
      if (type(i) == TOKEN_LBRACE && partners[i] > i) i = partners[i];  // a block of its own
      else if (stops[static_cast<size_t>(i)]) return true;
    }
    return false;
  };
  for (const Loop& loop : loops) {
    // "while (0)" is a loop that never starts.
    int32_t condition = loop.keyword + 2;
    bool never_starts = type(condition) == TOKEN_NUMBER && token_numbers[condition] == 0.0 &&
                        type(condition + 1) == TOKEN_RPAREN;
    if (never_starts || body_stops(loop)) continue;
    // Whether the body sets a name the condition reads: a setting between its braces.
    bool changes = std::any_of(loop.reads.begin(), loop.reads.end(), [&](std::string_view name) {
      const std::vector<int32_t>& set_at = names[name].set_at;
      auto inside = std::upper_bound(set_at.begin(), set_at.end(), loop.open);
      return inside != set_at.end() && *inside < loop.end;
    });
    if (!changes) note(loop.keyword, CODE_LOOP_NEVER_ENDS, format_message(MESSAGE_LOOP_NEVER_ENDS));
  }
}

const char* missing_token(Code code) {
  switch (code) {
    case CODE_EXPECTED_PAREN_IF:
    case CODE_EXPECTED_PAREN_WHILE:
    case CODE_EXPECTED_PAREN_PRINT: return "(";
    case CODE_EXPECTED_CLOSE_CONDITION: return ")";
    case CODE_EXPECTED_BRACE_IF:
    case CODE_EXPECTED_BRACE_WHILE: return "{";
    case CODE_EXPECTED_EQUALS_VAR: return "=";
    case CODE_SEMICOLON_PRINT:
    case CODE_SEMICOLON_VAR:
    case CODE_SEMICOLON_ASSIGNMENT: return ";";
    default: return nullptr;
  }
}

static bool is_curly_quote(const char* c) {
  return std::strncmp(c, "\xE2\x80", 2) == 0 && c[2] != '\0' && std::strchr("\x98\x99\x9C\x9D", c[2]);
}

const char* quote_end(const char* open, bool curly) {
  const char* close = open + (curly ? 3 : 1);
  for (; *close != '\0' && *close != '\n'; ++close) {
    if (curly ? is_curly_quote(close) : *close == '\'') return close + (curly ? 3 : 1);
  }
  return nullptr;
}

int32_t directive_at = INT32_MAX;
int32_t directive_length = 0;
static const char* lexed = "";

// A lexical error: an unknown character is passed over, any other ends the text. A text in
// single or curly quotes is one mistake, found at its opening quote: what the lexer hears
// inside it, its closing quote included, is part of that one.
static void heard(int32_t offset, Code code, const std::string& message) {
  if (code_entries[code].message == MESSAGE_UNKNOWN_CHARACTER) {
    skipped.push_back(offset);
  } else {
    text_cut = true;
  }
  if (!quoted.empty() && offset < quoted.back().second) return;
  if (code == CODE_SINGLE_QUOTE || code == CODE_CURLY_QUOTE) {
    if (const char* end = quote_end(lexed + offset, code == CODE_CURLY_QUOTE)) {
      quoted.push_back({offset, static_cast<int32_t>(end - lexed)});
    }
  }
  findings.push_back({offset, -1, SEVERITY_ERROR, code, message});
}

int32_t token_end(int32_t token) {
  int32_t start = token_offsets[token];
  if (type(token) != TOKEN_STRING) return start + static_cast<int32_t>(text(token).size());
  // A literal runs to its closing quote, past escaped ones.
  int32_t at = start + 1;
  while (lexed[at] != '\0' && lexed[at] != '"') at += lexed[at] == '\\' && lexed[at + 1] != '\0' ? 2 : 1;
  return lexed[at] == '"' ? at + 1 : at;
}

// Lexes source as the checker reads it: every lexical error heard, none fatal, and where
// its directive's line stands noted. Returns the lexed text, which the caller frees.
static char* lex(const char* source, void (*listener)(int32_t, Code, const std::string&)) {
  const char* directive = find_directive(source);
  directive_at = directive ? static_cast<int32_t>(directive - source) : INT32_MAX;
  directive_length = 0;
  if (directive) {
    const char* end = std::strchr(directive, '\n');
    directive_length = static_cast<int32_t>((end ? end + 1 : directive + std::strlen(directive)) - directive);
  }
  char* text = strip_config(source);
  lexed = text;
  lexical_fault = listener;
  tokenize(text);
  lexical_fault = nullptr;
  return text;
}

// Where a finding's place ends in the lexed text: its token's end, or the character (an
// unknown one) or the rest of the line (a string left open) of a lexical error.
static int32_t finding_end(const Finding& finding) {
  if (finding.token > 0 && missing_token(finding.code)) return finding.offset;  // a place between two tokens
  if (finding.token >= 0) return type(finding.token) == TOKEN_EOF ? finding.offset : token_end(finding.token);
  const char* at = lexed + finding.offset;
  if (finding.code == CODE_UNTERMINATED_STRING) return finding.offset + static_cast<int32_t>(std::strcspn(at, "\n"));
  if (finding.code == CODE_TOO_MANY_TOKENS) return finding.offset;
  auto quote = std::lower_bound(quoted.begin(), quoted.end(), std::pair<int32_t, int32_t>{finding.offset, 0});
  if (quote != quoted.end() && quote->first == finding.offset) return quote->second;
  int32_t length = 1;
  while ((at[length] & 0xC0) == 0x80) ++length;  // the bytes of one character
  return finding.offset + length;
}

std::vector<Problem> check_script(const char* source, const FixRequest& fixes) {
  findings.clear();
  declarations.clear();
  uses.clear();
  reads.clear();
  loops.clear();
  names.clear();
  skipped.clear();
  quoted.clear();
  text_cut = false;
  char* lexed_text = lex(source, heard);
  walk_script();
  declared_names.clear();
  closest_found.clear();
  std::unordered_set<std::string_view> seen;
  for (const Declaration& declaration : declarations) {
    if (seen.insert(text(declaration.name)).second) declared_names.push_back(text(declaration.name));
  }
  for (const std::string& name : given) {
    if (seen.insert(name).second) declared_names.push_back(name);
  }
  conclude();
  warn_lost_givens();
  // A missing token is missing right after the token before the one the interpreter stopped
  // on, which may stand lines later: the finding goes where the token belongs.
  for (Finding& finding : findings) {
    if (finding.token > 0 && missing_token(finding.code)) finding.offset = token_end(finding.token - 1);
  }

  // Lines and columns in one pass over the text: the findings in the order of their places.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
  std::vector<Problem> problems;
  int line = 1;
  int column = 1;
  int32_t scanned = 0;
  for (const Finding& finding : findings) {
    int32_t offset = source_offset(finding.offset);
    for (; scanned < offset && source[scanned] != '\0'; ++scanned) {
      if (source[scanned] == '\n') {
        ++line;
        column = 1;
      } else if ((source[scanned] & 0xC0) != 0x80) {
        ++column;  // characters, not the bytes of one
      }
    }
    int32_t end = source_offset(finding_end(finding));
    problems.push_back({line, column, finding.severity, finding.message, finding.code, offset, end, {}});
  }
  // The fixes read the tokens, whose texts are in the lexed text.
  if (fixes.wanted) find_fixes(source, problems, fixes);
  std::free(lexed_text);
  return problems;
}

std::vector<Problem> check_exercise_script(const char* source, const std::vector<std::string>& given_names,
                                          const FixRequest& fixes) {
  given = given_names;
  std::vector<Problem> problems = check_script(source, fixes);
  given.clear();
  return problems;
}

static void ignore(int32_t, Code, const std::string&) {}

std::vector<NameSite> name_sites(const char* source) {
  char* lexed_copy = lex(source, ignore);
  std::vector<NameSite> sites;
  for (int32_t i = 0; i < token_count; ++i) {
    if (type(i) != TOKEN_IDENTIFIER) continue;
    int32_t start = source_offset(token_offsets[i]);
    sites.push_back({std::string(text(i)), start, start + static_cast<int32_t>(text(i).size()),
                     i > 0 && type(i - 1) == TOKEN_VAR});
  }
  std::free(lexed_copy);
  return sites;
}

// The lexical faults heard while script_tokens() lexes, and where a full table cut the text
// short (-1 when it did not): offsets in the lexed text.
static std::vector<FaultSite> faults_heard;
static int32_t cut_at = -1;

static void heard_fault(int32_t offset, Code code, const std::string&) {
  if (code == CODE_TOO_MANY_TOKENS) {
    cut_at = offset;
    return;
  }
  int32_t end = offset + 1;
  if (code_entries[code].message == MESSAGE_UNTERMINATED_STRING) {
    end = offset + static_cast<int32_t>(std::strlen(lexed + offset));
  } else {
    while ((lexed[end] & 0xC0) == 0x80) ++end;  // the bytes of one character
  }
  faults_heard.push_back({offset, end, current_line});
}

ScriptTokens script_tokens(const char* source) {
  faults_heard.clear();
  cut_at = -1;
  char* lexed_copy = lex(source, heard_fault);
  ScriptTokens script;
  script.tokens.reserve(static_cast<size_t>(token_count));
  for (int32_t i = 0; i < token_count; ++i) {
    script.tokens.push_back({source_offset(token_offsets[i]), source_offset(token_end(i)), type(i), token_lines[i],
                             partners[i]});
  }
  for (const FaultSite& fault : faults_heard) {
    script.faults.push_back({source_offset(fault.start), source_offset(fault.end), fault.line});
  }
  if (directive_at != INT32_MAX) {
    script.directive_start = directive_at;
    // The removed length takes in the newline that ends the line, if there is one.
    int32_t end = directive_at + directive_length;
    script.directive_end = end > directive_at && source[end - 1] == '\n' ? end - 1 : end;
  }
  if (cut_at >= 0) script.cut = source_offset(cut_at);
  std::free(lexed_copy);
  return script;
}

CodeCounts count_by_code(const std::vector<Problem>& problems) {
  CodeCounts counts{};
  for (const Problem& problem : problems) counts[problem.code] += problem.severity != SEVERITY_NOTE;
  return counts;
}

std::string apply_fix(const std::string& source, const std::vector<Edit>& fix) {
  std::string fixed;
  size_t done = 0;
  for (const Edit& edit : fix) {
    fixed.append(source, done, static_cast<size_t>(edit.start) - done);
    fixed += edit.text;
    done = static_cast<size_t>(edit.end);
  }
  fixed.append(source, done, std::string::npos);
  return fixed;
}

}  // namespace ulvane
