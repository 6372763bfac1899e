#!/usr/bin/env python3
"""Write the input files of the wetland-newyork example.

A forested wetland (a red maple swamp on deep muck) under the New York daily
weather of 2012..2015, simulated for four years with the water table of the
daily hydrology model (the hydrology form's "empirical hydrological
parameters" approach). The files are the ones the forest program's input
forms write into \\DATA\\INPUTS, in their layouts, computed the way those
forms compute them:

  site                         the climate form
  climate, clim_<n>.day, .yr   the climate form's conversion of the
                               "Jday, MaxT, MinT, Rainfall" files
                               \\DATA\\CLIMATE\\newyork_<year>.txt (also written)
  land, EHP, EmpiricalHydro_1  the hydrology form, from the empirical
                               parameter file \\DATA\\HYDRO\\swamp_parameters.txt
  WetForest                    the forest form (stand derived from the species
                               library's Forest5.txt, Hardwoods)
  WetSoil                      the soil form's horizon table, here filled with
                               a muck profile of our own (see README.md)

into drive/DATA/ of this example. README.md gives the values chosen and
their sources.

Usage (from anywhere):  python3 make_inputs.py [--check] [--library DIR]
  --check        write nothing; exit 1 when a file on disk differs
  --library DIR  the species library (default data/Library/lib_forest)
Standard library only; the output depends on the weather CSV and the
species library alone.
"""

import csv
import math
import struct
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent.parent
CSV_PATH = HERE / "weather" / "newyork-weather-2012-2015.csv"
LIBRARY = REPO / "data" / "Library" / "lib_forest"
DRIVE = HERE / "drive"
INPUTS = DRIVE / "DATA" / "INPUTS"

FIRST_YEAR = 2012
YEARS = 4
SITE_NAME = "NewYork_swamp"
LATITUDE = 40.78        # degrees N, New York City
RAIN_N = 0.6            # ppm N in precipitation (NADP wet deposition, NE US)
CO2 = 397.4             # ppm, Mauna Loa mean of 2012..2015
MONTH_DAYS = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)

# Vegetation: a 60-year-old red maple swamp (species code 5, "Hardwoods"),
# no understory species, ground cover of sedges, herbs and Sphagnum (ground
# code 2, whose default biomass is 2000 kg/ha).
UPPER_CODE = 5
UNDER_CODE = 0
UPPER_AGE = 60.0
GROUND_BIOMASS = 2000.0
SAPWOOD = 0.2284        # the forest form's fixed sapwood value

# Hydrology: the empirical parameter file the hydrology form reads (depths
# with the form's sign, positive above the ground) and the hidden values its
# loader sets.
INITIAL_LEVEL = -10.0       # cm: the table 10 cm below the surface on 1 January
SURFACE_INFLOW = 0.30       # runoff from the surrounding upland, per unit rain
SURFACE_OUTFLOW = 0.10      # per day, of the standing water above the outlet
OUTLET_LEVEL = 5.0          # cm above the ground: the outlet sill
GROUND_OUTFLOW = 0.01       # per day, seepage to the regional groundwater
SEEPAGE_LEVEL = -40.0       # cm: seepage stops with the table this deep
BOTTOM_DEPTH = 500.0
FLOATING = 0.0
BYPASS = 0.0
GROUNDWATER_INFLOW = 0.0
GROUNDWATER_DEPTH = 200.0

# Soil: deep muck (sapric organic soil) as the Carlisle series describes it;
# values per horizon, README.md gives their sources.
ALBEDO = 0.10
HORIZONS = [
    # depth  BD    clay  Ks    poro  FC    WP    rootU rootL pH   TC    litter CN  humads humus
    (10.0, 0.18, 2.0, 3.6, 0.88, 0.60, 0.20, 1.0, 1.0, 5.6, 45.00, 40.0, 25.0, 40.0, 20.0),
    (30.0, 0.22, 3.0, 0.4, 0.85, 0.70, 0.28, 0.6, 0.6, 5.8, 42.00, 20.0, 25.0, 40.0, 40.0),
    (60.0, 0.25, 4.0, 0.1, 0.84, 0.72, 0.30, 0.2, 0.2, 6.0, 40.00, 10.0, 25.0, 40.0, 50.0),
    (100.0, 0.28, 5.0, 0.1, 0.83, 0.73, 0.32, 0.1, 0.1, 6.2, 38.00, 5.0, 25.0, 35.0, 60.0),
    (150.0, 0.30, 5.0, 0.1, 0.82, 0.73, 0.33, 0.0, 0.0, 6.4, 36.00, 5.0, 25.0, 35.0, 60.0),
]


