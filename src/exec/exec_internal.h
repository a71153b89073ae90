// Shared between the statement files of the execution subsystem only.
#pragma once

#include "exec/exec.h"
#include "lexer/lexer.h"
#include "values/values.h"

namespace ulvane {

void execute_assignment();

// Carries out again the print statement at index at of a loop body, which has run before
// without error, with no cursor of its own; returns the index after its ";".
int32_t print_again(int32_t at);

void execute_if();
void execute_while();

}  // namespace ulvane
