#!/usr/bin/env python3
"""Write the seattle-corn site's climate sources in the eight user layouts.

The desktop program converts a user's daily weather files into the engine's
climate files (Site > Input, OK).  This script writes the weather of the
example, 2012-2015, as such user files, once per layout, into

  drive/Weather/layout-<k>/seattle_<year>.txt      k = 0..7

so that the site can be written and run from any of them.  The values are
those of the example's engine climate files: the script takes the daily
lines that ../weather/make_climate.py computes from
../weather/seattle-weather-2012-2015.csv (365 days a year, February 29
dropped; temperatures in C, precipitation in cm, radiation in MJ/m2/day, wind
in m/s, humidity in %) and lays them out as each layout has them.

The weather has no measured radiation.  A user's radiation column (layouts 2
and 5) is the radiation measured at the ground, which the conversion divides
by 0.54, the share of the extraterrestrial radiation Ra the engine takes to
reach the ground.  Here that column is the surface radiation the engine
derives from the example's Ra, 0.54 x Ra, written with four decimals (the
exact product of the printed Ra), so that the conversion gives the engine
files' Ra back.

  0  day, mean temperature, precipitation                    (no header)
  1  day, max, min, precipitation                            (header line)
  2  day, max, min, precipitation, surface radiation         (one-word header)
  3  day, max, min, precipitation, wind                      (header line)
  4  station, year, month, day, mean, max, min, snow,
     precipitation in mm                                     (header line)
  5  day, max, min, precipitation, wind, surface radiation,
     humidity                                                (header line)
  6  day, max, min, precipitation, wind, humidity            (no header)
  7  day, max, min, precipitation, humidity                  (header line)

The headers differ on purpose: the converter takes a file without a header
(first token "1"), a one-word header before day 1 and a whole header line.

Usage (from anywhere):  python3 make_sources.py [--check]
  --check   write nothing; exit 1 when a file on disk differs
Standard library only; the output depends on the CSV alone.
"""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
WEATHER = HERE.parent / "weather"
OUT_DIR = HERE / "drive" / "Weather"
STATION = "SEATTLE_WA"

sys.dont_write_bytecode = True  # leave no cache in the repository
sys.path.insert(0, str(WEATHER))
sys.path.insert(0, str(HERE.parent.parent))
import make_climate  # noqa: E402  (the example's own climate computation)
from forest_forms import write_files  # noqa: E402  (the examples' writer of generated files)

MONTH_DAYS = make_climate.MONTH_DAYS
# The engine's surface radiation as a share of Ra: Angstrom 0.25 + 0.5 x the
# fixed sunshine share 0.58.
SURFACE_SHARE_OF_RA = 0.25 + 0.5 * 0.58


def daily_values(text):
    """The fields of the engine's daily lines, as the strings written."""
    days = []
    for line in text.splitlines():
        n, mean, tmax, tmin, rain, rad, _daylength, wind, rh = line.split()
        days.append({"day": int(n), "mean": mean, "tmax": tmax, "tmin": tmin,
                     "rain": rain, "rad": rad, "wind": wind, "rh": rh})
    return days


def calendar(days):
    """Month and day of month of each of the 365 days."""
    out = []
    for month, length in enumerate(MONTH_DAYS, start=1):
        out.extend((month, d) for d in range(1, length + 1))
    assert len(out) == len(days)
    return out


def rain_mm(rain_cm):
    return make_climate.fmt(float(rain_cm) * 10.0, 1)


def surface_radiation(ra):
    """The radiation reaching the ground that the engine derives from Ra."""
    return make_climate.fmt(SURFACE_SHARE_OF_RA * float(ra), 4)


def layout_text(layout, year, days):
    lines = []
    header = {
        1: "Day Tmax Tmin Prec",
        2: "Seattle",
        3: "day tmax tmin prcp wind",
        4: "Station Year Month Day Tavg Tmax Tmin Snow Prcp_mm",
        5: "Day Tmax Tmin Prec Wind Rad RH",
        7: "Day Tmax Tmin Prec RH",
    }.get(layout)
    if header:
        lines.append(header)
    for (month, mday), d in zip(calendar(days), days):
        n = str(d["day"])
        if layout == 0:
            row = (n, d["mean"], d["rain"])
        elif layout == 1:
            row = (n, d["tmax"], d["tmin"], d["rain"])
        elif layout == 2:
            row = (n, d["tmax"], d["tmin"], d["rain"], surface_radiation(d["rad"]))
        elif layout == 3:
            row = (n, d["tmax"], d["tmin"], d["rain"], d["wind"])
        elif layout == 4:
            row = (STATION, str(year), str(month), str(mday), d["mean"],
                   d["tmax"], d["tmin"], "0.0", rain_mm(d["rain"]))
        elif layout == 5:
            row = (n, d["tmax"], d["tmin"], d["rain"], d["wind"],
                   surface_radiation(d["rad"]), d["rh"])
        elif layout == 6:
            row = (n, d["tmax"], d["tmin"], d["rain"], d["wind"], d["rh"])
        else:
            row = (n, d["tmax"], d["tmin"], d["rain"], d["rh"])
        lines.append(" ".join(row))
    return "\n".join(lines) + "\n"


def all_files():
    files = {}
    engine_files = make_climate.all_files()
    for year in range(make_climate.FIRST_YEAR, make_climate.LAST_YEAR + 1):
        days = daily_values(engine_files[f"seattle_{year}.day"])
        for layout in range(8):
            name = f"layout-{layout}/seattle_{year}.txt"
            files[name] = layout_text(layout, year, days)
    return files


def main(argv):
    return write_files(OUT_DIR, all_files(), "--check" in argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
