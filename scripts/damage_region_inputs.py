#!/usr/bin/env python3
"""Damages the example region's inputs and runs each through region-run.

    scripts/damage_region_inputs.py VESK95 REGION_RUN [--sample N] [--jobs N]
                                    [--timeout S] [--keep DIR] [--match REGEX]
                                    [--list]

The example region UsDemo (data/examples/region-usdemo) is laid on a drive
and its cells built once by Region > Input in VESK95, run by script
(offscreen): two years from 2012, option "4 No irrigation + Soil average".
Then each case damages one file of a copy of that drive and runs region-run
on it (every other case with one worker, the others with two, so both the
run in one process and the split run are tried):

  cell files    Inter/RegionFiles/UsDemo/UsDemo_<n>: the ways of
                scripts/damage_inputs.py (the file removed, emptied or
                truncated; lines deleted, duplicated, swapped or made 5,000
                characters long; junk bytes; numbers replaced by -1, 0, 1e40,
                nan, -2147483648, 99999999, a word or nothing), and every
                value of the event and crop parameter words replaced by nan,
                inf, 1e40, a word, -5 and 999 (a value no word can take is
                a case that must be refused)
  region_input  and the year files region_yr1 and region_yr2, the same ways
  crop-area     Database/UsDemo/GIS/UsDemo_CropArea.txt, the same ways; these
                cases run Region > Input again before region-run
  upper bound   values no cell can have (1e30, 9.2e18, 4294967296) put into
                what has a bound: the cell files' areas (the city cell's
                too), rain N, residue fractions, event amounts, crop
                parameters and farm values; region_input's CO2; the year
                files' CO2, temperature change and factors; the GIS tables
                (crop areas, residue, fertilization, crop parameters,
                livestock, rain N), whose cases run Region > Input first; and
                the climate library's temperatures and precipitation. Each
                must be refused naming the damaged file

Four classes try the drive rather than one file (each sampled on its own,
so every sample holds its first case):

  two runs      two region-runs on one drive started 0.2 to 0.6 s apart,
                one or two workers each: each must end well or be refused
                with status 5 naming the drive, and the table must be one
                run's
  full drive    a copy of the drive on a small file system (a tmpfs in a
                mount namespace of its own where one can be made, else a
                file size limit, which fails a write as a full drive does)
                with the sound table as the previous run's, the engine
                inputs removed and 300, 100 or 20 KB left, run with one
                worker and with two: a run that fails must leave the
                previous table whole and no joined table's temporary file
  BOM           a UTF-8 byte-order mark put before line 1 of each file the
                run and Region > Input read names from (region_input, the
                year files, PassName, the cell files, the crop-area table,
                and usdemo.vrd through Region > Input): read as nothing
                (run clean) or refused naming the file
  worker fault  a split run (two or three workers) whose worker fails at a
                named point: the write of a chunk's status, cell counts or
                progress fails as on a full drive (VESK_FAIL_WRITE), or that
                of a worker's table with its messages and its log, or a
                worker is killed as it lays its drive, begins a chunk or ends
                a cell (VESK_REGION_STOP_AT). The run must end with status 1
                naming the worker's cells and how it ended (a failed write
                by its file and reason), in good time,
                with the previous table whole, nothing left beside it but
                "<table>.partial", and the drive let go

Each case's outcome:

  refused       non-zero exit and the output names the damaged file
  ran clean     exit 0, no message but the closing one, every table written
                with every row of the sound run (fewer only where an area
                became 0, which passes its system over), all finite
  and the faults:
  unnamed       non-zero exit, but the output does not name the damaged file,
                or names a worker's copy of the drive (.region-run) or the
                program's own copy of a value (RegionClimateSource.tmp)
  error-exit-0  a message besides the closing one, yet the run exited 0
  silent        exit 0 with rows missing or no table, or with a word value
                no run can take (nan, inf, 1e40, a word, a day out of the
                year, a negative amount)
  non-finite    exit 0 with nan or inf in a table
  table lost    a run that failed replaced or cut the previous table, or
                left a joined table's temporary file
  left aside    a full drive's run left a table it kept aside while naming
                the tables (<table>.previous) or their list (TableCommit)
  two ran       two runs on one drive both ran into one table, or the one
                refused did not name the drive
  drive kept    a failed run left the drive held (its RunLock) behind
  BOM name      a file or folder on the drive whose name holds the mark
  crash         killed by a signal, or a sanitizer report
  hang          still running after the time-out

Every case is fixed by its file, way and position, so two runs of the
campaign try the same cases; --sample N keeps every N-th case. Exits 1 when
any fault was found, 0 otherwise; prints the counts and every faulty case
(with the tail of its output) at the end.
"""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from damage_inputs import NONFINITE, SOURCE, add_campaign_options, damages, run_campaign, sanitizer_env  # noqa: E402

