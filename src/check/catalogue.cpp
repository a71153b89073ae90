// The catalogue's entries, looked up in its text as the build embeds it.
#include "check/catalogue.h"

#include <string>

namespace ulvane {

extern const char diagnostics_text[];  // docs/diagnostics.md, generated at build time

std::string_view catalogue_entry(std::string_view code) {
  std::string_view text = diagnostics_text;
  std::string heading = "\n## " + std::string(code) + "\n";
  size_t start = text.find(heading);
  if (code.empty() || start == std::string_view::npos) return {};
  size_t end = text.find("\n## ", start + heading.size());
  return text.substr(start + 1, end == std::string_view::npos ? end : end - start);
}

}  // namespace ulvane
