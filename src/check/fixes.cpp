// The checker's fixes.
#include "check/check_internal.h"

namespace ulvane {

void find_fixes(const char*, std::vector<Problem>&) {}

}  // namespace ulvane