EXAMPLE = SOURCE / "data" / "examples" / "region-usdemo"
CELLS = 6
DAMAGED_CELLS = (1, 2)  # a cell without a farm, and the dairy cell
LINE_LIMIT = 12
NUMBER_LIMIT = 8
WORD_VALUES = [b"nan", b"inf", b"1e40", b"word", b"-5", b"999"]
ORDER = ["refused", "ran clean", "unnamed", "error-exit-0", "silent", "non-finite", "table lost", "left aside", "two ran",
         "drive kept", "BOM name", "crash", "hang"]
BOM = b"\xef\xbb\xbf"
DRIVE_HELD = 5  # region-run's status when another run holds the drive
SMALL_DRIVE = 8  # MB of the small file system of a full-drive case
# What the windowed program prints offscreen besides its messages.
NOISE = (b"QStandardPaths:", b"This plugin does not support")
INTER = pathlib.Path("ManureVESK/Result/Inter")
RECORD = pathlib.Path("ManureVESK/Result/Record")
TABLE = "UsDemo_ZeroIrri_ave_flux.csv"  # in Record\Region\UsDemo\baseline, folders in any case
# Finite values beyond every upper bound of a regional value.
BEYOND = [b"1e30", b"9.2e18", b"4294967296"]
GIS = pathlib.Path("ManureVESK/Database/UsDemo/GIS")
LIBRARY = pathlib.Path("ManureVESK/Database/UsDemo/lib_clim")
# What a refusal must not name in place of the user's file: a worker's copy
# of the drive, which is gone after the run, or the program's own copy.
COPIES = (b".region-run", b"RegionClimateSource.tmp")

# What each value of an item of a word may hold: "day" 1 to 366, "amount" 0
# or more, "whole" a whole number 0 or more, "type" 1 to 7, "any" a number.
WORD_KINDS = [("planting and harvest", ["day", "day"]), ("residue", ["amount"]),
              ("tillage", ["day", "whole"]), ("fertilization", ["day", "type", "amount"]),
              ("manure", ["day", "amount", "amount"]), ("flooding", ["day", "day", "whole"])]
CROP_PARAMETER = ("crop parameter", ["amount", "any", "amount"])


def input_script(drive):
    return f"""command 32795
answer file {drive}/ManureVESK/Database/UsDemo/GIS/UsDemo_CropArea.txt
click 1245
set 1105 UsDemo
leave 1105
set 1107 baseline
set 1109 2
leave 1109
set 1111 2012
select 1126 0
select 1129 3
click 1380
click 1169
click 1
click 1170
click 1
click 1386
click 1
"""


def region_input(vesk95, drive, work):
    """Region > Input on the drive, by script: (exit status, output)."""
    script = work / "input.script"
    script.write_text(input_script(drive))
    env = dict(sanitizer_env(), QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=str(work / "xdg"))
    proc = subprocess.run([vesk95, "--drive", str(drive), "--script", str(script)], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=120)
    return proc.returncode, proc.stdout


def base_drive(vesk95, folder):
    """The example region on a drive with its cells built."""
    drive = folder / "drive"
    (drive / "ManureVESK").mkdir(parents=True)
    shutil.copytree(EXAMPLE / "Database", drive / "ManureVESK" / "Database")
    rc, out = region_input(vesk95, drive, folder)
    if rc != 0 or not (drive / INTER / "RegionFiles" / "UsDemo" / f"UsDemo_{CELLS}").exists():
        sys.exit("Region > Input did not build the example's cells:\n" + out.decode(errors="replace"))
    return drive


