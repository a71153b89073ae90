local lines = @N@
local big = 4503599627370496.0
local n, ts, tday, thour, hour, a, b, c, order = 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 48000.0
local load, base, ms, limit, severity, step = 0.0, 0.0, 0.0, 0.0, 0.0, 0.0
local requests, warnings, errors, total_warnings, total_errors = 0.0, 0.0, 0.0, 0.0, 0.0
local component, level, message = "", "", ""
local out = io.stdout
while n < lines do
  n = n + 1
  a = a + 1
  if a == 7 then a = 0.0 end
  b = b + 1
  if b == 11 then b = 0.0 end
  c = c + 1
  if c == 13 then c = 0.0 end

  component = "http"
  base = 12.0
  if a == 1 then component = "auth"; base = 8.0 end
  if a == 2 then component = "cart"; base = 15.0; order = order + 1 end
  if a == 3 then component = "payments"; base = 40.0 end
  if a == 4 then component = "stock"; base = 20.0 end
  if a == 5 then component = "mailer"; base = 30.0 end
  if a == 6 then component = "db"; base = 5.0 end

  load = tday / 43200
  if load > 1 then load = 2 - load end
  ms = base * (1 + load * 1.8) + b * 1.75 + c * c * 0.5
  ms = ms * 100 + big - big
  ms = ms / 100
  limit = base * 2 + 55
  level = "INFO"
  severity = 0.0
  if ms > limit then
    level = "WARN"
    severity = 1.0
    warnings = warnings + 1
  end
  if ms > limit + 25 and b > 6 then
    level = "ERROR"
    severity = 2.0
    errors = errors + 1
  end

  if a == 0 then
    message = "request served"
    if severity == 1 then message = "slow response" end
    if severity == 2 then message = "upstream timed out" end
  end
  if a == 1 then
    message = "token refreshed"
    if severity == 1 then message = "token close to expiry" end
    if severity == 2 then message = "login rejected" end
  end
  if a == 2 then
    message = "item added"
    if severity == 1 then message = "cart recalculated twice" end
    if severity == 2 then message = "cart lost" end
  end
  if a == 3 then
    message = "card charged"
    if severity == 1 then message = "charge retried" end
    if severity == 2 then message = "card declined by gateway" end
  end
  if a == 4 then
    message = "reservation held"
    if severity == 1 then message = "stock below reorder level" end
    if severity == 2 then message = "item oversold" end
  end
  if a == 5 then
    message = "confirmation queued"
    if severity == 1 then message = "mail queue backing up" end
    if severity == 2 then message = "smtp connection refused" end
  end
  if a == 6 then
    message = "query ok"
    if severity == 1 then message = "query plan changed" end
    if severity == 2 then message = "deadlock, rolled back" end
  end
  out:write(string.format("%g %s %s %s order %g in %g ms\n", ts, level, component, message, order, ms))
  out:flush()
  requests = requests + 1

  step = 1.0
  if b == 3 or b == 8 then step = 3.0 end
  ts = ts + step
  tday = tday + step
  if tday > 86399 then tday = tday - 86400 end
  thour = thour + step
  if thour > 3599 then
    thour = thour - 3600
    hour = hour + 1
    out:write(string.format("%g INFO monitor hour %g requests %g slow %g failed %g\n", ts, hour, requests, warnings, errors))
    out:flush()
    total_warnings = total_warnings + warnings
    total_errors = total_errors + errors
    requests = 0.0
    warnings = 0.0
    errors = 0.0
  end
end
total_warnings = total_warnings + warnings
total_errors = total_errors + errors
out:write(string.format("%g INFO monitor stopped after %g events: %g slow, %g failed\n", ts, n, total_warnings, total_errors))
out:flush()
