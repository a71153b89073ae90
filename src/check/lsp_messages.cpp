// The Language Server Protocol's framing: each message a header of fields, "Content-Length"
// among them, a blank line, then that many bytes of JSON.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "check/lsp.h"

namespace ulvane {

// A header line longer than this, or a body larger, is no message the server reads: a body
// of up to 64 MiB holds a document of tens of megabytes, far past what a script can hold.
constexpr size_t MAX_HEADER_LINE = 8192;
constexpr size_t MAX_BODY = size_t{64} << 20;

bool read_message(std::FILE* in, std::string& body, bool& malformed) {
  body.clear();
  malformed = false;
  size_t length = 0;
  bool has_length = false;
  std::string line;
  for (;;) {
    int c = std::fgetc(in);
    if (c == EOF) return false;
    if (c != '\n') {
      if (line.size() < MAX_HEADER_LINE) line += static_cast<char>(c);
      else malformed = true;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;  // the blank line that ends the header
    constexpr std::string_view field = "content-length:";
    std::string lower = line.substr(0, field.size());
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char x) { return std::tolower(x); });
    if (lower == field) {
      std::string value = line.substr(field.size());
      value.erase(0, value.find_first_not_of(" \t"));
      size_t digits = 0;
      length = 0;
      for (; digits < value.size() && value[digits] >= '0' && value[digits] <= '9' && length <= MAX_BODY; ++digits) {
        length = length * 10 + static_cast<size_t>(value[digits] - '0');
      }
      has_length = digits > 0 && value.find_first_not_of(" \t", digits) == std::string::npos && length <= MAX_BODY;
      if (!has_length) malformed = true;
    }
    line.clear();
  }
  if (!has_length) {
    malformed = true;
    return true;
  }
  body.resize(length);
  size_t got = std::fread(body.data(), 1, length, in);
  body.resize(got);
  return got == length;
}

}  // namespace ulvane
