# A session as an editor holds it: the problems of a script with an error, a warning and
# text beyond ASCII, placed in UTF-16 code units; hover, a fix, a definition and the
# declarations; an edit that clears the error; closing; shutdown and exit.
> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":null,"capabilities":{}}}
< {"id":1,"jsonrpc":"2.0","result":{"capabilities":{"codeActionProvider":{"codeActionKinds":["quickfix"]},"definitionProvider":true,"documentSymbolProvider":true,"hoverProvider":true,"textDocumentSync":{"change":1,"openClose":true}},"serverInfo":{"name":"ulvane-check","version":"4.0.0"}}}
> {"jsonrpc":"2.0","method":"initialized","params":{}}
> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///work/a.ulv","languageId":"ulvane","version":1,"text":"var total = 5;\nprint(\"😀 é\", totl);\nwhile (total < 9) {\n  var step = 1;\n  total = total + step;\n}\n"}}}
< {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"code":"undefined-variable","codeDescription":{"href":"@CATALOGUE@#undefined-variable"},"message":"Undefined variable: totl","range":{"end":{"character":18,"line":1},"start":{"character":14,"line":1}},"relatedInformation":[{"location":{"range":{"end":{"character":18,"line":1},"start":{"character":14,"line":1}},"uri":"file:///work/a.ulv"},"message":"the closest name a var declares is total"}],"severity":1,"source":"ulvane-check"},{"code":"var-in-loop","codeDescription":{"href":"@CATALOGUE@#var-in-loop"},"message":"var inside a loop declares a new step on every pass; only the first is ever used","range":{"end":{"character":5,"line":3},"start":{"character":2,"line":3}},"severity":2,"source":"ulvane-check"}],"uri":"file:///work/a.ulv","version":1}}
> {"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///work/a.ulv"},"position":{"line":1,"character":14}}}
< {"id":2,"jsonrpc":"2.0","result":{"contents":{"kind":"markdown","value":"## undefined-variable\n\nMessage: `Undefined variable: totl`\n\nThe script uses a name that no `var` has declared before this point: it is misspelt, or its\n`var` comes later or is missing. Capital letters count: `Total` and `total` are two names.\n\nWrong:\n\n```ulvane\nvar total = 5;\nprint(totl);\n```\n\n```error\n[Error at line 2] Undefined variable: totl\n```\n\nRight:\n\n```ulvane\nvar total = 5;\nprint(total);\n```\n\n```output\n5\n```\n\nFix: spell the name as it was declared, or declare it with `var` before its first use.\n\n"}}}
> {"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///work/a.ulv"},"position":{"line":0,"character":0}}}
< {"id":3,"jsonrpc":"2.0","result":null}
> {"jsonrpc":"2.0","id":4,"method":"textDocument/codeAction","params":{"textDocument":{"uri":"file:///work/a.ulv"},"range":{"start":{"line":1,"character":15},"end":{"line":1,"character":15}},"context":{"diagnostics":[]}}}
< {"id":4,"jsonrpc":"2.0","result":[{"diagnostics":[{"code":"undefined-variable","message":"Undefined variable: totl","range":{"end":{"character":18,"line":1},"start":{"character":14,"line":1}},"severity":1,"source":"ulvane-check"}],"edit":{"changes":{"file:///work/a.ulv":[{"newText":"total","range":{"end":{"character":18,"line":1},"start":{"character":14,"line":1}}}]}},"isPreferred":true,"kind":"quickfix","title":"Replace totl with total"}]}
> {"jsonrpc":"2.0","id":5,"method":"textDocument/definition","params":{"textDocument":{"uri":"file:///work/a.ulv"},"position":{"line":4,"character":18}}}
< {"id":5,"jsonrpc":"2.0","result":{"range":{"end":{"character":10,"line":3},"start":{"character":6,"line":3}},"uri":"file:///work/a.ulv"}}
> {"jsonrpc":"2.0","id":6,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"file:///work/a.ulv"}}}
< {"id":6,"jsonrpc":"2.0","result":[{"kind":13,"name":"total","range":{"end":{"character":9,"line":0},"start":{"character":4,"line":0}},"selectionRange":{"end":{"character":9,"line":0},"start":{"character":4,"line":0}}},{"kind":13,"name":"step","range":{"end":{"character":10,"line":3},"start":{"character":6,"line":3}},"selectionRange":{"end":{"character":10,"line":3},"start":{"character":6,"line":3}}}]}
> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///work/a.ulv","version":2},"contentChanges":[{"text":"var total = 5;\nprint(\"😀 é\", total);\n"}]}}
< {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"file:///work/a.ulv","version":2}}
> {"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///work/a.ulv"}}}
< {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"file:///work/a.ulv"}}
> {"jsonrpc":"2.0","id":7,"method":"shutdown"}
< {"id":7,"jsonrpc":"2.0","result":null}
> {"jsonrpc":"2.0","method":"exit"}
exit: 0
