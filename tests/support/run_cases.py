#!/usr/bin/env python3
"""Runs the cases of one GoogleTest program for CTest, many cases to a process.

    run_cases.py --program PATH [--shard K --shards N] [--exclude PATTERNS | --isolated PATTERNS]
                 [--env NAME=VALUE ...] [--results DIR] [--case-timeout SECONDS]

A shard (--shard/--shards) runs its share of the program's cases in one process through GoogleTest's sharding,
leaving out the cases that --exclude names (a GoogleTest filter pattern list, "A.*:B.c"). With --isolated, the
shard runs each of its share of the cases that match the patterns in a process of its own instead. A GTEST_FILTER
in the environment narrows both.

Every case keeps what a process per case gave it:
- a case that fails is named with the command that runs it alone;
- a case during which the process dies (a crash, a sanitizer report, an exit) is named the same way, and the
  cases after it run in a new process;
- a case that runs longer than the case timeout (MERVALE_TEST_CASE_TIMEOUT in the environment, else
  --case-timeout) is stopped, named, and the cases after it run in a new process;
- when the process fails after its cases have passed (a leak reported at exit), the cases are run again in
  halves until the ones that fail alone are found.
The output shows one line per passed case and the whole output of every other; the program's complete output
and its XML reports are kept under --results. The exit status is 0 only when every case passed or was skipped.
"""

import argparse
import os
import re
import shlex
import signal
import subprocess
import sys
import threading
import time

RUN = re.compile(r"\[ RUN      \] ([^\s,]+)")
END = re.compile(r"\[ +(OK|FAILED|SKIPPED) +\] ([^\s,]+)")


def parse_list(text):
    """The full case names of a --gtest_list_tests output, in the order the program runs them."""
    names = []
    suite = None
    for line in text.splitlines():
        if not line.strip():
            continue
        if line.startswith("  "):
            if suite is not None:
                names.append(suite + line.strip().split("  #")[0].strip())
        elif not line.startswith(" "):
            head = line.split("  #")[0].strip()
            suite = head if head.endswith(".") else None
    return names


def is_disabled(name):
    suite, _, case = name.rpartition(".")
    return any(part.startswith("DISABLED_") for part in suite.split("/") + [case])


def combine_filters(base, exclude):
    """A GoogleTest filter that keeps what `base` keeps, less the cases `exclude` matches."""
    if not exclude:
        return base
    base = base or "*"
    return base + (":" if "-" in base else "-") + exclude


