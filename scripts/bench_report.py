#!/usr/bin/env python3
"""Runs the benchmark programs and prints the README's benchmark tables as Markdown.

    scripts/bench_report.py                  # Release build in build-bench, print the tables
    scripts/bench_report.py --write          # ... and put them into README.md
    scripts/bench_report.py --check          # brief run of the ratio benchmarks only (CI):
                                             # fails when a ratio exceeds 1.5 x its target, and
                                             # when gjj maps libcurl or TLS after its window
A build folder given as the first argument is used as it is instead of build-bench.

Every figure that decides anything is a ratio of two loops measured in the same run: absolute
times move with the machine and its load, ratios hold even on a shared 2-core machine.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
README = os.path.join(ROOT, "README.md")
BEGIN = "<!-- benchmark figures: written by scripts/bench_report.py --write -->"
END = "<!-- end of benchmark figures -->"
CHECK_SLACK = 1.5  # CI fails only beyond this multiple of a target: noise stays well below it

# "NAME / BASELINE  RATIO  (target <= T) ok|MISSED", printed by every benchmark program.
RATIO_LINE = re.compile(r"^(\S+)\s+/\s+(\S+)\s+([0-9.]+)\s+\(target <= ([0-9.]+)\)")

# The benchmarks behind the ratios, per program: what --check runs.
RATIO_FILTERS = {
    "core/gjj_core_bench": "^(SummaryPass|BareLoop)/|^MoneyText$|^snprintf",
    "ui/gjj_ui_bench": "^BM_(Calculate|BareLoop)/(1000000|2147483647)",
    "plan/gjj_plan_bench": "^(Plan/(no_events|bank_split_yearly|monthly_repricing|accounts_yearly)"
                           "|BareLoop/same_rows"
                           "|Solve/.*)$",
    # A rebuild of every part editor on each add or undo shows as a ratio in the hundreds.
    "ui/gjj_planner_bench": "^BM_(EditAt100Parts|AddPartAt100|RemovePartAt100|UndoAt100)$",
}


def run_bench(build, program, bench_filter=None, min_time=None, repetitions=None):
    """Runs one benchmark program; returns ({name: run}, [(name, baseline, ratio, target)])."""
    path = os.path.join(build, "bench", program)
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        cmd = [path, f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
        if bench_filter:
            cmd.append(f"--benchmark_filter={bench_filter}")
        if min_time:
            cmd.append(f"--benchmark_min_time={min_time}")
        if repetitions:
            cmd.append(f"--benchmark_repetitions={repetitions}")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, text=True, check=True)
        runs = {b["name"]: b for b in json.load(out)["benchmarks"] if b.get("run_type") == "iteration"}
    ratios = []
    for line in done.stdout.splitlines():
        m = RATIO_LINE.match(line)
        if m:
            ratios.append((m[1], m[2], float(m[3]), float(m[4])))
    return runs, ratios


def ms(run):
    return run["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[run["time_unit"]]


def rate(run):
    per_s = run.get("items_per_second", 0)
    return f"{per_s / 1e9:.2f} G periods/s" if per_s >= 1e9 else f"{per_s / 1e6:.0f} M periods/s"


def ratio_of(ratios, name):
    return next(r for r in ratios if r[0] == name)


def core_table(build):
    runs, ratios = run_bench(build, "core/gjj_core_bench")
    cases = [
        ("equal installments, 10^6 periods", "SummaryPass/Installment/1000000"),
        ("equal installments at rate 0, 2147483647 periods",
         "SummaryPass/InstallmentRate0/2147483647/iterations:1"),
        ("equal principal, 10^6 periods", "SummaryPass/Principal/1000000"),
        ("equal principal, 2147483647 periods", "SummaryPass/Principal/2147483647/iterations:1"),
    ]
    lines = ["| Case | Ratio to baseline (target) | Throughput |", "|---|---|---|"]
    for label, name in cases:
        r = ratio_of(ratios, name)
        lines.append(f"| {label} | {r[2]:.2f} × bare loop (≤ {r[3]:.2f}) | {rate(runs[name])} |")
    money = ratio_of(ratios, "MoneyText")
    lines.append(f"| `MoneyText` | {money[2]:.2f} × `snprintf(\"%.2f\")` (≤ {money[3]:.2f}) | "
                 f"{runs['MoneyText']['cpu_time']:.0f} ns a call |")
    field = runs["ReadFloatField/5.15"]
    lines.append(f"| `ReadFloatField` (\"5.15\") | — | {field['cpu_time']:.0f} ns a call |")
    return lines, ratios


def plan_table(build):
    runs, ratios = run_bench(build, "plan/gjj_plan_bench")
    quiet = ratio_of(ratios, "Plan/no_events")
    us = lambda name: ms(runs[name]) * 1e3  # noqa: E731
    full = us("Plan/full")
    lines = ["| Case | Figure | Target |", "|---|---|---|",
             f"| same rows, nothing happening | {quiet[2]:.2f} × bare loop "
             f"({us('Plan/no_events'):.1f} µs against {us('BareLoop/same_rows'):.1f} µs) | "
             f"≤ {quiet[3]:g} × |",
             f"| 30 repricings and 12 prepayments, with its baseline | {full:.0f} µs | ≤ 200 µs |"]
    bank = ratio_of(ratios, "Plan/bank_split_yearly")
    lines.append(f"| interest by days, a period split every year | {bank[2]:.2f} × the same plan by "
                 f"months ({us('Plan/bank_split_yearly'):.1f} µs against "
                 f"{us('Plan/monthly_repricing'):.1f} µs) | ≤ {bank[3]:g} × |")
    accounts = ratio_of(ratios, "Plan/accounts_yearly")
    lines.append(f"| two provident-fund accounts and a yearly offset beside it | {accounts[2]:.2f} × "
                 f"the plan alone ({us('Plan/accounts_yearly'):.1f} µs against "
                 f"{us('Plan/no_events'):.1f} µs) | ≤ {accounts[3]:g} × |")
    for name, what in (("Solve/amount_step_1000", "amount from a budget, step 1,000 yuan"),
                       ("Solve/amount_step_1", "amount from a budget, step 1 yuan"),
                       ("Solve/months_past_bracket", "shortest term, past a rate bracket"),
                       ("Solve/rate", "rate from a payment, four decimals")):
        r = ratio_of(ratios, name)
        lines.append(f"| solver: {what} | {r[2]:.1f} × one first payment "
                     f"({us(name):.1f} µs) | ≤ {r[3]:g} × |")
    return lines, ratios


def afford_table(build):
    runs, _ = run_bench(build, "afford/gjj_afford_bench")
    return ["| Case | Figure | Target |", "|---|---|---|",
            f"| two borrowers, limits, bank test and the largest price | "
            f"{ms(runs['BM_AffordPriceSearch']):.3f} ms | ≤ 5 ms |"]


def ui_table(build):
    runs, ratios = run_bench(build, "ui/gjj_ui_bench")

    def run(kind, term):
        suffix = "/iterations:1" if term == 2147483647 else ""
        suffix = "/iterations:3" if kind == "BM_ShowLastRow" and term == 2147483647 else suffix
        return runs[f"{kind}/{term}{suffix}"]

    def duration(r):
        t = ms(r)
        return f"{t / 1e3:.2f} s" if t >= 1000 else f"{t:.3g} ms"

    lines = ["| Term | Calculate | vs bare loop (target) | Peak memory | Show the last row | "
             "Peak memory |", "|---|---|---|---|---|---|"]
    for term in (360, 1000000, 2147483647):
        calc, show = run("BM_Calculate", term), run("BM_ShowLastRow", term)
        versus = "—"
        for name, _, value, target in ratios:
            if name.startswith(f"BM_Calculate/{term}"):
                versus = f"{value:.2f} × (≤ {target:.2f})"
        lines.append(f"| {term:,} | {duration(calc)} | {versus} | {calc['peak_MiB']:.1f} MiB | "
                     f"{duration(show)} | {show['peak_MiB']:.1f} MiB |")
    return lines, ratios


def planner_table(build):
    runs, ratios = run_bench(build, "ui/gjj_planner_bench")
    edit, engine = runs["BM_EditRecalculateRepaint"], runs["BM_EvaluateOnly"]
    wall = lambda run: run["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[  # noqa: E731
        run["time_unit"]]
    lines = ["| Case | CPU time | Wall time | Target |", "|---|---|---|---|",
             f"| an edit, recalculated and repainted | {ms(edit):.2f} ms | {wall(edit):.2f} ms | "
             f"< 16 ms (one frame) |",
             f"| the engine alone (plan and its baseline) | {ms(engine):.3f} ms | — | — |"]
    base = runs["BM_EditAt100Parts"]
    lines.append(f"| 100 parts: an edit (baseline of the rows below) | {ms(base):.2f} ms | "
                 f"{wall(base):.2f} ms | < 16 ms |")
    for label, name in (("100 parts: a part added", "BM_AddPartAt100"),
                        ("100 parts: a part removed", "BM_RemovePartAt100"),
                        ("100 parts: an add undone", "BM_UndoAt100")):
        r = ratio_of(ratios, name)
        lines.append(f"| {label} | {ms(runs[name]):.2f} ms ({r[2]:.2f} × the edit) | "
                     f"{wall(runs[name]):.2f} ms | ≤ {r[3]:g} × the edit |")
    held = runs["BM_HeldCtrlN99/iterations:2"]
    per_key = ratio_of(ratios, "BM_HeldCtrlN99/key")
    lines.append(f"| Ctrl+N held, 99 keys from 1 part to 100, until idle | {ms(held):.0f} ms "
                 f"({per_key[2]:.2f} × the edit a key) | {wall(held):.0f} ms | ≤ {per_key[3]:g} × "
                 f"the edit a key |")
    return lines


# Start-up targets against the floor window (bench/ui/floor_window.cpp): time to window, and RSS
# one second after it.
STARTUP_TIME_TARGET = 1.3
STARTUP_RSS_TARGET = 1.2
# Memory does not move with the machine's load as times do: the check allows a tenth over it.
STARTUP_RSS_SLACK = 1.1
# The programs scripts/startup_bench.sh starts.
STARTUP_TARGETS = ["gjj", "gjj-fetch", "gjj_http", "gjj_floor_window", "gjj_minimal_window"]


def startup_figures(build, runs):
    """scripts/startup_bench.sh: {program: (ms, MiB)} and the gjj launches with TLS mapped."""
    out = subprocess.run(["bash", os.path.join(ROOT, "scripts", "startup_bench.sh"), build, str(runs)],
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    figures = {}
    tls = None
    for line in out.splitlines():
        m = re.match(r"^(bare Qt 6 window|floor window|gjj)\s+(\d+)\s+([0-9.]+)", line)
        if m:
            figures[m[1]] = (int(m[2]), float(m[3]))
        m = re.match(r"^gjj launches with libcurl or TLS mapped: (\d+) of (\d+)", line)
        if m:
            tls = (int(m[1]), int(m[2]))
    return figures, tls


def startup_table(build):
    figures, tls = startup_figures(build, 9)
    base_ms, base_mib = figures["bare Qt 6 window"]
    floor_ms, floor_mib = figures["floor window"]
    gjj_ms, gjj_mib = figures["gjj"]
    return ["| Program | Start | Memory (RSS one second after the window) |", "|---|---|---|",
            f"| bare Qt 6 window with a Chinese label | {base_ms} ms | {base_mib:.1f} MiB |",
            f"| floor: a Qt 6 window with the calculator's fonts, three fields and a five-column "
            f"table, 933 × 577 (baseline) | {floor_ms} ms | {floor_mib:.1f} MiB |",
            f"| gjj | {gjj_ms} ms ({gjj_ms / floor_ms:.2f} × the floor, target ≤ "
            f"{STARTUP_TIME_TARGET}) | {gjj_mib:.1f} MiB ({gjj_mib / floor_mib:.2f} × the floor, "
            f"target ≤ {STARTUP_RSS_TARGET}) |",
            "",
            f"gjj launches with libcurl or a TLS library mapped: {tls[0]} of {tls[1]} (the network is "
            f"its helper process's, `gjj-fetch`)."]


def check_startup(build):
    """gjj's memory beside the floor window; a TLS stack back in the GUI process fails by name."""
    figures, tls = startup_figures(build, 5)
    floor_mib, gjj_mib = figures["floor window"][1], figures["gjj"][1]
    ratio = gjj_mib / floor_mib
    failed = False
    if tls is None or tls[0] > 0:
        failed = True
        print(f"FAIL gjj maps libcurl or a TLS library one second after its window "
              f"({tls[0] if tls else '?'} of {tls[1] if tls else '?'} launches): the network "
              f"belongs to the helper process gjj-fetch, not to the window's process")
    limit = STARTUP_RSS_SLACK * STARTUP_RSS_TARGET
    bad = ratio > limit
    failed |= bad
    print(f"{'FAIL' if bad else 'ok  '} startup RSS gjj / floor window: {ratio:.2f} "
          f"(target {STARTUP_RSS_TARGET:.2f}, fails above {limit:.2f})")
    return failed


