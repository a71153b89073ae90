// Language server sessions: runs ulvane-check --lsp on the messages a session file holds and
// compares every message the server sends, byte for byte, and its exit status, with the
// session's expectations. A session file holds, one per line:
//   > {json}             a message the client sends, framed with its Content-Length
//   >raw BYTES           bytes sent as they are, C-escapes decoded (\r\n, \x00, ...)
//   >open-large URI MB   a didOpen of a document of MB megabytes of comment lines and a
//                        script line at its end
//   < {json}             the body of the next message the server sends; @CATALOGUE@ stands
//                        for the catalogue's address (file://.../diagnostics.md), which
//                        depends on where the build installs it; the file must be there
//   exit: N              the server's exit status
//   # ...                a comment
// Usage: lsp_runner ULVANE_CHECK SESSION
//        lsp_runner --input SESSION FILE   writes the bytes the session sends to FILE (the
//                                          fuzzer's seeds)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

std::string frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string large_document(const std::string& uri, long megabytes) {
  std::string text;
  std::string line = "# " + std::string(60, 'x') + "\\n";
  while (static_cast<long>(text.size()) < megabytes << 20) text += line;
  text += "var big = 1;\\nprint(big, bog);\\n";
  return "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{\"textDocument\":{\"uri\":\"" + uri +
         "\",\"languageId\":\"ulvane\",\"version\":1,\"text\":\"" + text + "\"}}}";
}

}  // namespace

int main(int argc, char** argv) {
  bool input_only = argc == 4 && std::string(argv[1]) == "--input";
  if (argc != 3 && !input_only) {
    std::fprintf(stderr, "usage: lsp_runner ULVANE_CHECK SESSION | lsp_runner --input SESSION FILE\n");
    return 2;
  }
  std::string session = ulvane_test::read_file(argv[2]);
  std::string input;
  std::vector<std::string> expected;
  int status = 0;
  size_t start = 0;
  while (start < session.size()) {
    size_t end = session.find('\n', start);
    if (end == std::string::npos) end = session.size();
    std::string line = session.substr(start, end - start);
    start = end + 1;
    if (line.rfind("> ", 0) == 0) {
      input += frame(line.substr(2));
    } else if (line.rfind(">raw ", 0) == 0) {
      std::string bytes;
      if (!ulvane_test::unescape(line.substr(5), bytes)) {
        std::printf("bad escape in: %s\n", line.c_str());
        return 1;
      }
      input += bytes;
    } else if (line.rfind(">open-large ", 0) == 0) {
      size_t space = line.find(' ', 12);
      input += frame(large_document(line.substr(12, space - 12), std::stol(line.substr(space + 1))));
    } else if (line.rfind("< ", 0) == 0) {
      expected.push_back(line.substr(2));
    } else if (line.rfind("exit: ", 0) == 0) {
      status = std::stoi(line.substr(6));
    }
  }
  if (input_only) {
    ulvane_test::write_file(argv[3], input);
    return 0;
  }
  std::string directory = ulvane_test::make_temp_dir();
  ulvane_test::write_file(directory + "/input", input);
  ulvane_test::RunOptions options;
  options.stdin_path = directory + "/input";
  options.timeout_seconds = 60;
  ulvane_test::ProcessResult result = ulvane_test::run_process({argv[1], "--lsp"}, options);

  // The server's messages, each exactly "Content-Length: N\r\n\r\n" and N bytes.
  std::vector<std::string> sent;
  int failures = 0;
  for (size_t at = 0; at < result.out.size();) {
    size_t blank = result.out.find("\r\n\r\n", at);
    if (result.out.compare(at, 16, "Content-Length: ") != 0 || blank == std::string::npos) {
      std::printf("not a framed message at byte %zu: %s\n", at, ulvane_test::escape(result.out.substr(at, 80)).c_str());
      return 1;
    }
    size_t length = std::stoul(result.out.substr(at + 16, blank - at - 16));
    std::string body = result.out.substr(blank + 4, length);
    const std::string file = "\"file://";
    const std::string catalogue = "/diagnostics.md#";
    for (size_t href = body.find(file); href != std::string::npos; href = body.find(file, href + 1)) {
      size_t end = body.find(catalogue, href);
      if (end == std::string::npos || body.find('"', href + 1) < end) continue;
      // The link must open: the catalogue is there.
      std::string path = body.substr(href + 8, end + 15 - href - 8);
      if (!std::filesystem::is_regular_file(path)) {
        ++failures;
        std::printf("a link to a catalogue that is not there: %s\n", path.c_str());
      }
      body.replace(href + 1, end + 15 - href - 1, "@CATALOGUE@");
    }
    sent.push_back(body);
    at = blank + 4 + length;
  }
  for (size_t i = 0; i < std::max(sent.size(), expected.size()); ++i) {
    std::string got = i < sent.size() ? sent[i] : "(nothing)";
    std::string want = i < expected.size() ? expected[i] : "(nothing)";
    if (got != want) {
      ++failures;
      std::printf("message %zu differs\n  expected: %s\n  sent:     %s\n", i + 1, want.c_str(), got.c_str());
    }
  }
  if (result.status != status) {
    ++failures;
    std::printf("exit status %d, expected %d%s\n", result.status, status, result.signal ? " (killed by a signal)" : "");
  }
  if (!result.err.empty()) {
    ++failures;
    std::printf("standard error: %s\n", result.err.c_str());
  }
  std::printf("%zu messages received, %d failures\n", sent.size(), failures);
  return failures == 0 ? 0 : 1;
}
