#!/usr/bin/env python3
"""Damages every input file of the forest examples and runs each through forestvesk-run.

    scripts/damage_forest_inputs.py FORESTVESK_RUN [--examples NAME...]
                                    [--sample N] [--jobs N] [--timeout S]
                                    [--keep DIR] [--match REGEX] [--list]

The ways of damage are those of scripts/damage_inputs.py (the file removed,
emptied or truncated; lines deleted, duplicated, swapped or made 5,000
characters long; junk bytes; number tokens replaced by -1, 0, 1e40, nan,
-2147483648, 99999999, a word or nothing), applied to every file under
DATA/INPUTS of each example drive (of the watershed example every file under
DATA, its database and the outside program's grids, run with --watershed). A file that is byte for byte the same as
one an earlier example already had damaged is not damaged again (the
clear-cut example differs from the plain stand in its Management file only).
Long files (the daily weather, the soil state) have fewer of their lines
and numbers damaged one by one than short ones, whose every line is.

The forest program's input set (forest/shell/testdata/seattle.vsk, the
Seattle stand with its weather under DATA/CLIMATE) is damaged the same way,
its numbers only where they are values (not in the labels after them): each
copy is taken by forest-input-set (File > Read, then every input dialog's
"Use data" and Confirm) on a copy of the forest-seattle drive, and the run
follows when the set was taken; a set refused names the set file.

Besides those ways, the campaign takes the damages an outside campaign
found run without a word or refused under another file's name:

  - a whole number alone on its line raised by 5 in WetForest and WetSoil
    of the wetland (a species code, a count), which must not run as if the
    file held it;
  - YrPass-3 damaged between a run of years 1-2 and one of years 3-4
    (--years), which must be refused naming YrPass-3, not the YrPass it is
    copied to;
  - the set's climate file (DATA/CLIMATE/seattle_1.txt) damaged, which must
    be refused naming it, not the converted CLIM_1.yr; the set naming a
    host file outside the drive (/etc/hostname) as its climate file, or a
    soil of 61 forest-floor layers, which must be refused naming the set.

--sample N keeps every N-th case and, of these, the outside campaign's own
cases that must be refused and one of each other kind.

Three classes try the drive rather than one file (each sampled on its own,
so every sample holds its first case), on the examples' sound runs:

  held drive    a forestvesk-run held still right after it writes Soil-2,
                YrPass-3 or Fore-4 (VESK_FOREST_STOP_AFTER), and a second
                one meanwhile (the site, --years 3-4, --region, --watershed):
                the second must be refused with status 5 naming the drive
                and the run that holds it, change nothing, and the first
                must then end with the sound run's files
  two runs      two forestvesk-runs of the site on one drive started 0 to
                0.6 s apart: each must end well or be refused with status 5
                naming the drive, and the drive must hold the sound run's
                files
  cut year      a run killed (SIGKILL) right after it writes YrPass-<A>
                (VESK_FOREST_END_AFTER), A = 2, 3, 4, then --years A-4: the
                drive must hold the sound run's files byte for byte

Each damaged copy runs on a drive of its own and its outcome is classified:

  refused       non-zero exit and the output names the damaged file
  ran clean     exit 0, no message, every year's report written, all finite
  and the faults:
  unnamed       non-zero exit, but the output does not name the damaged file
  error-exit-0  a message was shown, yet the run exited 0
  silent        exit 0 without a message, but nothing written, or the run
                stopped before the last year of its site file
  non-finite    exit 0 with nan or inf in a file the run wrote
  taken         exit 0 although a species code or a count was raised past
                what the other files or the lines that follow hold
  absurd        exit 0 although a number was replaced by 1e40, 99999999 or
                -2147483648, which no stand, soil or weather can hold
  two ran       a second run on a held drive ran, changed a file, or was
                refused without naming the drive and its holder; or two
                runs left other files than the sound run's
  cut year      a run continued over a year a killed run cut ended
                without the sound run's files
  crash         killed by a signal, or a sanitizer report
  hang          still running after the time-out

Every case is fixed by its file, way and position, so two runs of the
campaign try the same cases; --sample N keeps every N-th case (a fixed
sample, as CI runs it under the sanitizers). Exits 1 when any fault was
found, 0 otherwise; prints the counts and every faulty case (with the tail
of its output) at the end.
"""

