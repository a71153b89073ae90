// Runs of scripts under an exercise. Each run is a process of its own, forked from the
// checker, which links the interpreter: an error ends the interpreter's process, and its
// tables are filled once per run. The run's loops have a budget of passes and its output a
// cap, so that no case can hang the checker or fill its memory.
#include <set>

#include "exercise/exercise.h"

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "driver/driver.h"
#include "exec/exec.h"
#endif

namespace ulvane {

#ifndef _WIN32

// The child's side: standard output and error go to the pipes, and the script runs.
[[noreturn]] static void run_child(const std::string& script, int out, int err) {
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  close(out);
  close(err);
  passes_left = MAX_LOOP_PASSES;
  run(script.c_str());
  flush_output();
  std::exit(0);
}

CaseRun run_script(const std::string& script) {
  CaseRun result{RUN_NOT_STARTED, 0, {}, {}};
  int out[2];
  int err[2];
  if (pipe(out) != 0) return result;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  // What the checker has buffered would otherwise be written a second time by the child.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    close(err[0]);
    run_child(script, out[1], err[1]);
  }
  close(out[1]);
  close(err[1]);
  bool capped = false;
  if (child > 0) {
    pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.output, &result.errors};
    int open = 2;
    while (open > 0 && !capped && poll(streams, 2, -1) >= 0) {
      for (int i = 0; i < 2; ++i) {
        if (streams[i].fd < 0 || streams[i].revents == 0) continue;
        char buffer[4096];
        ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
        if (got <= 0) {
          streams[i].fd = -1;
          --open;
          continue;
        }
        texts[i]->append(buffer, static_cast<size_t>(got));
        if (texts[i]->size() > MAX_OUTPUT) capped = true;
      }
    }
    if (capped) kill(child, SIGKILL);
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return result;
  result.output = without_carriage_returns(result.output);
  if (capped) {
    result.end = RUN_TOO_MUCH_OUTPUT;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_OUT_OF_PASSES) {
    result.end = RUN_ENDLESS;
  } else {
    result.end = RUN_FINISHED;
    // A run killed by a signal is said as a failed one; its signal, past the statuses.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return result;
}

#else

// Windows has no fork(); there no case runs, and each is reported as not run.
CaseRun run_script(const std::string&) { return {RUN_NOT_STARTED, 0, {}, {}}; }

#endif

bool expected_outputs(const Exercise& exercise, std::vector<std::string>& expected, std::string& error) {
  expected = exercise.expected;
  for (size_t i = 0; exercise.has_solution && i < exercise.givens.size(); ++i) {
    CaseRun run = run_script(with_givens(exercise.solution, exercise.givens[i]));
    std::string which = "the solution, on case " + std::to_string(i + 1) + " (" + givens_label(exercise.givens[i]) + "),";
    if (run.end == RUN_NOT_STARTED) error = "cannot run " + which + " on this system";
    else if (run.end == RUN_ENDLESS) error = which + " does not stop";
    else if (run.end == RUN_TOO_MUCH_OUTPUT) error = which + " prints too much";
    else if (run.status != 0 || !run.errors.empty()) error = which + " does not run cleanly: " + run.errors;
    if (!error.empty()) {
      if (error.back() == '\n') error.pop_back();
      return false;
    }
    expected.push_back(run.output);
  }
  if (std::set<std::string>(expected.begin(), expected.end()).size() < 2) {
    error = "every case expects the same output, so printing it passes them all";
    return false;
  }
  return true;
}

}  // namespace ulvane
