#!/usr/bin/env python3
"""Runs every benchmark of one Google Benchmark program once, briefly, for CTest: the benchmarks must keep working.

    smoke_run.py --program PATH [--env NAME=VALUE ...] [--results DIR] [--timeout SECONDS]

Each benchmark runs the fewest iterations its settings allow (one, unless it fixes its own count), after the same
set-up and checks as in a timed run (its pictures against a reference, its data, its state). The benchmarks run in
one process, in the order the program lists them:
- a benchmark that reports an error (a check that failed) is named with its message;
- a benchmark during which the process dies (an abort, a crash, a sanitizer report, an exit) or that runs longer
  than the timeout is named, and the benchmarks after it run in a new process;
- when the process fails after every benchmark has reported (a leak reported at exit), the program is named.
Each is named with the command that runs it alone. The program's complete output is kept under --results. The exit
status is 0 only when every benchmark ran without an error.
"""

import argparse
import os
import re
import shlex
import signal
import subprocess
import sys
import time

# The fewest iterations: a benchmark stops once it has run at least this long, after one iteration.
SMOKE_FLAGS = ["--benchmark_min_time=0", "--benchmark_color=false"]
# A line of the console report: the benchmark's name, then its times or its error.
RESULT = re.compile(r"^(\S+)\s+(?:ERROR OCCURRED: '(.*)'$|\d+(?:\.\d+)? (?:ns|us|ms|s)\s)")
# The lines Google Benchmark prints before the results: the date, the program, the machine, the table's head.
HEADING = re.compile(r"^(\d{4}-\d\d-\d\dT|Running |Run on |CPU Caches:|  L\d |Load Average:|\*\*\*WARNING\*\*\* |-{10,}$|"
                     r"Benchmark +Time)")
REGEX_SPECIAL = set("\\^$.|?*+()[]{}")


def name_filter(names):
    """A --benchmark_filter that matches exactly the given benchmark names."""
    escaped = ["".join("\\" + c if c in REGEX_SPECIAL else c for c in name) for name in names]
    return "^(" + "|".join(escaped) + ")$"


def tail_after_last_result(text):
    """What the process printed after the last benchmark reported (a sanitizer report, a message), at most 40 lines,
    without Google Benchmark's own heading."""
    lines = text.splitlines()
    last = max((i for i, line in enumerate(lines) if RESULT.match(line)), default=-1)
    return "\n".join([line for line in lines[last + 1 :] if not HEADING.match(line)][-40:])


def how_it_ended(status, timeout):
    if status is None:
        return f"ran longer than {timeout:g} s"
    if status < 0:
        try:
            return "was killed by " + signal.Signals(-status).name
        except ValueError:
            return f"was killed by signal {-status}"
    return f"exited with status {status}"


class Smoke:
    def __init__(self, args):
        self.program = os.path.abspath(args.program)
        self.label = os.path.basename(self.program)
        self.timeout = args.timeout
        self.env = dict(os.environ)
        self.env_args = []
        for pair in args.env:
            key, _, value = pair.partition("=")
            self.env[key] = value
            self.env_args.append(pair)
        self.log = None
        if args.results:
            os.makedirs(args.results, exist_ok=True)
            self.log = open(os.path.join(args.results, self.label + ".smoke.txt"), "w", encoding="utf-8")
        self.failures = []

    def run(self, extra):
        """(exit status, or None after the timeout; the output)."""
        command = [self.program] + SMOKE_FLAGS + extra
        try:
            done = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=self.timeout, check=False)
            status, output = done.returncode, done.stdout
        except subprocess.TimeoutExpired as expired:
            status, output = None, expired.output or b""
        text = output.decode("utf-8", errors="replace")
        if self.log:
            self.log.write("$ " + shlex.join(command) + "\n" + text + "\n")
            self.log.flush()
        return status, text

    def alone(self, names):
        line = ["env"] + self.env_args + [self.program] + SMOKE_FLAGS
        if names:
            line.append("--benchmark_filter=" + name_filter(names))
        return "cd " + shlex.quote(os.getcwd()) + " && " + shlex.join(line)

    def fail(self, names, what, output):
        self.failures.append((names, what, output))

    def list_names(self):
        status, text = self.run(["--benchmark_list_tests=true"])
        if status != 0:
            self.fail([], "could not list its benchmarks: it " + how_it_ended(status, self.timeout), text)
            return []
        return [line.strip() for line in text.splitlines() if line.strip()]

    def run_and_read(self, extra):
        """Runs the program and notes each benchmark that reports an error: (status, output, names that reported)."""
        status, text = self.run(extra)
        reported = set()
        for line in text.splitlines():
            row = RESULT.match(line)
            if row:
                reported.add(row.group(1))
                if row.group(2) is not None:
                    self.fail([row.group(1)], "failed its check: " + row.group(2), "")
        return status, text, reported

    def check(self):
        """Runs the program's benchmarks; returns how many there are."""
        status, text, reported = self.run_and_read([])
        if status == 0:
            return len(reported)
        # The process ended early. The benchmarks run in the listed order: the first that did not report is the one
        # the process ended in; the ones after it run again in a new process, until each has had its turn.
        names = self.list_names()
        remaining = [name for name in names if name not in reported]
        while True:
            if not remaining:
                self.fail([], "failed after its benchmarks had run: it " + how_it_ended(status, self.timeout),
                          tail_after_last_result(text))
                break
            self.fail([remaining[0]], how_it_ended(status, self.timeout), tail_after_last_result(text))
            remaining = remaining[1:]
            if not remaining:
                break
            status, text, reported = self.run_and_read(["--benchmark_filter=" + name_filter(remaining)])
            if status == 0:
                break
            remaining = [name for name in remaining if name not in reported]
        return len(names)

    def report(self, count, seconds):
        if not self.failures:
            print(f"{self.label}: {count} benchmarks ran, each briefly, without an error ({seconds:.1f} s)")
            return 0
        for names, what, output in self.failures:
            where = self.label + (" " + names[0] if names else "")
            print(f"{where}: {what}")
            if output.strip():
                print("  " + output.strip().replace("\n", "\n  "))
            print("  run it alone: " + self.alone(names))
        print(f"{self.label}: {len(self.failures)} of its benchmark runs failed (above)")
        return 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--env", action="append", default=[], help="NAME=VALUE for the program's environment")
    parser.add_argument("--results", help="folder that keeps the program's output")
    parser.add_argument("--timeout", type=float, default=300, help="seconds one process may run")
    args = parser.parse_args()
    start = time.monotonic()
    smoke = Smoke(args)
    count = smoke.check()
    return smoke.report(count, time.monotonic() - start)


if __name__ == "__main__":
    sys.exit(main())