import argparse
import concurrent.futures
import hashlib
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from damage_inputs import NONFINITE, NUMBER, SOURCE, add_campaign_options, damaged_drive, damages, run_campaign, sanitizer_env  # noqa: E402

EXAMPLES = ["forest-seattle", "forest-seattle-harvest", "wetland-newyork", "watershed-synthetic"]
WATERSHED = {"watershed-synthetic"}  # run with --watershed; every file under DATA is its input
LONG_FILE = 40  # lines; a longer file has only LONG_LINE_LIMIT of its lines damaged one by one
LONG_LINE_LIMIT = 8
LINE_LIMIT = 40
NUMBER_LIMIT = 16  # number positions of one file tried with every replacement
LONG_NUMBER_LIMIT = 8
ABSURD = ("1e40", "99999999", "-2147483648")
SET_FILE = SOURCE / "forest" / "shell" / "testdata" / "seattle.vsk"
SET_NAME = pathlib.Path("stand.vsk")  # where a case's set lies on its drive
# Files of the watershed example that Run > Hydro does not read: the result
# map's vegetation, water-table and annual cell files and the grid site
# dialog's soil grids, which the dialogs' own tests take.
WATERSHED_UNREAD = re.compile(r"^DATA/(FL_VegeMap\.txt|1996_WT\.txt|RECORD/|wetland/(SOC|clay|pH|BD)\.05$)", re.IGNORECASE)
# The input dialogs' save sections, which File > Save joins into a set: a
# site run does not read them (the set cases and the dialogs' tests do).
SITE_UNREAD = re.compile(r"^DATA/INPUTS/SAVE/", re.IGNORECASE)
COUNTED = {"WetForest", "WetSoil"}  # files whose lone whole numbers are raised by 5
# Raised numbers that another file contradicts: WetForest's species codes
# (the stand's files of year 1 hold them too) and WetSoil's horizon count
# (the rows that follow). WetSoil's first number, the decomposition rate
# factor, is printed in Summary.ini and used by no step: raised, it runs.
MUST_REFUSE = {("WetForest", 1), ("WetForest", 2), ("WetSoil", 3)}
YEARS_CASE = "forest-seattle-years"  # YrPass-3 damaged between --years 1-2 and --years 3-4
SET_CLIMATE_CASE = "input-set-climate"  # the set's own climate file damaged
# YrPass-3 in the layout the model writes: three lines of the water
# carry-over, then the drain file's value. The damages are labelled on it
# and applied by label to the file the run of years 1-2 leaves.
YRPASS_SHAPE = b"0 12.000000 0.000000 2.500000\n4.000000 0.000100 0.000200\n0.020000 0.000000\n999.900024"
ORDER = ["refused", "ran clean", "unnamed", "error-exit-0", "silent", "taken", "non-finite", "absurd", "two ran",
         "cut year", "crash", "hang"]
DRIVE_HELD = 5  # forestvesk-run's status when another run holds the drive
DRIVE_CLASSES = ("held drive", "two runs", "cut year")


def input_files(drive, watershed=False):
    files = sorted(p for p in (drive / "DATA" / ("" if watershed else "INPUTS")).rglob("*") if p.is_file())
    unread = WATERSHED_UNREAD if watershed else SITE_UNREAD
    return [p for p in files if not unread.match(p.relative_to(drive).as_posix())]


