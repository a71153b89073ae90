// The language server: what ulvane-check prints on the command line, given to any editor
// that speaks the Language Server Protocol. Documents are synchronized whole; after each
// change the checker's problems are published at their places; hover shows a problem's
// entry of the catalogue, code actions offer the checker's proven fixes, go to definition
// jumps to a name's first var, and document symbols list the declarations.
//
// No input ends the server but the exit notification (or the end of its input): a message
// whose header or body is malformed is answered as JSON-RPC says where it can be, and
// passed over where it cannot.
#include "check/lsp.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "check/catalogue.h"
#include "check/check.h"
#include "check/json_text.h"

namespace ulvane {

namespace {

using json = nlohmann::json;

// JSON-RPC's and the protocol's error codes.
constexpr int PARSE_ERROR = -32700;
constexpr int INVALID_REQUEST = -32600;
constexpr int METHOD_NOT_FOUND = -32601;
constexpr int INVALID_PARAMS = -32602;
constexpr int INTERNAL_ERROR = -32603;
constexpr int SERVER_NOT_INITIALIZED = -32002;

// The address of the catalogue (docs/diagnostics.md, whose headings are the codes) that
// each diagnostic links its code's entry in: where it is installed, else where the sources
// of this build hold it, or none when neither file is there, so that no link leads nowhere.
std::string catalogue_url;

std::string find_catalogue() {
  for (const char* path : {ULVANE_INSTALLED_CATALOGUE, ULVANE_SOURCE_CATALOGUE}) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(path, failed)) continue;
    // A file URL of an absolute path: file:///usr/..., file:///C:/...
    return std::string(path[0] == '/' ? "file://" : "file:///") + path;
  }
  return "";
}

std::FILE* output;

void send_body(const std::string& body) {
  std::fprintf(output, "Content-Length: %zu\r\n\r\n", body.size());
  std::fwrite(body.data(), 1, body.size(), output);
  std::fflush(output);
}

void send(const json& message) {
  // Texts that are no valid UTF-8 (a lone byte of an unknown character in a message) go out
  // with U+FFFD in their place: JSON must be valid UTF-8.
  send_body(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void respond(const json& id, json result) { send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}); }

void fail(const json& id, int code, const std::string& message) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// A document the client has open: its text and version, and the problems last published.
struct Document {
  std::string text;
  json version;
  std::vector<Problem> problems;
};

std::map<std::string, Document> documents;

// LSP positions count lines from 0 and characters in UTF-16 code units.
struct Position {
  int line;
  int character;
};

// The positions of byte offsets of text, sorted ascending, in one pass over it.
std::vector<Position> positions(const std::string& text, const std::vector<int32_t>& offsets) {
  std::vector<Position> found;
  found.reserve(offsets.size());
  Position at{0, 0};
  size_t i = 0;
  for (int32_t offset : offsets) {
    for (; i < static_cast<size_t>(offset) && i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ++at.line;
        at.character = 0;
      } else if ((c & 0xC0) != 0x80) {
        at.character += c >= 0xF0 ? 2 : 1;  // beyond the BMP: a surrogate pair
      }
    }
    found.push_back(at);
  }
  return found;
}

