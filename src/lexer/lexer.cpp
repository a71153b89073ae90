// Lexer: turns the whole working text into the token table before any statement runs.
// Owns the token tables, token_count, the string pool and where the working text is.
#include "lexer/lexer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace ulvane {

TokenTables token_tables;
int32_t token_count = 0;
const char* working_text = "";
std::vector<char> string_pool;
void (*lexical_fault)(int32_t offset, Code code, const std::string& message) = nullptr;

// Where the token being lexed starts, and whether a checker's lexing has filled the table.
static const char* token_start;
static bool table_full;

// Longest word or number: one less than a variable name's 64-byte field.
constexpr int MAX_WORD = 63;

struct Keyword {
  std::string_view word;
  TokenType type;
};

// Searched in this order.
constexpr Keyword keywords[] = {
    {"print", TOKEN_PRINT}, {"var", TOKEN_VAR},           {"if", TOKEN_IF},
    {"while", TOKEN_WHILE}, {"function", TOKEN_FUNCTION}, {"return", TOKEN_RETURN},
};

struct Operator {
  std::string_view text;
  TokenType type;
};

// Two-character operators are tried before the one-character ones, in this order. How tightly
// each binds is binding()'s (lexer.h), noted per token as it is added.
constexpr Operator operators[] = {
    {"==", TOKEN_EQ},     {"!=", TOKEN_NEQ},    {"&&", TOKEN_AND},   {"||", TOKEN_OR},
    {"(", TOKEN_LPAREN},  {")", TOKEN_RPAREN},  {"{", TOKEN_LBRACE}, {"}", TOKEN_RBRACE},
    {",", TOKEN_COMMA},   {";", TOKEN_SEMICOLON}, {"=", TOKEN_ASSIGN}, {"+", TOKEN_PLUS},
    {"-", TOKEN_MINUS},   {"*", TOKEN_STAR},    {"/", TOKEN_SLASH},  {">", TOKEN_GT},
    {"<", TOKEN_LT},      {"!", TOKEN_NOT},
};

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Letters are ASCII letters only: bytes above 0x7F start no word and continue none.
static bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

static bool is_word_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// Newlines are counted with wrap-around: a 2 GiB file of newlines must not overflow,
// and match() ignores the non-positive lines that wrapping produces.
static void count_newline() {
  current_line = static_cast<int32_t>(static_cast<uint32_t>(current_line) + 1u);
}

// atof of a number literal's text, which the working text does not end where the literal
// does: a number split after 63 characters goes on with more digits.
static double number_value(const char* text, size_t length) {
  char digits[MAX_WORD + 1];
  std::memcpy(digits, text, length);
  digits[length] = '\0';
  return std::atof(digits);
}

// A lexical error: fatal, unless a checker listens (lexical_fault).
static void lexical_error(const char* at, Code code, const std::string& message) {
  if (!lexical_fault) stop(code, message);
  lexical_fault(static_cast<int32_t>(at - working_text), code, message);
}

// Adds a token whose text is `length` bytes at `text`: a piece of the working text, or for a
// string literal its decoded contents, which are copied to the pool.
static void add_token(TokenType type, const char* text, size_t length) {
  if (token_count >= MAX_TOKENS) {
    // The end token always has its slot: a checker's lexing stops one short of the end.
    if (!lexical_fault) error(CODE_TOO_MANY_TOKENS, MAX_TOKENS);
    return;
  }
  if (lexical_fault && token_count == MAX_TOKENS - 1 && type != TOKEN_EOF) {
    if (!table_full) {
      lexical_error(token_start, CODE_TOO_MANY_TOKENS, format_message(MESSAGE_TOO_MANY_TOKENS, MAX_TOKENS));
    }
    table_full = true;
    return;
  }
  if (length > MAX_TEXT - 1) length = MAX_TEXT - 1;
  if (type == TOKEN_STRING) {
    text_starts[token_count] = static_cast<int32_t>(string_pool.size());
    string_pool.insert(string_pool.end(), text, text + length);
  } else {
    text_starts[token_count] = static_cast<int32_t>(text - working_text);
  }
  text_lengths[token_count] = static_cast<uint16_t>(length);
  token_types[token_count] = static_cast<uint8_t>(type);
  token_lines[token_count] = current_line;
  token_numbers[token_count] = type == TOKEN_NUMBER ? number_value(text, length) : 0.0;
  token_levels[token_count] = binding(type);
  token_offsets[token_count] = static_cast<int32_t>(token_start - working_text);
  ++token_count;
}

