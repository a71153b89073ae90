// What an error means where it stands. One message of the interpreter has several causes:
// "Expected ')' after condition (got '=')" is a comparison written with one "=", and the
// same message with 'and' is a word written for "&&". The cause is read from the tokens
// around the one the error is about, so that the interpreter, the checker and the
// playground all name the same code for the same mistake.
#include <algorithm>

#include "diagnostics/diagnostics.h"
#include "lexer/lexer.h"

namespace ulvane {

namespace {

std::string_view text_of(int32_t token) { return token_text(token); }
uint8_t type_of(int32_t token) { return token_types[token]; }

// Whether the token at `token` starts right where the one before it ends, without a blank
// between them. Only for tokens written as their text (no string literals).
bool touches_previous(int32_t token) {
  if (token == 0 || type_of(token - 1) == TOKEN_STRING) return false;
  return token_offsets[token - 1] + static_cast<int32_t>(text_of(token - 1).size()) == token_offsets[token];
}

bool ends_operand(int32_t token) {
  uint8_t kind = type_of(token);
  return kind == TOKEN_NUMBER || kind == TOKEN_IDENTIFIER || kind == TOKEN_RPAREN;
}

bool starts_operand(int32_t token) {
  uint8_t kind = type_of(token);
  return kind == TOKEN_NUMBER || kind == TOKEN_IDENTIFIER || kind == TOKEN_LPAREN || kind == TOKEN_NOT ||
         kind == TOKEN_MINUS;
}

// A word written for a logical operator: "and" or "or" between two operands, or "not"
// before one (then the error is about the operand after it).
bool word_operator(int32_t token) {
  std::string_view word = text_of(token);
  if (type_of(token) == TOKEN_IDENTIFIER && (word == "and" || word == "or")) {
    return token > 0 && ends_operand(token - 1) && starts_operand(token + 1);
  }
  if (token == 0 || type_of(token - 1) != TOKEN_IDENTIFIER || text_of(token - 1) != "not" || !starts_operand(token)) {
    return false;
  }
  std::string_view before = token > 1 ? text_of(token - 2) : "";
  return token == 1 || !ends_operand(token - 2) || before == "and" || before == "or";
}

// A number written with an exponent, "1e3" or "2.5e-3": the lexer reads the number, then
// a name that starts with "e" right after it.
bool exponent_number(int32_t token) {
  std::string_view word = text_of(token);
  if (type_of(token) != TOKEN_IDENTIFIER || word.empty() || (word[0] != 'e' && word[0] != 'E')) return false;
  if (!touches_previous(token) || type_of(token - 1) != TOKEN_NUMBER) return false;
  bool digits = word.size() > 1 && std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; });
  bool signed_exponent = word.size() == 1 && (type_of(token + 1) == TOKEN_MINUS || type_of(token + 1) == TOKEN_PLUS) &&
                         touches_previous(token + 1) && type_of(token + 2) == TOKEN_NUMBER && touches_previous(token + 2);
  return digits || signed_exponent;
}

// A word that a statement starts with in place of print, var, if or while: spelt like one
// but for a slip (one change in a short word, two in a long one, or only capitals), with
// what that statement has next after it.
bool near_keyword(int32_t token) {
  std::string_view word = text_of(token);
  uint8_t next = type_of(token + 1);
  for (std::string_view keyword : {"print", "var", "if", "while"}) {
    size_t limit = word.size() <= 1 ? 0 : word.size() <= 4 ? 1 : 2;
    bool fits = keyword == "var" ? next == TOKEN_IDENTIFIER : next == TOKEN_LPAREN;
    if (fits && (same_letters(word, keyword) || edit_distance(word, keyword, limit) <= limit)) return true;
  }
  return false;
}

// The print argument the operator at `token` stands in joins a string with "+".
bool joins_strings(int32_t token) {
  if (type_of(token) != TOKEN_PLUS) return false;
  int32_t first = token - 1;
  while (first > 0 && type_of(first - 1) != TOKEN_COMMA && type_of(first - 1) != TOKEN_LPAREN) --first;
  for (int32_t at = first; type_of(at) != TOKEN_EOF; ++at) {
    uint8_t kind = type_of(at);
    if (kind == TOKEN_COMMA || kind == TOKEN_RPAREN || kind == TOKEN_SEMICOLON) break;
    if (kind == TOKEN_STRING) return true;
  }
  return false;
}

