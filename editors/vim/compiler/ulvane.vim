" Vim compiler file for ulvane-check, the checker of Ulvane scripts: ':compiler ulvane' in a
" script's buffer, then ':make' checks the file and lists its problems in the quickfix list.
if exists('current_compiler')
  finish
endif
let current_compiler = 'ulvane'

CompilerSet makeprg=ulvane-check\ %:S
CompilerSet errorformat=%f:%l:%c:\ %trror:\ %m,%f:%l:%c:\ %tarning:\ %m,%f:%l:%c:\ %tote:\ %m
