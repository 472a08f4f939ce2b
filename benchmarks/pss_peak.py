#!/usr/bin/env python3
"""Runs a command and tells its wall time and the peak of the proportional
set size (Pss, /proc/<pid>/smaps_rollup) summed over it and every process
it started, sampled every 10 ms, as "wall <s> pss <MB>" on the last line of
standard error. Shared pages count once across the processes, which is
what the program and its picture workers take of the machine together.

  pss_peak.py COMMAND [ARGUMENT...]

SIGTERM is passed on to the command.
"""
import os
import signal
import subprocess
import sys
import time


def children_of():
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                text = stat.read()
        except OSError:
            continue
        fields = text[text.rindex(b")") + 2:].split()
        parents.setdefault(int(fields[1]), []).append(int(entry))
    return parents


def tree_pss(root):
    parents = children_of()
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        todo.extend(parents.get(pid, []))
        try:
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total


start = time.monotonic()
process = subprocess.Popen(sys.argv[1:])
# Whoever stops this stops the command (the contact sheet ends it so).
signal.signal(signal.SIGTERM, lambda number, frame: process.send_signal(number))
peak = 0
while process.poll() is None:
    peak = max(peak, tree_pss(process.pid))
    time.sleep(0.01)
wall = time.monotonic() - start
print(f"wall {wall:.2f} pss {peak // 1024}", file=sys.stderr)
sys.exit(process.returncode)