def f32(x):
    """x rounded to single precision, as the forms hold their values."""
    return struct.unpack("f", struct.pack("f", x))[0]


# ---- climate -------------------------------------------------------------

def daily_radiation(day, latitude):
    """Radiation and day length of the climate form's conversion."""
    p = 3.1416
    phi = latitude * 6.2832 / 360.0
    r = 1.0 - 0.0167 * math.cos(0.0172 * (day - 3))
    s = 0.398 * math.sin(4.869 + 0.0172 * day + 0.0334 * math.sin(6.224 + 0.0172 * day))
    delta = math.atan(s / math.sqrt(1.0 - s * s))
    if abs(phi) >= p / 2:
        phi = math.copysign(p / 2 - 0.01, phi)
    t = -math.tan(delta) * math.tan(phi)
    if t >= 1.0:
        h = 0.0
    elif t <= -1.0:
        h = p
    else:
        a = abs(t)
        c = 1.571 - math.atan(a / math.sqrt(1.0 - a * a)) if a < 0.7 else math.atan(math.sqrt(1.0 - a * a) / a)
        h = 3.1416 - c if t < 0 else c
    q = 1367.0 * 86400.0 / (3.1416 * r * r) * (h * math.sin(phi) * math.sin(delta)
                                               + math.cos(phi) * math.cos(delta) * math.sin(h))
    amount = q * 0.48 * 2.05 / 1000000.0
    length = f32(h * 24.0 * 2.0 / 6.2832)
    if length == 0.0:
        return 0.0, 0.0
    value = amount * 1000000.0 / (length * 3600.0)
    return (f32(value) if value > 0.0 else 0.0), length


def read_weather():
    """(Tmax, Tmin, rain in cm) of the 365 days of each year, 29 February dropped."""
    years = {year: [] for year in range(FIRST_YEAR, FIRST_YEAR + YEARS)}
    with open(CSV_PATH, newline="") as f:
        for row in csv.DictReader(f):
            date = row["date"]
            year = int(date[:4])
            if year not in years or date[5:] == "02-29":
                continue
            years[year].append((float(row["temp_max"]), float(row["temp_min"]),
                                float(row["precipitation"]) / 10.0))
    for year, days in years.items():
        if len(days) != 365:
            sys.exit(f"{CSV_PATH}: {year} has {len(days)} days without 29 February, not 365")
    return years


def user_climate_file(days):
    """The user's file in the form's layout 0: a header, then Jday MaxT MinT Rainfall."""
    lines = ["Jday MaxT(C) MinT(C) Rainfall(cm)\n"]
    for d, (tmax, tmin, rain) in enumerate(days, start=1):
        lines.append("%d %.1f %.1f %.2f\n" % (d, tmax, tmin, rain))
    return "".join(lines)


def converted_climate(days):
    """clim_<n>.day and clim_<n>.yr as the climate form's conversion writes them."""
    day_lines = []
    annual_mean = 0.0
    annual_rain = 0.0
    for d, (tmax, tmin, rain) in enumerate(days, start=1):
        radiation, length = daily_radiation(d, LATITUDE)
        tmax, tmin, rain = f32(round(tmax, 1)), f32(round(tmin, 1)), f32(round(rain, 2))
        if tmax < tmin:
            tmax, tmin = tmin, tmax
        mean = f32((tmax + tmin) * 0.5)
        day_lines.append("%4d %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n"
                         % (d, tmax, tmin, mean, rain, radiation, length))
        annual_mean = f32(annual_mean + f32(mean / 365.0))
        annual_rain = f32(annual_rain + rain)
    yr = "%.2f\n%.2f\n%.2f\n%6.3f\n%6.2f\n" % (annual_mean, annual_rain, f32(RAIN_N), 0.06, f32(CO2))
    return "".join(day_lines), yr


# ---- vegetation ----------------------------------------------------------

def species_values(code):
    """Lines 1..50 of a species library file, values only."""
    path = LIBRARY / ("Forest%d.txt" % code)
    if not path.exists():
        sys.exit(f"species library file {path} is missing")
    values = {}
    with open(path) as f:
        for number, line in enumerate(f, start=1):
            word = line.split()[0]
            values[number] = word if number == 2 else float(word)
    return values