def word_places(data):
    """(line index, (kind name, value rules)) of every event and crop
    parameter word of a cell file."""
    lines = data.splitlines(keepends=True)
    systems = int(lines[1].split()[0])
    columns = int(lines[5].split()[0])
    first = 10  # index of the first planting and harvest word (after the areas)
    places = []
    for k, kind in enumerate(WORD_KINDS):
        for s in range(systems):
            places.append((first + k * (systems + 1) + s, kind))
    for p in range(columns):
        places.append((first + len(WORD_KINDS) * (systems + 1) + p, CROP_PARAMETER))
    return places


def replaced_value(word, v, r):
    """The word with value v of its first item replaced by r."""
    item = word.split(b"/")[1]
    values = item.split(b"_")
    changed = values[:v] + [r] + values[v + 1:]
    return word.replace(b"/" + item, b"/" + b"_".join(changed), 1)


def word_cases(data):
    """Every value of every event and crop parameter word of a cell file
    replaced by each of WORD_VALUES: (label, damaged bytes, must refuse)."""
    lines = data.splitlines(keepends=True)
    for index, (name, rules) in word_places(data):
        word = lines[index].strip()
        if b"/" not in word:
            continue
        values = word.split(b"/")[1].split(b"_")
        for v, rule in enumerate(rules[: len(values)]):
            for r in WORD_VALUES:
                new = replaced_value(word, v, r)
                damaged = b"".join(lines[:index] + [new + b"\n"] + lines[index + 1:])
                invalid = r in (b"nan", b"inf", b"1e40", b"word") or \
                    (r == b"-5" and rule != "any") or (r == b"999" and rule in ("day", "type", "whole"))
                yield (f"line {index + 1}, the {name} word {word.decode()}: value {v + 1} replaced by {r.decode()}",
                       damaged, invalid)


def replace_token(data, line, token, value):
    """data with token `token` (from 0) of line `line` (from 1) replaced."""
    lines = data.splitlines(keepends=True)
    words = lines[line - 1].split()
    words[token] = value
    lines[line - 1] = b" ".join(words) + b"\n"
    return b"".join(lines)


def bound_cases(drive):
    """Values beyond their upper bounds: (file, label, damaged bytes, True)."""
    def beyond(rel, what, damage):
        data = (drive / rel).read_bytes()
        for r in BEYOND:
            yield rel, f"upper bound: {what} made {r.decode()}", damage(data, r), True

    for n in (2, 6):  # the dairy cell, and the city cell without cropland
        rel = INTER / "RegionFiles" / "UsDemo" / f"UsDemo_{n}"
        for s in range(3):
            yield from beyond(rel, f"the area of system {s + 1} (line 10)",
                              lambda d, r, s=s: replace_token(d, 10, s, r))
    dairy = INTER / "RegionFiles" / "UsDemo" / "UsDemo_2"
    data = (drive / dairy).read_bytes()
    yield from beyond(dairy, "the N concentration in rain (line 1)", lambda d, r: replace_token(d, 1, 6, r))
    lines = data.splitlines(keepends=True)
    for index, (name, rules) in word_places(data):
        word = lines[index].strip()
        if b"/" not in word:
            continue
        for v, rule in enumerate(rules):
            if rule != "amount" or v >= len(word.split(b"/")[1].split(b"_")):
                continue
            yield from beyond(dairy, f"value {v + 1} of the {name} word {word.decode()} (line {index + 1})",
                              lambda d, r, index=index, word=word, v=v: b"".join(
                                  lines[:index] + [replaced_value(word, v, r) + b"\n"] + lines[index + 1:]))
    farm = next(i for i, line in enumerate(lines) if line.startswith(b"1 120.0"))  # the farm's house group
    for v, what in ((1, "heads"), (2, "feed rate"), (3, "crude protein"), (4, "feed P"), (5, "floor area")):
        yield from beyond(dairy, f"the farm's {what} (line {farm + 1})",
                          lambda d, r, v=v: replace_token(d, farm + 1, v, r))
    yield from beyond(INTER / "region_input", "the CO2 concentration (line 7)", lambda d, r: replace_token(d, 7, 0, r))
    for year in ("region_yr1", "region_yr2"):
        for line, token, what in ((1, 0, "CO2 concentration"), (1, 1, "temperature change"),
                                  (1, 2, "precipitation factor"), (2, 0, "residue incorporation factor"),
                                  (2, 1, "fertilizer rate factor"), (2, 2, "manure rate factor"),
                                  (4, 0, "maximum yield factor"), (4, 1, "water demand factor"),
                                  (4, 2, "heat tolerance factor"), (5, 0, "crop C/N ratio factor"),
                                  (5, 1, "irrigation index")):
            yield from beyond(INTER / year, f"the {what} (line {line})",
                              lambda d, r, line=line, token=token: replace_token(d, line, token, r))
    # The GIS tables: line 5 is the row of cell 53061, the dairy cell.
    for table, line, token, what in (("CropArea", 5, 2, "an area"), ("CropArea", 9, 1, "the city cell's area"),
                                     ("ResidueManagement", 5, 1, "a residue fraction"),
                                     ("Fertilization", 5, 1, "a fertilizer amount"),
                                     ("CropParameter", 5, 1, "a maximum grain"),
                                     ("Livestock", 5, 4, "the farm's heads"),
                                     ("ClimateSoil", 5, 6, "the N concentration in rain")):
        rel = GIS / f"UsDemo_{table}.txt"
        if table in ("ResidueManagement", "Fertilization", "CropParameter"):
            def damage(d, r, line=line, token=token):
                word = d.splitlines()[line - 1].split()[token]
                v = 0 if table == "ResidueManagement" else (2 if table == "Fertilization" else 0)
                return replace_token(d, line, token, replaced_value(word, v, r))
        else:
            def damage(d, r, line=line, token=token):
                return replace_token(d, line, token, r)
        yield from beyond(rel, f"{what} (line {line})", damage)
    for year, name, token, what in (("2012", "seattle", 1, "the maximum temperature of day 3"),
                                    ("2013", "newyork", 2, "the minimum temperature of day 3"),
                                    ("2013", "seattle", 3, "the precipitation of day 3")):
        yield from beyond(LIBRARY / year / name, f"{what} (line 4)",
                          lambda d, r, token=token: replace_token(d, 4, token, r))


