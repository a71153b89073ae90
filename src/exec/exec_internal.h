// Shared between the statement files of the execution subsystem only.
#pragma once

#include "exec/exec.h"
#include "lexer/lexer.h"
#include "values/values.h"

namespace ulvane {

void execute_assignment();

void execute_if();
void execute_while();

}  // namespace ulvane
