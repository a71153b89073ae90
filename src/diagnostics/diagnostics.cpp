// The formatter of every message, and the lookup of a code by its name.
#include "diagnostics/diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace ulvane {

std::string format_message(Message message, ...) {
  va_list args;
  va_start(args, message);
  std::string text = format_message_list(message, args);
  va_end(args);
  return text;
}

std::string format_message_list(Message message, va_list args) {
  // Every format is a string literal of the table, so its data ends in a terminator.
  const char* format = message_formats[message].data();
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
  }
  return text;
}

Code find_code(std::string_view name) {
  for (int code = 0; code < CODE_COUNT; ++code) {
    if (code_entries[code].name == name) return static_cast<Code>(code);
  }
  return CODE_COUNT;
}

}  // namespace ulvane
