#!/usr/bin/env python3
"""Build the newyork-maize-soybean example's engine inputs.

Writes drive/ManureVESK/RESULT/{INPUTS,INTER}/ of this example: the site,
the soil, the farm's files, four years of maize (2012, 2014) and soybean
(2013, 2015) with their management events, and the climate files made from
weather/newyork-weather-2012-2015.csv (real NOAA daily weather of New York,
npm vega-datasets; see weather/SOURCE.md).

The climate files are made as the desktop's climate conversion makes them
from a source with maximum and minimum temperature, precipitation and wind
(layout 3): the radiation column holds the extraterrestrial radiation Ra,
the humidity is the one whose dew point is the day's minimum temperature,
and the wind, measured at 10 m, is brought to 2 m (FAO-56 eq. 47).

Usage (from anywhere):  python3 make_inputs.py [--check]
  --check  write nothing; exit 1 when a file on disk differs
Standard library only; the output depends on the CSV alone.
"""

import csv
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # leave no cache in the repository
sys.path.insert(0, str(HERE.parent / "seattle-corn" / "weather"))
sys.path.insert(0, str(HERE.parent))
# The FAO-56 astronomy, vapour pressure, wind profile and number format of
# the seattle-corn climate files; the examples' writer of generated files.
from make_climate import astronomy, fmt, sat_vapour_pressure, wind_at_2m  # noqa: E402
from forest_forms import write_files  # noqa: E402
CSV_PATH = HERE / "weather" / "newyork-weather-2012-2015.csv"
RESULT = HERE / "drive" / "ManureVESK" / "RESULT"

FIRST_YEAR = 2012
LAST_YEAR = 2015
LATITUDE = 40.78          # degrees north (the weather's station, New York City)
LONGITUDE = -73.97
WIND_HEIGHT = 10.0        # m above ground of the source's wind

RAIN_N = 0.8              # mg N/L in precipitation, US Northeast
AIR_NH3 = 0.06            # ug N/m3, the system's background value
BASE_CO2 = 393.8          # ppm in 2012 (Mauna Loa annual mean)
CO2_RATE = 2.1            # ppm per year
CLIMATE_TYPE = 3          # Tmax, Tmin, precipitation, wind

MONTH_DAYS = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)

# Soil: the bundled library's silt loam (texture 4) as the desktop lays it
# out: layer thickness the smaller of 0.01 / porosity and the conductivity
# the desktop takes (0.008 m/h), 62 layers to 0.5 m.
CLAY = 0.14
POROSITY = 0.501
CONDUCTIVITY = 0.008      # m/h
FIELD_CAPACITY = 0.6587   # water-filled pore space
WILTING_POINT = 0.2655
BULK_DENSITY = 1.32       # g/cm3
PH = 6.5
TOP_SOC = 0.02            # kg C / kg soil
LITTER, HUMADS, HUMUS = 0.01, 0.05, 0.94
NITRATE_PPM, AMMONIUM_PPM = 5.0, 0.5
LAYER = 0.008             # m
PROFILE = 0.5             # m
LAYERS = int(PROFILE / LAYER)

# Crops by calendar year: (type, name, max grain C kg C/ha, planting day,
# growing days, residue fraction, N demand, fractions, C/N, TDD, water
# demand, optimum temperature, N fixation index)
MAIZE = dict(code=1, name="Corn", grain=4000.0, residue=0.9,
             fractions=(0.41, 0.22, 0.22, 0.15), cn=(45.0, 28.0, 50.0, 50.0),
             tdd=2400.0, water=250.0, topt=30.0, nfix=1.0)
SOYBEAN = dict(code=3, name="Soybean", grain=1160.0, residue=0.9,
               fractions=(0.333, 0.225, 0.275, 0.167), cn=(7.0, 45.0, 45.0, 25.0),
               tdd=2160.0, water=700.0, topt=34.0, nfix=3.125)
# year: crop, planting day, growing days, tillage day, urea kg N/ha
SEASONS = {
    2012: (MAIZE, 125, 155, 120, 150.0),
    2013: (SOYBEAN, 140, 135, 135, 0.0),
    2014: (MAIZE, 127, 153, 122, 150.0),
    2015: (SOYBEAN, 139, 136, 134, 0.0),
}


