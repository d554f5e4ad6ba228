#!/usr/bin/env python3
"""Writes docs/benchmarks.md (on stdout) from the results scripts/bench left in build/bench/ and
the targets of tests/bench/targets.tsv.

targets.tsv: one figure a line, tab-separated: program, figure, unit, target, issue, what.
figure and target are expressions over the program's results, in the row's unit:
  t("Case")          a Google Benchmark case's median real time (its run name, as listed)
  cpu("Case")        its median CPU time
  c("Case", "name")  one of its counters, median
  out(r"regex")      the number the regex's first group takes in the program's own output
  other("program", r"regex")  the same in another program's output
target: "-" (none set), or "<= EXPR", "< EXPR", ">= EXPR", "> EXPR", "== EXPR".
"""

import json
import math
import os
import re
import sys

SCALE = {"ns": 1e-9, "us": 1e-6, "µs": 1e-6, "ms": 1e-3, "s": 1.0}


class Missing(Exception):
    pass


class Program:
    def __init__(self, folder, name):
        self.name = name
        base = os.path.join(folder, name)
        self.runs = {}
        if os.path.exists(base + ".json"):
            try:
                with open(base + ".json") as f:
                    data = json.load(f)
            except ValueError:
                data = {"benchmarks": []}
            for run in data.get("benchmarks", []):
                # A median aggregate wins over a single run of the same case (a case run once).
                key = run.get("run_name", run["name"])
                if run.get("run_type") == "aggregate":
                    if run.get("aggregate_name") == "median":
                        self.runs[key] = run
                elif key not in self.runs:
                    self.runs[key] = run
        self.output = ""
        if os.path.exists(base + ".out"):
            with open(base + ".out", errors="replace") as f:
                self.output = f.read()
        self.machine = {}
        if os.path.exists(base + ".machine"):
            with open(base + ".machine") as f:
                for line in f:
                    key, _, value = line.strip().partition(" ")
                    self.machine[key] = value
        self.ran = bool(self.machine)

    def run(self, case):
        if case not in self.runs:
            raise Missing(f"no case {case}")
        return self.runs[case]

    def time(self, case, field, unit):
        run = self.run(case)
        seconds = run[field] * SCALE[run["time_unit"]]
        return seconds / SCALE[unit] if unit in SCALE else seconds / 1e-3

    def counter(self, case, name):
        run = self.run(case)
        if name not in run:
            raise Missing(f"no counter {name} in {case}")
        return float(run[name])

    def printed(self, pattern):
        match = re.search(pattern, self.output)
        if not match:
            raise Missing("not printed")
        return float(match.group(1))


def evaluate(expression, program, programs, unit):
    names = {
        "t": lambda case: program.time(case, "real_time", unit),
        "cpu": lambda case: program.time(case, "cpu_time", unit),
        "c": lambda case, name: program.counter(case, name),
        "out": lambda pattern: program.printed(pattern),
        "other": lambda name, pattern: programs[name].printed(pattern),
        "abs": abs,
    }
    return eval(expression, {"__builtins__": {}}, names)


def shown(value):
    if value is None or math.isnan(value):
        return "-"
    magnitude = abs(value)
    if magnitude >= 1000:
        return f"{value:,.0f}"
    if magnitude >= 100:
        return f"{value:.0f}"
    if magnitude >= 10:
        return f"{value:.1f}"
    if magnitude >= 1:
        return f"{value:.2f}"
    return f"{value:.3g}"


def main():
    targets_path, folder = sys.argv[1], sys.argv[2]
    rows = []
    with open(targets_path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 6:
                sys.exit(f"{targets_path}:{number}: six tab-separated fields wanted")
            rows.append(fields)

    names = sorted({row[0] for row in rows} | {
        n[:-len(".machine")] for n in os.listdir(folder) if n.endswith(".machine")})
    programs = {name: Program(folder, name) for name in names}

    lines = [
        "# Benchmarks",
        "",
        "Written by `scripts/bench` (do not edit by hand): every benchmark of the Release build run",
        "once on this machine, each figure beside the target of the issue that set it. Google",
        "Benchmark cases give the median of five repetitions (or of the repetitions the case sets;",
        "`bench_converters` and `bench_daisy_books`, which time pandoc and daisy-player beside ours,",
        "run each case once, the mean of its own iterations); the programs that print figures give",
        "their own medians (of 20 keys, of three runs).",
        "Load is the one-, five- and fifteen-minute load average when the program started; every",
        "program ran on a machine of the core count shown. A figure measured on a loaded machine",
        "is that machine's figure: read the load beside it.",
        "",
    ]
    machine_cores = {p.machine.get("cores") for p in programs.values() if p.ran}
    missed = []
    table = [
        "| program | figure | measured | target | issue | meets | load, cores |",
        "|---|---|---|---|---|---|---|",
    ]
    for program_name, figure, unit, target, issue, what in rows:
        program = programs[program_name]
        load = (f"{program.machine.get('load_before', '-')}, "
                f"{program.machine.get('cores', '-')}") if program.ran else "-"
        measured, verdict = None, ""
        try:
            if not program.ran:
                raise Missing("not run")
            measured = evaluate(figure, program, programs, unit)
        except Missing as why:
            verdict = f"no figure ({why}; status {program.machine.get('status', '-')})"
        shown_target = "-"
        if target.strip() != "-":
            op, _, expression = target.strip().partition(" ")
            try:
                limit = evaluate(expression, program, programs, unit)
                shown_target = f"{op} {shown(limit)} {unit}"
                if measured is not None:
                    ok = {"<=": measured <= limit, ">=": measured >= limit, "<": measured < limit,
                          ">": measured > limit, "==": measured == limit}[op]
                    verdict = "yes" if ok else "**misses its target**"
            except Missing as why:
                shown_target = f"{op} {expression} ({why})"
                if measured is not None:
                    verdict = "not compared"
        if verdict.startswith("**") or verdict.startswith("no figure"):
            missed.append((program_name, what, verdict))
        value = f"{shown(measured)} {unit}" if measured is not None else "-"
        issue_text = f"#{issue}" if issue.strip() not in ("", "-") else "-"
        table.append(f"| `{program_name}` | {what} | {value} | {shown_target} | {issue_text} | "
                     f"{verdict or '-'} | {load} |")

    cores = ", ".join(sorted(c for c in machine_cores if c))
    lines.append(f"Cores: {cores or '-'}. Figures: {len(rows)}; missing their target or "
                 f"not measured: {len(missed)}.")
    lines.append("")
    lines += table
    lines.append("")
    lines.append("## Programs")
    lines.append("")
    lines.append("| program | status | seconds | load before | load after |")
    lines.append("|---|---|---|---|---|")
    for name in names:
        m = programs[name].machine
        if not m:
            continue
        lines.append(f"| `{name}` | {m.get('status', '-')} | {m.get('seconds', '-')} | "
                     f"{m.get('load_before', '-')} | {m.get('load_after', '-')} |")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