def count_raises(data):
    """A whole number alone on its line raised by 5: (label, damaged)."""
    lines = data.splitlines(keepends=True)
    for i, line in enumerate(lines):
        if re.fullmatch(rb"\s*\d+\s*", line):
            n = int(line)
            yield f"line {i + 1} ({n}) raised to {n + 5}", b"".join(lines[:i] + [b"%d\n" % (n + 5)] + lines[i + 1:])


def set_climate_text():
    """The set's climate file of year 1, as set_drive makes it."""
    days = (SOURCE / "data" / "examples" / "forest-seattle" / "drive" / "DATA" / "INPUTS" / "clim_1.day").read_text()
    rows = [" ".join(w[i] for i in (0, 1, 2, 4)) for w in (d.split() for d in days.split("\n")) if w]
    return "Jday MaxT MinT Rainfall\n" + "\n".join(rows) + "\n"


def found_cases():
    """The damages of the kinds an outside campaign found: (name, rel, label,
    damaged). YrPass-3's are labelled on its layout and applied at run time."""
    drive = SOURCE / "data" / "examples" / "wetland-newyork" / "drive"
    for name in sorted(COUNTED):
        rel = pathlib.Path("DATA") / "INPUTS" / name
        for label, damaged in count_raises((drive / rel).read_bytes()):
            yield "wetland-newyork", rel, label, damaged
    for label, _ in damages(YRPASS_SHAPE, LINE_LIMIT, NUMBER_LIMIT):
        yield YEARS_CASE, pathlib.Path("DATA") / "INPUTS" / "YrPass-3", label, None
    climate = set_climate_text().encode()
    for label, damaged in damages(climate, LONG_LINE_LIMIT, LONG_NUMBER_LIMIT):
        yield SET_CLIMATE_CASE, pathlib.Path("DATA") / "CLIMATE" / "seattle_1.txt", label, damaged
    # A value, not the day: what the converter once passed to CLIM_1.yr.
    lines = climate.split(b"\n")
    lines[53] = b" ".join(lines[53].split()[:3] + [b"99999999"])
    yield SET_CLIMATE_CASE, pathlib.Path("DATA") / "CLIMATE" / "seattle_1.txt", "day 53's rainfall made 99999999", \
        b"\n".join(lines)
    text = SET_FILE.read_bytes()
    host = re.sub(rb"(?m)^\\DATA\\CLIMATE\\seattle_1\.txt", b"/etc/hostname", text, count=1)
    yield "input-set", SET_NAME, "climate file of year 1 made /etc/hostname", host
    layers = re.sub(rb"(?m)^( *)\d+( +-number of organic layers)", rb"\g<1>61\g<2>", text, count=1)
    yield "input-set", SET_NAME, "organic layers raised to 61", layers


# The found cases every sample runs: the outside campaign's own that must be
# refused, and one of each other kind (a sanitized run of four years is
# slow: WetSoil's raised decomposition factor, which runs, is left to the
# whole campaign).
ALWAYS = re.compile(r"WetForest: line \d+ \(\d+\) raised|WetSoil: line 3 |/etc/hostname|layers raised to 61|"
                    r"YrPass-3: number 2 \(.*\) replaced by 99999999|"
                    r"day 53's rainfall")


def cases(examples_dir, examples):
    seen = set()
    for name in examples:
        drive = examples_dir / name / "drive"
        for path in input_files(drive, name in WATERSHED):
            data = path.read_bytes()
            rel = path.relative_to(drive)
            if (rel, data) in seen:
                continue
            seen.add((rel, data))
            lines = data.count(b"\n")
            long = lines > LONG_FILE
            limits = (LONG_LINE_LIMIT, LONG_NUMBER_LIMIT) if long else (LINE_LIMIT, NUMBER_LIMIT)
            for label, damaged in damages(data, *limits):
                yield name, rel, label, damaged


