#!/usr/bin/env python3
"""Checks that every source the build compiles in a unity batch or against a precompiled header also compiles on its
own, as the dev build compiles it: a file that uses a name whose header it does not include builds in a batch when
an earlier file of the batch or the precompiled header brought that header in, and fails without them.

    check-includes.py [BUILD_DIR [JOBS]]

BUILD_DIR (build/ci by default) must have been built, so that its generated headers and precompiled headers exist.
Its compile_commands.json gives each batch's command; each file of the batch is compiled with it on its own, with
syntax checking only (-fsyntax-only: no code is made). A batch's first file is left out when the batch has no
precompiled header (nothing comes before it), and so is every source the build compiles alone. JOBS compilers run at
once (the number of cores by default).

The tests' precompiled header holds GoogleTest and the standard headers that <gtest/gtest.h> itself brings in, so a
file that includes <gtest/gtest.h> keeps it (and the flags it was made with): it hides nothing from such a file that
the dev build, which has no precompiled header, would show, and it halves the time of the check. Any other file is
compiled without the precompiled header and the sanitizers.

A file that passed is not compiled again while its command, the file and every header it read (the compiler's
dependency list) keep their size and time: BUILD_DIR/include-check/passed.json records them.

Names every file that fails with the compiler's first errors; exit status 0 when every file compiles, 1 otherwise.
"""

import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

UNITY_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"\s*$')
SHOWN_LINES = 20


def batch_members(path):
    """The sources a generated unity file includes, in its order, and whether it holds anything else (code that
    would come before its first file)."""
    members = []
    other = False
    with open(path, encoding="utf-8") as batch:
        for line in batch:
            m = UNITY_INCLUDE.match(line)
            if m:
                members.append(m.group(1))
            elif line.strip() and not re.fullmatch(r"\s*/\*.*\*/\s*", line):
                other = True
    return members, other


GTEST_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]gtest/gtest\.h[>"]', re.MULTILINE)


def includes_gtest(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return GTEST_INCLUDE.search(f.read()) is not None
    except OSError:
        return False


def alone_arguments(args, source, keep_pch):
    """The batch's compiler arguments for one file on its own: without the output, the batch's input and the
    compile-only switch, and unless keep_pch, without the precompiled header (clang's -Xclang pairs, GCC's
    -include) and the sanitizers (a precompiled header is only taken with the flags it was made with)."""
    kept = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "-o" and i + 1 < len(args):
            i += 2
            continue
        if arg in ("-c", source):
            i += 1
            continue
        if not keep_pch:
            if arg == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include") and \
                    args[i + 2] == "-Xclang" and "cmake_pch" in args[i + 3]:
                i += 4
                continue
            if arg in ("-include", "-include-pch") and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
                i += 2
                continue
            if arg == "-Winvalid-pch" or arg.startswith("-fsanitize") or arg.startswith("-fno-sanitize"):
                i += 1
                continue
        kept.append(arg)
        i += 1
    return kept


def checks_from(entries):
    """(source, directory, arguments) for each source the build compiles after other code: in a unity batch after
    another file or against a precompiled header."""
    checks = []
    seen = set()
    for entry in entries:
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        source = entry["file"]
        with_pch = any("cmake_pch" in arg for arg in args)
        if "/Unity/unity_" in source:
            members, other = batch_members(source)
            if not with_pch and not other:
                members = members[1:]
        elif with_pch and "cmake_pch" not in os.path.basename(source):
            members = [source]
        else:
            continue
        for member in members:
            if member not in seen:
                seen.add(member)
                keep_pch = with_pch and includes_gtest(os.path.join(entry["directory"], member))
                base = alone_arguments(args, source, keep_pch)
                checks.append((member, entry["directory"], base + ["-fsyntax-only", member]))
    return checks


def stamp(path):
    try:
        info = os.stat(path)
        return [info.st_size, info.st_mtime_ns]
    except OSError:
        return None


def read_dependencies(depfile):
    """The files a Makefile-style dependency list names after its target."""
    with open(depfile, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    paths = []
    for word in re.split(r"(?<!\\)\s+", text.split(":", 1)[1] if ":" in text else ""):
        if word:
            paths.append(word.replace("\\ ", " "))
    return paths


class PassedRecord:
    """The files that compiled on their own, each with the digest of its command and the size and time of every
    file it read."""

    def __init__(self, path):
        self.path = path
        try:
            with open(path, encoding="utf-8") as f:
                self.entries = json.load(f)
        except (OSError, ValueError):
            self.entries = {}

    @staticmethod
    def digest(args):
        compiler = stamp(args[0]) if os.path.isabs(args[0]) else None
        return hashlib.sha256(json.dumps([args, compiler]).encode()).hexdigest()

    def unchanged(self, source, args):
        entry = self.entries.get(source)
        return entry is not None and entry["command"] == self.digest(args) and \
            all(stamp(path) == kept for path, kept in entry["files"])

    def passed(self, source, args, files, started):
        """Records a pass unless a file it read changed after the compiler started (it may have read either)."""
        stamps = [[path, stamp(path)] for path in files]
        if all(kept is not None and kept[1] < started for _, kept in stamps):
            self.entries[source] = {"command": self.digest(args), "files": stamps}
        else:
            self.forget(source)

    def forget(self, source):
        self.entries.pop(source, None)

    def save(self, sources):
        self.entries = {source: entry for source, entry in self.entries.items() if source in sources}
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        temporary = self.path + ".tmp"
        with open(temporary, "w", encoding="utf-8") as f:
            json.dump(self.entries, f)
        os.replace(temporary, self.path)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/ci")
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    database = os.path.join(build, "compile_commands.json")
    try:
        with open(database, encoding="utf-8") as f:
            entries = json.load(f)
    except OSError as error:
        print(f"Includes: cannot read {database} ({error.strerror}): build it first.")
        return 1
    checks = checks_from(entries)
    record = PassedRecord(os.path.join(build, "include-check", "passed.json"))
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    def compile_alone(check, folder):
        source, directory, args = check
        if record.unchanged(source, args):
            return source, None
        compiled.append(source)
        depfile = os.path.join(folder, hashlib.sha256(source.encode()).hexdigest() + ".d")
        started = time.time_ns()
        result = subprocess.run(args + ["-MD", "-MF", depfile], cwd=directory, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        if result.returncode != 0:
            record.forget(source)
            return source, result.stdout
        record.passed(source, args, [os.path.join(directory, path) for path in read_dependencies(depfile)], started)
        return source, None

    failed = 0
    compiled = []
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, output in pool.map(lambda check: compile_alone(check, folder), checks):
            if output is None:
                continue
            failed += 1
            lines = output.splitlines()
            print(f"{os.path.relpath(source, root)} does not compile on its own:")
            print("\n".join("  " + line for line in lines[:SHOWN_LINES]))
            if len(lines) > SHOWN_LINES:
                print(f"  ... ({len(lines) - SHOWN_LINES} more lines)")
    record.save({source for source, _, _ in checks})
    if failed:
        print(f"Includes: {failed} of the {len(checks)} sources compiled after other code (in a unity batch or "
              "against a precompiled header) do not compile on their own: each must include what it uses.")
        return 1
    print(f"Includes: each of the {len(checks)} sources compiled after other code (in a unity batch or against a "
          f"precompiled header) compiles on its own ({len(compiled)} compiled now, the others unchanged since they "
          "passed).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