def build_release(build, targets):
    """A Release build: ratios at -O2 sit nearer their targets than the shipped -O3 code does."""
    subprocess.run(["cmake", "--preset", "bench", "-B", build], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() or 2), "--target", *targets],
                   cwd=ROOT, check=True, stdout=subprocess.DEVNULL)


def commit():
    return subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%h"], stdout=subprocess.PIPE,
                          text=True).stdout.strip() or "unknown"


def build_type(build):
    """The build type the measured programs were built with, as the build folder's cache says."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("CMAKE_BUILD_TYPE:"):
                    return line.split("=", 1)[1].strip() or "default"
    except OSError:
        pass
    return "unknown"


def report(build):
    core, _ = core_table(build)
    plan, _ = plan_table(build)
    afford = afford_table(build)
    ui, _ = ui_table(build)
    planner = planner_table(build)
    startup = startup_table(build)
    return "\n".join([
        BEGIN,
        f"Measured by `scripts/bench_report.py` on commit {commit()} ({build_type(build)} build, "
        f"{os.cpu_count()} cores); CPU time, ratios against a baseline run in the same program.",
        "",
        "Core (`gjj_core_bench`): the summary pass does every checked operation of the schedule, "
        "the baseline is a bare loop of the same recurrence without checks.",
        "", *core, "",
        "(Equal installments at a positive rate over 2147483647 periods overflow the extended power, "
        "by design: such a run ends with \"Floating point overflow\".)",
        "",
        "Plan engine (`gjj_plan_bench`): a 30-year combined loan (provident and 5-year LPR parts, "
        "equal installments, 360 due dates) beside a bare loop building the same 360 rows with "
        "plain 64-bit arithmetic.",
        "", *plan, "",
        "Afford (`gjj_afford_bench`): `gjj-cli afford`'s computation on a two-borrower Shenzhen "
        "household without a price, so the largest price is searched.",
        "", *afford, "",
        "Schedule table (`gjj_ui_bench`, offscreen, 100 × 10,000 yuan at 5.15 %, equal principal): "
        "calculating through the panel beside a bare loop of the same recurrence; at small terms "
        "the memory is Qt and the fonts.",
        "", *ui, "",
        "Planner (`gjj_planner_bench`, offscreen): a 30-year plan of a provident and an LPR part "
        "with eight prepayments and four spread changes; one edit of an amount, then the engine "
        "run, and the whole window repainted; then a plan of 100 parts, where adding, removing "
        "and undoing a part stand against an edit of that plan.",
        "", *planner, "",
        "Start-up (`scripts/startup_bench.sh`, median of 9 launches of each program in turn in one "
        "Xvfb, launch to window mapped):",
        "", *startup,
        END,
    ])


def check(build):
    """The ratio benchmarks only, briefly; a regression shows as a ratio far above its target."""
    failed = False
    for program, bench_filter in RATIO_FILTERS.items():
        # Three short repetitions, the best of each kept: one run disturbed by the other core's
        # load must not fail the build.
        _, ratios = run_bench(build, program, bench_filter, min_time="0.2", repetitions=3)
        if not ratios:
            print(f"bench check: {program} printed no ratio", file=sys.stderr)
            failed = True
        for name, baseline, value, target in ratios:
            bad = value > CHECK_SLACK * target
            failed |= bad
            print(f"{'FAIL' if bad else 'ok  '} {name} / {baseline}: {value:.2f} "
                  f"(target {target:.2f}, fails above {CHECK_SLACK * target:.2f})")
    failed |= check_startup(build)
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", help="build folder (default: build-bench, built here)")
    parser.add_argument("--write", action="store_true", help="put the tables into README.md")
    parser.add_argument("--check", action="store_true", help="brief ratio run; fail on regression")
    args = parser.parse_args()
    build = os.path.abspath(args.build or os.path.join(ROOT, "build-bench"))
    if not args.build:
        ratio_programs = [os.path.basename(p) for p in RATIO_FILTERS]
        # The report also starts the program and the empty window; the check needs only the ratios.
        build_release(build, ratio_programs + STARTUP_TARGETS if args.check else ["all"])
    if args.check:
        return check(build)
    text = report(build)
    print(text)
    if args.write:
        with open(README, encoding="utf-8") as f:
            readme = f.read()
        if BEGIN not in readme or END not in readme:
            print("bench report: README.md has no benchmark markers", file=sys.stderr)
            return 1
        head, rest = readme.split(BEGIN, 1)
        tail = rest.split(END, 1)[1]
        with open(README, "w", encoding="utf-8") as f:
            f.write(head + text + tail)
    return 0


if __name__ == "__main__":
    sys.exit(main())
