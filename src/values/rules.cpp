// Expression evaluator: the errors of the grammar's rules (rules.h) and its entry, which
// reads an expression by the rules and notes its form the first time.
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

Parsed evaluate_by_rules(Index at) {
  Parsed result = parse_expression(at);
  if (recorded_forms && expression_forms[at] == FORM_UNKNOWN) {
    note_expression(static_cast<int32_t>(at), static_cast<int32_t>(result.at));
  }
  return result;
}

}  // namespace ulvane
