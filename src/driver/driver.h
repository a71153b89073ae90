// Driver: the run sequence and the one fatal error routine every stage reports through.
#pragma once

#include <cstdint>
#include <string>

#include "diagnostics/diagnostics.h"

namespace ulvane {

// The line in force when the cursor last moved other than by taking a token (see
// line_in_force() in lexer.h, which error() uses). Written by tokenize() while lexing and by
// the cursor moves move_cursor() and restart_at().
extern int32_t current_line;

// Prints "[Error at line N] text" on standard error and ends the process with status 1. code
// says what the error means; the playground's build hands it to the page.
[[noreturn]] void stop(Code code, const std::string& text);

// stop() with the message the code's entry shows, its format filled with the arguments.
template <typename... Args>
[[noreturn]] void error(Code code, Args... args) {
  stop(code, format_message(code_entries[code].message, args...));
}

// stop() with the message whose one argument is the text of the token the error is about;
// its code is what the message means there (classify()).
[[noreturn]] void error_at(Message message, int32_t token);

// Flushes standard output; a flush that fails means output was lost, which is an error.
void flush_output();

void run(const char* source);
void run_file(const char* path);

}  // namespace ulvane
