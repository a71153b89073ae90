#!/usr/bin/env python3
"""Writes language server sessions for the fuzzer's seeds, one per script: initialize, open
the script, then for every diagnostic the server publishes a hover at its start and a request
for the code actions over its range (which computes and proves its fixes), then shutdown and
exit. The diagnostics are asked of the server itself, the one given.
Usage: fuzz/lsp_seeds.py ULVANE_CHECK OUT_DIR SCRIPT..."""
import json
import os
import subprocess
import sys


def frame(message):
    body = json.dumps(message, separators=(",", ":"), ensure_ascii=False).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def bodies(output):
    while output:
        header, _, rest = output.partition(b"\r\n\r\n")
        length = int(header.split(b":")[1])
        yield json.loads(rest[:length])
        output = rest[length:]


def main():
    checker, out_dir, scripts = sys.argv[1], sys.argv[2], sys.argv[3:]
    for path in scripts:
        with open(path, encoding="utf-8", errors="replace") as script:
            text = script.read()
        uri = "file:///work/" + os.path.basename(path)
        start = [frame({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}}),
                 frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
                     "uri": uri, "languageId": "ulvane", "version": 1, "text": text}}})]
        end = [frame({"jsonrpc": "2.0", "id": 2, "method": "shutdown"}), frame({"jsonrpc": "2.0", "method": "exit"})]
        answers = subprocess.run([checker, "--lsp"], input=b"".join(start + end), capture_output=True).stdout
        diagnostics = [d for m in bodies(answers) if m.get("method") == "textDocument/publishDiagnostics"
                       for d in m["params"]["diagnostics"]]
        asks = []
        for number, diagnostic in enumerate(diagnostics):
            document = {"uri": uri}
            asks.append(frame({"jsonrpc": "2.0", "id": 10 + 2 * number, "method": "textDocument/hover",
                               "params": {"textDocument": document, "position": diagnostic["range"]["start"]}}))
            asks.append(frame({"jsonrpc": "2.0", "id": 11 + 2 * number, "method": "textDocument/codeAction",
                               "params": {"textDocument": document, "range": diagnostic["range"],
                                          "context": {"diagnostics": [diagnostic]}}}))
        name = os.path.splitext(os.path.basename(path))[0]
        with open(os.path.join(out_dir, "actions-" + name + ".in"), "wb") as seed:
            seed.write(b"".join(start + asks + end))


if __name__ == "__main__":
    main()
