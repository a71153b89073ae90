-- Neovim's own language server client against ulvane-check --lsp, as a user's editor runs
-- it: a script with an error and a warning is opened, their diagnostics are read back at
-- their lines and columns, an edit brings a new one, the fix offered at the error is applied
-- and the buffer's text checked, and go to definition jumps to a name's var.
-- Run: nvim --headless -u NONE -i NONE -n --cmd "lua CHECKER='...'" -c "luafile THIS"
local failures = {}
local function check(holds, what)
  if not holds then table.insert(failures, what) end
end
local function finish()
  for _, failure in ipairs(failures) do io.stderr:write('FAIL: ' .. failure .. '\n') end
  io.stderr:write(#failures == 0 and 'neovim session: all checks passed\n' or '')
  vim.cmd(#failures == 0 and 'qall!' or 'cquit! 1')
end

local folder = vim.fn.tempname()
vim.fn.mkdir(folder, 'p')
local path = folder .. '/script.ulv'
vim.fn.writefile({
  'var total = 5;',
  'print("é", totl);',
  'while (total < 9) {',
  '  var step = 1;',
  '  total = total + step;',
  '}',
}, path)
vim.cmd('edit ' .. path)
local client = vim.lsp.start_client({ name = 'ulvane', cmd = { CHECKER, '--lsp' }, root_dir = folder })
vim.lsp.buf_attach_client(0, client)

local function diagnostics()
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do
    found[#found + 1] = string.format('%d:%d %s %s', d.lnum + 1, d.col, d.code or d.user_data.lsp.code,
      d.severity == vim.diagnostic.severity.ERROR and 'error' or 'warning')
  end
  table.sort(found)
  return table.concat(found, ', ')
end

-- Columns are bytes in Neovim: "é" takes two, so the name after it stands at byte 12.
local opened = '2:12 undefined-variable error, 4:2 var-in-loop warning'
check(vim.wait(10000, function() return diagnostics() == opened end, 20),
  'diagnostics after opening: ' .. diagnostics())

vim.api.nvim_buf_set_lines(0, 6, 6, false, { 'total == 1;' })
local edited = '2:12 undefined-variable error, 4:2 var-in-loop warning, 7:0 comparison-as-statement error'
check(vim.wait(10000, function() return diagnostics() == edited end, 20),
  'diagnostics after an edit: ' .. diagnostics())

vim.api.nvim_win_set_cursor(0, { 2, 12 })
local params = vim.lsp.util.make_range_params()
params.context = { diagnostics = {} }
local answers = vim.lsp.buf_request_sync(0, 'textDocument/codeAction', params, 10000) or {}
local action
for _, answer in pairs(answers) do
  for _, offered in ipairs(answer.result or {}) do
    if offered.kind == 'quickfix' then action = action or offered end
  end
end
check(action ~= nil, 'a fix is offered at the undefined name')
if action then
  vim.lsp.util.apply_workspace_edit(action.edit, 'utf-16')
  check(vim.api.nvim_buf_get_lines(0, 1, 2, false)[1] == 'print("é", total);',
    'the fix makes line 2: ' .. vim.api.nvim_buf_get_lines(0, 1, 2, false)[1])
  local fixed = '4:2 var-in-loop warning, 7:0 comparison-as-statement error'
  check(vim.wait(10000, function() return diagnostics() == fixed end, 20),
    'diagnostics after the fix: ' .. diagnostics())
end

vim.api.nvim_win_set_cursor(0, { 5, 18 })
params = vim.lsp.util.make_position_params()
answers = vim.lsp.buf_request_sync(0, 'textDocument/definition', params, 10000) or {}
local location
for _, answer in pairs(answers) do location = location or answer.result end
check(location ~= nil, 'a definition of step')
if location then
  vim.lsp.util.jump_to_location(location[1] or location, 'utf-16')
  local cursor = vim.api.nvim_win_get_cursor(0)
  check(cursor[1] == 4 and cursor[2] == 6, string.format('definition at %d:%d', cursor[1], cursor[2]))
end

vim.lsp.stop_client(client)
vim.fn.delete(folder, 'rf')
finish()
