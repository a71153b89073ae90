// Facts about the token table that depend only on the tokens, found in one pass once the
// table is filled: each bracket's partner, where each run of "!" and "-" ends, and how many
// divisions that may divide by zero come before each token. Whatever
// reads a range of tokens more than once reads these instead of scanning the range again.
#include "lexer/lexer.h"

namespace ulvane {

// The brackets still open during the pass: a parenthesis and a brace close only their own
// kind, so the two nest apart and an unbalanced one of either leaves the other's intact.
static std::array<int32_t, MAX_TOKENS> open_parentheses;
static std::array<int32_t, MAX_TOKENS> open_braces;

void find_token_facts() {
  int parentheses = 0;
  int braces = 0;
  int32_t divisions = 0;
  for (int32_t at = 0; at < token_count; ++at) {
    partners[at] = -1;
    divisions_before[at] = divisions;
    switch (token_types[at]) {
      case TOKEN_LPAREN:
        open_parentheses[parentheses++] = at;
        break;
      case TOKEN_RPAREN:
        if (parentheses > 0) {
          int32_t open = open_parentheses[--parentheses];
          partners[open] = at;
          partners[at] = open;
        }
        break;
      case TOKEN_LBRACE:
        open_braces[braces++] = at;
        break;
      case TOKEN_RBRACE:
        if (braces > 0) {
          int32_t open = open_braces[--braces];
          partners[open] = at;
          partners[at] = open;
        }
        break;
      case TOKEN_SLASH: {
        // A divisor that is a nonzero number literal never makes the division fail.
        bool literal_divisor =
            token_types[at + 1] == TOKEN_NUMBER && token_numbers[at + 1] != 0.0;
        if (!literal_divisor) ++divisions;
        break;
      }
    }
  }
  // Backwards, so that each token learns where the run it starts ends.
  for (int32_t at = token_count - 1; at >= 0; --at) {
    uint8_t type = token_types[at];
    bool prefix = (type == TOKEN_NOT || type == TOKEN_MINUS) && at + 1 < token_count;
    prefix_ends[at] = prefix ? prefix_ends[at + 1] : at;
  }
}

}  // namespace ulvane