def cases(drive):
    files = [INTER / "RegionFiles" / "UsDemo" / f"UsDemo_{n}" for n in DAMAGED_CELLS]
    files += [INTER / "region_input", INTER / "region_yr1", INTER / "region_yr2",
              pathlib.Path("ManureVESK/Database/UsDemo/GIS/UsDemo_CropArea.txt")]
    for rel in files:
        data = (drive / rel).read_bytes()
        for label, damaged in damages(data, LINE_LIMIT, NUMBER_LIMIT):
            yield rel, label, damaged, False
        if rel.parent.name == "UsDemo" and rel.name.startswith("UsDemo_"):
            for label, damaged, invalid in word_cases(data):
                yield rel, label, damaged, invalid
    yield from bound_cases(drive)


def drive_cases():
    """The classes that try the drive: (class, label, settings), in the order
    each class is sampled."""
    for gap in (0.2, 0.4, 0.6):
        for workers in (1, 2):
            yield "two runs", f"{gap} s apart, {workers} worker(s) each", (gap, workers)
    for left in (100, 300, 20):
        for workers in (1, 2):
            yield "full drive", f"{left} KB left, {workers} worker(s)", (left, workers)
    for label, env, workers in WORKER_FAULTS:
        yield "worker fault", label, (env, workers)
    for rel in (INTER / "region_yr1", INTER / "region_input", INTER / "region_yr2", INTER / "PassName",
                INTER / "RegionFiles" / "UsDemo" / "UsDemo_1", INTER / "RegionFiles" / "UsDemo" / "UsDemo_2",
                pathlib.Path("ManureVESK/Database/UsDemo/GIS/UsDemo_CropArea.txt"), pathlib.Path("usdemo.vrd")):
        yield "BOM", f"a byte-order mark before line 1 of {rel.name}", rel