class Runner:
    def __init__(self, args):
        self.program = os.path.abspath(args.program)
        self.name = os.path.basename(self.program)
        self.label = self.name + "/" + args.tag
        self.timeout = float(os.environ.get("MERVALE_TEST_CASE_TIMEOUT") or args.case_timeout)
        self.results = args.results
        self.tag = args.tag
        self.env = dict(os.environ)
        for var in ("GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT", "GTEST_BRIEF", "GTEST_SHUFFLE",
                    "GTEST_REPEAT", "GTEST_FAIL_FAST"):
            self.env.pop(var, None)
        self.extra_env = dict(kv.split("=", 1) for kv in args.env)
        self.env.update(self.extra_env)
        # Death tests start the program anew for their child instead of forking the process, which by then may
        # run threads that earlier cases left behind.
        self.env["GTEST_DEATH_TEST_STYLE"] = "threadsafe"
        self.user_filter = self.env.pop("GTEST_FILTER", "")
        self.outcome = {}  # case -> passed, skipped, failed, crashed, timeout, failed at exit
        self.detail = {}
        self.attempt = 0
        self.log = None
        if self.results:
            os.makedirs(self.results, exist_ok=True)
            self.log = open(os.path.join(self.results, self.name + "." + self.tag + ".log"), "w")

    def say(self, text=""):
        print(text, flush=True)
        if self.log:
            self.log.write(text + "\n")
            self.log.flush()

    def record(self, line):
        if self.log:
            self.log.write(line + "\n")

    def rerun_command(self, case):
        env = {k: v for k, v in self.extra_env.items()}
        for var in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if os.environ.get(var):
                env[var] = os.environ[var]
        words = ["env"] + ["%s=%s" % kv for kv in sorted(env.items())]
        words += [self.program, "--gtest_filter=" + case]
        return "cd %s && %s" % (shlex.quote(os.getcwd()), " ".join(shlex.quote(w) for w in words))

    def list_cases(self, gtest_filter):
        args = [self.program, "--gtest_list_tests"]
        if gtest_filter:
            args.append("--gtest_filter=" + gtest_filter)
        out = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             errors="replace", timeout=600)
        if out.returncode != 0:
            self.say(out.stdout)
            raise SystemExit("%s: listing the cases failed (status %d)" % (self.label, out.returncode))
        return [n for n in parse_list(out.stdout) if not is_disabled(n)]

    def run_process(self, gtest_filter, shard=None, quiet=False):
        """Runs the program once. Returns the cases it started in order, their outcomes ("crashed" or "timeout"
        for the one that was running when the process ended), the exit status, and whether the process failed
        beyond its cases. Unless quiet, prints a line per passed case and the output of every other."""
        self.attempt += 1
        args = [self.program, "--gtest_color=no"]
        if gtest_filter:
            args.append("--gtest_filter=" + gtest_filter)
        if self.results:
            xml = os.path.join(self.results, "%s.%s.%d.xml" % (self.name, self.tag, self.attempt))
            args.append("--gtest_output=xml:" + xml)
        env = dict(self.env)
        if shard:
            env["GTEST_SHARD_INDEX"], env["GTEST_TOTAL_SHARDS"] = str(shard[0]), str(shard[1])
        proc = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True)
        state = {"case": None, "since": time.monotonic(), "timed_out": None}
        lock = threading.Lock()

        def watch():
            while proc.poll() is None:
                with lock:
                    case, since = state["case"], state["since"]
                if case is not None and time.monotonic() - since > self.timeout:
                    with lock:
                        state["timed_out"] = case
                    os.killpg(proc.pid, signal.SIGKILL)
                    return
                time.sleep(0.5)

        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        started = []
        outcome = {}
        block = []
        outside = []
        self.last_output = []
        for raw in proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.record(line)
            self.last_output.append(line)
            m = RUN.search(line)
            if m:
                with lock:
                    state["case"], state["since"] = m.group(1), time.monotonic()
                started.append(m.group(1))
                outcome[m.group(1)] = None
                block = [line]
                outside = []
                continue
            m = END.search(line)
            if m and m.group(2) == state["case"]:
                with lock:
                    state["case"] = None
                block.append(line)
                result = {"OK": "passed", "FAILED": "failed", "SKIPPED": "skipped"}[m.group(1)]
                outcome[m.group(2)] = result
                if not quiet:
                    print(line if result == "passed" else "\n".join(block), flush=True)
                block = []
                continue
            if state["case"] is not None:
                block.append(line)
            else:
                outside.append(line)
        status = proc.wait()
        watcher.join()
        running = state["case"]
        if running is not None:
            print("\n".join(block), flush=True)
        # What the program printed after its last case: GoogleTest's summary, and reports made at exit.
        elif status != 0 and not quiet:
            print("\n".join(l for l in outside if l.strip()), flush=True)
        if state["timed_out"]:
            outcome[state["timed_out"]] = "timeout"
        elif running is not None:
            outcome[running] = "crashed"
        cases_failed = any(v in ("failed", "crashed", "timeout") for v in outcome.values())
        return started, outcome, status, status != 0 and not cases_failed

    def describe_status(self, status):
        if status < 0:
            return "killed by signal %d (%s)" % (-status, signal.Signals(-status).name)
        return "exit status %d" % status

    def run_set(self, gtest_filter, shard=None, pending=None):
        """Runs the cases of a filter (and shard) to the end, starting a new process after each one that ends
        the process. `pending` is the exact list when it is known."""
        while True:
            started, outcome, status, at_exit = self.run_process(gtest_filter, shard)
            self.outcome.update(outcome)
            stopped = next((c for c in started if outcome[c] in ("crashed", "timeout")), None)
            if stopped is None:
                if at_exit:
                    self.say("%s: the process failed after its cases (%s): looking for the cases that fail alone"
                             % (self.label, self.describe_status(status)))
                    self.bisect(started)
                elif status != 0 and not started:
                    self.say("%s: the program failed before any case (%s)" % (self.label, self.describe_status(status)))
                    self.outcome["<start-up>"] = "crashed"
                    self.detail["<start-up>"] = self.describe_status(status)
                return
            if outcome[stopped] == "timeout":
                self.detail[stopped] = "ran longer than %g s and was stopped" % self.timeout
            else:
                self.detail[stopped] = "the process ended during it, " + self.describe_status(status)
            self.say("%s: %s: %s" % (self.label, stopped, self.detail[stopped]))
            # The rest of the set runs in a new process.
            if pending is None:
                listed = self.list_cases(gtest_filter)
                pending = [c for i, c in enumerate(listed) if shard is None or i % shard[1] == shard[0]]
            pending = [c for c in pending if c not in self.outcome]
            if not pending:
                return
            gtest_filter, shard = ":".join(pending), None

    def bisect(self, cases):
        if len(cases) == 0:
            return
        started, outcome, status, at_exit = self.run_process(":".join(cases), quiet=True)
        if status == 0:
            return
        if len(cases) == 1:
            case = cases[0]
            self.say("\n".join(self.last_output))
            self.outcome[case] = "failed at exit"
            self.detail[case] = self.describe_status(status)
            return
        half = len(cases) // 2
        before = sum(1 for v in self.outcome.values() if v == "failed at exit")
        self.bisect(cases[:half])
        self.bisect(cases[half:])
        if sum(1 for v in self.outcome.values() if v == "failed at exit") == before:
            # Only together do these cases fail: name them all.
            for case in cases:
                self.outcome[case] = "failed at exit"
                self.detail[case] = "only together with the other cases named so"

    def report(self):
        bad = [(c, v) for c, v in self.outcome.items() if v not in ("passed", "skipped")]
        passed = sum(1 for v in self.outcome.values() if v == "passed")
        skipped = sum(1 for v in self.outcome.values() if v == "skipped")
        self.say()
        self.say("%s: %d cases passed, %d skipped, %d did not pass" % (self.label, passed, skipped, len(bad)))
        for case, verdict in bad:
            detail = self.detail.get(case)
            self.say("%s %s: %s%s" % (self.name, case, verdict.upper(), " (%s)" % detail if detail else ""))
            if case != "<start-up>":
                self.say("  run it alone: " + self.rerun_command(case))
        return 1 if bad else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--shard", type=int, default=0)
    parser.add_argument("--shards", type=int, default=1)
    parser.add_argument("--exclude", default="")
    parser.add_argument("--isolated")
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--results")
    parser.add_argument("--case-timeout", type=float, default=300)
    args = parser.parse_args()
    args.tag = ("isolated-%d" if args.isolated is not None else "%d") % args.shard
    runner = Runner(args)
    if args.isolated is not None:
        gtest_filter = args.isolated
        if runner.user_filter:
            # Cases that both the patterns and the user's filter keep.
            wanted = set(runner.list_cases(runner.user_filter))
            cases = [c for c in runner.list_cases(gtest_filter) if c in wanted]
        else:
            cases = runner.list_cases(gtest_filter)
        for i, case in enumerate(cases):
            if i % args.shards == args.shard:
                runner.run_set(case, pending=[case])
    else:
        gtest_filter = combine_filters(runner.user_filter, args.exclude)
        shard = (args.shard, args.shards) if args.shards > 1 else None
        runner.run_set(gtest_filter, shard)
    sys.exit(runner.report())


if __name__ == "__main__":
    main()