def set_cases():
    """The input set's damages; a number in a line's label is no value the reader takes."""
    data = SET_FILE.read_bytes()
    numbers = list(NUMBER.finditer(data))
    for label, damaged in damages(data, LINE_LIMIT, NUMBER_LIMIT):
        m = re.match(r"number (\d+) ", label)
        if m:
            start = numbers[int(m.group(1)) - 1].start()
            if b" -" in data[data.rfind(b"\n", 0, start) + 1:start]:
                continue
        yield "input-set", SET_NAME, label, damaged


def names_file(output, name):
    """True when the output names the file as a path component (not as part of a longer name)."""
    pattern = rb"(?:^|[\\/\s'\"`])" + re.escape(name.encode()) + rb"(?![A-Za-z0-9_.-])"
    return re.search(pattern, output, re.IGNORECASE | re.MULTILINE) is not None


def site_years(drive):
    """The number of years the drive's site file asks for, or None when it cannot be read."""
    try:
        lines = (drive / "DATA" / "INPUTS" / "site").read_text(errors="replace").splitlines()
        return int(lines[1].split()[0])
    except (OSError, IndexError, ValueError):
        return None


def classify(rc, out, drive, rel, label, start_ns, watershed=False):
    if rc < 0 or rc == 86 or b"runtime error:" in out or b"Sanitizer" in out:
        return "crash"
    if rc != 0:
        return "refused" if names_file(out, rel.name) else "unnamed"
    if out.strip():
        return "error-exit-0"
    raised = re.match(r"line (\d+) \(\d+\) raised", label)
    if raised and (rel.name, int(raised.group(1))) in MUST_REFUSE:
        return "taken"
    records = drive / "DATA" / "RECORD"
    written = [p for p in drive.rglob("*") if p.is_file() and p.stat().st_mtime_ns >= start_ns]
    years = None if watershed else site_years(drive)
    if not any(records in p.parents for p in written) or (years and not (records / f"Year{years}_0").exists()):
        return "silent"
    if watershed and b" BALANCE" not in (records / "Statistic").read_bytes():
        return "silent"
    if any(NONFINITE.search(p.read_bytes()) for p in written if p != drive / rel):
        return "non-finite"
    if any(f"replaced by {a}" in label for a in ABSURD):
        return "absurd"
    return "ran clean"


def set_drive(examples_dir, case):
    """The forest-seattle drive with the set's weather files and the damaged
    set, or the set whole and its damaged climate file."""
    work, drive = damaged_drive(examples_dir, ("forest-seattle", SET_NAME, None, SET_FILE.read_bytes()), "vesk-set-")
    # The example ships weather files of its own there too; the set names these.
    (drive / "DATA" / "CLIMATE").mkdir(exist_ok=True)
    for year in (1, 2):
        days = (drive / "DATA" / "INPUTS" / f"clim_{year}.day").read_text().split("\n")
        rows = [" ".join(w[i] for i in (0, 1, 2, 4)) for w in (d.split() for d in days) if w]
        (drive / "DATA" / "CLIMATE" / f"seattle_{year}.txt").write_text("Jday MaxT MinT Rainfall\n" + "\n".join(rows) + "\n")
    target = drive / (case[1] if case[0] == SET_CLIMATE_CASE else SET_NAME)
    if case[3] is None:
        target.unlink()
    else:
        target.write_bytes(case[3])
    return work, drive


