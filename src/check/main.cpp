// ulvane-check: reads Ulvane scripts without running them and prints every problem found,
// one line each, as editors and build tools read compilers' messages:
//   path:line:column: error|warning|note: message [code]
// --explain CODE prints the entry that explains a code (docs/diagnostics.md, built in).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "check/check.h"

namespace ulvane {
extern const char diagnostics_text[];  // docs/diagnostics.md, generated at build time
}

namespace {

constexpr const char* USAGE =
    "Usage: ulvane-check [--explain CODE] FILE...\n"
    "Reads each Ulvane script without running it and prints every problem found:\n"
    "  path:line:column: error|warning: message [code]\n"
    "Exit status: 0 when no file has an error, 1 when one has, 2 when a file cannot be read.\n"
    "  --explain CODE  print what a code means, with a wrong and a right example\n"
    "  --help          print this text\n"
    "  --version       print the version\n";

constexpr const char* SEVERITIES[] = {"error", "warning", "note"};

// The entry "## code" of the catalogue, through the line before the next entry.
int explain(std::string_view code) {
  std::string_view text = ulvane::diagnostics_text;
  std::string heading = "\n## " + std::string(code) + "\n";
  size_t start = text.find(heading);
  if (code.empty() || start == std::string_view::npos) {
    std::fprintf(stderr, "ulvane-check: no entry for code '%.*s'\n", static_cast<int>(code.size()), code.data());
    return 2;
  }
  size_t end = text.find("\n## ", start + heading.size());
  std::string_view entry = text.substr(start + 1, end == std::string_view::npos ? end : end - start);
  std::fwrite(entry.data(), 1, entry.size(), stdout);
  return 0;
}

// Checks one file; returns its exit status.
int check_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::string source;
  if (file) source.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (!file && !file.eof()) {
    std::fprintf(stderr, "ulvane-check: cannot read %s\n", path);
    return 2;
  }
  if (source.find('\0') != std::string::npos) source.resize(source.find('\0'));
  int status = 0;
  for (const ulvane::Problem& problem : ulvane::check_script(source.c_str())) {
    std::printf("%s:%d:%d: %s: %s [%s]\n", path, problem.line, problem.column, SEVERITIES[problem.severity],
                problem.message.c_str(), problem.code.c_str());
    if (problem.severity == ulvane::SEVERITY_ERROR) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::string_view first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (first == "--version" || first == "-v") {
    std::puts("ulvane-check " ULVANE_VERSION);
    return 0;
  }
  if (first == "--explain") return explain(argc > 2 ? argv[2] : "");
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    int file_status = check_file(argv[i]);
    if (file_status > status) status = file_status;
  }
  std::fflush(stdout);
  return status;
}