# A worker's failure at a named point: (label, environment, workers).
WORKER_FAULTS = [
    ("the status of chunk 2 not written", {"VESK_FAIL_WRITE": "chunk-2/status.part"}, 2),
    ("a worker killed as it begins the chunk of cell 4", {"VESK_REGION_STOP_AT": "chunk-begin 4:KILL"}, 3),
    ("the cell counts of chunk 1 not written", {"VESK_FAIL_WRITE": "chunk-1/cells"}, 2),
    ("every worker killed once it has laid its drive", {"VESK_REGION_STOP_AT": "laid:KILL"}, 2),
    ("the progress of chunk 3 not written", {"VESK_FAIL_WRITE": "chunk-3/progress"}, 3),
    ("a worker killed as it ends cell 2", {"VESK_REGION_STOP_AT": "cell-done 2:KILL"}, 2),
    ("the status of the last chunk not written", {"VESK_FAIL_WRITE": "chunk-6/status.part"}, 3),
    ("a worker killed as it clears its drive", {"VESK_REGION_STOP_AT": "chunk-end 6:KILL"}, 2),
    # A worker leaves its tables to its parent to name: its own last write
    # that can fail is a cell's input.
    ("a worker's cell input, messages and log not written",
     {"VESK_FAIL_WRITE": "soil-A1@5,messages,worker.log"}, 2),
]


def worker_fault(regionrun, drive, env, workers, timeout, sound_table):
    """A split run on a drive holding the sound table as the previous run's,
    with a worker failing where `env` says."""
    place = next((drive / RECORD).rglob(TABLE), None) or drive / RECORD / "Region" / "UsDemo" / "baseline" / TABLE
    place.parent.mkdir(parents=True, exist_ok=True)
    place.write_bytes(sound_table)
    try:
        proc = subprocess.run([regionrun, "--drive", str(drive), "--region", "--workers", str(workers)],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, env=dict(sanitizer_env(), **env))
    except subprocess.TimeoutExpired as e:
        return "hang", (e.stdout or b"")[-600:]
    out = proc.stdout
    if proc.returncode < 0 or proc.returncode == 86 or b"runtime error:" in out or b"Sanitizer" in out:
        return "crash", out[-600:]
    left = [p.name for p in place.parent.iterdir() if p.name not in (TABLE, TABLE + ".partial")]
    if place.read_bytes() != sound_table or left:
        return "table lost", out[-600:]
    if (drive / "ManureVESK" / "Result" / "RunLock").exists():
        return "drive kept", out[-600:]
    named = re.search(rb"The worker of cells \d+-\d+ failed \((killed by signal \d+|status \d+)", out)
    # A write that failed is named with its reason, whatever else was lost.
    if "VESK_FAIL_WRITE" in env and not re.search(rb"Cannot (write|create) \S+: No space left on device", out):
        named = None
    if proc.returncode != 1 or not named:
        return "unnamed", out[-600:]
    return "refused", out[-600:]


def bom_names(drive):
    """Files and folders on the drive whose names hold the byte-order mark."""
    return [p for p in drive.rglob("*") if BOM in os.fsencode(p.name)]


def run_region(regionrun, drive, workers, timeout):
    return subprocess.run([regionrun, "--drive", str(drive), "--region", "--workers", str(workers)],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=timeout, env=sanitizer_env())


def two_runs(regionrun, drive, gap, workers, timeout, sound):
    """Two runs `gap` seconds apart on one drive."""
    first = subprocess.Popen([regionrun, "--drive", str(drive), "--region", "--workers", str(workers)],
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             env=sanitizer_env())
    time.sleep(gap)
    try:
        second = run_region(regionrun, drive, workers, timeout)
        out_first, _ = first.communicate(timeout=timeout)
    except subprocess.TimeoutExpired as e:
        first.kill()
        first.communicate()
        return "hang", (e.stdout or b"")[-600:]
    out = out_first + second.stdout
    codes = (first.returncode, second.returncode)
    if any(c < 0 or c == 86 for c in codes) or b"runtime error:" in out or b"Sanitizer" in out:
        return "crash", out[-600:]
    held = [o for c, o in ((first.returncode, out_first), (second.returncode, second.stdout)) if c == DRIVE_HELD]
    if any(c not in (0, DRIVE_HELD) for c in codes) or len(held) > 1 or table_rows(drive) != sound:
        return "two ran", out[-600:]
    if held and str(drive).encode() not in held[0] or held and b"is in use by another run: region-run" not in held[0]:
        return "two ran", out[-600:]
    return ("refused" if held else "ran clean"), out[-600:]


