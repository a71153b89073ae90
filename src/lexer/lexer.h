// Lexical analysis: the token table that every later stage reads by index, and the
// cursor over it. The table is filled once by tokenize() and never changes afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostics.h"

namespace ulvane {

// The line in force when the cursor last moved other than by taking a token (see
// line_in_force() below, which error() uses). Written by tokenize() while lexing and by the
// cursor moves move_cursor() and restart_at().
extern int32_t current_line;

// Every failure of the interpreter ends here: prints "[Error at line N] text" on standard
// error, N the line in force, and ends the process with status 1. code says what the error
// means; the playground's build hands it to the page (report_error_code()).
[[noreturn]] void stop(Code code, const std::string& text);

// stop() with the message the code's entry shows, its format filled with the arguments.
template <typename... Args>
[[noreturn]] void error(Code code, Args... args) {
  stop(code, format_message(code_entries[code].message, args...));
}

// stop() with the message whose one argument is the text of the token the error is about;
// its code is what the message means there (classify()).
[[noreturn]] void error_at(Message message, int32_t token);

// What the error message raised about token means there, from the tokens around it
// (classify.cpp). Used by the interpreter, which hands the playground the code of the error it
// stops with, and by the checker.
Code classify(Message message, int32_t token);

#ifdef ULVANE_TRACE
// The playground's recorder (driver/trace.cpp) hears the code of the error a run stops with.
void report_error_code(Code code);
#endif

// ORDER TOKEN: the numbers are part of the language's definition.
enum TokenType : int32_t {
  TOKEN_EOF,
  TOKEN_IDENTIFIER,
  TOKEN_STRING,
  TOKEN_NUMBER,
  TOKEN_PRINT,
  TOKEN_VAR,
  TOKEN_IF,
  TOKEN_WHILE,
  TOKEN_FUNCTION,
  TOKEN_RETURN,
  TOKEN_LPAREN,
  TOKEN_RPAREN,
  TOKEN_LBRACE,
  TOKEN_RBRACE,
  TOKEN_COMMA,
  TOKEN_SEMICOLON,
  TOKEN_ASSIGN,
  TOKEN_PLUS,
  TOKEN_MINUS,
  TOKEN_STAR,
  TOKEN_SLASH,
  TOKEN_EQ,
  TOKEN_NEQ,
  TOKEN_GT,
  TOKEN_LT,
  TOKEN_AND,
  TOKEN_OR,
  TOKEN_NOT,
};
static_assert(TOKEN_EOF == 0 && TOKEN_RETURN == 9 && TOKEN_ASSIGN == 16 && TOKEN_NOT == 27);

constexpr int MAX_TOKENS = 4096;
constexpr int MAX_TEXT = 1024;  // a token's text holds at most MAX_TEXT - 1 bytes

// The per-token tables live in one object, so that position-independent code reaches all of
// them from one base address held in a register: as separate arrays, each would need an
// address of its own loaded in every loop that reads it. Each table keeps its own name
// below, a constant reference into the object.
struct TokenTables {
  // What each token is, one table per fact, so that a loop walks a few bytes per token.
  // Written by tokenize().
  std::array<uint8_t, MAX_TOKENS> types;
  std::array<int32_t, MAX_TOKENS> lines;
  std::array<double, MAX_TOKENS> numbers;  // atof of each number literal
  std::array<uint8_t, MAX_TOKENS> levels;  // how tightly a binary operator binds
  std::array<int32_t, MAX_TOKENS> offsets;  // where the token starts in the lexed text
  // Where the token's text starts, in the lexed text or, for a string literal, in
  // string_pool, and its length in bytes: read through token_text() alone. A text of its
  // own per token (1 KB each) made a full table hold over 4 MB.
  std::array<int32_t, MAX_TOKENS> text_starts;
  std::array<uint16_t, MAX_TOKENS> text_lengths;

