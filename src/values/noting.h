// Noting forms: what the evaluator's files call to record the form of an expression read
// without error (noting.cpp) and to lay out a condition's exits (conditions.cpp).
#pragma once

#include <cstdint>

#include "values/forms.h"

namespace ulvane {

// Notes the form of the expression from `at` up to `end`, read once without error, and those
// of the parenthesised expressions in it.
void note_expression(int32_t at, int32_t end);

// The form of the expression from `at` up to `end`, read once without error.
ExpressionForm form_of(int32_t at, int32_t end);

// Lays out the exits of the condition of FORM_CONDITION from `at` up to `end`.
void lay_out_condition(int32_t at, int32_t end);

}  // namespace ulvane
