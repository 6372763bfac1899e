#!/usr/bin/env python3
"""Damages every input file of the bundled examples and runs each end to end.

    scripts/damage_inputs.py VESKGO_RUN [--examples NAME...] [--sample N]
                             [--jobs N] [--timeout S] [--keep DIR] [--match RE] [--list]

Each damaged copy of an example is run with veskgo-run on a drive of its own
and its outcome classified:

  refused       non-zero exit and the output names the damaged file
  ran clean     exit 0, no message shown, every result finite
  and the faults:
  unnamed       non-zero exit, but the output does not name the damaged file
  error-exit-0  a message was shown, yet the run exited 0
  silent        exit 0 and "Run finished", but no result file was written
  non-finite    exit 0 with nan or inf in a file the run wrote
  crash         killed by a signal, or a sanitizer report
  hang          still running after the time-out

Ways of damage: the file truncated to half, emptied or removed; each line (up
to a limit per file) deleted, duplicated, swapped with the next or replaced by
a 5,000-character line; junk bytes put into it; and number tokens (sampled
over the file) replaced by -1, 0, 1e40, nan, -2147483648, 99999999, a word or
nothing. Every case is fixed by its file, way and position, so two runs of the
campaign try the same cases; --sample N keeps every N-th case (a fixed
sample, as CI runs it under the sanitizers).

Beside them run the absurd-value cases: one value of an example's file
replaced by a well-formed number far outside what it can stand for (an
irrigation index of 9.2e18, water on leaves of -1e30, crop type 400, an event
on day 0 or 400, a residue fraction of -1e30, ...) or a name and a count that
point at a file that is not there. Each must be refused naming the damaged
file and the line that holds the value:

  absurd-taken  exit 0: the absurd value ran without a word
  unnamed       refused, but without the damaged file and its line

They are few and quick (every one is refused as year 1 is set up), so they
run whatever --sample says.

Two classes try the drive itself, and run whatever --sample says too:

  two runs       two veskgo-runs on one copy of an example's drive started
                 0, 0.1 or 0.3 s apart: each must end well or be refused
                 with status 5 naming the drive and the run that holds it,
                 and the results must be those of a run alone (a fault "two
                 ran" otherwise)
  two spellings  folders Result and result beside the example's RESULT,
                 each with a site file no run can take: the run must end
                 well with the results of a run alone, read and written in
                 RESULT (a fault "two spellings" otherwise)

Exits 1 when any fault was found, 0 otherwise; prints the counts and every
faulty case (with the tail of its output) at the end.
"""

import argparse
import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SOURCE = pathlib.Path(__file__).resolve().parent.parent
NUMBER = re.compile(rb"(?<![A-Za-z0-9_.+-])[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?(?![A-Za-z0-9_.])")
NONFINITE = re.compile(rb"(?<![A-Za-z])[-+]?(?:nan|inf)(?![A-Za-z])", re.IGNORECASE)
REPLACEMENTS = [b"-1", b"0", b"1e40", b"nan", b"-2147483648", b"99999999", b"word", b""]
LINE_LIMIT = 40  # lines of one file damaged one by one
NUMBER_LIMIT = 12  # number positions of one file tried with every replacement
JUNK = bytes([0x00, 0xFF, 0x1B, 0x7F, ord("@"), 0xC3, 0x28, ord("#")])


def spread(count, limit):
    """Up to `limit` indices spread evenly over range(count), first and last included."""
    if count <= limit:
        return list(range(count))
    return sorted({round(i * (count - 1) / (limit - 1)) for i in range(limit)})


