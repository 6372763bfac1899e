#!/usr/bin/env python3
"""Damages the example site files and opens, accepts and runs each in vesk95.

    scripts/damage_site_files.py VESK95 [--sample N] [--jobs N] [--timeout S]
                                 [--keep DIR] [--list]

The site files are the labelled and keyed seattle-corn files and the
labelled dairy-farm file. Each is damaged in the ways of damage_inputs.py
(truncated, emptied, removed, lines deleted, duplicated, swapped or made
5,000 characters long, junk bytes, numbers replaced by -1, 0, 1e40, nan,
-2147483648, 99999999, a word or nothing) and has its latitude, NH3 and
CO2 background set to 0 one at a time; each damaged copy is driven
headless through the desktop program on a drive holding the example's
weather:

  open      Site > Input, the climate page's "Open an input data file",
            Cancel; a message here must name the damaged file, and the
            drive must be byte for byte as it was before the opening
  run       when the file opened without a message: Site > Input, open,
            the climate page's Accept, OK, Site > Run, which must go through
            without any message and write finite results

A last class, which runs whatever --sample says, tries the drive itself:

  held      the drive held as another run holds it (a lock on
            \ManureVESK\Result\RunLock naming a holder): Site > Input and
            Site > Run must each be refused naming the drive and the
            holder, and the drive must be byte for byte as it was

Outcomes:

  refused       refused at the opening, naming the file, the drive unchanged
  ran clean     opened, accepted and run without a message, results finite
  and the faults:
  unnamed       a message at the opening that does not name the file
  changed       refused at the opening, but the drive's files changed
  late          opened without a message, then a message at OK or in the run
  silent        opened and run without a message, but no result written
  non-finite    nan or inf in a result file of the run
  held ran      on a held drive a command was not refused naming the
                holder, or the drive changed
  script        a script step could not be applied (a dialog left open...)
  crash         killed by a signal, or a sanitizer report
  hang          still running after the time-out

Every case is fixed by its file, way and position, so two runs try the same
cases; --sample N keeps every N-th case (CI runs a fixed sample under the
sanitizers). Exits 1 when any fault was found.
"""

import argparse
import concurrent.futures
import fcntl
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from damage_inputs import NONFINITE, add_campaign_options, damages, run_campaign  # noqa: E402

SOURCE = pathlib.Path(__file__).resolve().parent.parent
EXAMPLES = SOURCE / "data" / "examples"
SITE_FILES = [
    EXAMPLES / "seattle-corn" / "seattle-corn.vsk",
    EXAMPLES / "seattle-corn" / "seattle-corn-keyed.vsk",
    EXAMPLES / "dairy-farm" / "dairy-farm.vsk",
]
WEATHER = EXAMPLES / "seattle-corn" / "site" / "drive" / "Weather" / "layout-5"
# Start-up lines of the offscreen platform, not messages of the program.
NOISE = (b"propagateSizeHints", b"XDG_RUNTIME_DIR", b"installed in an incorrect place")
SITE_INPUT, OPEN_BUTTON, CLIMATE_ACCEPT, RUN = 32794, 32785, 1043, 32774


# Values the climate page takes as never entered when they are 0, by the
# label or key that carries them; the sampled positions of damages() may miss
# their lines.
UNENTERED = [b"--Latitude", b"--Air_NH3_concentration", b"--Air_CO2_concentration", b"Latitude:",
             b"NH3_of_Atmosphere", b"BaseCO2_of_Atmosphere"]


def zeroed(data):
    """Yields (label, data) with the value of each UNENTERED line set to 0."""
    lines = data.split(b"\n")
    for i, line in enumerate(lines):
        words = line.split()
        if len(words) == 2 and words[0] in UNENTERED:
            changed = lines[:i] + [line.replace(words[1], b"0")] + lines[i + 1:]
            yield f"the value of {words[0].decode()} replaced by 0", b"\n".join(changed)


def cases(files):
    # The open dialog takes only a file that exists: a removed site file
    # cannot be chosen, so that way of damage does not apply.
    for path in files:
        data = path.read_bytes()
        for label, damaged in list(damages(data)) + list(zeroed(data)):
            if damaged is not None:
                yield path, label, damaged


def snapshot(drive):
    return {p.relative_to(drive): p.read_bytes() for p in drive.rglob("*") if p.is_file() and p.name != "RunLock"}


HELD = "held: Site > Input and Site > Run on a drive another run holds"


