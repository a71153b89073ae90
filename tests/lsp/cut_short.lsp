# Input that ends in the middle of a message, with no shutdown: the server ends with status 1.
> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
< {"id":1,"jsonrpc":"2.0","result":{"capabilities":{"codeActionProvider":{"codeActionKinds":["quickfix"]},"definitionProvider":true,"documentSymbolProvider":true,"hoverProvider":true,"textDocumentSync":{"change":1,"openClose":true}},"serverInfo":{"name":"ulvane-check","version":"4.0.0"}}}
>raw Content-Length: 100\r\n\r\n{"jsonrpc":"2.0",
exit: 1
