// The compiler's dump: runs a script, then prints what the evaluator compiled while it ran,
// for the compiler's golden tests (tests/compiler/, compared by check_runner). Per expression
// read, in the order of the script: its line, its text and its form; for a compiled one its
// instructions, one a line, numbered from its first, each with the operands it reads (a name
// or a number), where its tests go (+N, the instruction N after the first; true or false, the
// value of the whole) and where it ends; then per statement of a loop body, what it was noted
// as. Names come from the table of instructions (instructions.def).
// Usage: compiled_dump SCRIPT
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "header/header.h"
#include "support/process.h"
#include "exec/exec.h"
#include "values/values.h"

using namespace ulvane;
using namespace ulvane::step_operations;

namespace {

constexpr const char* INSTRUCTION_NAMES[] = {
#define INSTRUCTION(id, label) #label,
#include "values/instructions.def"
};
constexpr const char* WAY_NAMES[] = {
#define BINARY_WAY(id, label) #label,
#define TEST_WAY(id, label) #label,
#include "values/instructions.def"
};
constexpr const char* OPERATOR_NAMES[] = {
#define OPERATOR(token, label, kind) #label,
#include "values/instructions.def"
};
constexpr const char* GROUPED_NAMES[] = {
#define GROUPED(id, label) #label,
#include "values/instructions.def"
};
constexpr const char* PAIR_NAMES[] = {
#define PAIR(id, label) #label,
#include "values/instructions.def"
};

// The tokens from first up to end as the script reads, one blank between each two.
std::string tokens_text(int32_t first, int32_t end) {
  std::string text;
  for (int32_t i = first; i < end; ++i) {
    if (i > first) text += ' ';
    text += token_text(i);
  }
  return text;
}

// What a slot holds: the name of the variable, or the number literal, it is the value of;
// else the constant it holds (the 0 a truth is tested against).
std::string slot_text(const double* slot) {
  if (!slot) return "?";
  for (int32_t i = 0; i < token_count; ++i) {
    if (slot == &token_numbers[i]) return std::string(token_text(i));
  }
  for (int32_t i = 0; i < var_count; ++i) {
    if (slot == &vars[i].number) return vars[i].name;
  }
  char constant[32];
  std::snprintf(constant, sizeof constant, "(%g)", *slot);
  return constant;
}

// Where a jump goes, from the expression's first instruction.
std::string target(int32_t jump, int32_t first) {
  if (jump == EXIT_TRUE) return "true";
  if (jump == EXIT_FALSE) return "false";
  std::string text = "+";
  text += std::to_string(jump / static_cast<int32_t>(sizeof(Step)) - first);
  return text;
}

// One instruction's line: its number, then its words, one blank before each.
struct Line {
  std::string text;
  void add(std::string_view word) {
    text += ' ';
    text += word;
  }
};

// For the step at i that ends an expression tested at its statement (a pair, or one operator,
// compared with a slot), the comparison coded in its `at` and that slot.
void compared_after(Line& line, int32_t first, int32_t i) {
  auto form = static_cast<ExpressionForm>(value_tables.expression_forms[first]);
  if (form != FORM_PAIR_TEST && form != FORM_BINARY_TEST) return;
  const Step& step = value_tables.steps[i];
  line.add("then");
  line.add(OPERATOR_NAMES[TOKEN_EQ - TOKEN_PLUS + step.at / 2]);
  line.add(step.at % 2 ? "reversed" : "operand");
  line.add(slot_text(value_tables.steps[i + 1].right));
}

// The instructions of the expression compiled from token first on: they follow one another,
// and every jump goes forward, so they end with the first one that ends the expression or
// tests for its last time, once no jump goes past it.
void print_instructions(int32_t first) {
  int32_t furthest = first;
  for (int32_t i = first;; ++i) {
    const Step& step = value_tables.steps[i];
    int operation = step.operation;
    Line line{"  "};
    line.text += std::to_string(i - first);
    bool ends = false;
    bool tests = false;
    if (operation < BINARY) {
      line.add(INSTRUCTION_NAMES[operation]);
      if (operation == TEST_LESS || operation == TEST_EQUAL) {
        line.add(slot_text(step.left));
        line.add(slot_text(step.right));
        tests = true;
      } else if (operation == LOAD || operation == LOAD_NEGATE || operation == LOAD_NOT) {
        line.add(slot_text(step.left));
      } else if (operation == TEST_VALUE) {
        tests = true;
      } else if (operation == TRUE_VALUE) {
        line.add("then");
        line.add(target(step.at, first));
        furthest = std::max(furthest, step.at / static_cast<int32_t>(sizeof(Step)));
      } else if (operation == END) {
        ends = true;
      }
    } else if (operation < PAIRS) {
      int way = (operation - BINARY) / OPERATORS;
      line.add(WAY_NAMES[way]);
      line.add(OPERATOR_NAMES[(operation - BINARY) % OPERATORS]);
      if (way == TWO || way == TWO_END || way == TEST_TWO || way == REVERSED || way == REVERSED_END ||
          way == TEST_REVERSED) {
        line.add(slot_text(step.left));
      }
      if (way == TWO || way == TWO_END || way == TEST_TWO || way == OPERAND || way == OPERAND_END ||
          way == TEST_OPERAND) {
        line.add(slot_text(step.right));
      }
      tests = way >= TEST_TWO && way <= TEST_POPPED;
      ends = way >= TWO_END;
      if (ends) compared_after(line, first, i);
    } else if (operation >= TEST_GROUPS) {
      int group = operation - TEST_GROUPS;
      line.add(GROUPED_NAMES[1]);
      line.add(OPERATOR_NAMES[TOKEN_EQ - TOKEN_PLUS + group / PAIR_OPERATORS]);
      line.add(OPERATOR_NAMES[group % PAIR_OPERATORS]);
      line.add(slot_text(step.left));
      line.add(slot_text(step.right));
      tests = true;
    } else if (operation >= GROUPS) {
      int group = operation - GROUPS;
      line.add(GROUPED_NAMES[0]);
      line.add(OPERATOR_NAMES[group / ARITHMETIC_OPERATORS]);
      line.add(OPERATOR_NAMES[group % ARITHMETIC_OPERATORS]);
      line.add(slot_text(step.left));
      line.add(slot_text(step.right));
    } else {
      int pair = operation - PAIRS;
      line.add(PAIR_NAMES[pair / (PAIR_OPERATORS * PAIR_OPERATORS)]);
      line.add(OPERATOR_NAMES[pair / PAIR_OPERATORS % PAIR_OPERATORS]);
      line.add(OPERATOR_NAMES[pair % PAIR_OPERATORS]);
      line.add(slot_text(step.left));
      line.add(slot_text(step.right));
      line.add(slot_text(value_tables.steps[i + 1].left));
      compared_after(line, first, i);
      ends = true;
    }
    if (tests) {
      line.add("?");
      line.add(target(step.at, first));
      line.add(":");
      line.add(target(step.other, first));
      for (int32_t jump : {step.at, step.other}) {
        if (jump >= 0) furthest = std::max(furthest, jump / static_cast<int32_t>(sizeof(Step)));
      }
    }
    std::puts(line.text.c_str());
    bool decided = tests && step.at < 0 && step.other < 0;
    if ((ends || decided) && i >= furthest) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: compiled_dump SCRIPT\n");
    return 2;
  }
  std::string source = ulvane_test::read_file(argv[1]);
  run(source.c_str());
  std::fflush(stdout);
  // The run freed the text its tokens were read from: the same text again, for their words.
  working_text = strip_config(source.c_str());
  for (int32_t at = 0; at < token_count; ++at) {
    auto form = static_cast<ExpressionForm>(value_tables.expression_forms[at]);
    if (form != FORM_UNKNOWN) {
      // A form the compiler gave has its end noted; a short one is its length.
      int32_t end = form_lengths[form] ? at + form_lengths[form] : value_tables.expression_ends[at];
      std::string text = tokens_text(at, end);
      if (text.size() > 60) text.replace(28, text.size() - 56, " ... ");
      std::printf("%d: %s [%s]\n", token_lines[at], text.c_str(), form_names[form]);
      if (form == FORM_STEPS || form == FORM_TEST || form == FORM_PAIR || form == FORM_PAIR_TEST ||
          form == FORM_BINARY_TEST) {
        print_instructions(at);
      }
    }
  }
  for (int32_t at = 0; at < token_count; ++at) {
    std::string statement = statement_form_name(at);
    if (!statement.empty()) std::printf("%d: statement %s: %s\n", token_lines[at], std::string(token_text(at)).c_str(), statement.c_str());
  }
  return 0;
}
