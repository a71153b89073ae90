// Statement dispatcher and the statements that do not branch: print, var and assignment.
// Owns print_newline.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "exec/exec.h"
#include "exec/exec_internal.h"
#include "lexer/lexer.h"
#include "values/values.h"

namespace ulvane {

int32_t print_newline = 1;

// The text of one print statement, gathered here and handed to the output in one write
// when the statement ends, rather than one library call per argument and blank. A line
// longer than the buffer goes out in parts, in order; whatever was gathered goes out
// before an error is raised, so a failing print leaves the same output as before it failed.
namespace {
struct PrintLine {
  char text[4096];
  size_t length;
};
}  // namespace

static void write_out(PrintLine& line) {
  std::fwrite(line.text, 1, line.length, stdout);
  line.length = 0;
}

[[gnu::noinline]] static void append_long(PrintLine& line, const char* text, size_t length) {
  if (line.length + length > sizeof line.text) {
    write_out(line);
    if (length > sizeof line.text) {
      std::fwrite(text, 1, length, stdout);
      return;
    }
  }
  std::memcpy(line.text + line.length, text, length);
  line.length += length;
}

// Most of what a print gathers is a blank, a word or a short number: those few bytes are
// copied here, byte by byte, rather than by a call to the library's copy.
[[gnu::always_inline]] inline static void append(PrintLine& line, const char* text, size_t length) {
  if (length > 16 || line.length + length > sizeof line.text) {
    append_long(line, text, length);
    return;
  }
  char* to = line.text + line.length;
  for (size_t i = 0; i < length; ++i) to[i] = text[i];
  line.length += length;
}

[[gnu::always_inline]] inline static void append_char(PrintLine& line, char c) {
  if (line.length == sizeof line.text) write_out(line);
  line.text[line.length++] = c;
}

static void append_text(PrintLine& line, std::string_view text) { append(line, text.data(), text.size()); }

// "%g" of a number that is not whole, from 0.0001 up to but not including 1e6 in magnitude,
// when its six significant digits can be told from one multiplication: writes them to text
// and returns their length, or returns 0. The number times 10^k, brought to six digits before
// the point, is rounded to the nearest whole number; the product's own rounding error is far
// below 1e-9 there, so unless its fraction lies within 1e-9 of one half, the rounding goes the
// way the exact decimal rounding goes. Trailing zeros after the point are dropped, as "%g" does.
static size_t short_decimal(double number, char* text) {
  static constexpr double powers[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2,
                                      1e3,  1e4,  1e5,  1e6,  1e7, 1e8, 1e9};
  double magnitude = std::fabs(number);
  if (!(magnitude >= 1e-4 && magnitude < 1e6)) return 0;
  int exponent = 5;  // of the leading digit: 10^exponent <= magnitude, give or take a rounding
  while (exponent > -4 && magnitude < powers[exponent + 4]) --exponent;
  double scaled = magnitude * powers[9 - exponent];
  double whole = std::floor(scaled);
  double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1e-9) return 0;
  if (fraction > 0.5) whole += 1.0;
  if (!(whole >= 1e5 && whole < 1e6)) return 0;
  char digits[6];
  int32_t value = static_cast<int32_t>(whole);
  for (int i = 5; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  size_t length = 0;
  if (number < 0) text[length++] = '-';
  int before_point = exponent + 1;  // digits before the point; none when below 1
  if (before_point <= 0) {
    text[length++] = '0';
    text[length++] = '.';
    for (int i = before_point; i < 0; ++i) text[length++] = '0';
  }
  int last = 5;
  while (last >= before_point && digits[last] == '0') --last;
  for (int i = 0; i <= last; ++i) {
    if (i == before_point && i > 0) text[length++] = '.';
    text[length++] = digits[i];
  }
  return length;
}

// "%g", except that every NaN prints as "nan", whatever its sign bit. to_chars with a
// precision writes exactly printf's digits, without its format parsing and big-number
// arithmetic.
static void append_number(PrintLine& line, double number) {
  if (std::isnan(number)) {
    append_text(line, "nan");
    return;
  }
  char text[32];
  // A whole number of at most six digits prints as those digits, the commonest case by far;
  // integer conversion does it without the general one. -0 takes the general way.
  if (number > -1e6 && number < 1e6) {
    int32_t whole = static_cast<int32_t>(number);
    if (static_cast<double>(whole) == number && (whole != 0 || !std::signbit(number))) {
      std::to_chars_result result = std::to_chars(text, text + sizeof text, whole);
      append(line, text, static_cast<size_t>(result.ptr - text));
      return;
    }
  }
  if (size_t length = short_decimal(number, text)) {
    append(line, text, length);
    return;
  }
#if defined(__cpp_lib_to_chars)
  std::to_chars_result result =
      std::to_chars(text, text + sizeof text, number, std::chars_format::general, 6);
  append(line, text, static_cast<size_t>(result.ptr - text));
#else
  int length = std::snprintf(text, sizeof text, "%g", number);
  append(line, text, static_cast<size_t>(length));
#endif
}

void flush_output() {
  if (std::fflush(stdout) != 0) error(CODE_CANNOT_WRITE);
}

// One argument of a print, the token at index `at`, accepted: a string literal (the literal
// "nel" prints nothing, not even a blank, and ends the line without a newline), a number
// literal as written, or a variable's string or number. `first` says no argument came before.
static void print_argument(PrintLine& line, int32_t at, const Variable* variable, bool first,
                           bool& newline) {
  std::string_view text = token_text(at);
  if (token_types[at] == TOKEN_STRING && text == "nel") {
    newline = false;
    return;
  }
  if (!first) append_char(line, ' ');
  if (!variable) {
    append_text(line, text);
  } else if (variable->is_string) {
    append_text(line, variable->string);
  } else {
    append_number(line, variable->number);
  }
}

// The end of a print: its newline, then the line goes out and is flushed. In the web build a
// run that is not recorded leaves it in the output's buffer, which the recorder hands to the
// page at its next check (driver/trace.cpp), before an error and at the end: a line at a time
// through the page's worker took ten times as long as the rest of a print.
static void finish_print(PrintLine& line, bool newline) {
  if (newline) append_char(line, '\n');
  write_out(line);
#ifdef ULVANE_TRACE
  if (!recording) return;
#endif
  flush_output();
}

// print "(" [ argument { "," argument } ] ")"; the caller takes the ";".
// Arguments are single tokens: a number literal prints exactly as it was written.
[[gnu::noinline]] static void execute_print() {
  consume(TOKEN_LPAREN, MESSAGE_EXPECTED_PAREN_PRINT);
  PrintLine line;
  line.length = 0;
  bool first = true;
  bool newline = print_newline != 0;
  while (!match(TOKEN_RPAREN)) {
    if (!first && !match(TOKEN_COMMA)) {
      write_out(line);
      report_missing(MESSAGE_EXPECTED_COMMA);
    }
    int32_t argument = current_token;
    const Variable* variable = nullptr;
    if (match(TOKEN_IDENTIFIER)) {
      variable = token_variable(argument);
      if (!variable) {
        write_out(line);
        undefined_variable(argument);
      }
    } else if (!match(TOKEN_STRING) && !match(TOKEN_NUMBER)) {
      write_out(line);
      error_at(MESSAGE_PRINT_TOKEN, current_token);
    }
    print_argument(line, argument, variable, first, newline);
    first = false;
  }
  finish_print(line, newline);
}

int32_t print_again(int32_t at) {
  PrintLine line;
  line.length = 0;
  bool newline = print_newline != 0;
  int32_t close = at + 2;
  if (token_types[close] != TOKEN_RPAREN) {
    for (;; close += 2) {
      // Every name was found on the first run, and the entry a name means never changes.
      const Variable* variable =
          token_types[close] == TOKEN_IDENTIFIER ? variable_of(operand_slots[close]) : nullptr;
      print_argument(line, close, variable, close == at + 2, newline);
      if (token_types[close + 1] == TOKEN_RPAREN) break;
    }
    ++close;
  }
  // The ")" is the last token taken when a failing flush is reported, as in execute_print().
  settle_cursor(close + 1);
  finish_print(line, newline);
  return close + 2;
}

// var name "=" ( string | expression ) ";"
[[gnu::noinline]] static void execute_var() {
  consume(TOKEN_IDENTIFIER, MESSAGE_EXPECTED_NAME);
  std::string_view name = token_text(current_token - 1);
  consume(TOKEN_ASSIGN, MESSAGE_EXPECTED_EQUALS_VAR);
  // The table is checked before the value is read, so a full table is reported even
  // when the value is faulty. Every executed var appends, also inside a loop.
  check_variable_capacity();
  if (match(TOKEN_STRING)) {
    declare_string(name, token_text(current_token - 1));
  } else {
    declare_number(name, evaluate());
  }
  consume(TOKEN_SEMICOLON, MESSAGE_SEMICOLON_VAR);
}

// name "=" ( string | expression ) ";"
void execute_assignment() {
  int32_t name_token = current_token;
  advance();
  if (!match(TOKEN_ASSIGN)) error_at(MESSAGE_UNEXPECTED_IDENTIFIER, name_token);
  // The target is looked up before the right-hand side is read, so an undefined target
  // is reported even when the right-hand side is faulty.
  Variable* target = token_variable_or_fail(name_token);
  if (match(TOKEN_STRING)) {
    set_string(target, token_text(current_token - 1));
  } else {
    set_number(target, evaluate());
  }
  consume(TOKEN_SEMICOLON, MESSAGE_SEMICOLON_ASSIGNMENT);
}

void execute_statement() {
  switch (token_types[current_token]) {
    case TOKEN_EOF:
      return;
    case TOKEN_PRINT:
      advance();
      execute_print();
      consume(TOKEN_SEMICOLON, MESSAGE_SEMICOLON_PRINT);
      return;
    case TOKEN_VAR:
      advance();
      execute_var();
      return;
    case TOKEN_IF:
      execute_if();
      return;
    case TOKEN_WHILE:
      advance();
      execute_while();
      return;
    case TOKEN_IDENTIFIER:
      execute_assignment();
      return;
    default: {
      // Also the reserved words function and return, which start no statement.
      error_at(MESSAGE_UNEXPECTED_TOKEN, current_token);
    }
  }
}

}  // namespace ulvane