  // Facts that depend only on the tokens, found once by find_token_facts() when the table is
  // filled (facts.cpp), so that no range of tokens is ever scanned twice to learn them.
  // partners: for a bracket, the index of the bracket that closes or opens it ("(" with ")",
  // "{" with "}"), or -1 when it has none. prefix_ends: for a token, the index of the first
  // token from it on that is not "!" or "-". divisions_before: for a token, how many "/"
  // before it have a divisor that is not a nonzero number literal.
  std::array<int32_t, MAX_TOKENS> partners;
  std::array<int32_t, MAX_TOKENS> prefix_ends;
  std::array<int32_t, MAX_TOKENS> divisions_before;
};
extern TokenTables token_tables;
extern int32_t token_count;

inline constexpr auto& token_types = token_tables.types;
inline constexpr auto& token_lines = token_tables.lines;
inline constexpr auto& token_numbers = token_tables.numbers;
inline constexpr auto& token_levels = token_tables.levels;
inline constexpr auto& token_offsets = token_tables.offsets;
inline constexpr auto& text_starts = token_tables.text_starts;
inline constexpr auto& text_lengths = token_tables.text_lengths;
inline constexpr auto& partners = token_tables.partners;
inline constexpr auto& prefix_ends = token_tables.prefix_ends;
inline constexpr auto& divisions_before = token_tables.divisions_before;

// The text tokenize() was given, which the caller keeps for as long as the table is read (the
// whole run), and the decoded contents of every string literal, one after another, decoded
// once while lexing. A token's text is a piece of one or the other, with no copy of its own.
extern const char* working_text;
extern std::vector<char> string_pool;

// The text of the token at `index`: what was written for a name, number, keyword or
// operator; the decoded contents, without quotes, for a string literal; empty for the end
// token. At most MAX_TEXT - 1 bytes, never holding a NUL byte, and not NUL-terminated:
// messages print it with "%.*s".
inline std::string_view token_text(int32_t index) {
  const char* base = token_types[index] == TOKEN_STRING ? string_pool.data() : working_text;
  return {base + text_starts[index], text_lengths[index]};
}

void find_token_facts();

// The index just after the operand of unary operators whose first token is at `at`: its
// "!" and "-", then a number, a name or a parenthesised expression.
inline int32_t unary_end(int32_t at) {
  int32_t core = prefix_ends[at];
  return token_types[core] == TOKEN_LPAREN ? partners[core] + 1 : core + 1;
}

// Binding of the binary operators, loosest first; every other token has NOT_BINARY.
enum BinaryLevel : uint8_t {
  NOT_BINARY,
  LEVEL_OR,          // ||
  LEVEL_AND,         // &&
  LEVEL_COMPARISON,  // == != > <
  LEVEL_TERM,        // + -
  LEVEL_FACTOR,      // * /
};

constexpr BinaryLevel binding(TokenType type) {
  switch (type) {
    case TOKEN_OR: return LEVEL_OR;
    case TOKEN_AND: return LEVEL_AND;
    case TOKEN_EQ: case TOKEN_NEQ: case TOKEN_GT: case TOKEN_LT: return LEVEL_COMPARISON;
    case TOKEN_PLUS: case TOKEN_MINUS: return LEVEL_TERM;
    case TOKEN_STAR: case TOKEN_SLASH: return LEVEL_FACTOR;
    default: return NOT_BINARY;
  }
}

// The cursor. It moves only through the functions below: takes, which step over one token
// each, and moves, which jump. Written by tokenize() (to 0) and by these functions alone.
extern int32_t current_token;

// Errors name the line of the most recently taken token. Taking tokens is the hottest step
// of all, so take() only moves the cursor on: while the cursor has moved only by takes
// since it stood at line_anchor, the line in force is that of the token just before it,
// and current_line is brought up to date only when the cursor moves in any other way.
// Every token but the end token has a positive line (a script text is shorter than 2 GiB),
// and the end token is never taken.
extern int32_t line_anchor;

void tokenize(const char* text);

// A program that reads a script without running it (the checker) sets this to hear of every
// lexical error instead of the first ending the process: offset is where the fault starts in
// the text. Lexing then goes on: an unknown character is passed over, and an unterminated
// string literal or a full table ends the text (the table still ends with the end token).
extern void (*lexical_fault)(int32_t offset, Code code, const std::string& message);

[[noreturn]] void report_missing(Message message);

// The sanitizer build checks the cursor's invariant wherever the cursor moves: takes go only
// forward from the anchor, and never take the end token.
#ifdef ULVANE_CHECK_CURSOR
void check_cursor(bool holds, const char* what);
#else
inline void check_cursor(bool, const char*) {}
#endif

inline int32_t line_in_force() {
  check_cursor(current_token >= line_anchor, "the cursor stands before its anchor");
  return current_token != line_anchor ? token_lines[current_token - 1] : current_line;
}

// Moves the cursor other than by taking a token: the line in force stays as it was.
inline void move_cursor(int32_t to) {
  current_line = line_in_force();
  current_token = to;
  line_anchor = to;
}

// Moves the cursor back to the start of a loop's condition, whose line becomes the line
// in force even before its first token is taken again.
inline void restart_at(int32_t to) {
  current_line = token_lines[to];
  current_token = to;
  line_anchor = to;
}

// Moves the cursor past a block that is passed over, to `end`, the index just past it: the
// block's "{" at `open`, the last token taken, keeps its line in force. Returns end; the
// caller goes on from there, writing it back with settle_cursor() or carrying it in a register.
inline int32_t pass_block(int32_t open, int32_t end) {
  current_line = token_lines[open];
  line_anchor = end;
  return end;
}

// Writes back the cursor that a reader carried in a register while it took tokens, every
// token from where the cursor stood up to `at` having been taken.
inline void settle_cursor(int32_t at) {
  check_cursor(at >= line_anchor && at < token_count, "a settled cursor went back");
  current_token = at;
}

// The text of the token at the cursor.
inline std::string_view peek_text() { return token_text(current_token); }

// Takes the token at the cursor without touching the line: the first token of a
// statement is taken this way, and the next match brings the line up to date.
inline void advance() { move_cursor(current_token + 1); }

// Takes the token at the cursor as match() does once its type is known to fit: its line
// becomes the line in force. Returns the token's type.
inline TokenType take() {
  check_cursor(current_token < token_count - 1, "the end token was taken");
  return static_cast<TokenType>(token_types[current_token++]);
}

// Takes the token at the cursor only if it has the given type.
inline bool match(TokenType type) {
  if (token_types[current_token] != type) return false;
  take();
  return true;
}

inline void consume(TokenType type, Message message) {
  if (!match(type)) report_missing(message);
}

}  // namespace ulvane
