#!/usr/bin/env python3
"""The figures the engine's READMEs quote, taken from the READMEs themselves
and held to a run of the examples.

Runs seattle-corn, dairy-farm and newyork-maize-soybean with the headless
host, each on its own drive, and compares every figure below with the run's
result files, to the precision the README prints it (half a unit of its
last digit):

  tests/e2e/README.md
    - the "after" column of the tables of the newest section ("Farm manure
      as slurry, the crop's carbon and drainage under snow"): drainage,
      runoff, NO3 leaching, grain, SOC change, NH3, N2O and NO, per example
      and year (Multi_year_summary.csv, Multi_year_water.csv);
    - the snowmelt sentence "<place> <year>: <snowfall> − <snow
      evaporation> = <runoff> mm": the precipitation of the days whose
      mean temperature is at or below 0 (the daily climate file), the
      year's snow evaporation and runoff;
    - the plausibility table: grain yield in kg C/ha and bu/ac (21.22 kg
      C/ha a bushel), fertilized N2O and SOC change in t C/ha/yr;
    - "Figures outside published ranges": the maize's bu/ac range, the
      second year's SOC change, the dairy's enteric CH4 a head and year,
      its lagoon's CH4 in both years and the C delivered to it.
  data/examples/dairy-farm/README.md
    - the lagoon's year-1 water balance (delivered, rain, evaporated,
      applied, remaining), its year-2 peak, and the herd's feed N a year
      and a cow a day (AnnualReport_LivestockSystem_yr1.txt, Day_Lagoon_2).
  data/examples/newyork-maize-soybean/README.md
    - 1 January 2012's mean temperature and 2012's annual mean (the
      climate files the run reads).

A figure the README no longer holds in the expected form fails too: when
the model's figures move, the README's figures are updated and this test
follows them. Figures not listed (the history of earlier sections, the
emission factor, which needs a run without fertilizer, the crop's
photosynthesis and NEE) are not checked here.

Usage:
  readme_figures.py VESKGO_RUN SOURCE_DIR [WORK_DIR]
Standard library only.
"""

import csv
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

EXAMPLES = ("seattle-corn", "dairy-farm", "newyork-maize-soybean")
PLACES = {"Seattle": "seattle-corn", "New York": "newyork-maize-soybean"}
FIRST_YEAR = 2012
KG_C_PER_BUSHEL = 21.22  # kg C/ha in 1 bu/ac of maize grain (tests/e2e/README.md)

# Figures of the tables, by the README's row name: (table, column, scale).
TABLE_ROWS = {
    "drainage": ("water", "Leaching", 1.0),
    "runoff": ("water", "Runoff", 1.0),
    "NO3 leaching": ("summary", "Leach_NO3", 1.0),
    "grain": ("summary", "GrainC1", 1.0),
    "SOC change": ("summary", "dSOC", 1.0),
    "NH3": ("summary", "NH3_flux", 1.0),
    "N2O": ("summary", "N2O_flux", 1.0),
    "NO": ("summary", "NO_flux", 1.0),
}


