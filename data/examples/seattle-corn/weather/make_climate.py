#!/usr/bin/env python3
"""Build the seattle-corn climate inputs from the Seattle daily weather CSV.

Writes, for simulated years 1..4 (calendar 2012..2015), into
drive/ManureVESK/RESULT/INPUTS/ of this example:

  clim-<y>            the daily file name, then the annual file name
  seattle_<year>.day  365 lines: day, Tmean, Tmax, Tmin (C), precipitation
                      (cm), extraterrestrial radiation Ra (MJ/m2/day), day
                      length (h), wind at 2 m (m/s), relative humidity (%)
  seattle_<year>.yr   twelve monthly mean temperatures, annual mean
                      temperature, annual precipitation (cm), rain N
                      (mg N/L), air NH3 (ug N/m3), base CO2 (ppm), CO2
                      increase (ppm/yr), climate-data type

Radiation, day length and humidity are not in the source and are derived
from the latitude, the day of the year and the day's temperatures (FAO-56
astronomy, dew point = Tmin).  The radiation column holds the
extraterrestrial radiation Ra (FAO-56 eq. 21): the engine's
Penman-Monteith PET takes that column as Ra and derives the solar
radiation at the ground from it itself.  February 29 is dropped: the
engine's year has 365 days.

Usage (from anywhere):  python3 make_climate.py [--check] [--self-test]
  --check      write nothing; exit 1 when a file on disk differs
  --self-test  compare the formulas with published FAO-56 values
Standard library only; the output depends on the CSV alone.
"""

import csv
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
CSV_PATH = HERE / "seattle-weather-2012-2015.csv"
OUT_DIR = HERE.parent / "drive" / "ManureVESK" / "RESULT" / "INPUTS"

FIRST_YEAR = 2012
LAST_YEAR = 2015
LATITUDE = 47.61          # degrees north
GSC = 0.0820              # solar constant, MJ m-2 min-1

RAIN_N = 0.5              # mg N/L in precipitation
AIR_NH3 = 0.06            # ug N/m3 background air NH3
BASE_CO2 = 393.8          # ppm in simulated year 1 (2012)
CO2_RATE = 2.1            # ppm per year
CLIMATE_TYPE = 5          # Tmax, Tmin, precipitation, wind, radiation, humidity
WIND_HEIGHT = 10.0        # m: the airport anemometer's height above ground

MONTH_DAYS = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)


def sat_vapour_pressure(t):
    """Saturation vapour pressure (kPa) at t degrees C."""
    return 0.6108 * math.exp(17.27 * t / (t + 237.3))


def astronomy(day, latitude):
    """Extraterrestrial radiation Ra (MJ/m2/day, FAO-56 eq. 21) and day
    length N (h, eq. 34)."""
    phi = math.radians(latitude)
    dr = 1.0 + 0.033 * math.cos(2.0 * math.pi * day / 365.0)
    delta = 0.409 * math.sin(2.0 * math.pi * day / 365.0 - 1.39)
    x = max(-1.0, min(1.0, -math.tan(phi) * math.tan(delta)))
    ws = math.acos(x)
    ra = (24.0 * 60.0 / math.pi) * GSC * dr * (
        ws * math.sin(phi) * math.sin(delta)
        + math.cos(phi) * math.cos(delta) * math.sin(ws))
    return max(ra, 0.0), 24.0 / math.pi * ws


def wind_at_2m(wind, height=WIND_HEIGHT):
    """FAO-56 eq. 47: the wind at 2 m from the wind measured at `height` m."""
    return wind * 4.87 / math.log(67.8 * height - 5.42)


def relative_humidity(tmax, tmin):
    """Mean relative humidity (%) with the dew point at Tmin."""
    es = (sat_vapour_pressure(tmax) + sat_vapour_pressure(tmin)) / 2.0
    return min(100.0, 100.0 * sat_vapour_pressure(tmin) / es)


def read_days(path):
    """Rows of FIRST_YEAR..LAST_YEAR by year, February 29 left out."""
    years = {y: [] for y in range(FIRST_YEAR, LAST_YEAR + 1)}
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            year, month, mday = (int(v) for v in row["date"].split("-"))
            if year not in years or (month, mday) == (2, 29):
                continue
            years[year].append({
                "month": month,
                "rain_mm": float(row["precipitation"]),
                "tmax": float(row["temp_max"]),
                "tmin": float(row["temp_min"]),
                "wind": float(row["wind"]),
            })
    for year, days in years.items():
        if len(days) != 365:
            sys.exit(f"{path}: {year} has {len(days)} days, expected 365")
    return years