// The code a message has when nothing around it says more: the first that shows it.
Code plain(Message message) {
  for (int code = 0; code < CODE_COUNT; ++code) {
    if (code_entries[code].message == message) return static_cast<Code>(code);
  }
  return CODE_COUNT;
}

}  // namespace

Code classify(Message message, int32_t token) {
  uint8_t kind = type_of(token);
  switch (message) {
    case MESSAGE_UNEXPECTED_IDENTIFIER: {
      uint8_t next = type_of(token + 1);
      if (text_of(token) == "else") return CODE_NO_ELSE;
      if (next == TOKEN_EQ) return CODE_COMPARISON_AS_STATEMENT;
      bool arithmetic = next == TOKEN_PLUS || next == TOKEN_MINUS || next == TOKEN_STAR || next == TOKEN_SLASH;
      if (arithmetic && (type_of(token + 2) == TOKEN_ASSIGN || type_of(token + 2) == next)) return CODE_NO_INCREMENT;
      return near_keyword(token) ? CODE_MISSPELLED_KEYWORD : CODE_UNEXPECTED_IDENTIFIER;
    }
    case MESSAGE_UNDEFINED_VARIABLE:
      if (text_of(token) == "true" || text_of(token) == "false") return CODE_NO_BOOLEANS;
      return text_of(token) == "not" && word_operator(token + 1) ? CODE_WORD_OPERATOR : CODE_UNDEFINED_VARIABLE;
    case MESSAGE_EXPECTED_EXPRESSION:
      if (kind == TOKEN_ASSIGN && token > 0 && (type_of(token - 1) == TOKEN_LT || type_of(token - 1) == TOKEN_GT)) {
        return CODE_NO_LESS_EQUAL;
      }
      if (kind == TOKEN_PLUS) return CODE_NO_UNARY_PLUS;
      if (kind == TOKEN_SLASH && type_of(token - 1) == TOKEN_SLASH && touches_previous(token)) return CODE_SLASH_COMMENT;
      return CODE_EXPECTED_EXPRESSION;
    case MESSAGE_UNEXPECTED_TOKEN:
      if (kind == TOKEN_RBRACE) return CODE_EXTRA_BRACE;
      if (kind == TOKEN_FUNCTION || kind == TOKEN_RETURN) return CODE_NO_FUNCTIONS;
      if (kind == TOKEN_SLASH && type_of(token + 1) == TOKEN_SLASH && touches_previous(token + 1)) {
        return CODE_SLASH_COMMENT;
      }
      return CODE_UNEXPECTED_TOKEN;
    case MESSAGE_PRINT_TOKEN:
      return kind == TOKEN_MINUS ? CODE_PRINT_NEGATIVE : CODE_PRINT_TOKEN;
    case MESSAGE_EXPECTED_NAME: {
      bool keyword = kind >= TOKEN_PRINT && kind <= TOKEN_RETURN;
      return keyword ? CODE_RESERVED_NAME : CODE_EXPECTED_NAME;
    }
    default:
      break;
  }
  // The messages of a missing token: what stands there instead tells why it is missing.
  if (!message_formats[message].ends_with("(got '%s')")) return plain(message);
  if (exponent_number(token)) return CODE_EXPONENT_NUMBER;
  if (word_operator(token)) return CODE_WORD_OPERATOR;
  if (message == MESSAGE_EXPECTED_CLOSE_CONDITION && kind == TOKEN_ASSIGN) return CODE_ASSIGNMENT_IN_CONDITION;
  if (message == MESSAGE_EXPECTED_COMMA) {
    bool operation = token_levels[token] != NOT_BINARY || kind == TOKEN_ASSIGN;
    if (joins_strings(token)) return CODE_PRINT_JOIN;
    return operation ? CODE_PRINT_EXPRESSION : CODE_PRINT_COMMA;
  }
  return plain(message);
}

}  // namespace ulvane