class Run:
    """The result files of one example's run."""

    def __init__(self, drive):
        self.site = drive / "ManureVESK" / "RESULT" / "RECORD" / "Site"
        self.inputs = drive / "ManureVESK" / "RESULT" / "INPUTS"
        self.summary = self._summary()
        self.water = self._water()

    def _rows(self, name):
        with open(self.site / "FarmField_1" / name, newline="", encoding="utf-8") as f:
            return [[c.strip() for c in row] for row in csv.reader(f)]

    def _summary(self):
        rows = self._rows("Multi_year_summary.csv")
        head = next(r for r in rows if r and r[0] == "Year")
        return [dict(zip(head, (float(v) for v in r))) for r in rows if r and r[0].isdigit()]

    def _water(self):
        rows = self._rows("Multi_year_water.csv")
        # The second heading line names the columns; two pools share names
        # (start and end of the year), the first of each is kept.
        names = rows[2]
        years = []
        for r in rows:
            if not r or not r[0].isdigit():
                continue
            values = {}
            for name, value in zip(names, r):
                values.setdefault(name, float(value))
            years.append(values)
        return years

    def daily_climate(self, year):
        names = (self.inputs / f"clim-{year}").read_text().split()
        return [[float(v) for v in line.split()] for line in (self.inputs / names[0]).read_text().splitlines()
                if line.strip()], self.inputs / names[1]

    def snowfall(self, year):
        """mm: the precipitation (cm) of the days at or below 0 degrees C."""
        days, _ = self.daily_climate(year)
        return sum(d[4] * 10.0 for d in days if d[1] <= 0.0 and d[4] > 0.0)

    def report(self, year):
        """The livestock report's rows: {section: {row: [C, N, water, P]}}."""
        sections, section = {}, None
        for line in (self.site / f"AnnualReport_LivestockSystem_yr{year}.txt").read_text().splitlines():
            words = line.split()
            if len(words) == 5 and words[1] == "C_kg":
                section = words[0]
                sections[section] = {}
            elif section and len(words) == 5:
                try:
                    sections[section][words[0]] = [float(v) for v in words[1:]]
                except ValueError:
                    pass
        return sections

    def lagoon_days(self, year):
        with open(self.site / f"Day_Lagoon_{year}.csv", newline="", encoding="utf-8") as f:
            rows = [[c.strip() for c in row] for row in csv.reader(f)]
        head = next(r for r in rows if r and r[0] == "Day")
        return [dict(zip(head, (float(v) for v in r))) for r in rows if r and r[0].isdigit()]


class Checks:
    def __init__(self):
        self.count = 0
        self.failed = 0

    def figure(self, where, what, printed, value, scale_digits=None):
        """Holds `value` to the figure `printed` (a README text) at its precision."""
        self.count += 1
        text = printed.replace("+", "").replace("−", "-")
        decimals = len(text.split(".")[1]) if "." in text else 0
        tolerance = 0.5 * 10.0 ** -decimals + 1e-9
        ok = abs(value - float(text)) <= tolerance
        self.failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {where}: {what}: README {printed}, run {value:.{decimals + 2}f}")

    def missing(self, where, what):
        self.count += 1
        self.failed += 1
        print(f"FAIL {where}: {what}: not found in the README")


def section(text, heading):
    start = text.find(heading)
    if start < 0:
        return ""
    end = text.find("\n## ", start + len(heading))
    return text[start:] if end < 0 else text[start:end]