// The byte offset of an LSP position in text: past the line's end, its end.
int32_t offset_of(const std::string& text, int line, int character) {
  size_t i = 0;
  for (int l = 0; l < line && i < text.size(); ++i) {
    if (text[i] == '\n') ++l;
  }
  for (int units = 0; i < text.size() && text[i] != '\n' && units < character;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    units += c >= 0xF0 ? 2 : 1;
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return static_cast<int32_t>(i);
}

json range_json(Position start, Position end) {
  return {{"start", {{"line", start.line}, {"character", start.character}}},
          {"end", {{"line", end.line}, {"character", end.character}}}};
}

// The range of bytes from start to end of text.
json range_of(const std::string& text, int32_t start, int32_t end) {
  std::vector<Position> both = positions(text, {start, end});
  return range_json(both[0], both[1]);
}

// Checks the document and publishes its problems; a note goes with the problem before it,
// as related information. A script holds up to some two thousand problems: their JSON is
// written directly, in the order of keys the library writes, rather than built as a tree.
void publish(const std::string& uri, Document& document) {
  document.problems = check_script(document.text.c_str());
  std::vector<int32_t> sorted;
  for (const Problem& problem : document.problems) {
    sorted.push_back(problem.offset);
    sorted.push_back(problem.end);
  }
  std::sort(sorted.begin(), sorted.end());
  std::vector<Position> at = positions(document.text, sorted);
  auto range = [&](const Problem& problem) {
    auto position = [&](int32_t offset) {
      Position p = at[static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), offset) - sorted.begin())];
      return "{\"character\":" + std::to_string(p.character) + ",\"line\":" + std::to_string(p.line) + "}";
    };
    return "{\"end\":" + position(problem.end) + ",\"start\":" + position(problem.offset) + "}";
  };
  std::string quoted_uri;
  append_json(quoted_uri, uri);
  std::string body = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"diagnostics\":[";
  for (size_t i = 0; i < document.problems.size(); ++i) {
    const Problem& problem = document.problems[i];
    if (problem.severity == SEVERITY_NOTE) continue;
    std::string_view code = code_entries[problem.code].name;
    if (body.back() == '}') body += ',';
    body += "{\"code\":";
    append_json(body, code);
    if (!catalogue_url.empty()) {
      body += ",\"codeDescription\":{\"href\":";
      append_json(body, catalogue_url + "#" + std::string(code));
      body += '}';
    }
    body += ",\"message\":";
    append_json(body, problem.message);
    body += ",\"range\":" + range(problem);
    for (size_t note = i + 1; note < document.problems.size() && document.problems[note].severity == SEVERITY_NOTE; ++note) {
      body += note == i + 1 ? ",\"relatedInformation\":[" : ",";
      body += "{\"location\":{\"range\":" + range(document.problems[note]) + ",\"uri\":" + quoted_uri + "},\"message\":";
      append_json(body, document.problems[note].message);
      body += '}';
      if (note + 1 == document.problems.size() || document.problems[note + 1].severity != SEVERITY_NOTE) body += ']';
    }
    body += ",\"severity\":";
    body += problem.severity == SEVERITY_ERROR ? '1' : '2';
    body += ",\"source\":\"ulvane-check\"}";
  }
  body += "],\"uri\":" + quoted_uri;
  if (!document.version.is_null()) body += ",\"version\":" + document.version.dump(-1, ' ', false, json::error_handler_t::replace);
  body += "}}";
  send_body(body);
}

Document* document_of(const json& params) {
  auto found = documents.find(params.at("textDocument").at("uri").get<std::string>());
  return found == documents.end() ? nullptr : &found->second;
}

int32_t offset_at(const Document& document, const json& position) {
  return offset_of(document.text, position.at("line").get<int>(), position.at("character").get<int>());
}

