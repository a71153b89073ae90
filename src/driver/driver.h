// Driver: the command line's run sequence: load a script, read its header directive, lex it
// and execute its statements. Errors are reported through error() (lexer/lexer.h).
#pragma once

namespace ulvane {

void run(const char* source);
void run_file(const char* path);

}  // namespace ulvane