static const char* skip_whitespace_and_comments(const char* p) {
  for (;;) {
    char c = *p;
    if (c == ' ' || c == '\t' || c == '\r') {
      ++p;
    } else if (c == '\n') {
      ++p;
      count_newline();
    } else if (c == '#') {
      // Stop on the newline itself: the next pass counts it.
      const char* end = std::strchr(p, '\n');
      p = end ? end : p + std::strlen(p);
    } else {
      return p;
    }
  }
}

static char decode_escape(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    default: return c;  // backslash, quote and every other character stand for themselves
  }
}

// A literal holds at most 1023 decoded bytes; a longer one counts as unterminated. Newlines
// inside it are not counted, so the error names the line on which the literal starts.
static const char* lex_string(const char* p) {
  char buffer[MAX_TEXT];
  size_t length = 0;
  ++p;
  while (*p != '\0' && *p != '"' && length < MAX_TEXT - 1) {
    if (*p == '\\' && p[1] != '\0') {
      ++p;
      buffer[length++] = decode_escape(*p);
    } else {
      buffer[length++] = *p;
    }
    ++p;
  }
  if (*p != '"') {
    lexical_error(token_start, CODE_UNTERMINATED_STRING, format_message(MESSAGE_UNTERMINATED_STRING));
    return p + std::strlen(p);
  }
  add_token(TOKEN_STRING, buffer, length);
  return p + 1;
}

// Digits with at most one point, split after 63 characters.
static const char* lex_number(const char* p) {
  const char* start = p;
  bool seen_point = false;
  while (p - start < MAX_WORD && (is_digit(*p) || (*p == '.' && !seen_point))) {
    if (*p == '.') seen_point = true;
    ++p;
  }
  add_token(TOKEN_NUMBER, start, static_cast<size_t>(p - start));
  return p;
}

// A word longer than 63 characters splits; the rest is lexed afresh.
static const char* lex_word(const char* p) {
  const char* start = p;
  while (p - start < MAX_WORD && is_word_char(*p)) ++p;
  std::string_view word(start, static_cast<size_t>(p - start));
  TokenType type = TOKEN_IDENTIFIER;
  for (const Keyword& keyword : keywords) {
    if (keyword.word == word) {
      type = keyword.type;
      break;
    }
  }
  add_token(type, start, word.size());
  return p;
}

static const char* lex_operator(const char* p) {
  for (const Operator& op : operators) {
    if (op.text[0] == p[0] && (op.text.size() == 1 || op.text[1] == p[1])) {
      add_token(op.type, p, op.text.size());
      return p + op.text.size();
    }
  }
  lexical_error(p, classify_character(p), format_message(MESSAGE_UNKNOWN_CHARACTER, *p));
  // Past the character, the bytes of a multi-byte character included.
  do {
    ++p;
  } while ((*p & 0xC0) == 0x80);
  return p;
}

void tokenize(const char* text) {
  token_count = 0;
  current_line = 1;
  current_token = 0;
  line_anchor = 0;
  working_text = text;
  string_pool.clear();
  // Room from the start, so that the pool's address is never null: the text of an empty
  // literal is then a real address, which memcpy asks for even when it copies no bytes.
  string_pool.reserve(MAX_TEXT);
  table_full = false;
  const char* p = text;
  for (;;) {
    p = skip_whitespace_and_comments(p);
    token_start = p;
    char c = *p;
    if (c == '\0' || table_full) {
      token_start = p + std::strlen(p);
      add_token(TOKEN_EOF, token_start, 0);
      find_token_facts();
      return;
    }
    if (c == '"') {
      p = lex_string(p);
    } else if (is_digit(c) || (c == '.' && is_digit(p[1]))) {
      p = lex_number(p);
    } else if (is_letter(c) || c == '_') {
      p = lex_word(p);
    } else {
      p = lex_operator(p);
    }
  }
}

}  // namespace ulvane