// Whether nothing but blanks and comments follows offset in text.
bool ends_script(const std::string& text, int32_t offset) {
  for (size_t i = static_cast<size_t>(offset); i < text.size(); ++i) {
    if (text[i] == '#') i = std::min(text.find('\n', i), text.size());
    else if (!std::isspace(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

json hover(const json& params) {
  Document* document = document_of(params);
  if (!document) return nullptr;
  int32_t at = offset_at(*document, params.at("position"));
  std::string text;
  for (const Problem& problem : document->problems) {
    if (problem.severity == SEVERITY_NOTE || at < problem.offset || at > std::max(problem.end, problem.offset + 1)) continue;
    std::string_view entry = catalogue_entry(code_entries[problem.code].name);
    if (!text.empty()) text += "\n\n---\n\n";
    // What the message found where it expected a token: nothing, at the end of the script
    // (an empty string literal is quoted the same way, and is no end).
    if (problem.message.ends_with("(got '')") && ends_script(document->text, problem.offset)) {
      text += "`(got '')`: the script ends here, where the interpreter still expected something.\n\n";
    }
    text += entry.empty() ? problem.message : std::string(entry);
  }
  if (text.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}};
}

// What a fix changes, in a few words for the menu of fixes.
std::string title_of(const std::string& text, const std::vector<Edit>& fix) {
  if (fix.size() == 1) {
    std::string old = text.substr(static_cast<size_t>(fix[0].start), static_cast<size_t>(fix[0].end - fix[0].start));
    if (old.empty()) return "Insert " + fix[0].text;
    if (fix[0].text.empty()) return "Remove " + old;
    if (old.find('\n') == std::string::npos && fix[0].text.find('\n') == std::string::npos && old.size() <= 40) {
      return "Replace " + old + " with " + fix[0].text;
    }
  }
  return "Fix this as ulvane-check proposes (" + std::to_string(fix.size()) + " changes)";
}

json code_actions(const json& params) {
  Document* document = document_of(params);
  json actions = json::array();
  if (!document) return actions;
  const std::string& uri = params.at("textDocument").at("uri").get_ref<const std::string&>();
  int32_t from = offset_at(*document, params.at("range").at("start"));
  int32_t to = offset_at(*document, params.at("range").at("end"));
  auto touches = [&](const Problem& problem) {
    return problem.offset <= to && from <= std::max(problem.end, problem.offset + 1);
  };
  // Only the problems in the range have their fixes proven: each proof checks the script again.
  std::vector<Problem> problems = check_script(document->text.c_str(), {touches, 8});
  for (const Problem& problem : problems) {
    if (problem.fix.empty()) continue;
    json edits = json::array();
    for (const Edit& edit : problem.fix) {
      edits.push_back({{"range", range_of(document->text, edit.start, edit.end)}, {"newText", edit.text}});
    }
    std::string code(code_entries[problem.code].name);
    json diagnostic = {{"range", range_of(document->text, problem.offset, problem.end)},
                       {"severity", problem.severity == SEVERITY_ERROR ? 1 : 2},
                       {"code", code},
                       {"source", "ulvane-check"},
                       {"message", problem.message}};
    std::string title = title_of(document->text, problem.fix);
    // Texts given to print apart come out with a blank between each two, also where "+" had
    // none ("Hello, Ada !"): the menu says so before the fix is taken.
    if (problem.code == CODE_PRINT_JOIN) title += " (print puts a blank between each two arguments)";
    actions.push_back({{"title", title},
                       {"kind", "quickfix"},
                       {"isPreferred", true},
                       {"diagnostics", json::array({diagnostic})},
                       {"edit", {{"changes", {{uri, edits}}}}}});
  }
  return actions;
}

json definition(const json& params) {
  Document* document = document_of(params);
  if (!document) return nullptr;
  int32_t at = offset_at(*document, params.at("position"));
  std::vector<NameSite> sites = name_sites(document->text.c_str());
  auto here = std::find_if(sites.begin(), sites.end(), [&](const NameSite& site) { return site.start <= at && at <= site.end; });
  if (here == sites.end()) return nullptr;
  auto declared = std::find_if(sites.begin(), sites.end(), [&](const NameSite& site) { return site.declares && site.name == here->name; });
  if (declared == sites.end()) return nullptr;
  return {{"uri", params.at("textDocument").at("uri")}, {"range", range_of(document->text, declared->start, declared->end)}};
}

json symbols(const json& params) {
  Document* document = document_of(params);
  json found = json::array();
  if (!document) return found;
  std::vector<std::string> listed;
  for (const NameSite& site : name_sites(document->text.c_str())) {
    if (!site.declares || std::find(listed.begin(), listed.end(), site.name) != listed.end()) continue;
    listed.push_back(site.name);
    json range = range_of(document->text, site.start, site.end);
    found.push_back({{"name", site.name}, {"kind", 13}, {"range", range}, {"selectionRange", range}});
  }
  return found;
}

json capabilities() {
  return {{"capabilities",
           {{"textDocumentSync", {{"openClose", true}, {"change", 1}}},
            {"hoverProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
            {"definitionProvider", true},
            {"documentSymbolProvider", true}}},
          {"serverInfo", {{"name", "ulvane-check"}, {"version", ULVANE_VERSION}}}};
}

struct Server {
  bool initialized = false;
  bool shut_down = false;
  bool exiting = false;

  void notification(const std::string& method, const json& params) {
    if (method == "exit") {
      exiting = true;
    } else if (!initialized || shut_down) {
      return;  // notifications before initialize or after shutdown are dropped
    } else if (method == "textDocument/didOpen") {
      const json& item = params.at("textDocument");
      std::string uri = item.at("uri").get<std::string>();
      Document& document = documents[uri];
      document.text = item.at("text").get<std::string>();
      document.version = item.value("version", json());
      publish(uri, document);
    } else if (method == "textDocument/didChange") {
      std::string uri = params.at("textDocument").at("uri").get<std::string>();
      auto found = documents.find(uri);
      const json& changes = params.at("contentChanges");
      if (found == documents.end() || !changes.is_array() || changes.empty()) return;
      // Full synchronization: the last change holds the whole text.
      found->second.text = changes.back().at("text").get<std::string>();
      found->second.version = params.at("textDocument").value("version", json());
      publish(uri, found->second);
    } else if (method == "textDocument/didClose") {
      std::string uri = params.at("textDocument").at("uri").get<std::string>();
      if (documents.erase(uri)) {
        send({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"},
              {"params", {{"uri", uri}, {"diagnostics", json::array()}}}});
      }
    }
    // Every other notification ($/cancelRequest, initialized, ...) needs nothing done.
  }

  void request(const json& id, const std::string& method, const json& params) {
    if (method == "initialize") {
      if (initialized) return fail(id, INVALID_REQUEST, "initialize was sent twice");
      initialized = true;
      return respond(id, capabilities());
    }
    if (!initialized) return fail(id, SERVER_NOT_INITIALIZED, "initialize first");
    if (shut_down) return fail(id, INVALID_REQUEST, "the server is shut down");
    if (method == "shutdown") {
      shut_down = true;
      return respond(id, nullptr);
    }
    if (method == "textDocument/hover") return respond(id, hover(params));
    if (method == "textDocument/codeAction") return respond(id, code_actions(params));
    if (method == "textDocument/definition") return respond(id, definition(params));
    if (method == "textDocument/documentSymbol") return respond(id, symbols(params));
    fail(id, METHOD_NOT_FOUND, "no method " + method);
  }

  void handle(const std::string& body) {
    json message = json::parse(body, nullptr, false);
    if (message.is_discarded()) return fail(nullptr, PARSE_ERROR, "the body is no JSON");
    bool is_request = message.is_object() && message.contains("id");
    json id = is_request ? message["id"] : json();
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string() ||
        (is_request && !id.is_number_integer() && !id.is_string())) {
      // A response from the client needs nothing; anything else is no request.
      if (message.is_object() && (message.contains("result") || message.contains("error"))) return;
      return fail(id.is_number_integer() || id.is_string() ? id : json(), INVALID_REQUEST, "no request or notification");
    }
    std::string method = message["method"].get<std::string>();
    json params = message.value("params", json::object());
    try {
      if (is_request) {
        request(id, method, params);
      } else {
        notification(method, params);
      }
    } catch (const json::exception&) {
      // Parameters of the wrong shape: a request is told so, a notification is dropped.
      if (is_request) fail(id, INVALID_PARAMS, "the parameters are not those " + method + " takes");
    } catch (const std::exception& failure) {
      // A fault of the server itself on this message: the request fails, a notification's
      // failure is shown to the user, and the server goes on with the next message.
      std::string what = "internal error in " + method + ": " + failure.what();
      if (is_request) {
        fail(id, INTERNAL_ERROR, what);
      } else {
        send({{"jsonrpc", "2.0"}, {"method", "window/showMessage"}, {"params", {{"type", 1}, {"message", what}}}});
      }
    }
  }
};

}  // namespace

int serve_language_server(std::FILE* in, std::FILE* out) {
  output = out;
  catalogue_url = find_catalogue();
  Server server;
  std::string body;
  bool malformed = false;
  while (!server.exiting && read_message(in, body, malformed)) {
    if (malformed) continue;  // no body can be found for that header
    server.handle(body);
  }
  return server.shut_down && server.exiting ? 0 : 1;
}

}  // namespace ulvane
