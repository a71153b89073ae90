# Input no client should send: each is answered as JSON-RPC says where the message can be
# found, or passed over where it cannot, and the server goes on serving until exit.
# A request before initialize.
> {"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{}}
< {"error":{"code":-32002,"message":"initialize first"},"id":1,"jsonrpc":"2.0"}
> {"jsonrpc":"2.0","id":2,"method":"initialize","params":{"capabilities":{}}}
< {"id":2,"jsonrpc":"2.0","result":{"capabilities":{"codeActionProvider":{"codeActionKinds":["quickfix"]},"definitionProvider":true,"documentSymbolProvider":true,"hoverProvider":true,"textDocumentSync":{"change":1,"openClose":true}},"serverInfo":{"name":"ulvane-check","version":"4.0.0"}}}
# Headers without a usable length: no Content-Length, a length that is no number, one past
# any script; the lines after them are read as headers until a message is found again.
>raw Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nX-Other: 1\r\n\r\n
>raw Content-Length: abc\r\n\r\njunk\r\n
>raw Content-Length: 99999999999999999999\r\n\r\n
>raw content-length:   2\r\n\r\n{}
< {"error":{"code":-32600,"message":"no request or notification"},"id":null,"jsonrpc":"2.0"}
# Bodies that are no JSON, or no request: a parse error, an invalid request (twice), and a
# response of the client's own, which needs nothing.
>raw Content-Length: 5\r\n\r\n{oops
< {"error":{"code":-32700,"message":"the body is no JSON"},"id":null,"jsonrpc":"2.0"}
>raw Content-Length: 4\r\n\r\n"\xff\xfe"
< {"error":{"code":-32700,"message":"the body is no JSON"},"id":null,"jsonrpc":"2.0"}
> [1,2,3]
< {"error":{"code":-32600,"message":"no request or notification"},"id":null,"jsonrpc":"2.0"}
> {"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"}
< {"error":{"code":-32600,"message":"no request or notification"},"id":null,"jsonrpc":"2.0"}
> {"jsonrpc":"2.0","id":9,"result":null}
# Unknown methods: a request is told, a notification passed over.
> {"jsonrpc":"2.0","id":3,"method":"textDocument/rename","params":{}}
< {"error":{"code":-32601,"message":"no method textDocument/rename"},"id":3,"jsonrpc":"2.0"}
> {"jsonrpc":"2.0","method":"workspace/didChangeConfiguration","params":{"settings":{}}}
# Parameters of the wrong shape.
> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":7}}
# A document of control characters and bytes beyond ASCII, then one of 10 MB.
> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///bin.ulv","languageId":"ulvane","version":1,"text":"var x = 1;\u0001\u00ff\u007f print(x);\u0000print(y);"}}}
< {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"code":"unknown-character","codeDescription":{"href":"@CATALOGUE@#unknown-character"},"message":"Unknown character: '\u0001'","range":{"end":{"character":11,"line":0},"start":{"character":10,"line":0}},"severity":1,"source":"ulvane-check"},{"code":"unknown-character","codeDescription":{"href":"@CATALOGUE@#unknown-character"},"message":"Unknown character: '�'","range":{"end":{"character":12,"line":0},"start":{"character":11,"line":0}},"severity":1,"source":"ulvane-check"},{"code":"unknown-character","codeDescription":{"href":"@CATALOGUE@#unknown-character"},"message":"Unknown character: ''","range":{"end":{"character":13,"line":0},"start":{"character":12,"line":0}},"severity":1,"source":"ulvane-check"}],"uri":"file:///bin.ulv","version":1}}
>open-large file:///big.ulv 10
< {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"code":"undefined-variable","codeDescription":{"href":"@CATALOGUE@#undefined-variable"},"message":"Undefined variable: bog","range":{"end":{"character":14,"line":163841},"start":{"character":11,"line":163841}},"relatedInformation":[{"location":{"range":{"end":{"character":14,"line":163841},"start":{"character":11,"line":163841}},"uri":"file:///big.ulv"},"message":"the closest name a var declares is big"}],"severity":1,"source":"ulvane-check"}],"uri":"file:///big.ulv","version":1}}
> {"jsonrpc":"2.0","id":5,"method":"textDocument/definition","params":{"textDocument":{"uri":"file:///big.ulv"},"position":{"line":163841,"character":7}}}
< {"id":5,"jsonrpc":"2.0","result":{"range":{"end":{"character":7,"line":163840},"start":{"character":4,"line":163840}},"uri":"file:///big.ulv"}}
# A question with a position of the wrong shape, and one about a document that is not open.
> {"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///bin.ulv"},"position":"top"}}
< {"error":{"code":-32602,"message":"the parameters are not those textDocument/hover takes"},"id":4,"jsonrpc":"2.0"}
> {"jsonrpc":"2.0","id":6,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///none.ulv"},"position":{"line":0,"character":0}}}
< {"id":6,"jsonrpc":"2.0","result":null}
> {"jsonrpc":"2.0","id":7,"method":"shutdown"}
< {"id":7,"jsonrpc":"2.0","result":null}
> {"jsonrpc":"2.0","id":8,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///bin.ulv"},"position":{"line":0,"character":0}}}
< {"error":{"code":-32600,"message":"the server is shut down"},"id":8,"jsonrpc":"2.0"}
> {"jsonrpc":"2.0","method":"exit"}
exit: 0