def table_after(text, intro):
    """The rows of the first table after the line starting with `intro`."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith(intro)), None)
    if start is None:
        return None
    rows = []
    # The intro line may be the table's heading itself.
    for line in lines[start if lines[start].startswith("|") else start + 1:]:
        if line.startswith("|"):
            rows.append([c.strip() for c in line.strip().strip("|").split("|")])
        elif rows:
            break
    return rows[2:]  # past the heading and its rule


def after(cell):
    """The figure after the arrow of a "before → after" cell."""
    part = cell.split("→")[-1].strip()
    m = re.match(r"[+\-−]?\d+(\.\d+)?", part)
    return m.group() if m else None


def check_e2e_readme(text, runs, checks):
    where = "tests/e2e/README.md"
    newest = section(text, "## Farm manure as slurry, the crop's carbon and drainage under snow")
    if not newest:
        checks.missing(where, "the section on farm manure, crop carbon and drainage under snow")
    for intro, example in (("dairy-farm (2012-2013", "dairy-farm"), ("seattle-corn (2012-2015)", "seattle-corn"),
                           ("newyork-maize-soybean (maize", "newyork-maize-soybean")):
        rows = table_after(newest, intro)
        if not rows:
            checks.missing(where, f"the table of {example}")
            continue
        for row in rows:
            if row[0] not in TABLE_ROWS:
                continue
            table, column, scale = TABLE_ROWS[row[0]]
            for k, cell in enumerate(row[1:]):
                printed = after(cell)
                years = getattr(runs[example], table)
                if printed is None or k >= len(years):
                    checks.missing(where, f"{example} {row[0]} year {k + 1}")
                    continue
                checks.figure(where, f"{example} {row[0]} year {k + 1}", printed, years[k][column] * scale)

    sentences = re.findall(r"(Seattle|New York) (\d{4}): ([\d.]+) − ([\d.]+) = ([\d.]+) mm",
                           " ".join(newest.split()))
    if not sentences:
        checks.missing(where, "the snowmelt figures (snowfall − snow evaporation = runoff)")
    for place, year, snowfall, evaporation, runoff in sentences:
        run, k = runs[PLACES[place]], int(year) - FIRST_YEAR + 1
        checks.figure(where, f"{place} {year} snowfall", snowfall, run.snowfall(k))
        checks.figure(where, f"{place} {year} snow evaporation", evaporation, run.water[k - 1]["Snow evap"])
        checks.figure(where, f"{place} {year} runoff", runoff, run.water[k - 1]["Runoff"])

    seattle = runs["seattle-corn"].summary
    rows = table_after(text, "| year (weather) |") or []
    plausibility = {
        "grain yield, kg C/ha": lambda y: y["GrainC1"],
        "same in bu/ac": lambda y: y["GrainC1"] / KG_C_PER_BUSHEL,
        "N2O-N fertilized, kg N/ha": lambda y: y["N2O_flux"],
        "SOC change 0-50 cm, t C/ha/yr": lambda y: y["dSOC"] / 1000.0,
    }
    found = set()
    for row in rows:
        if row[0] in plausibility:
            found.add(row[0])
            for k in range(4):
                checks.figure(where, f"plausibility {row[0]} year {k + 1}", row[k + 1], plausibility[row[0]](seattle[k]))
    for name in plausibility:
        if name not in found:
            checks.missing(where, f"the plausibility row {name}")

    outside = " ".join(section(text, "## Figures outside published ranges").split())
    m = re.search(r"\(([\d.]+)–([\d.]+) bu/ac\)", outside)
    if m:
        bushels = [y["GrainC1"] / KG_C_PER_BUSHEL for y in seattle]
        checks.figure(where, "outside: the lowest yield in bu/ac", m.group(1), min(bushels))
        checks.figure(where, "outside: the highest yield in bu/ac", m.group(2), max(bushels))
    else:
        checks.missing(where, "the yield range in bu/ac among the figures outside")
    m = re.search(r"in the run's second year \(([+\-]?[\d.]+)\)", outside)
    if m:
        checks.figure(where, "outside: SOC change of year 2", m.group(1), seattle[1]["dSOC"] / 1000.0)
    else:
        checks.missing(where, "the second year's SOC change among the figures outside")
    dairy = runs["dairy-farm"]
    reports = [dairy.report(1), dairy.report(2)]
    m = re.search(r"enteric CH4 \((\d+) kg per head and year\)", outside)
    if m:
        heads = 50.0
        ch4 = reports[0]["FEEDLOT_1"]["Enteric_CH4_emission"][0] * 16.0 / 12.0 / heads
        checks.figure(where, "outside: enteric CH4, kg a head and year", m.group(1), ch4)
    else:
        checks.missing(where, "the enteric CH4 among the figures outside")
    m = re.search(r"CH4 \((\d+) and (\d+) kg C in its two years from ([\d.]+) t C delivered\)", outside)
    if m:
        for k in range(2):
            checks.figure(where, f"outside: lagoon CH4 of year {k + 1}, kg C", m.group(k + 1),
                          reports[k]["LAGOON"]["Lagoon_CH4_emission"][0])
        checks.figure(where, "outside: C delivered to the lagoon in year 1, t", m.group(3),
                      reports[0]["FEEDLOT_1"]["Export_to_lagoon"][0] / 1000.0)
    else:
        checks.missing(where, "the lagoon's CH4 among the figures outside")


def check_dairy_readme(text, runs, checks):
    where = "data/examples/dairy-farm/README.md"
    dairy = runs["dairy-farm"]
    report = dairy.report(1)
    flat = " ".join(text.split())
    m = re.search(r"in year 1 ([\d.]+) t delivered plus ([\d.]+) t of rain equal ([\d.]+) t evaporated, "
                  r"([\d.]+) t applied and ([\d.]+) t remaining; year 2 starts from those ([\d.]+) t", flat)
    if m:
        lagoon = report["LAGOON"]
        figures = [("delivered", report["FEEDLOT_1"]["Export_to_lagoon"][2]),
                   ("rain", lagoon["Influx_from_rainfall"][2]), ("evaporated", lagoon["Lagoon_evaporation"][2]),
                   ("applied", lagoon["Applied_to_field"][2]), ("remaining", lagoon["Remain_in_lagoon"][2]),
                   ("year 2's start", lagoon["Remain_in_lagoon"][2])]
        for k, (what, kg) in enumerate(figures):
            checks.figure(where, f"lagoon water of year 1, {what}, t", m.group(k + 1), kg / 1000.0)
    else:
        checks.missing(where, "the lagoon's year-1 water balance")
    m = re.search(r"the lagoon holds ([\d.]+) t \(about [\d.]+ m3\) on 14 April of year 2", flat)
    if m:
        days = dairy.lagoon_days(2)
        peak = max(days, key=lambda d: d["Water-pool"])
        checks.figure(where, "the lagoon's peak in year 2, t", m.group(1), peak["Water-pool"] / 1000.0)
        checks.figure(where, "the day of that peak (14 April)", "104", peak["Day"])
    else:
        checks.missing(where, "the lagoon's peak in year 2")
    m = re.search(r"eats about ([\d.]+) t of feed N a year \(([\d.]+) kg N a cow a day\)", flat)
    if m:
        feed_n = report["FEEDLOT_1"]["Feed_intake"][1]
        checks.figure(where, "feed N of year 1, t", m.group(1), feed_n / 1000.0)
        checks.figure(where, "feed N a cow a day, kg", m.group(2), feed_n / 50.0 / 365.0)
    else:
        checks.missing(where, "the herd's feed N")


def check_newyork_readme(text, runs, checks):
    where = "data/examples/newyork-maize-soybean/README.md"
    days, annual = runs["newyork-maize-soybean"].daily_climate(1)
    m = re.search(r"1 January 2012's mean \(([\d.]+) C\) taken toward 2012's annual mean \(([\d.]+) C\)", text)
    if m:
        checks.figure(where, "1 January 2012's mean temperature", m.group(1), days[0][1])
        checks.figure(where, "2012's annual mean temperature", m.group(2), float(annual.read_text().split()[12]))
    else:
        checks.missing(where, "the first layer's temperature figures")


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    host, source = Path(argv[0]), Path(argv[1])
    work = Path(argv[2]) if len(argv) > 2 else Path(tempfile.mkdtemp(prefix="readme-figures-"))
    runs = {}
    for name in EXAMPLES:
        drive = work / name
        shutil.rmtree(drive, ignore_errors=True)  # no result of an earlier run is read
        drive.mkdir(parents=True)
        run = subprocess.run([str(host), "--drive", str(drive), "--examples-dir", str(source / "data" / "examples"),
                              "--example", name, "--quiet"], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"FAIL {name}: veskgo-run exited {run.returncode}: {run.stderr.strip()}")
            return 1
        runs[name] = Run(drive)
    checks = Checks()
    check_e2e_readme((source / "tests" / "e2e" / "README.md").read_text(encoding="utf-8"), runs, checks)
    check_dairy_readme((source / "data" / "examples" / "dairy-farm" / "README.md").read_text(encoding="utf-8"),
                       runs, checks)
    check_newyork_readme(
        (source / "data" / "examples" / "newyork-maize-soybean" / "README.md").read_text(encoding="utf-8"), runs,
        checks)
    print(f"{checks.count} README figures: {'all agree with the run' if not checks.failed else f'{checks.failed} differ'}")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
