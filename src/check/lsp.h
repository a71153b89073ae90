// ulvane-check --lsp: the checker as a language server, over standard input and output.
#pragma once

#include <cstdio>
#include <string>

namespace ulvane {

// Serves the Language Server Protocol on in and out until the client's exit notification
// (or the end of in); returns the exit status: 0 after a shutdown request, else 1.
int serve_language_server(std::FILE* in, std::FILE* out);

// One message from in: its body, or false at the end of the input. A header without a
// usable Content-Length leaves body empty and malformed set: its body cannot be found
// (lsp_messages.cpp).
bool read_message(std::FILE* in, std::string& body, bool& malformed);

}  // namespace ulvane