def upperstory_stand(values):
    """The forest form's derivation of the upperstory stand (leaf and wood)."""
    s = f32(7.0 / (f32(RAIN_N) + 2.1))
    q = f32(1.23 - 0.087 * s - 0.014 * s * s)
    phi = f32(LATITUDE)
    base = f32(0.7 * (4600.0 - 60.0 * phi))
    reten = f32(values[19])
    grow = f32(values[38])

    def age_factor(t):
        return f32(math.log(t) * (0.3305 - 0.001443 * phi) + (0.3637 - 0.00426 * phi))

    wood = 0.0
    for t in range(1, int(UPPER_AGE) + 1):
        g = min(max(age_factor(t), 0.0), 1.0)
        wood = f32(0.99 * wood + 100000.0 * g * q * grow / phi)
    max_leaf = f32(base * reten * q * age_factor(UPPER_AGE))
    min_leaf = f32(max_leaf * (1.0 - 1.0 / reten))
    return min_leaf, wood


def wet_forest():
    leaf, wood = upperstory_stand(species_values(UPPER_CODE))
    lai = f32(leaf * 2.0 / 1800.0)
    return ("%d\n%d\n" % (UPPER_CODE, UNDER_CODE)
            + "%f %f %f %f %f\n" % (UPPER_AGE, lai, leaf, wood, SAPWOOD)
            + "%f %f %f %f %f\n" % (0.0, 0.0, 0.0, 0.0, SAPWOOD)
            + "%f\n" % GROUND_BIOMASS)


# ---- hydrology and soil --------------------------------------------------

def empirical_parameter_file():
    return ("Red maple swamp on muck, New York: empirical hydrological parameters\n"
            "%.1f     initial water table depth, cm (positive above ground)\n"
            "%.2f     surface inflow fraction of precipitation\n"
            "%.3f    intensity factor for surface outflow\n"
            "%.1f      lowest water table depth ceasing surface outflow, cm\n"
            "%.3f    intensity factor for ground outflow\n"
            "%.1f   lowest water table ceasing ground outflow, cm\n"
            % (INITIAL_LEVEL, SURFACE_INFLOW, SURFACE_OUTFLOW, OUTLET_LEVEL, GROUND_OUTFLOW, SEEPAGE_LEVEL))


def ehp():
    values = [-INITIAL_LEVEL, BOTTOM_DEPTH, BYPASS, FLOATING, SURFACE_INFLOW, 0.06, 7.0,
              GROUNDWATER_INFLOW, GROUNDWATER_DEPTH, SURFACE_OUTFLOW, -OUTLET_LEVEL,
              GROUND_OUTFLOW, -SEEPAGE_LEVEL]
    return "".join("%6.2f\n" % f32(v) for v in values)


def wet_soil():
    row = "%5.1f %5.2f %4.1f %5.1f %5.2f %5.2f %5.2f %4.1f %4.1f %4.1f %5.2f %5.1f %5.1f %5.1f %5.1f\n"
    text = "%d\n%f\n%d\n" % (1, ALBEDO, len(HORIZONS))
    for h in HORIZONS:
        text += row % h
    for _ in range(2):
        text += row % ((0.0,) * 15)
    return text


# ---- all files -----------------------------------------------------------

def files():
    out = {}
    weather = read_weather()
    inputs = "DATA/INPUTS/"
    out[inputs + "site"] = "%s\n%5d\n%5.2f\n%5.2f  %5.2f\n%5d\n" % (
        SITE_NAME, YEARS, f32(LATITUDE), f32(RAIN_N), f32(CO2), 0)
    climate_list = ""
    for n in range(1, YEARS + 1):
        year = FIRST_YEAR + n - 1
        user = "\\DATA\\CLIMATE\\newyork_%d.txt" % year
        climate_list += user + "\n"
        out["DATA/CLIMATE/newyork_%d.txt" % year] = user_climate_file(weather[year])
        day, yr = converted_climate(weather[year])
        out[inputs + "clim_%d.day" % n] = day
        out[inputs + "clim_%d.yr" % n] = yr
    out[inputs + "climate"] = climate_list
    out[inputs + "land"] = "%d\n%d\n" % (1, 2)
    out["DATA/HYDRO/swamp_parameters.txt"] = empirical_parameter_file()
    out[inputs + "EmpiricalHydro_1"] = "\\DATA\\HYDRO\\swamp_parameters.txt\n"
    out[inputs + "EHP"] = ehp()
    out[inputs + "WetForest"] = wet_forest()
    out[inputs + "WetSoil"] = wet_soil()
    return out


def main(argv):
    global LIBRARY
    check = "--check" in argv
    if "--library" in argv:
        LIBRARY = Path(argv[argv.index("--library") + 1])
    stale = []
    for name, text in files().items():
        path = DRIVE / name
        old = path.read_text() if path.exists() else None
        if old == text:
            continue
        stale.append(name)
        if not check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
    if check and stale:
        print("out of date: " + ", ".join(stale))
        return 1
    if not check:
        print("wrote %d files" % len(stale) if stale else "all files up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