def fmt(value, digits):
    """Fixed-point text without a negative zero."""
    text = f"{value:.{digits}f}"
    return text[1:] if text.startswith("-") and float(text) == 0.0 else text


def year_files(days):
    """(daily text, annual text) of one calendar year."""
    lines = []
    month_sum = [0.0] * 13
    rain_cm_total = 0.0
    for n, d in enumerate(days, start=1):
        tmax, tmin = d["tmax"], d["tmin"]
        # Written as given (the engine swaps a reversed pair itself);
        # the derived values use the ordered pair.
        hi, lo = max(tmax, tmin), min(tmax, tmin)
        tmean = (tmax + tmin) / 2.0
        rain_cm = d["rain_mm"] / 10.0
        ra, daylength = astronomy(n, LATITUDE)
        rh = relative_humidity(hi, lo)
        lines.append(" ".join((
            str(n), fmt(tmean, 2), fmt(tmax, 2), fmt(tmin, 2),
            fmt(rain_cm, 3), fmt(ra, 2), fmt(daylength, 2),
            fmt(wind_at_2m(d["wind"]), 2), fmt(rh, 1))))
        month_sum[d["month"]] += tmean
        rain_cm_total += rain_cm
    monthly = [month_sum[m] / MONTH_DAYS[m - 1] for m in range(1, 13)]
    annual_mean = sum(month_sum) / 365.0
    annual = [
        "\t".join(fmt(t, 2) for t in monthly),
        fmt(annual_mean, 2),
        fmt(rain_cm_total, 2),
        fmt(RAIN_N, 3),
        fmt(AIR_NH3, 2),
        fmt(BASE_CO2, 2),
        fmt(CO2_RATE, 2),
        str(CLIMATE_TYPE),
    ]
    return "\n".join(lines) + "\n", "\n".join(annual) + "\n"


def all_files():
    files = {}
    for year, days in read_days(CSV_PATH).items():
        sim_year = year - FIRST_YEAR + 1
        day_name, yr_name = f"seattle_{year}.day", f"seattle_{year}.yr"
        files[day_name], files[yr_name] = year_files(days)
        files[f"clim-{sim_year}"] = f"{day_name}\n{yr_name}\n"
    return files


def self_test():
    # Published FAO-56 values: Examples 8 and 9 (20 S, 3 September) and
    # the saturation vapour pressure table of Annex 2. The equinox and
    # solstice cases follow from eq. 21 itself: on the equator at the
    # equinoxes the sun sets at pi / 2 and Ra = (24 x 60 / pi) Gsc dr; at
    # the winter solstice beyond the polar circle it does not rise.
    cases = [
        ("Ra 20S day 246", astronomy(246, -20.0)[0], 32.2, 0.1),
        ("N 20S day 246", astronomy(246, -20.0)[1], 11.7, 0.05),
        ("Ra equator day 80", astronomy(80, 0.0)[0],
         24.0 * 60.0 / math.pi * GSC * (1.0 + 0.033 * math.cos(2.0 * math.pi * 80 / 365.0))
         * math.cos(0.409 * math.sin(2.0 * math.pi * 80 / 365.0 - 1.39)), 1e-9),
        ("N equator day 80", astronomy(80, 0.0)[1], 12.0, 1e-9),
        ("Ra 80N day 355", astronomy(355, 80.0)[0], 0.0, 1e-12),
        ("e(0)", sat_vapour_pressure(0.0), 0.611, 0.0005),
        ("e(20)", sat_vapour_pressure(20.0), 2.338, 0.0005),
        ("e(35)", sat_vapour_pressure(35.0), 5.623, 0.0005),
        ("RH 25/15 C", relative_humidity(25.0, 15.0), 69.99, 0.01),
        ("RH equal temps", relative_humidity(7.0, 7.0), 100.0, 1e-9),
        ("wind 10 m to 2 m", wind_at_2m(1.0, 10.0), 0.748, 0.0005),
    ]
    failed = 0
    for name, got, want, tol in cases:
        ok = abs(got - want) <= tol
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {got:.4f} (want {want})")
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    check = "--check" in argv
    stale = []
    for name, text in sorted(all_files().items()):
        path = OUT_DIR / name
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old == text:
            continue
        stale.append(name)
        if not check:
            OUT_DIR.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8", newline="\n")
    if check and stale:
        print("out of date: " + " ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
