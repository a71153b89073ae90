// The catalogue of explanations, docs/diagnostics.md, built into ulvane-check.
#pragma once

#include <string_view>

namespace ulvane {

// The entry "## code" of the catalogue, through the line before the next entry; empty when
// there is none.
std::string_view catalogue_entry(std::string_view code);

}  // namespace ulvane