def damages(data, line_limit=LINE_LIMIT, number_limit=NUMBER_LIMIT):
    """Yields (label, damaged bytes or None for a removed file)."""
    yield "removed", None
    yield "emptied", b""
    yield "truncated to half", data[: len(data) // 2]
    lines = data.splitlines(keepends=True)
    for i in spread(len(lines), line_limit):
        yield f"line {i + 1} deleted", b"".join(lines[:i] + lines[i + 1:])
        yield f"line {i + 1} duplicated", b"".join(lines[: i + 1] + lines[i:])
        if i + 1 < len(lines):
            yield f"lines {i + 1} and {i + 2} swapped", b"".join(lines[:i] + [lines[i + 1], lines[i]] + lines[i + 2:])
        yield f"line {i + 1} made 5000 characters", b"".join(lines[:i] + [b"7" * 5000 + b"\n"] + lines[i + 1:])
    for i in spread(len(data), 4):
        yield f"junk bytes at byte {i}", data[:i] + JUNK + data[i:]
    numbers = list(NUMBER.finditer(data))
    for i in spread(len(numbers), number_limit):
        m = numbers[i]
        for r in REPLACEMENTS:
            shown = r.decode() if r else "nothing"
            yield f"number {i + 1} ({m.group().decode()}) replaced by {shown}", data[: m.start()] + r + data[m.end():]


# (example, file under the drive's ManureVESK/RESULT, line from 1, word of the
# line from 0, replacement, what it stands for). Each lies outside the range
# where the engine's formulas mean something (engine/core/input_bounds.h).
ABSURD = [
    ("seattle-corn", "INPUTS/FarmCrop_1/irri-1", 1, 1, "9223372036854775808", "irrigation index"),
    ("seattle-corn", "INPUTS/FarmCrop_1/irri-1", 1, 1, "-0.5", "irrigation index"),
    ("seattle-corn", "INPUTS/soil-1", 10, 2, "-1e30", "water on leaves"),
    ("seattle-corn", "INPUTS/soil-1", 10, 4, "1e6", "snowpack"),
    ("seattle-corn", "INPUTS/soil-1", 20, 2, "9.2e18", "first-year resistant litter C"),
    ("seattle-corn", "INPUTS/soil-1", 21, 0, "1000", "top-layer temperature"),
    ("seattle-corn", "INPUTS/FarmCrop_1/crop-1", 2, 0, "400", "crop type"),
    ("seattle-corn", "INPUTS/FarmCrop_1/crop-1", 3, 2, "-1e30", "residue fraction"),
    ("seattle-corn", "INPUTS/FarmCrop_1/crop-1", 3, 3, "4.29e9", "seasonal N demand"),
    ("seattle-corn", "INPUTS/FarmCrop_1/crop-1", 8, 0, "9.2e18", "grain C/N"),
    ("seattle-corn", "INPUTS/FarmCrop_1/till-1", 2, 0, "400", "tillage day"),
    ("seattle-corn", "INPUTS/FarmCrop_1/till-1", 2, 0, "0", "tillage day"),
    ("seattle-corn", "INPUTS/FarmCrop_1/till-1", 2, 0, "366", "tillage day"),
    ("seattle-corn", "INPUTS/FarmCrop_1/fert-1", 2, 0, "400", "fertilizer day"),
    ("seattle-corn", "INPUTS/FarmCrop_1/fert-1", 2, 0, "0", "fertilizer day"),
    ("seattle-corn", "INPUTS/FarmCrop_1/fert-1", 3, 2, "1e9", "fertilizer urea N"),
    ("seattle-corn", "INPUTS/seattle_2012.yr", 5, 0, "1e9", "air NH3"),
    # Below 28.7 ppm the crops' CO2 factor is 0 or negative: it ran without
    # crop carbon.
    ("seattle-corn", "INPUTS/seattle_2012.yr", 6, 0, "20", "air CO2"),
    # An empty line shifted the values after it (the CO2 read from line 7).
    ("seattle-corn", "INPUTS/seattle_2012.yr", 5, 0, "", "air NH3 left out (an empty line)"),
    ("seattle-corn", "INPUTS/clim-1", 1, 0, "seattle_2012.dax", "daily climate file name"),
    ("seattle-corn", "INPUTS/clim-1", 2, 0, "seattle_2012.yx", "annual climate file name"),
    ("dairy-farm", "INPUTS/TotalFeedLots_1", 1, 0, "5", "number of feedlots"),
    ("dairy-farm", "INPUTS/TotalFeedLots_1", 1, 0, "-1", "number of feedlots"),
    ("dairy-farm", "INPUTS/FarmCrop_1/crop-1", 2, 0, "400", "crop type"),
]


def absurd_cases(examples_dir, examples):
    """The absurd-value cases of the chosen examples: (example, file, label,
    damaged bytes, line the refusal must name)."""
    for name, rel, line, word, value, what in ABSURD:
        if name not in examples:
            continue
        rel = pathlib.Path("ManureVESK") / "RESULT" / rel
        data = (examples_dir / name / "drive" / rel).read_bytes()
        lines = data.splitlines(keepends=True)
        words = list(re.finditer(rb"\S+", lines[line - 1])) if line <= len(lines) else []
        if word >= len(words):
            raise SystemExit(f"{name} {rel}: line {line} has no word {word + 1}; the example changed")
        m = words[word]
        lines[line - 1] = lines[line - 1][: m.start()] + value.encode() + lines[line - 1][m.end():]
        label = f"absurd {what}: line {line} word {word + 1} ({m.group().decode()}) replaced by {value}"
        yield name, rel, label, b"".join(lines), line


def input_files(example_drive):
    return sorted(p for p in example_drive.rglob("*") if p.is_file())


def cases(examples_dir, examples):
    for name in examples:
        drive = examples_dir / name / "drive"
        for path in input_files(drive):
            data = path.read_bytes()
            rel = path.relative_to(drive)
            for label, damaged in damages(data):
                yield name, rel, label, damaged


def result_files(drive, skip):
    for p in drive.rglob("*"):
        if p.is_file() and p != skip:
            yield p


def sanitizer_env():
    """The environment a case runs in: a sanitizer's report ends the run with
    status 86, which the verdicts read as a crash."""
    return dict(os.environ, ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:exitcode=86",
                UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86")


def damaged_drive(examples_dir, case, prefix):
    """A scratch folder holding a copy of the case's example drive with its
    one file damaged (removed when the damage is None): (folder, drive)."""
    name, rel, damaged = case[0], case[1], case[3]
    work = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
    drive = work / "drive"
    shutil.copytree(examples_dir / name / "drive", drive)
    target = drive / rel
    if damaged is None:
        target.unlink()
    else:
        target.write_bytes(damaged)
    return work, drive


def run_case(run, examples_dir, case, timeout, keep):
    name, rel, label = case[0], case[1], case[2]
    line = case[4] if len(case) > 4 else None  # an absurd-value case: the line its refusal names
    work, drive = damaged_drive(examples_dir, case, "vesk-damage-")
    try:
        env = sanitizer_env()
        try:
            proc = subprocess.run([run, "--drive", str(drive), "--quiet"], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=env)
        except subprocess.TimeoutExpired as e:
            return "hang", (e.stdout or b"")[-600:]
        out = proc.stdout
        rc = proc.returncode
        if rc < 0 or rc == 86 or b"runtime error:" in out or b"AddressSanitizer" in out:
            verdict = "crash"
        elif rc != 0:
            base = rel.name.encode().lower()
            named = base + (f", line {line}:".encode() if line is not None else b"")
            verdict = "refused" if named in out.lower() else "unnamed"
        elif line is not None:
            verdict = "absurd-taken"
        else:
            messages = [line for line in out.splitlines() if not line.startswith(b"Run finished")]
            written = [p for p in result_files(drive / "ManureVESK" / "RESULT" / "RECORD", None)]
            if messages:
                verdict = "error-exit-0"
            elif not written:
                verdict = "silent"
            elif any(NONFINITE.search(p.read_bytes()) for p in result_files(drive, drive / rel)
                     if p.stat().st_mtime_ns >= work.stat().st_mtime_ns):
                verdict = "non-finite"
            else:
                verdict = "ran clean"
        if keep and verdict not in ("refused", "ran clean"):
            dest = pathlib.Path(keep) / f"{name}-{str(rel).replace('/', '_')}-{re.sub(r'[^A-Za-z0-9]+', '_', label)}"
            shutil.copytree(work, dest, dirs_exist_ok=True)
        return verdict, out[-600:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


DRIVE_HELD = 5  # veskgo-run's status when another run holds the drive
DRIVE_CASE = "drive"  # the place of the damage in a case that tries the drive
DATED = re.compile(rb"^\s*ANNUAL REPORT:.*$", re.MULTILINE)  # a result line that carries the run's date


def drive_cases(examples):
    """The cases that try the drive: (example, drive, label, DRIVE_CASE, settings)."""
    for name in examples:
        for gap in (0.0, 0.1, 0.3):
            yield name, pathlib.Path("(drive)"), f"two runs {gap} s apart", DRIVE_CASE, ("two runs", gap)
        yield (name, pathlib.Path("(drive)"), "two spellings: Result and result beside RESULT", DRIVE_CASE,
               ("two spellings", None))


def results(drive):
    """The result files of a run, by path under RESULT\\RECORD, without their dates."""
    record = drive / "ManureVESK" / "RESULT" / "RECORD"
    return {p.relative_to(record): DATED.sub(b"", p.read_bytes()) for p in result_files(record, None)}


class AloneResults:
    """The results of each example run alone, made once, when first asked."""

    def __init__(self, run, examples_dir, timeout):
        self.run, self.examples_dir, self.timeout = run, examples_dir, timeout
        self.lock = threading.Lock()
        self.made = {}

    def __call__(self, name):
        with self.lock:
            if name not in self.made:
                work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-alone-"))
                try:
                    shutil.copytree(self.examples_dir / name / "drive", work / "drive")
                    subprocess.run([self.run, "--drive", str(work / "drive"), "--quiet"], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=self.timeout)
                    self.made[name] = results(work / "drive")
                finally:
                    shutil.rmtree(work, ignore_errors=True)
            return self.made[name]


def run_drive_case(run, examples_dir, case, timeout, alone):
    name, (kind, gap) = case[0], case[4]
    work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-drive-"))
    drive = work / "drive"
    shutil.copytree(examples_dir / name / "drive", drive)
    command = [run, "--drive", str(drive), "--quiet"]
    pipes = dict(stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=sanitizer_env())
    try:
        if kind == "two spellings":
            for decoy in ("Result", "result"):
                for folder in ("Inputs", "Inter", "Record"):
                    (drive / "ManureVESK" / decoy / folder).mkdir(parents=True)
                (drive / "ManureVESK" / decoy / "Inputs" / "site").write_bytes(b"decoy\n")
            try:
                proc = subprocess.run(command, timeout=timeout, **pipes)
            except subprocess.TimeoutExpired as e:
                return "hang", (e.stdout or b"")[-600:]
            out = proc.stdout
            if proc.returncode < 0 or proc.returncode == 86 or b"runtime error:" in out or b"Sanitizer" in out:
                return "crash", out[-600:]
            decoys = [p for d in ("Result", "result") for p in (drive / "ManureVESK" / d).rglob("*") if p.is_file()]
            if proc.returncode != 0 or len(decoys) != 2 or results(drive) != alone(name):
                return "two spellings", out[-600:]
            return "ran clean", out[-600:]

        first = subprocess.Popen(command, **pipes)
        time.sleep(gap)
        try:
            second = subprocess.run(command, timeout=timeout, **pipes)
            out_first, _ = first.communicate(timeout=timeout)
        except subprocess.TimeoutExpired as e:
            first.kill()
            first.communicate()
            return "hang", (e.stdout or b"")[-600:]
        out = out_first + second.stdout
        codes = (first.returncode, second.returncode)
        if any(c < 0 or c == 86 for c in codes) or b"runtime error:" in out or b"Sanitizer" in out:
            return "crash", out[-600:]
        held = [o for c, o in zip(codes, (out_first, second.stdout)) if c == DRIVE_HELD]
        told = f"The drive {drive} is in use by another run: veskgo-run, process ".encode()
        if (any(c not in (0, DRIVE_HELD) for c in codes) or len(held) > 1 or any(told not in o for o in held)
                or results(drive) != alone(name)):
            return "two ran", out[-600:]
        return ("refused" if held else "ran clean"), out[-600:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_campaign(chosen, run_one, describe, order, jobs):
    """Runs every chosen case (run_one(case) gives its verdict and the tail
    of its output) on `jobs` threads, prints each fault with that tail and a
    count by verdict in `order`, and returns (exit status, [(case, verdict)]).
    A verdict other than "refused" or "ran clean" is a fault."""
    counts = {}
    faults = []
    outcomes = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(run_one, c): c for c in chosen}
        for future in concurrent.futures.as_completed(futures):
            case = futures[future]
            verdict, tail = future.result()
            outcomes.append((case, verdict))
            counts[verdict] = counts.get(verdict, 0) + 1
            if verdict not in ("refused", "ran clean"):
                faults.append((verdict, describe(case), tail))
    for verdict, case, tail in sorted(faults):
        print(f"[{verdict}] {case}")
        for line in tail.decode(errors="replace").strip().splitlines()[-4:]:
            print(f"    {line}")
    print(f"{len(chosen)} cases: " + ", ".join(f"{counts.get(k, 0)} {k}" for k in order))
    print(f"campaign: {len(chosen) - len(faults)} passed, {len(faults)} failed")
    return (1 if faults else 0), outcomes


def add_campaign_options(parser, match=False):
    """The options every damage campaign takes: which cases, how many at a
    time, how long one may run, where faulty drives are kept."""
    parser.add_argument("--sample", type=int, default=1, help="keep every N-th case")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("--keep", help="folder to copy the drives of faulty cases into")
    if match:
        parser.add_argument("--match", help="keep only the cases whose description holds this regular expression")
    parser.add_argument("--list", action="store_true", help="list the cases and run none")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("run", help="the veskgo-run to test")
    parser.add_argument("--examples", nargs="+", default=["seattle-corn", "dairy-farm"])
    parser.add_argument("--examples-dir", default=str(SOURCE / "data" / "examples"))
    add_campaign_options(parser, match=True)
    args = parser.parse_args()

    examples_dir = pathlib.Path(args.examples_dir).resolve()
    run = str(pathlib.Path(args.run).resolve())
    chosen = [c for i, c in enumerate(cases(examples_dir, args.examples)) if i % args.sample == 0]
    chosen += list(absurd_cases(examples_dir, args.examples))
    chosen += list(drive_cases(args.examples))
    if args.match:
        chosen = [c for c in chosen if re.search(args.match, f"{c[0]} {c[1]}: {c[2]}")]
    if args.list:
        for c in chosen:
            print(f"{c[0]} {c[1]}: {c[2]}")
        print(f"{len(chosen)} cases")
        return 0

    order = ["refused", "ran clean", "unnamed", "absurd-taken", "error-exit-0", "silent", "non-finite", "two ran",
             "two spellings", "crash", "hang"]
    alone = AloneResults(run, examples_dir, args.timeout)

    def run_one(c):
        if c[3] is DRIVE_CASE:
            return run_drive_case(run, examples_dir, c, args.timeout, alone)
        return run_case(run, examples_dir, c, args.timeout, args.keep)

    return run_campaign(chosen, run_one, lambda c: f"{c[0]} {c[1]}: {c[2]}", order, args.jobs)[0]


if __name__ == "__main__":
    sys.exit(main())
