// Token cursor: the one position in the token table that parsing and execution move.
// Owns current_token; peek, advance, match and consume are inline in lexer.h.
#include "lexer/lexer.h"

#include <cstdio>
#include <cstdlib>

namespace ulvane {

int32_t current_token = 0;
int32_t line_anchor = 0;

// The failing half of consume(), kept out of line so the hot path stays small.
void report_missing(const char* message) {
  std::string_view got = peek_text();
  error("%s (got '%.*s')", message, static_cast<int>(got.size()), got.data());
}

#ifdef ULVANE_CHECK_CURSOR
void check_cursor(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "ulvane: cursor fault at token %d (anchor %d): %s\n", current_token,
               line_anchor, what);
  std::abort();
}
#endif

}  // namespace ulvane
