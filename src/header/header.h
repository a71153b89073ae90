// Script header: the optional `sg<...>` directive line, read and removed before lexing.
#pragma once

namespace ulvane {

// Sets print_newline from the directive; leaves source unchanged.
void parse_config(const char* source);

// A malloc'd copy of source without the directive line; the caller frees it. The directive
// is removed from its "sg<" up to and with the newline that ends its line.
char* strip_config(const char* source);

// Where the directive starts in source (its "sg<"), or null when the script has none.
const char* find_directive(const char* source);

}  // namespace ulvane
