local n = @N@
local i = 0.0
local x, p, q, r, s = 0.0, 0.0, 0.0, 0.0, 0.0
local sp, sq, sr, ss = 0.0, 0.0, 0.0, 0.0
while i < n do
  x = i / n - 1 / 2
  p = 1 / 2 + x * (1 / 3 + -x * (1 / 4 + x * (1 / 5 + -x * (1 / 6 + x * (1 / 7 + -x * (1 / 8))))))
  q = 2 / 3 - x * (3 / 4 - x * (4 / 5 - x * (5 / 6 - x * (6 / 7 - x * (7 / 8 - x * (8 / 9 - x * (9 / 10)))))))
  r = 1 / 9 + -x * (2 / 9 + -x * (3 / 9 + -x * (4 / 9 + -x * (5 / 9 + -x * (6 / 9 + -x * (7 / 9 + -x * (8 / 9 + -x * (1 / 9))))))))
  s = (p * q - r / (3 / 2 + x * x)) * (1 / 4 - x * (1 / 5 - -x * (1 / 6 - x * (1 / 7 - -x * (1 / 8 - x * (1 / 9))))))
  sp = sp + p
  sq = sq + q
  sr = sr + r
  ss = ss + s
  i = i + 1
end
print(string.format("%g %g %g %g", sp, sq, sr, ss))
