// Token cursor: the one position in the token table that parsing and execution move, and
// the one way every failure is reported, with the line the cursor holds in force. Owns
// current_token and current_line; peek, advance, match and consume are inline in lexer.h.
#include "lexer/lexer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ulvane {

int32_t current_line = 1;
int32_t current_token = 0;
int32_t line_anchor = 0;

void stop([[maybe_unused]] Code code, const std::string& text) {
  // The whole line goes out in one write, so it cannot interleave with other output.
  std::string line = "[Error at line " + std::to_string(line_in_force()) + "] " + text + "\n";
#ifdef ULVANE_TRACE
  // The web build holds the output of earlier prints until a check: it goes first.
  std::fflush(stdout);
#endif
  std::fwrite(line.data(), 1, line.size(), stderr);
#ifdef ULVANE_TRACE
  report_error_code(code);
#endif
  // Output that a failing print statement left in the buffer is written by exit().
  std::exit(1);
}

void error_at(Message message, int32_t token) {
  stop(classify(message, token), format_message(message, std::string(token_text(token)).c_str()));
}

// The failing half of consume(), kept out of line so the hot path stays small.
void report_missing(Message message) { error_at(message, current_token); }

#ifdef ULVANE_CHECK_CURSOR
void check_cursor(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "ulvane: cursor fault at token %d (anchor %d): %s\n", current_token,
               line_anchor, what);
  std::abort();
}
#endif

}  // namespace ulvane
