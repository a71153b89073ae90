// Facts about the token table that depend only on the tokens, found in one pass once the
// table is filled: each bracket's partner, where each run of "!" and "-" ends, the nearest
// "&&" and "||" of the same nesting before each token, how many divisions that may divide by
// zero come before it, and what each run of parentheses around one expression wraps. Whatever reads a range of tokens more than once reads these instead
// of scanning the range again, so that noting what a statement holds costs time linear in it.
#include "lexer/lexer.h"

namespace ulvane {

namespace {
// One open bracket of the pass: where it stands, and the nearest "&&" and "||" that stood at
// the nesting it opened inside, to be in force again once it closes.
struct Open {
  int32_t at;
  int32_t outer_and;
  int32_t outer_or;
};
}  // namespace

// The brackets still open during the pass: a parenthesis and a brace close only their own
// kind, so the two nest apart and an unbalanced one of either leaves the other's intact.
static std::array<Open, MAX_TOKENS> open_parentheses;
static std::array<int32_t, MAX_TOKENS> open_braces;

void find_token_facts() {
  int parentheses = 0;
  int braces = 0;
  int32_t last_and = -1;
  int32_t last_or = -1;
  int32_t divisions = 0;
  for (int32_t at = 0; at < token_count; ++at) {
    ands_before[at] = last_and;
    ors_before[at] = last_or;
    divisions_before[at] = divisions;
    partners[at] = -1;
    switch (token_types[at]) {
      case TOKEN_LPAREN:
        open_parentheses[parentheses++] = {at, last_and, last_or};
        last_and = -1;
        last_or = -1;
        break;
      case TOKEN_RPAREN:
        if (parentheses > 0) {
          const Open& open = open_parentheses[--parentheses];
          partners[open.at] = at;
          partners[at] = open.at;
          last_and = open.outer_and;
          last_or = open.outer_or;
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
      case TOKEN_AND:
        last_and = at;
        break;
      case TOKEN_OR:
        last_or = at;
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
  // Backwards, so that each token learns where the run it starts ends, and each "(" what
  // the one after it wraps.
  for (int32_t at = token_count - 1; at >= 0; --at) {
    uint8_t type = token_types[at];
    bool prefix = (type == TOKEN_NOT || type == TOKEN_MINUS) && at + 1 < token_count;
    prefix_ends[at] = prefix ? prefix_ends[at + 1] : at;
    bool wraps_group = type == TOKEN_LPAREN && partners[at] > at + 1 &&
                       token_types[at + 1] == TOKEN_LPAREN && partners[at + 1] == partners[at] - 1;
    innermost_groups[at] = wraps_group ? innermost_groups[at + 1] : at;
  }
}

}  // namespace ulvane
