#!/usr/bin/env python3
"""FAO-56 reference evapotranspiration from the examples' own weather, and
the model's yearly PET held against it.

The reference ET0 is computed here from the source CSV of each example
(daily maximum and minimum temperature and wind only), by the FAO-56
procedure for missing data, written out from Allen et al. (1998), FAO
Irrigation and Drainage Paper 56, without any of the engine's or the
converters' code:

  - radiation: Ra from latitude and day (eqs. 21-25); Rs from the
    temperature range, Rs = kRs sqrt(Tmax - Tmin) Ra (eq. 50, kRs = 0.19
    for a coastal site), at most Rso = (0.75 + 2e-5 z) Ra (eq. 37);
  - humidity: the dew point at Tmin, ea = e0(Tmin) (eq. 48);
  - wind: measured at 10 m, brought to 2 m (eq. 47);
  - pressure from the elevation (eq. 7); albedo 0.23; G = 0 over a day;
  - ET0 by eq. 6 with es = (e0(Tmax) + e0(Tmin)) / 2 and the net
    long-wave radiation of eq. 39.

February 29 is left out, as the examples' 365-day years leave it out.

Usage:
  fao56_reference_et.py --self-test
  fao56_reference_et.py VESKGO_RUN EXAMPLES_DIR [WORK_DIR]
      runs each example with the headless host into its own drive under
      WORK_DIR (a temporary folder when not given), reads the field's yearly
      PET from Multi_year_summary.csv and fails when any year's PET / ET0 lies
      outside 0.8 to 1.25.
Standard library only.
"""

import csv
import math
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

GSC = 0.0820  # MJ m-2 min-1
LOW, HIGH = 0.8, 1.25

# example: (weather CSV below the examples folder, location filter or None,
# latitude, station elevation m, anemometer height m, years)
SITES = {
    "seattle-corn": ("seattle-corn/weather/seattle-weather-2012-2015.csv", None, 47.61, 132.0, 10.0,
                     (2012, 2013, 2014, 2015)),
    "dairy-farm": ("seattle-corn/weather/seattle-weather-2012-2015.csv", None, 47.61, 132.0, 10.0, (2012, 2013)),
    "newyork-maize-soybean": ("newyork-maize-soybean/weather/newyork-weather-2012-2015.csv", "New York", 40.78,
                              40.0, 10.0, (2012, 2013, 2014, 2015)),
}


def e0(t):
    return 0.6108 * math.exp(17.27 * t / (t + 237.3))


def ra_of(day, latitude):
    phi = math.radians(latitude)
    dr = 1.0 + 0.033 * math.cos(2.0 * math.pi * day / 365.0)
    dec = 0.409 * math.sin(2.0 * math.pi * day / 365.0 - 1.39)
    ws = math.acos(max(-1.0, min(1.0, -math.tan(phi) * math.tan(dec))))
    return max(0.0, 24.0 * 60.0 / math.pi * GSC * dr *
               (ws * math.sin(phi) * math.sin(dec) + math.cos(phi) * math.cos(dec) * math.sin(ws)))


def et0_day(day, tmax, tmin, wind_measured, latitude, elevation, wind_height, krs=0.19, rs=None, ea=None):
    """Reference ET0 (mm/day). `rs` and `ea` override the estimates."""
    tmax, tmin = max(tmax, tmin), min(tmax, tmin)
    tmean = (tmax + tmin) / 2.0
    pressure = 101.3 * ((293.0 - 0.0065 * elevation) / 293.0) ** 5.26
    gamma = 0.665e-3 * pressure
    delta = 4098.0 * e0(tmean) / (tmean + 237.3) ** 2
    es = (e0(tmax) + e0(tmin)) / 2.0
    if ea is None:
        ea = e0(tmin)
    ra = ra_of(day, latitude)
    rso = (0.75 + 2e-5 * elevation) * ra
    if rs is None:
        rs = min(krs * math.sqrt(tmax - tmin) * ra, rso)
    rns = (1.0 - 0.23) * rs
    ratio = min(rs / rso, 1.0) if rso > 0 else 0.5
    sigma = 4.903e-9
    rnl = sigma * ((tmax + 273.16) ** 4 + (tmin + 273.16) ** 4) / 2.0 * (0.34 - 0.14 * math.sqrt(ea)) * \
        (1.35 * ratio - 0.35)
    rn = rns - rnl
    u2 = wind_measured * 4.87 / math.log(67.8 * wind_height - 5.42)
    et0 = (0.408 * delta * rn + gamma * 900.0 / (tmean + 273.0) * u2 * (es - ea)) / \
        (delta + gamma * (1.0 + 0.34 * u2))
    return max(et0, 0.0)


