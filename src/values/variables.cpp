// Variable store: one global table, scanned in declaration order; the first entry of a
// name wins, so a second declaration of a name appends an entry that is never read.
#include <cstring>

#include "lexer/lexer.h"
#include "values/values.h"

namespace ulvane {

std::array<Variable, MAX_VARIABLES> vars;
int32_t var_count = 0;

static void copy_text(char* field, size_t size, std::string_view text) {
  size_t length = text.size() > size - 1 ? size - 1 : text.size();
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

int find_variable(std::string_view name) {
  // A name is a word of at most 63 bytes, so it fits a name field with its terminator.
  if (name.size() >= MAX_NAME) return -1;
  for (int i = 0; i < var_count; ++i) {
    const char* entry = vars[i].name;
    if (entry[name.size()] == '\0' && std::memcmp(entry, name.data(), name.size()) == 0) return i;
  }
  return -1;
}

void undefined_variable(int32_t token) { error_at(MESSAGE_UNDEFINED_VARIABLE, token); }

void check_variable_capacity() {
  if (var_count >= MAX_VARIABLES) error(CODE_TOO_MANY_VARIABLES, MAX_VARIABLES);
}

// The entry becomes visible only now, after its value has been computed: the initial
// value never sees the variable being declared.
void declare_number(std::string_view name, double number) {
  Variable& entry = vars[var_count];
  copy_text(entry.name, sizeof entry.name, name);
  entry.number = number;
  entry.string[0] = '\0';
  entry.is_string = 0;
  ++var_count;
}

void declare_string(std::string_view name, std::string_view string) {
  Variable& entry = vars[var_count];
  copy_text(entry.name, sizeof entry.name, name);
  entry.number = 0.0;
  copy_text(entry.string, sizeof entry.string, string);
  entry.is_string = 1;
  ++var_count;
}

void set_string(Variable* entry, std::string_view string) {
  copy_text(entry->string, sizeof entry->string, string);
  entry->is_string = 1;
}

}  // namespace ulvane
