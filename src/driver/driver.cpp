// The run sequence: load, header directive, lex, execute.
#include "driver/driver.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "exec/exec.h"
#include "header/header.h"
#include "lexer/lexer.h"

namespace ulvane {

void run(const char* source) {
  parse_config(source);
  char* text = strip_config(source);
  tokenize(text);
  move_cursor(0);
  while (token_types[current_token] != TOKEN_EOF) {
#ifdef ULVANE_TRACE
    trace_statement(current_token);
#endif
    execute_statement();
  }
  std::free(text);
}

[[noreturn]] static void refuse(FILE* file, const char* path) {
  if (file) std::fclose(file);
  error(CODE_CANNOT_READ, path);
}

// The size must fit a signed 32-bit count; a larger file is refused rather than read in
// part. Where long has 32 bits (Windows), ftell's position wraps past 4 GiB, so there the
// size the file system reports decides too.
static bool size_fits(const char* path, long size) {
  if (size < 0 || size > INT32_MAX) return false;
  if constexpr (sizeof(long) > sizeof(int32_t)) return true;
  std::error_code unknown;
  std::uintmax_t stored = std::filesystem::file_size(path, unknown);
  return unknown || stored <= INT32_MAX;
}

void run_file(const char* path) {
  // A FIFO cannot be sized, and opening one would wait for a writer; a directory holds no
  // script text, and only some systems let it be opened. Both are refused before opening.
  struct stat info;
  if (stat(path, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISDIR(info.st_mode))) {
    refuse(nullptr, path);
  }
  FILE* file = std::fopen(path, "r");
  if (!file) error(CODE_CANNOT_OPEN, path);
  long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  if (!size_fits(path, size)) refuse(file, path);
  std::rewind(file);
  char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
  if (!buffer) {
    std::fclose(file);
    error(CODE_OUT_OF_MEMORY);
  }
  size_t got = std::fread(buffer, 1, static_cast<size_t>(size), file);
  // Fewer bytes than the size is normal in text mode; a read error is not.
  if (std::ferror(file)) refuse(file, path);
  std::fclose(file);
  buffer[got] = '\0';
  run(buffer);
  std::free(buffer);
}

}  // namespace ulvane