# Run in a mount namespace of its own (unshare -m): a tmpfs of SMALL_DRIVE MB
# over $1, the drive $2 copied onto it with the previous table $3 at its
# place $4, the engine inputs removed, and all but $5 KB filled; then
# region-run $6 with $7 workers. Prints its status, whether the previous
# table is whole, and the joined tables' temporary files left.
FULL_DRIVE = r"""
set -u
small=$1 drive=$2 previous=$3 place=$4 left=$5 regionrun=$6 workers=$7 mode=$8
if [ "$mode" = tmpfs ]; then mount -t tmpfs -o size=%dm tmpfs "$small" || exit 97; fi
cp -r "$drive" "$small/drive"
rm -rf "$small/drive/ManureVESK/Result/Inputs"
mkdir -p "$(dirname "$small/drive/$place")"
cp "$previous" "$small/drive/$place"
if [ "$mode" = tmpfs ]; then
  avail=$(df -k --output=avail "$small" | tail -1)
  fallocate -l $(( (avail - left) * 1024 )) "$small/filler" 2>/dev/null ||
    dd if=/dev/zero of="$small/filler" bs=1k count=$((avail - left)) 2>/dev/null
  "$regionrun" --drive "$small/drive" --region --workers "$workers" >"$small.out" 2>&1
else
  (trap '' XFSZ; ulimit -f "$left"; exec "$regionrun" --drive "$small/drive" --region --workers "$workers")     >"$small.out" 2>&1
fi
echo "status $?"
cmp -s "$previous" "$small/drive/$place" && echo whole
find "$small/drive" -name '*.join' | sed 's/^/join /'
find "$small/drive" -name '*.previous' -o -name 'TableCommit*' | sed 's/^/aside /'
""" % SMALL_DRIVE


def tmpfs_possible():
    try:
        with tempfile.TemporaryDirectory() as d:
            return subprocess.run(["unshare", "-m", "mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", d],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def full_drive(regionrun, base, work, left, workers, timeout, sound_table):
    """A run on a drive with `left` KB free."""
    previous = work / "previous.csv"
    previous.write_bytes(sound_table)
    place = next((base / RECORD).rglob(TABLE), None) or base / RECORD / "Region" / "UsDemo" / "baseline" / TABLE
    small = work / "small"
    small.mkdir()
    mode = "tmpfs" if TMPFS else "limit"
    command = ["bash", "-c", FULL_DRIVE, "_", str(small), str(base), str(previous),
               str(place.relative_to(base)), str(left), regionrun, str(workers), mode]
    if mode == "tmpfs":
        command = ["unshare", "-m"] + command
    try:
        proc = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, env=sanitizer_env())
    except subprocess.TimeoutExpired as e:
        return "hang", (e.stdout or b"")[-600:]
    out = (pathlib.Path(str(small) + ".out").read_bytes() if pathlib.Path(str(small) + ".out").exists() else b"")
    report = proc.stdout.decode(errors="replace").split("\n")
    status = next((int(line.split()[1]) for line in report if line.startswith("status ")), None)
    if status is None or proc.returncode == 97:
        return "crash", proc.stdout[-600:] + out[-600:]
    if status > 128 or status == 86 or b"runtime error:" in out or b"Sanitizer" in out:
        return "crash", out[-600:]
    if any(line.startswith("join ") for line in report):
        return "table lost", out[-600:]
    # A table kept aside while the run named its tables, or the list of
    # them, is gone once the run has ended, whether it failed or not.
    if any(line.startswith("aside ") for line in report):
        return "left aside", out[-600:]
    if status == 0:
        # It fitted: then it ran as on any drive (and wrote the sound table).
        return "ran clean", out[-600:]
    return ("refused" if "whole" in report else "table lost"), out[-600:]


