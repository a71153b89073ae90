import sys
lines = @N@
big = 4503599627370496.0
n = 0.0
ts = 0.0
tday = 0.0
thour = 0.0
hour = 0.0
a = 0.0
b = 0.0
c = 0.0
order = 48000.0
load = 0.0
base = 0.0
ms = 0.0
limit = 0.0
severity = 0.0
step = 0.0
requests = 0.0
warnings = 0.0
errors = 0.0
total_warnings = 0.0
total_errors = 0.0
component = ""
level = ""
message = ""
out = sys.stdout
while n < lines:
    n = n + 1
    a = a + 1
    if a == 7:
        a = 0.0
    b = b + 1
    if b == 11:
        b = 0.0
    c = c + 1
    if c == 13:
        c = 0.0

    component = "http"
    base = 12.0
    if a == 1:
        component = "auth"
        base = 8.0
    if a == 2:
        component = "cart"
        base = 15.0
        order = order + 1
    if a == 3:
        component = "payments"
        base = 40.0
    if a == 4:
        component = "stock"
        base = 20.0
    if a == 5:
        component = "mailer"
        base = 30.0
    if a == 6:
        component = "db"
        base = 5.0

    load = tday / 43200
    if load > 1:
        load = 2 - load
    ms = base * (1 + load * 1.8) + b * 1.75 + c * c * 0.5
    ms = ms * 100 + big - big
    ms = ms / 100
    limit = base * 2 + 55
    level = "INFO"
    severity = 0.0
    if ms > limit:
        level = "WARN"
        severity = 1.0
        warnings = warnings + 1
    if ms > limit + 25 and b > 6:
        level = "ERROR"
        severity = 2.0
        errors = errors + 1

    if a == 0:
        message = "request served"
        if severity == 1:
            message = "slow response"
        if severity == 2:
            message = "upstream timed out"
    if a == 1:
        message = "token refreshed"
        if severity == 1:
            message = "token close to expiry"
        if severity == 2:
            message = "login rejected"
    if a == 2:
        message = "item added"
        if severity == 1:
            message = "cart recalculated twice"
        if severity == 2:
            message = "cart lost"
    if a == 3:
        message = "card charged"
        if severity == 1:
            message = "charge retried"
        if severity == 2:
            message = "card declined by gateway"
    if a == 4:
        message = "reservation held"
        if severity == 1:
            message = "stock below reorder level"
        if severity == 2:
            message = "item oversold"
    if a == 5:
        message = "confirmation queued"
        if severity == 1:
            message = "mail queue backing up"
        if severity == 2:
            message = "smtp connection refused"
    if a == 6:
        message = "query ok"
        if severity == 1:
            message = "query plan changed"
        if severity == 2:
            message = "deadlock, rolled back"
    out.write("%g %s %s %s order %g in %g ms\n" % (ts, level, component, message, order, ms))
    out.flush()
    requests = requests + 1

    step = 1.0
    if b == 3 or b == 8:
        step = 3.0
    ts = ts + step
    tday = tday + step
    if tday > 86399:
        tday = tday - 86400
    thour = thour + step
    if thour > 3599:
        thour = thour - 3600
        hour = hour + 1
        out.write("%g INFO monitor hour %g requests %g slow %g failed %g\n" % (ts, hour, requests, warnings, errors))
        out.flush()
        total_warnings = total_warnings + warnings
        total_errors = total_errors + errors
        requests = 0.0
        warnings = 0.0
        errors = 0.0
total_warnings = total_warnings + warnings
total_errors = total_errors + errors
out.write("%g INFO monitor stopped after %g events: %g slow, %g failed\n" % (ts, n, total_warnings, total_errors))
out.flush()