def relative_humidity(tmean, tmin):
    """Relative humidity (%) of air at the mean temperature whose dew point
    is Tmin; the engine reads the humidity against the mean temperature."""
    return min(100.0, 100.0 * sat_vapour_pressure(tmin) / sat_vapour_pressure(tmean))


def read_days():
    years = {y: [] for y in range(FIRST_YEAR, LAST_YEAR + 1)}
    with open(CSV_PATH, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            year, month, mday = (int(v) for v in row["date"].split("-"))
            if year not in years or (month, mday) == (2, 29):
                continue
            years[year].append({"month": month, "rain_mm": float(row["precipitation"]),
                                "tmax": float(row["temp_max"]), "tmin": float(row["temp_min"]),
                                "wind": float(row["wind"])})
    for year, days in years.items():
        if len(days) != 365:
            sys.exit(f"{CSV_PATH}: {year} has {len(days)} days, expected 365")
    return years


def climate_files(days):
    lines = []
    month_sum = [0.0] * 13
    rain_total = 0.0
    for n, d in enumerate(days, start=1):
        hi, lo = max(d["tmax"], d["tmin"]), min(d["tmax"], d["tmin"])
        tmean = (d["tmax"] + d["tmin"]) / 2.0
        ra, daylength = astronomy(n, LATITUDE)
        lines.append(" ".join((str(n), fmt(tmean, 2), fmt(d["tmax"], 2), fmt(d["tmin"], 2),
                               fmt(d["rain_mm"] / 10.0, 3), fmt(ra, 2), fmt(daylength, 2),
                               fmt(wind_at_2m(d["wind"], WIND_HEIGHT), 2),
                               fmt(relative_humidity(tmean, lo), 1))))
        month_sum[d["month"]] += tmean
        rain_total += d["rain_mm"] / 10.0
    monthly = [month_sum[m] / MONTH_DAYS[m - 1] for m in range(1, 13)]
    annual = ["\t".join(fmt(t, 2) for t in monthly), fmt(sum(month_sum) / 365.0, 2), fmt(rain_total, 2),
              fmt(RAIN_N, 3), fmt(AIR_NH3, 2), fmt(BASE_CO2, 2), fmt(CO2_RATE, 2), str(CLIMATE_TYPE)]
    return "\n".join(lines) + "\n", "\n".join(annual) + "\n", sum(month_sum) / 365.0


def soil_file(first_mean, annual_mean):
    mass = BULK_DENSITY * 1000.0 * LAYER * 10000.0
    pores = LAYER * 10000.0 * POROSITY
    clay_a = 10.0 ** (-CLAY / 0.75 - 0.2)
    clay_c = (CLAY - 0.01) * 6.45 + 1.0
    top_temp = (first_mean - annual_mean) / math.sqrt(2.0) + annual_mean
    soc = TOP_SOC * mass
    no3 = NITRATE_PPM * mass / 1e6
    nh4 = AMMONIUM_PPM * mass / 1e6
    return "\n".join([
        "  4", "Silt_Loam", "",
        f"{CLAY:.4f}  {POROSITY:.4f}  {CONDUCTIVITY:.4f}  {FIELD_CAPACITY:.4f}  {WILTING_POINT:.4f}  1.0000",
        f"0.000000 0.000000 {BULK_DENSITY:.6f} {PH:.6f} 1  {TOP_SOC:.6f}",
        f"{NITRATE_PPM:.4f}  {AMMONIUM_PPM:.4f}  {LITTER:.4f}  {HUMADS:.4f}  {HUMUS:.4f}  0.0000",
        f"{LAYER:.4f}  {PROFILE:.4f}  {mass:.4f}  {pores:.4f}  {LAYERS}",
        f"{clay_a:.4f}  {CLAY * 6:.4f}",
        f"{clay_c:.4f}  0.0000  1  10.0000  10.0000  10.0000  5.0000",
        "25.0000  100.0000 0.0000  0.0000  0.0000  0.0000",
        "0.0000  0.0000",
        "500.0000  0.0000  0.0000", "",
        "1.000000", "9.900000", "0.000000 0.000000",
        f"{FIELD_CAPACITY:.6f}", f"{WILTING_POINT:.6f}",
        "0.200000 2.000000",
        f"0.000000 0.000000 {soc * LITTER:.6f} {soc * HUMADS:.6f} {soc * HUMUS:.6f} 0.000000 "
        f"{no3:.6f} {0.7 * nh4:.6f} {0.3 * nh4:.6f}",
        f"{top_temp:.6f}",
        "1.000000", "0", "0.000000", "1.000000", "1.000000", "1.000000", "10.000000", "10.000000", "",
    ])


def crop_file(crop, planting, growing):
    g, l, s, r = crop["fractions"]
    gcn, lcn, scn, rcn = crop["cn"]
    plant = crop["grain"] / g
    demand = plant * (g / gcn + l / lcn + s / scn + r / rcn)
    return "\n".join([
        "1",
        f"1 {crop['name']} 0 0 {crop['grain']:.6f} 1".replace("1 ", f"{crop['code']} ", 1),
        f"{planting} {growing} {crop['residue']:.6f} {demand:.6f} 999",
        "12.500000 0 0.000000 0.000000 0.000000", "0", "0",
        f"{g:.6f} {l:.6f} {s:.6f} {r:.6f}",
        f"{gcn:.6f} {lcn:.6f} {scn:.6f} {rcn:.6f}",
        f"{crop['tdd']:.6f} {crop['water']:.6f} {crop['topt']:.6f} {crop['nfix']:.6f} 0.000000", "", ""])


def fert_file(day, urea):
    if urea <= 0.0:
        return "0\n"
    return (f"1\n{day} 0.050000\n0.000000 0.000000 {urea:.6f} 0.000000 0.000000 0.000000 0.000000\n"
            "0 0.000000 0.000000 0.000000 0.000000 0.000000\n")


def all_files():
    files = {
        "INTER/ManureFieldAll.txt": "1\n",
        "INTER/ManureFieldCrops": "1\n1 1 10.000000 1.000000\n",
        "INTER/SoilNewIni": "1",
        "INTER/UnitSystem": "0",
        "INPUTS/ManureCompost.txt": "0.500000  1  0  0.000000  25.000000\n",
        "INPUTS/ManureDigester.txt": "1  0.400000  20.000000\n1.000000  0.000000  0.000000\n",
        "INPUTS/ManureField.txt": "10.000000\n",
        "INPUTS/ManureLagoon.txt": "100.000000  100.000000  1  0  0\n",
        "INPUTS/cropini-1": "0\n",
        "INPUTS/site": (f"newyork-maize-soybean\n4 1 {LATITUDE:.6f} 0 {LONGITUDE:.6f}\n1 0\n"),
    }
    first_mean = annual_first = None
    for year, days in read_days().items():
        y = year - FIRST_YEAR + 1
        day_text, yr_text, annual_mean = climate_files(days)
        if year == FIRST_YEAR:
            first_mean = (days[0]["tmax"] + days[0]["tmin"]) / 2.0
            annual_first = annual_mean
        files[f"INPUTS/newyork_{year}.day"] = day_text
        files[f"INPUTS/newyork_{year}.yr"] = yr_text
        files[f"INPUTS/clim-{y}"] = f"newyork_{year}.day\nnewyork_{year}.yr\n"
        files[f"INPUTS/TotalFeedLots_{y}"] = "0"
        crop, planting, growing, till_day, urea = SEASONS[year]
        field = "INPUTS/FarmCrop_1/"
        files[f"{field}crop-{y}"] = crop_file(crop, planting, growing)
        files[f"{field}till-{y}"] = f"1\n{till_day} 4\n"
        files[f"{field}fert-{y}"] = fert_file(planting, urea)
        files[f"{field}manu-{y}"] = "0\n"
        files[f"{field}irri-{y}"] = "0 0.000000 0\n"
        files[f"{field}graz-{y}"] = "0\n"
        files[f"{field}cut-{y}"] = "0\n"
        files[f"{field}plastic-{y}"] = "0 0\n"
        files[f"{field}flood-{y}"] = ("0\n0 1.000000 1.000000 0.000000\nNone\n"
                                      "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n")
    files["INPUTS/soil-1"] = soil_file(first_mean, annual_first)
    return files


def main(argv):
    return write_files(RESULT, all_files(), "--check" in argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