def bom_case(vesk95, regionrun, base, work, rel, timeout, sound):
    """A byte-order mark before line 1 of the file `rel` (usdemo.vrd: through
    Region > Input)."""
    drive = work / "drive"
    shutil.copytree(base, drive, symlinks=True)
    out = b""
    try:
        if rel.name == "usdemo.vrd":
            vrd = work / "usdemo.vrd"
            vrd.write_bytes(BOM + (EXAMPLE / "usdemo.vrd").read_bytes())
            shutil.rmtree(drive / INTER / "RegionFiles", ignore_errors=True)
            script = work / "vrd.script"
            script.write_text(f"command 32795\nanswer file {vrd}\nclick 1366\nclick 1386\nclick 1\n")
            env = dict(sanitizer_env(), QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=str(work / "xdg"))
            proc = subprocess.run([vesk95, "--drive", str(drive), "--script", str(script)], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=timeout)
            out = proc.stdout
        else:
            target = drive / rel
            target.write_bytes(BOM + target.read_bytes())
            if rel.parts[1] == "Database":
                shutil.rmtree(drive / INTER / "RegionFiles", ignore_errors=True)
                _, out = region_input(vesk95, drive, work)
        proc = run_region(regionrun, drive, 2, timeout)
    except subprocess.TimeoutExpired as e:
        return "hang", (out + (e.stdout or b""))[-600:]
    out += proc.stdout
    if bom_names(drive):
        return "BOM name", out[-600:]
    if rel.name == "usdemo.vrd":
        # Its run is four years: every cell's rows, under UsDemo.
        rows = table_rows(drive)
        lines = [line for line in out.splitlines() if line.strip() and not line.startswith(NOISE)]
        told = [line for line in lines if not line.endswith((b": Done", b"The simulation is accomplished"))
                and not line.startswith(b"Cells simulated: ")]
        if proc.returncode != 0:
            return ("refused" if names_file(out, rel.name) else "unnamed"), out[-600:]
        if told:
            return "error-exit-0", out[-600:]
        return ("ran clean" if rows and len(rows) == 2 * len(sound) else "silent"), out[-600:]
    return classify(proc.returncode, out, drive, (rel, "", None, False), len(sound)), out[-600:]


