// The formatter of every message, and the lookup of a code by its name.
#include "diagnostics/diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace ulvane {

std::string format_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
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
  va_end(args);
  return text;
}

Code find_code(std::string_view name) {
  for (int code = 0; code < CODE_COUNT; ++code) {
    if (code_entries[code].name == name) return static_cast<Code>(code);
  }
  return CODE_COUNT;
}

}  // namespace ulvane
