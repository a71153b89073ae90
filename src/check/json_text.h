// JSON text written directly, for the answers too large to build as a tree first: the
// checker's problems for the playground and the language server's diagnostics.
#pragma once

#include <string>
#include <string_view>

namespace ulvane {

// Appends text as a JSON string: quotes and backslashes escaped, control characters as
// \b \t \n \f \r or \u00XX, and a byte that is no part of valid UTF-8 (the lone byte of an
// unknown character in a message) as U+FFFD.
void append_json(std::string& out, std::string_view text);

}  // namespace ulvane
