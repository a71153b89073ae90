// Diagnostics: the table of every message and code (diagnostics.def) and the one formatter
// of their texts. The bottom layer: the driver's error(), the lexer, the evaluator, the
// statements and the checker all report through it, and it includes nothing of theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ulvane {

enum Message : uint8_t {
#define MESSAGE(id, text) MESSAGE_##id,
#define CODE(id, name, severity, message, fix)
#include "diagnostics/diagnostics.def"
#undef MESSAGE
#undef CODE
  MESSAGE_COUNT
};

enum Code : uint8_t {
#define MESSAGE(id, text)
#define CODE(id, name, severity, message, fix) CODE_##id,
#include "diagnostics/diagnostics.def"
#undef MESSAGE
#undef CODE
  CODE_COUNT
};

enum Severity : uint8_t { SEVERITY_ERROR, SEVERITY_WARNING, SEVERITY_NOTE };

struct CodeEntry {
  std::string_view name;  // the word docs/diagnostics.md and the playground know it by
  Severity severity;
  Message message;        // the message its catalogue entry shows
  bool fixable;           // the checker can compute a fix for it
};

inline constexpr std::string_view message_formats[] = {
#define MESSAGE(id, text) text,
#define CODE(id, name, severity, message, fix)
#include "diagnostics/diagnostics.def"
#undef MESSAGE
#undef CODE
};

inline constexpr CodeEntry code_entries[] = {
#define MESSAGE(id, text)
#define CODE(id, name, severity, message, fix) {name, SEVERITY_##severity, MESSAGE_##message, fix},
#define FIX true
#define NO_FIX false
#include "diagnostics/diagnostics.def"
#undef MESSAGE
#undef CODE
#undef FIX
#undef NO_FIX
};

// A printf format filled with the arguments.
std::string format_text(const char* format, ...);

// The message's text, its format filled with the arguments. Every format is a string literal
// of the table, so its data ends in a terminator.
template <typename... Args>
std::string format_message(Message message, Args... args) {
  return format_text(message_formats[message].data(), args...);
}

// The code of that name, or CODE_COUNT when there is none.
Code find_code(std::string_view name);

// The number of one-character changes that turn a into b; any number above limit once it
// is sure to exceed it (which ends the count early).
size_t edit_distance(std::string_view a, std::string_view b, size_t limit = SIZE_MAX);

// Whether a and b are the same word but for capitals (ASCII letters).
bool same_letters(std::string_view a, std::string_view b);

// What an unknown character means, from its bytes at character (the lexer's classify(), in
// lexer.h, reads the tokens around an error for what the other messages mean).
Code classify_character(const char* character);

}  // namespace ulvane
