// ulvane-check --lsp: the checker as a language server, over standard input and output.
#pragma once

#include <cstdio>

namespace ulvane {

// Serves the Language Server Protocol on in and out until the client's exit notification
// (or the end of in); returns the exit status: 0 after a shutdown request, else 1.
int serve_language_server(std::FILE* in, std::FILE* out);

}  // namespace ulvane
