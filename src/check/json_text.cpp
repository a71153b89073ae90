// JSON strings, escaped as nlohmann/json escapes them, so that every answer reads alike.
#include "check/json_text.h"

#include <cstdio>

namespace ulvane {

void append_json(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Named escapes continue the loop at once; only the bytes they leave reach the checks below.
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // The lead byte gives the sequence length, 0xE2 three bytes; a continuation byte gets 0 and
      // is replaced.
      size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
      bool whole = length > 0 && i + length <= text.size();
      // Each following byte must lie inside text and have top bits 10.
      for (size_t k = 1; whole && k < length; ++k) whole = (text[i + k] & 0xC0) == 0x80;
      if (whole) {
        out.append(text, i, length);
        i += length - 1;
      } else {
        // Only this byte is replaced; the bytes after it are judged again on later passes.
        out += "\xEF\xBF\xBD";
      }
    }
  }
  out += '"';
}

}  // namespace ulvane
