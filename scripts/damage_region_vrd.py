#!/usr/bin/env python3
"""Damages the example's regional input data file and takes each through
Region > Input and a regional run.

    scripts/damage_region_vrd.py VESK95 REGION_RUN [--sample N] [--jobs N]
                                   [--timeout S] [--keep DIR] [--list]

The file is data/examples/region-usdemo/usdemo.vrd, damaged in the ways of
damage_inputs.py (truncated, emptied, lines deleted, duplicated, swapped or
made 5,000 characters long, junk bytes, numbers replaced by -1, 0, 1e40, nan,
-2147483648, 99999999, a word or nothing). Each damaged copy is driven
headless on a drive holding the example's database:

  open      Region > Input, "Open a regional input data file" on it, Accept,
            OK; a message at the opening must name the damaged file, and
            the drive must be byte for byte as it was before
  run       when it opened without a message: region-run on the first two
            cells, which must end with status 0 and no message but "The
            simulation is accomplished"

Outcomes:

  refused       refused at the opening, naming the file, the drive unchanged
  ran clean     opened, built and run without a message
  and the faults:
  unnamed       a message at the opening that does not name the file
  changed       refused at the opening, but the drive's files changed
  late          opened without a message, then a message at Accept, OK or
                in the run (the value was blamed on another file, or later)
  script        a script step could not be applied (a dialog left open...)
  crash         killed by a signal, or a sanitizer report
  hang          still running after the time-out

Every case is fixed by its way and position, so two runs try the same
cases; --sample N keeps every N-th case. Exits 1 when any fault was found.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from damage_site_files import crashed, messages, snapshot  # noqa: E402
from damage_inputs import add_campaign_options, damages, run_campaign  # noqa: E402

SOURCE = pathlib.Path(__file__).resolve().parent.parent
EXAMPLE = SOURCE / "data" / "examples" / "region-usdemo"
VRD = EXAMPLE / "usdemo.vrd"
ACCOMPLISHED = b"The simulation is accomplished"
# The closing message's count of the cells goes on a line of its own; a run
# that skipped none is still a clean run.
CLEAN_COUNT = re.compile(rb"^Cells simulated: \d+; passed over without cropland: \d+; skipped: 0\.$")
REGION_INPUT, OPEN_BUTTON, ACCEPT = 32795, 1366, 1386


def cases():
    # The open dialog takes only a file that exists: a removed data file
    # cannot be chosen, so that way of damage does not apply.
    for label, damaged in damages(VRD.read_bytes()):
        if damaged is not None:
            yield label, damaged


def environment():
    return dict(os.environ, QT_QPA_PLATFORM="offscreen", ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:exitcode=86",
                UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86")


def baseline_drive(vesk95, base, timeout):
    """A drive with the example's database, as vesk95 leaves it after Region >
    Input and Cancel (the dialog's working files written)."""
    drive = base / "drive"
    (drive / "ManureVESK").mkdir(parents=True)
    shutil.copytree(EXAMPLE / "Database", drive / "ManureVESK" / "Database")
    script = base / "baseline.script"
    script.write_text(f"command {REGION_INPUT}\nclick 2\n")
    proc = subprocess.run([vesk95, "--drive", str(drive), "--script", str(script)], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=environment())
    if proc.returncode != 0 or messages(proc.stdout):
        sys.exit("the baseline drive could not be made:\n" + proc.stdout.decode(errors="replace"))
    return drive


def run_case(vesk95, region_run, baseline, case, timeout, keep):
    label, damaged = case
    work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-vrd-damage-"))
    try:
        drive = work / "drive"
        shutil.copytree(baseline, drive)
        vrd = work / "usdemo.vrd"
        vrd.write_bytes(damaged)
        script = work / "input.script"
        script.write_text(f"command {REGION_INPUT}\nanswer file {vrd}\nclick {OPEN_BUTTON}\nclick 2\n")
        before = snapshot(drive)
        try:
            proc = subprocess.run([vesk95, "--drive", str(drive), "--script", str(script)], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout,
                                  env=environment())
        except subprocess.TimeoutExpired as e:
            return "hang", (e.stdout or b"")[-600:]
        out = proc.stdout
        shown = messages(out)
        if crashed(proc.returncode, out):
            verdict = "crash"
        elif proc.returncode != 0:
            verdict = "script"
        elif shown:
            if not any(vrd.name.encode() in line for line in shown):
                verdict = "unnamed"
            elif snapshot(drive) != before:
                verdict = "changed"
            else:
                verdict = "refused"
        else:
            script.write_text(f"command {REGION_INPUT}\nanswer file {vrd}\nclick {OPEN_BUTTON}\nclick {ACCEPT}\n"
                              "click 1\n")
            try:
                proc = subprocess.run([vesk95, "--drive", str(drive), "--script", str(script)],
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      timeout=timeout, env=environment())
                out = proc.stdout
                if crashed(proc.returncode, out):
                    return "crash", out[-600:]
                if proc.returncode != 0:
                    return ("late" if messages(out) else "script"), out[-600:]
                built = [m for m in messages(out) if not m.endswith(b": Done")]
                run = subprocess.run([region_run, "--drive", str(drive), "--region", "--workers", "1", "--cells",
                                      "1-2"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, timeout=timeout, env=environment())
            except subprocess.TimeoutExpired as e:
                return "hang", (e.stdout or b"")[-600:]
            out += run.stdout
            told = built + [m for m in messages(run.stdout) if ACCOMPLISHED not in m and not CLEAN_COUNT.match(m)]
            if crashed(run.returncode, run.stdout):
                verdict = "crash"
            elif told or run.returncode != 0:
                verdict = "late"
            else:
                verdict = "ran clean"
        if keep and verdict not in ("refused", "ran clean"):
            dest = pathlib.Path(keep) / re.sub(r"[^A-Za-z0-9]+", "_", label)
            shutil.copytree(work, dest, dirs_exist_ok=True)
        return verdict, out[-600:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("vesk95", help="the vesk95 to test")
    parser.add_argument("region_run", help="the region-run to test")
    add_campaign_options(parser)
    args = parser.parse_args()

    chosen = [c for i, c in enumerate(cases()) if i % args.sample == 0]
    if args.list:
        for label, _ in chosen:
            print(f"usdemo.vrd: {label}")
        print(f"{len(chosen)} cases")
        return 0

    vesk95 = str(pathlib.Path(args.vesk95).resolve())
    region_run = str(pathlib.Path(args.region_run).resolve())
    order = ["refused", "ran clean", "unnamed", "changed", "late", "script", "crash", "hang"]
    with tempfile.TemporaryDirectory(prefix="vesk-vrd-baseline-") as base:
        baseline = baseline_drive(vesk95, pathlib.Path(base), args.timeout)
        status, _ = run_campaign(chosen, lambda c: run_case(vesk95, region_run, baseline, c, args.timeout, args.keep),
                                 lambda c: f"usdemo.vrd: {c[0]}", order, args.jobs)
    return status


if __name__ == "__main__":
    sys.exit(main())