def years_drive(examples_dir, case, run, timeout, env):
    """The forest-seattle drive after a run of years 1-2, with YrPass-3
    damaged as the case's label says; None when that run failed."""
    work, drive = damaged_drive(examples_dir, ("forest-seattle", pathlib.Path("DATA/INPUTS/site"), None,
                                               (examples_dir / "forest-seattle/drive/DATA/INPUTS/site").read_bytes()),
                                "vesk-years-")
    first = subprocess.run([run, "--drive", str(drive), "--quiet", "--years", "1-2"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=env)
    target = drive / case[1]
    if first.returncode != 0 or not target.exists():
        return work, None
    # The file has the layout's lines and numbers: its damages come in the
    # same order as the layout's, only the values and byte positions differ.
    shape = [label for label, _ in damages(YRPASS_SHAPE, LINE_LIMIT, NUMBER_LIMIT)]
    actual = list(damages(target.read_bytes(), LINE_LIMIT, NUMBER_LIMIT))
    if len(actual) != len(shape) or case[2] not in shape:
        return work, None
    damaged = actual[shape.index(case[2])][1]
    if damaged is None:
        target.unlink()
    else:
        target.write_bytes(damaged)
    return work, drive


def run_case(run, examples_dir, case, timeout, keep, set_tool):
    name, rel, label, damaged = case
    taking_set = name in ("input-set", SET_CLIMATE_CASE)
    env = sanitizer_env()
    years = []
    if taking_set:
        work, drive = set_drive(examples_dir, case)
    elif name == YEARS_CASE:
        years = ["--years", "3-4"]
        try:
            work, drive = years_drive(examples_dir, case, run, timeout, env)
        except subprocess.TimeoutExpired as e:
            return "hang", (e.stdout or b"")[-600:]
        if drive is None:
            shutil.rmtree(work, ignore_errors=True)
            return "crash", b"the run of years 1-2 that leaves YrPass-3 failed"
    else:
        work, drive = damaged_drive(examples_dir, case, "vesk-forest-damage-")
    try:
        start_ns = max(p.stat().st_mtime_ns for p in drive.rglob("*"))
        if taking_set:
            try:
                took = subprocess.run([set_tool, "--drive", str(drive), str(drive / SET_NAME)], stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=env)
            except subprocess.TimeoutExpired as e:
                return "hang", (e.stdout or b"")[-600:]
            if took.returncode != 0:
                return classify(took.returncode, took.stdout, drive, rel, label, start_ns), took.stdout[-600:]
        try:
            proc = subprocess.run([run, "--drive", str(drive), "--quiet"] + ["--watershed"] * (name in WATERSHED) + years,
                                  stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=env)
        except subprocess.TimeoutExpired as e:
            return "hang", (e.stdout or b"")[-600:]
        verdict = classify(proc.returncode, proc.stdout, drive, rel, label, start_ns, name in WATERSHED)
        if keep and verdict not in ("refused", "ran clean"):
            dest = pathlib.Path(keep) / f"{name}-{str(rel).replace('/', '_')}-{re.sub(r'[^A-Za-z0-9]+', '_', label)}"
            shutil.copytree(work, dest, dirs_exist_ok=True)
        return verdict, proc.stdout[-600:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def drive_cases():
    """The classes that try the drive: ("drive", class, label, settings), in
    the order each class is sampled."""
    for stop in ("YrPass-3", "Soil-2", "Fore-4"):
        for label, args in (("site", []), ("--years 3-4", ["--years", "3-4"]), ("--region", ["--region"]),
                            ("--watershed", ["--watershed"])):
            yield "drive", pathlib.Path("held drive"), f"held after {stop}, a second run of {label}", (stop, args)
    for gap in (0.0, 0.3, 0.6):
        yield "drive", pathlib.Path("two runs"), f"{gap} s apart", gap
    for example in ("forest-seattle", "wetland-newyork", "forest-seattle-harvest"):
        for year in (2, 3, 4):
            yield "drive", pathlib.Path("cut year"), f"{example} killed as YrPass-{year} appears", (example, year)


def drive_files(drive):
    """Every file of the drive with its checksum."""
    return {p.relative_to(drive).as_posix(): hashlib.md5(p.read_bytes()).hexdigest()
            for p in sorted(drive.rglob("*")) if p.is_file()}


def sound_drive(run, examples_dir, example, timeout):
    """The files of an uninterrupted run of the example on a drive laid by
    copying it."""
    work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-forest-sound-"))
    try:
        shutil.copytree(examples_dir / example / "drive", work / "drive")
        subprocess.run([run, "--drive", str(work / "drive"), "--quiet"], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout, check=True)
        return drive_files(work / "drive")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def wait_stopped(pid, timeout):
    """Waits until the process stands stopped (it stops itself at its named
    write); False when it ended first or the time ran out."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            state = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            return False
        if state in ("T", "t"):
            return True
        if state in ("Z", "X"):
            return False
        time.sleep(0.01)
    return False


def names_holder(out, drive, holder):
    return (f"The drive {drive} is in use by another run: {holder}".encode() in out
            and b"nothing on the drive was changed" in out)


def crashed(codes, out):
    return any(c < 0 and c != -9 or c == 86 for c in codes) or b"runtime error:" in out or b"Sanitizer" in out


def held_drive(run, drive, stop, args, timeout, sound):
    env = dict(sanitizer_env(), VESK_FOREST_STOP_AFTER=stop)
    first = subprocess.Popen([run, "--drive", str(drive), "--quiet"], stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    try:
        if not wait_stopped(first.pid, timeout):
            first.kill()
            return "two ran", first.communicate()[0][-600:] + b"\n(the first run did not stop at " + stop.encode() + b")"
        before = drive_files(drive)
        second = subprocess.run([run, "--drive", str(drive), "--quiet"] + args, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=sanitizer_env())
        after = drive_files(drive)
    except subprocess.TimeoutExpired as e:
        first.kill()
        first.communicate()
        return "hang", (e.stdout or b"")[-600:]
    finally:
        if first.poll() is None:
            os.kill(first.pid, signal.SIGCONT)
    out_first, _ = first.communicate(timeout=timeout)
    out = out_first + second.stdout
    if crashed((first.returncode, second.returncode), out):
        return "crash", out[-600:]
    if (second.returncode != DRIVE_HELD or before != after or
            not names_holder(second.stdout, drive, f"forestvesk-run (site), process {first.pid} on ")):
        return "two ran", second.stdout[-600:]
    if first.returncode != 0 or drive_files(drive) != sound:
        return "two ran", out_first[-600:] + b"\n(the first run did not end with the sound run's files)"
    return "refused", second.stdout[-600:]


def two_runs(run, drive, gap, timeout, sound):
    """Two runs of the site `gap` seconds apart on one drive."""
    command = [run, "--drive", str(drive), "--quiet"]
    first = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             env=sanitizer_env())
    time.sleep(gap)
    try:
        second = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=timeout, env=sanitizer_env())
        out_first, _ = first.communicate(timeout=timeout)
    except subprocess.TimeoutExpired as e:
        first.kill()
        first.communicate()
        return "hang", (e.stdout or b"")[-600:]
    out = out_first + second.stdout
    codes = (first.returncode, second.returncode)
    if crashed(codes, out):
        return "crash", out[-600:]
    held = [o for c, o in ((first.returncode, out_first), (second.returncode, second.stdout)) if c == DRIVE_HELD]
    if any(c not in (0, DRIVE_HELD) for c in codes) or len(held) > 1 or drive_files(drive) != sound:
        return "two ran", out[-600:]
    if held and not names_holder(held[0], drive, "forestvesk-run (site), process "):
        return "two ran", out[-600:]
    return ("refused" if held else "ran clean"), out[-600:]


def cut_year(run, drive, year, timeout, sound):
    """A run killed right after it writes YrPass-<year>, then continued."""
    env = dict(sanitizer_env(), VESK_FOREST_END_AFTER=f"YrPass-{year}")
    try:
        killed = subprocess.run([run, "--drive", str(drive), "--quiet"], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=env)
        if killed.returncode != -9:
            return "cut year", killed.stdout[-600:] + b"\n(the run did not reach YrPass-%d)" % year
        rest = subprocess.run([run, "--drive", str(drive), "--quiet", "--years", f"{year}-4"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, env=sanitizer_env())
    except subprocess.TimeoutExpired as e:
        return "hang", (e.stdout or b"")[-600:]
    if crashed((rest.returncode,), rest.stdout):
        return "crash", rest.stdout[-600:]
    if rest.returncode != 0 or rest.stdout.strip():
        return "cut year", rest.stdout[-600:]
    files = drive_files(drive)
    if files != sound:
        differ = sorted(k for k in set(files) | set(sound) if files.get(k) != sound.get(k))
        return "cut year", ("files other than the sound run's: " + ", ".join(differ[:6])).encode()
    return "ran clean", b""


def run_drive_case(run, examples_dir, case, timeout, keep, sounds):
    kind, label, settings = case[1].name, case[2], case[3]
    example = settings[0] if kind == "cut year" else "forest-seattle"
    work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-forest-drive-"))
    drive = work / "drive"
    try:
        shutil.copytree(examples_dir / example / "drive", drive)
        if kind == "held drive":
            verdict, tail = held_drive(run, drive, settings[0], settings[1], timeout, sounds[example])
        elif kind == "two runs":
            verdict, tail = two_runs(run, drive, settings, timeout, sounds[example])
        else:
            verdict, tail = cut_year(run, drive, settings[1], timeout, sounds[example])
        if keep and verdict not in ("refused", "ran clean"):
            shutil.copytree(work, pathlib.Path(keep) / re.sub(r"[^A-Za-z0-9]+", "_", f"{kind}-{label}"),
                            dirs_exist_ok=True)
        return verdict, tail
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("run", help="the forestvesk-run to test")
    parser.add_argument("--examples", nargs="+", default=EXAMPLES)
    parser.add_argument("--examples-dir", default=str(SOURCE / "data" / "examples"))
    add_campaign_options(parser, match=True)
    parser.add_argument("--input-set-tool", help="forest-input-set (default: beside forestvesk-run in its build)")
    args = parser.parse_args()

    examples_dir = pathlib.Path(args.examples_dir).resolve()
    run = str(pathlib.Path(args.run).resolve())
    set_tool = args.input_set_tool or str(pathlib.Path(run).parents[2] / "forest" / "shell" / "forest-input-set")
    every = list(cases(examples_dir, args.examples)) + list(set_cases())
    found = list(found_cases())
    every += found
    chosen = [c for i, c in enumerate(every)
              if i % args.sample == 0 or (c in found and ALWAYS.search(f"{c[0]} {c[1]}: {c[2]}"))]
    by_class = {}
    for c in drive_cases():
        by_class.setdefault(c[1].name, []).append(c)
    chosen += [c for listed in by_class.values() for k, c in enumerate(listed) if k % args.sample == 0]
    if args.match:
        chosen = [c for c in chosen if re.search(args.match, f"{c[0]} {c[1]}: {c[2]}")]
    if not args.list and any(c[0] in ("input-set", SET_CLIMATE_CASE) for c in chosen) and not pathlib.Path(set_tool).is_file():
        print(f"no {set_tool}: build forest-input-set or name it with --input-set-tool", file=sys.stderr)
        return 2
    if args.list:
        for name, rel, label, _ in chosen:
            print(f"{name} {rel}: {label}")
        print(f"{len(chosen)} cases")
        return 0

    # The drive classes compare with the examples' sound runs.
    sounds = {}
    for c in chosen:
        if c[0] == "drive":
            example = c[3][0] if c[1].name == "cut year" else "forest-seattle"
            if example not in sounds:
                sounds[example] = sound_drive(run, examples_dir, example, args.timeout)

    def run_one(c):
        if c[0] == "drive":
            return run_drive_case(run, examples_dir, c, args.timeout, args.keep, sounds)
        return run_case(run, examples_dir, c, args.timeout, args.keep, set_tool)

    return run_campaign(chosen, run_one, lambda c: f"{c[0]} {c[1]}: {c[2]}", ORDER, args.jobs)[0]


if __name__ == "__main__":
    sys.exit(main())