def run_drive_case(vesk95, regionrun, base, case, timeout, keep, sound, sound_table):
    kind, label, settings = case
    work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-region-drive-"))
    try:
        if kind == "two runs":
            drive = work / "drive"
            shutil.copytree(base, drive, symlinks=True)
            verdict, tail = two_runs(regionrun, drive, settings[0], settings[1], timeout, sound)
        elif kind == "worker fault":
            drive = work / "drive"
            shutil.copytree(base, drive, symlinks=True)
            verdict, tail = worker_fault(regionrun, drive, settings[0], settings[1], timeout, sound_table)
        elif kind == "full drive":
            verdict, tail = full_drive(regionrun, base, work, settings[0], settings[1], timeout, sound_table)
        else:
            verdict, tail = bom_case(vesk95, regionrun, base, work, settings, timeout, sound)
        if keep and verdict not in ("refused", "ran clean"):
            shutil.copytree(work, pathlib.Path(keep) / re.sub(r"[^A-Za-z0-9]+", "_", f"{kind}-{label}"),
                            dirs_exist_ok=True, symlinks=True)
        return verdict, tail
    finally:
        subprocess.run(["rm", "-rf", str(work)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


TMPFS = False


def table_rows(drive):
    """The rows of the drive's flux table (without its two heading lines), or
    None when there is none."""
    for path in (drive / RECORD).rglob(TABLE):
        return [line for line in path.read_bytes().splitlines()[2:] if line.strip()]
    return None


def names_file(output, name):
    # Followed by anything but more of a name (a full stop ending a sentence is not).
    pattern = rb"(?:^|[\\/\s'\"`(])" + re.escape(name.encode()) + rb"(?![A-Za-z0-9_-])(?!\.[A-Za-z0-9])"
    return re.search(pattern, output, re.IGNORECASE | re.MULTILINE) is not None


def classify(rc, out, drive, case, sound_rows):
    rel, label, _, invalid = case
    if rc < 0 or rc == 86 or b"runtime error:" in out or b"Sanitizer" in out:
        return "crash"
    if bom_names(drive):
        return "BOM name"
    if rc != 0:
        return "refused" if names_file(out, rel.name) and not any(c in out for c in COPIES) else "unnamed"
    # Exit 0: nothing said but the closing message ("The simulation is
    # accomplished" and its count of the cells); Region > Input's own
    # messages count too.
    lines = [line for line in out.splitlines()
             if line.strip() and not line.startswith(NOISE) and line != b"VESK9.5: Done"]
    closing = [i for i, line in enumerate(lines) if line == b"VESK: The simulation is accomplished"]
    counted = [line for line in lines if line.startswith(b"Cells simulated: ")]
    if len(closing) != 1 or len(lines) != 1 + len(counted) or len(counted) > 1:
        return "error-exit-0"
    rows = table_rows(drive)
    if rows is None or invalid:
        return "silent"
    if NONFINITE.search(b"\n".join(rows)):
        return "non-finite"
    if len(rows) < sound_rows and "replaced by 0" not in label:
        return "silent"
    return "ran clean"


def run_case(vesk95, regionrun, base, index, case, timeout, keep, sound_rows):
    rel, label, damaged, _ = case
    work = pathlib.Path(tempfile.mkdtemp(prefix="vesk-region-damage-"))
    drive = work / "drive"
    try:
        shutil.copytree(base, drive, symlinks=True)
        target = drive / rel
        if damaged is None:
            target.unlink()
        else:
            target.write_bytes(damaged)
        out = b""
        if rel.parts[1] == "Database" and "GIS" in rel.parts:
            # A damaged table reaches the run through Region > Input.
            shutil.rmtree(drive / INTER / "RegionFiles", ignore_errors=True)
            try:
                _, out = region_input(vesk95, drive, work)
            except subprocess.TimeoutExpired as e:
                return "hang", (e.stdout or b"")[-600:]
        workers = "1" if index % 2 == 0 else "2"
        try:
            proc = subprocess.run([regionrun, "--drive", str(drive), "--region", "--workers", workers],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=timeout, env=sanitizer_env())
        except subprocess.TimeoutExpired as e:
            return "hang", (out + (e.stdout or b""))[-600:]
        out += proc.stdout
        verdict = classify(proc.returncode, out, drive, case, sound_rows)
        if keep and verdict not in ("refused", "ran clean"):
            dest = pathlib.Path(keep) / f"{rel.name}-{re.sub(r'[^A-Za-z0-9]+', '_', label)}"
            shutil.copytree(work, dest, dirs_exist_ok=True, symlinks=True)
        return verdict, out[-600:]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("vesk95", help="the desktop program, which builds the cells (Region > Input)")
    parser.add_argument("regionrun", help="the region-run to test")
    add_campaign_options(parser, match=True)
    args = parser.parse_args()

    vesk95 = str(pathlib.Path(args.vesk95).resolve())
    regionrun = str(pathlib.Path(args.regionrun).resolve())
    folder = pathlib.Path(tempfile.mkdtemp(prefix="vesk-region-base-"))
    try:
        base = base_drive(vesk95, folder)
        describe = lambda c: f"{c[1][0]}: {c[1][1]}"  # noqa: E731
        chosen = [(i, c) for i, c in enumerate(cases(base)) if i % args.sample == 0]
        # The drive classes, each sampled on its own; "drive" marks them.
        by_class = {}
        for c in drive_cases():
            by_class.setdefault(c[0], []).append(c)
        chosen += [("drive", (RECORD / "Region" if kind != "BOM" else c[2], f"{kind}: {c[1]}", c, False))
                   for kind, listed in by_class.items() for k, c in enumerate(listed) if k % args.sample == 0]
        if args.match:
            chosen = [ic for ic in chosen if re.search(args.match, describe(ic))]
        if args.list:
            for ic in chosen:
                print(describe(ic) + ("  (must be refused)" if ic[1][3] else ""))
            print(f"{len(chosen)} cases")
            return 0
        # The sound run's rows, which a clean run of a damaged copy keeps.
        sound = subprocess.run([regionrun, "--drive", str(base), "--region", "--workers", "1"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=args.timeout)
        rows = table_rows(base)
        if sound.returncode != 0 or not rows:
            sys.exit("The sound example does not run clean:\n" + sound.stdout.decode(errors="replace"))
        sound_table = next((base / RECORD).rglob(TABLE)).read_bytes()
        for table in list((base / RECORD).rglob(TABLE)):
            table.unlink()
        global TMPFS
        TMPFS = tmpfs_possible()

        def run_one(ic):
            if ic[0] == "drive":
                return run_drive_case(vesk95, regionrun, base, ic[1][2], args.timeout, args.keep, rows, sound_table)
            return run_case(vesk95, regionrun, base, ic[0], ic[1], args.timeout, args.keep, len(rows))
        return run_campaign(chosen, run_one, describe, ORDER, args.jobs)[0]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