def run_held_case(vesk95, baseline, timeout):
    """Site > Input and Site > Run on a copy of the baseline drive held as a
    run holds it."""
    work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-site-held-"))
    try:
        drive = work / "drive"
        shutil.copytree(baseline, drive)
        folder = sorted(p for p in (drive / "ManureVESK").iterdir() if p.name.lower() == "result")[0]
        holder = f"the campaign's hold, process {os.getpid()}"
        lock = os.open(folder / "RunLock", os.O_RDWR | os.O_CREAT, 0o644)
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            os.write(lock, (holder + "\n").encode())
            before = snapshot(drive)
            try:
                rc, out = run(vesk95, drive, [f"command {SITE_INPUT}", f"command {RUN}"], work, "held", timeout)
            except subprocess.TimeoutExpired as e:
                return "hang", (e.stdout or b"")[-600:]
            after = snapshot(drive)
        finally:
            os.close(lock)
        told = f"The drive {drive} is in use by another run: {holder}. Nothing was done".encode()
        # The program's start on a held drive leaves its working files and
        # says so in a line of its own, before the two commands are refused.
        start_note = b"the start left Inputs\\cropini-1"
        shown = [line for line in messages(out) if start_note not in line]
        noted = any(start_note in line and told in line for line in messages(out))
        if crashed(rc, out):
            return "crash", out[-600:]
        if rc != 0:
            return "script", out[-600:]
        if not noted or len(shown) != 2 or any(told not in line for line in shown) or after != before:
            return "held ran", out[-600:]
        return "refused", out[-600:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def messages(out):
    return [line for line in out.splitlines() if line.strip() and not any(n in line for n in NOISE)]


def run(vesk95, drive, script_lines, work, name, timeout):
    script = work / f"{name}.script"
    script.write_text("".join(line + "\n" for line in script_lines))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:exitcode=86",
               UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86")
    proc = subprocess.run([vesk95, "--drive", str(drive), "--script", str(script)], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=env)
    return proc.returncode, proc.stdout


def crashed(rc, out):
    return rc < 0 or rc == 86 or b"runtime error:" in out or b"AddressSanitizer" in out


def baseline_drive(vesk95, work, timeout):
    """A drive with the weather, as vesk95 leaves it after Site > Input and Cancel."""
    drive = work / "drive"
    climate = drive / "ManureVESK" / "Climate"
    climate.mkdir(parents=True)
    for f in WEATHER.glob("seattle_*.txt"):
        shutil.copy(f, climate / f.name)
    rc, out = run(vesk95, drive, [f"command {SITE_INPUT}", "click 2"], work, "baseline", timeout)
    if rc != 0 or messages(out):
        sys.exit("the baseline drive could not be made:\n" + out.decode(errors="replace"))
    return drive


def run_case(vesk95, baseline, case, timeout, keep):
    source, label, damaged = case
    work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-site-damage-"))
    try:
        drive = work / "drive"
        shutil.copytree(baseline, drive)
        site = work / source.name
        site.write_bytes(damaged)
        before = snapshot(drive)
        opening = [f"command {SITE_INPUT}", f"answer file {site}", f"click {OPEN_BUTTON}", "click 2"]
        try:
            rc, out = run(vesk95, drive, opening, work, "open", timeout)
        except subprocess.TimeoutExpired as e:
            return "hang", (e.stdout or b"")[-600:]
        shown = messages(out)
        if crashed(rc, out):
            verdict = "crash"
        elif rc != 0:
            verdict = "script"
        elif shown:
            if not any(source.name.encode() in line for line in shown):
                verdict = "unnamed"
            elif snapshot(drive) != before:
                verdict = "changed"
            else:
                verdict = "refused"
        else:
            started = work.stat().st_mtime_ns
            running = [f"command {SITE_INPUT}", f"answer file {site}", f"click {OPEN_BUTTON}",
                       f"click {CLIMATE_ACCEPT}", "click 1", f"command {RUN}"]
            try:
                rc, out = run(vesk95, drive, running, work, "run", timeout)
            except subprocess.TimeoutExpired as e:
                return "hang", (e.stdout or b"")[-600:]
            written = [p for p in (drive / "ManureVESK" / "RESULT" / "RECORD").rglob("*") if p.is_file()] + [
                p for p in (drive / "ManureVESK" / "Result" / "Record").rglob("*") if p.is_file()]
            if crashed(rc, out):
                verdict = "crash"
            elif rc != 0:
                verdict = "script"
            elif messages(out):
                verdict = "late"
            elif not written:
                verdict = "silent"
            elif any(NONFINITE.search(p.read_bytes()) for p in written if p.stat().st_mtime_ns >= started):
                verdict = "non-finite"
            else:
                verdict = "ran clean"
        if keep and verdict not in ("refused", "ran clean"):
            dest = pathlib.Path(keep) / f"{source.stem}-{re.sub(r'[^A-Za-z0-9]+', '_', label)}"
            shutil.copytree(work, dest, dirs_exist_ok=True)
        return verdict, out[-600:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("vesk95", help="the vesk95 to test")
    add_campaign_options(parser)
    args = parser.parse_args()

    chosen = [c for i, c in enumerate(cases(SITE_FILES)) if i % args.sample == 0]
    chosen.append((SITE_FILES[0], HELD, None))
    if args.list:
        for path, label, _ in chosen:
            print(f"{path.name}: {label}")
        print(f"{len(chosen)} cases")
        return 0

    vesk95 = str(pathlib.Path(args.vesk95).resolve())
    order = ["refused", "ran clean", "unnamed", "changed", "late", "silent", "non-finite", "held ran", "script",
             "crash", "hang"]

    def run_one(c):
        if c[1] == HELD:
            return run_held_case(vesk95, baseline, args.timeout)
        return run_case(vesk95, baseline, c, args.timeout, args.keep)

    with tempfile.TemporaryDirectory(prefix="vesk-site-baseline-") as base:
        baseline = baseline_drive(vesk95, pathlib.Path(base), args.timeout)
        status, outcomes = run_campaign(chosen, run_one, lambda c: f"{c[0].name}: {c[1]}", order, args.jobs)

    # Not a fault by itself (a position or reserved line carries a value no
    # reader uses), but listed for review: a huge number taken without a word.
    huge = sorted(f"{path.name}: {label}" for (path, label, _), v in outcomes
                  if v == "ran clean" and re.search(r"replaced by (99999999|-2147483648|1e40)$", label))
    for case in huge:
        print(f"[huge value ran clean] {case}")
    return status


if __name__ == "__main__":
    sys.exit(main())
