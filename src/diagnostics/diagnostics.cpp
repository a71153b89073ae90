// The formatter of every message, the lookup of a code by its name, and what the checker and
// the classifier share: how near two words are, and what an unknown character means.
#include "diagnostics/diagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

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

size_t edit_distance(std::string_view a, std::string_view b, size_t limit) {
  // Only cells within limit of the diagonal can hold a distance within limit: the table is
  // filled in that band alone, cells outside it counting as too far, so that a word checked
  // against many names costs its length times the band, not its length squared. Rows i - 2,
  // i - 1 and i of the table are kept; two neighbouring letters swapped count as one change,
  // the commonest slip of all.
  size_t longer = std::max(a.size(), b.size());
  size_t band = std::min(limit, longer);
  if (longer - std::min(a.size(), b.size()) > band) return band + 1;
  const size_t far = longer + 1;  // more than any distance
  std::vector<size_t> before(b.size() + 2, far), above(b.size() + 2, far), row(b.size() + 2, far);
  for (size_t j = 0; j <= std::min(b.size(), band); ++j) above[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t low = i > band ? i - band : 0;
    size_t high = std::min(b.size(), i + band);
    if (low > 0) row[low - 1] = far;
    row[high + 1] = far;
    size_t least = far;
    for (size_t j = low; j <= high; ++j) {
      if (j == 0) {
        row[0] = i;
      } else {
        row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
      }
      least = std::min(least, row[j]);
    }
    // Every way on passes through this row: past the limit everywhere, past it at the end.
    if (least > band) return band + 1;
    std::swap(before, above);
    std::swap(above, row);
  }
  return std::min(above[b.size()], band + 1);
}

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

Code classify_character(const char* c) {
  switch (*c) {
    case '&': return CODE_SINGLE_AMPERSAND;
    case '|': return CODE_SINGLE_BAR;
    case '%': return CODE_NO_REMAINDER;
    case '^': return CODE_NO_POWER;
    case '\'': return CODE_SINGLE_QUOTE;
  }
  // The curly quotes U+2018, U+2019, U+201C and U+201D.
  bool curly = std::strncmp(c, "\xE2\x80", 2) == 0 && c[2] != '\0' && std::strchr("\x98\x99\x9C\x9D", c[2]);
  return curly ? CODE_CURLY_QUOTE : CODE_UNKNOWN_CHARACTER;
}

}  // namespace ulvane
