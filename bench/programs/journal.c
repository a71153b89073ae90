/*
 * Writes a simulated service log to stdout, one line per event, for as many events as lines holds.
 * Three counters of period 7, 11 and 13 pick the component, shape the latency and vary the time
 * step. A daily load curve raises latency toward midday. Latency over a per-component limit sets
 * the level and message. An hourly monitor line reports and resets the counts, and a closing line
 * gives the totals.
 */
#include <stdio.h>
int main(void) {
  volatile double lines = @N@;
  /* Adding and then subtracting 2^52 rounds a double of smaller size to a whole number. */
  double big = 4503599627370496.0;
  double n = 0, ts = 0, tday = 0, thour = 0, hour = 0, a = 0, b = 0, c = 0, order = 48000;
  double load = 0, base = 0, ms = 0, limit = 0, severity = 0, step = 0;
  double requests = 0, warnings = 0, errors = 0, total_warnings = 0, total_errors = 0;
  const char *component = "", *level = "", *message = "";
  while (n < lines) {
    n = n + 1;
    a = a + 1;
    /* The periods 7, 11 and 13 share no factor, so the joint pattern of a, b and c repeats only
       every 1001 events. */
    if (a == 7) a = 0;
    b = b + 1;
    if (b == 11) b = 0;
    c = c + 1;
    if (c == 13) c = 0;

    component = "http";
    base = 12;
    if (a == 1) { component = "auth"; base = 8; }
    if (a == 2) { component = "cart"; base = 15; order = order + 1; }
    if (a == 3) { component = "payments"; base = 40; }
    if (a == 4) { component = "stock"; base = 20; }
    if (a == 5) { component = "mailer"; base = 30; }
    if (a == 6) { component = "db"; base = 5; }

    load = tday / 43200;
    /* The load rises from 0 to 1 by tday 43200, then falls back: at tday 64800 it is 1.5, folded
       to 0.5. */
    if (load > 1) load = 2 - load;
    /* At load 0 with b and c at 0, an http event takes 12 ms against a limit of 79. */
    ms = base * (1 + load * 1.8) + b * 1.75 + c * c * 0.5;
    /* Keeps two decimals: 23.456 becomes 2345.6, then 2346, then 23.46 after the division. */
    ms = ms * 100 + big - big;
    ms = ms / 100;
    limit = base * 2 + 55;
    level = "INFO";
    severity = 0;
    if (ms > limit) {
      level = "WARN";
      severity = 1;
      warnings = warnings + 1;
    }
    /* An ERROR event has already counted as a warning above, so warnings includes errors. */
    if (ms > limit + 25 && b > 6) {
      level = "ERROR";
      severity = 2;
      errors = errors + 1;
    }

    if (a == 0) {
      message = "request served";
      if (severity == 1) message = "slow response";
      if (severity == 2) message = "upstream timed out";
    }
    if (a == 1) {
      message = "token refreshed";
      if (severity == 1) message = "token close to expiry";
      if (severity == 2) message = "login rejected";
    }
    if (a == 2) {
      message = "item added";
      if (severity == 1) message = "cart recalculated twice";
      if (severity == 2) message = "cart lost";
    }
    if (a == 3) {
      message = "card charged";
      if (severity == 1) message = "charge retried";
      if (severity == 2) message = "card declined by gateway";
    }
    if (a == 4) {
      message = "reservation held";
      if (severity == 1) message = "stock below reorder level";
      if (severity == 2) message = "item oversold";
    }
    if (a == 5) {
      message = "confirmation queued";
      if (severity == 1) message = "mail queue backing up";
      if (severity == 2) message = "smtp connection refused";
    }
    if (a == 6) {
      message = "query ok";
      if (severity == 1) message = "query plan changed";
      if (severity == 2) message = "deadlock, rolled back";
    }
    printf("%g %s %s %s order %g in %g ms\n", ts, level, component, message, order, ms);
    fflush(stdout);
    requests = requests + 1;

    step = 1;
    /* Events with b of 3 or 8 take 3 seconds, so 11 events advance the clock 15 seconds. */
    if (b == 3 || b == 8) step = 3;
    ts = ts + step;
    tday = tday + step;
    if (tday > 86399) tday = tday - 86400;
    thour = thour + step;
    if (thour > 3599) {
      thour = thour - 3600;
      hour = hour + 1;
      printf("%g INFO monitor hour %g requests %g slow %g failed %g\n", ts, hour, requests, warnings, errors);
      fflush(stdout);
      /* The hour's counts go into the totals before they are reset. */
      total_warnings = total_warnings + warnings;
      total_errors = total_errors + errors;
      requests = 0;
      warnings = 0;
      errors = 0;
    }
  }
  /* Adds the counts of the last, unfinished hour. */
  total_warnings = total_warnings + warnings;
  total_errors = total_errors + errors;
  printf("%g INFO monitor stopped after %g events: %g slow, %g failed\n", ts, n, total_warnings, total_errors);
  fflush(stdout);
  return 0;
}
