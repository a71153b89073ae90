// Expression evaluator: the errors of the grammar's rules (rules.h) and their entry. The
// rules know nothing of the compiler: the evaluator's entry asks for an expression to be
// compiled once they have read it (read_and_compile()).
#include "values/rules.h"

namespace ulvane {

void string_in_expression(Index at) {
  settle_cursor(static_cast<int32_t>(at));
  error(CODE_STRING_IN_EXPRESSION);
}

void expected_expression(Index at) {
  settle_cursor(static_cast<int32_t>(at));
  error_at(MESSAGE_EXPECTED_EXPRESSION, current_token);
}

void missing_parenthesis(Index at) {
  settle_cursor(static_cast<int32_t>(at));
  report_missing(MESSAGE_EXPECTED_CLOSE_PAREN);
}

void division_by_zero(Index at) {
  settle_cursor(static_cast<int32_t>(at));
  error(CODE_DIVISION_BY_ZERO);
}

Parsed evaluate_by_rules(Index at) { return parse_expression(at); }

}  // namespace ulvane