def yearly_et0(csv_path, location, latitude, elevation, wind_height, years):
    sums = {y: 0.0 for y in years}
    day_of = {y: 0 for y in years}
    with open(csv_path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            if location is not None and row.get("location") != location:
                continue
            y, m, d = (int(v) for v in row["date"].split("-"))
            if y not in sums or (m, d) == (2, 29):
                continue
            day_of[y] += 1
            sums[y] += et0_day(day_of[y], float(row["temp_max"]), float(row["temp_min"]), float(row["wind"]),
                               latitude, elevation, wind_height)
    return sums


def model_pet(drive):
    """Yearly PET (mm) of field 1, from the PET column of Multi_year_summary.csv."""
    tables = list(Path(drive).rglob("FarmField_1/Multi_year_summary.csv"))
    if len(tables) != 1:
        raise SystemExit(f"{drive}: expected one Multi_year_summary.csv of field 1, found {len(tables)}")
    with open(tables[0], newline="", encoding="utf-8") as f:
        rows = [[c.strip() for c in row] for row in csv.reader(f)]
    head = next((r for r in rows if r and r[0] == "Year"), None)
    if head is None or "PET" not in head:
        raise SystemExit(f"{tables[0]}: no PET column")
    column = head.index("PET")
    return [float(r[column]) for r in rows if r and r[0].isdigit()]


def self_test():
    # FAO-56 Example 18 (Brussels, 6 July, 50 48' N, 100 m): Tmax 21.5,
    # Tmin 12.3, ea 1.409 kPa, wind 10 km/h at 10 m, n = 9.25 h; ET0 3.9 mm/day.
    lat = 50.0 + 48.0 / 60.0
    ra = ra_of(187, lat)
    n_hours = 24.0 / math.pi * math.acos(-math.tan(math.radians(lat)) *
                                          math.tan(0.409 * math.sin(2 * math.pi * 187 / 365 - 1.39)))
    rs = (0.25 + 0.5 * 9.25 / n_hours) * ra
    got = et0_day(187, 21.5, 12.3, 10.0 / 3.6, lat, 100.0, 10.0, rs=rs, ea=1.409)
    cases = [("Ra Brussels 6 July", ra, 41.09, 0.1), ("Rs Brussels 6 July", rs, 22.07, 0.1),
             ("ET0 Brussels 6 July", got, 3.9, 0.1),
             ("u2 from 10 m", 1.0 * 4.87 / math.log(67.8 * 10 - 5.42), 0.748, 0.001)]
    failed = 0
    for name, value, want, tol in cases:
        ok = abs(value - want) <= tol
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {value:.3f} (want {want})")
    return 1 if failed else 0


def main(argv):
    if argv and argv[0] == "--self-test":
        return self_test()
    if len(argv) < 2:
        print(__doc__)
        return 2
    host, examples = Path(argv[0]), Path(argv[1])
    work = Path(argv[2]) if len(argv) > 2 else Path(tempfile.mkdtemp(prefix="fao56-"))
    failed = 0
    print(f"{'example':24} {'year':>4} {'ET0 mm':>8} {'PET mm':>8} {'ratio':>6}")
    for name, (rel, location, lat, elev, height, years) in SITES.items():
        drive = work / name
        shutil.rmtree(drive, ignore_errors=True)  # no result of an earlier run is read
        drive.mkdir(parents=True)
        run = subprocess.run([str(host), "--drive", str(drive), "--examples-dir", str(examples), "--example", name, "--quiet"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(f"FAIL {name}: veskgo-run exited {run.returncode}: {run.stderr.strip()}")
            failed += 1
            continue
        pet = model_pet(drive)
        et0 = yearly_et0(examples / rel, location, lat, elev, height, years)
        if len(pet) < len(years):
            print(f"FAIL {name}: {len(pet)} PET rows for {len(years)} years")
            failed += 1
            continue
        for k, year in enumerate(years):
            ratio = pet[k] / et0[year]
            ok = LOW <= ratio <= HIGH
            failed += not ok
            print(f"{name:24} {year:4} {et0[year]:8.0f} {pet[k]:8.0f} {ratio:6.2f}{'' if ok else '  outside'}")
    print(f"PET / ET0 held to {LOW}-{HIGH}: {'all within' if not failed else f'{failed} outside or failed'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
