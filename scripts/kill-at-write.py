#!/usr/bin/env python3
"""Kills a process (SIGKILL) the moment it is inside one of its atomic writes: when it has just created, or just
written into, the writer's temporary file (".<name>.tmp-<pid>-<n>") of its COUNT-th write in the watched folders.

    kill-at-write.py PID COUNT STAGE TIMEOUT FOLDER...

STAGE is "create" (the temporary file made, still empty) or "write" (its bytes written, not yet synced and renamed
over the target). Prints "ready" once every folder is watched, so that the caller acts only then; "write N: NAME" as
each other write of the process starts; and at the end one line: "killed NAME (STAGE)"; "gone after N writes" when
the process ended first; "no kill after N writes" when TIMEOUT seconds passed first (the process is then left
running). The kill is sent from here, at once, without a round trip through the shell: a write takes about a
millisecond.

Only the temporary files whose name carries PID count, so other writers in the folders (a checker) do not.
"""

import ctypes
import os
import re
import select
import signal
import struct
import sys
import time

IN_MODIFY = 0x002
IN_CLOSE_WRITE = 0x008
IN_CREATE = 0x100
IN_CLOEXEC = 0o2000000
EVENT_HEAD = struct.Struct("iIII")  # watch, mask, cookie, length of the name that follows
TEMPORARY = re.compile(r"^\..+\.tmp-(\d+)-\d+$")


def ended(pid):
    """True when the process is gone or a zombie (ended, its parent not yet told)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except (OSError, IndexError):
        return True


def main():
    if len(sys.argv) < 6 or sys.argv[3] not in ("create", "write"):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    pid, count, stage, timeout = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(IN_CLOEXEC)
    if fd < 0:
        print("inotify_init1: " + os.strerror(ctypes.get_errno()), file=sys.stderr)
        return 1
    for folder in sys.argv[5:]:
        if libc.inotify_add_watch(fd, folder.encode(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) < 0:
            print(f"cannot watch {folder}: " + os.strerror(ctypes.get_errno()), file=sys.stderr)
            return 1
    print("ready", flush=True)

    seen = set()  # (watch, name) of the process's temporary files created so far
    chosen = None  # the COUNT-th one, once created
    deadline = time.monotonic() + timeout
    poller = select.poll()
    poller.register(fd, select.POLLIN)
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            print(f"no kill after {len(seen)} writes", flush=True)
            return 0
        if not poller.poll(min(left, 0.05) * 1000):
            if ended(pid):
                print(f"gone after {len(seen)} writes", flush=True)
                return 0
            continue
        data = os.read(fd, 65536)
        offset = 0
        while offset < len(data):
            watch, mask, _, length = EVENT_HEAD.unpack_from(data, offset)
            name = data[offset + EVENT_HEAD.size : offset + EVENT_HEAD.size + length].split(b"\0", 1)[0].decode(
                errors="replace"
            )
            offset += EVENT_HEAD.size + length
            match = TEMPORARY.match(name)
            if not match or int(match.group(1)) != pid:
                continue
            key = (watch, name)
            if mask & IN_CREATE and key not in seen:
                seen.add(key)
                if len(seen) == count:
                    chosen = key
                else:
                    print(f"write {len(seen)}: {name}", flush=True)
            if key != chosen:
                continue
            # A file of no bytes has no write: its close, before the rename, is the last moment inside the write.
            if stage == "create" or mask & (IN_MODIFY | IN_CLOSE_WRITE):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    print(f"gone after {len(seen)} writes", flush=True)
                    return 0
                print(f"killed {name} ({stage})", flush=True)
                return 0


if __name__ == "__main__":
    sys.exit(main())
