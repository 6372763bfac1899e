#!/usr/bin/env python3
"""Makes the watershed-synthetic example: a small synthetic valley grid for
the forest program's Run > Hydro, driven by New York's daily weather of 2012
from the npm package vega-datasets.

    python3 make_watershed.py            # fetches vega-datasets@3.3.1 with npm pack into a temp folder
    python3 make_watershed.py TARBALL    # uses a tarball already fetched

Writes drive/ (the drive root the program runs on). The valley, its land
use, soils, heads and the observed stream flow are synthetic; the weather is
real. WLEVEL.txt stands in for the outside groundwater program's daily
water-level grids and is synthetic too.
"""

import csv
import hashlib
import io
import math
import os
import subprocess
import sys
import tarfile
import tempfile

VERSION = "3.3.1"
TARBALL_SHA256 = "d357ea6b28c5b6771158e6ca8b33b40533ccfbe863a0a084c5644004260ef5de"
WEATHER = "package/data/weather.csv"
WEATHER_SHA256 = "27219f1ca8dbd94c9b6f4b9f4f52ab2f1eb33dfdcf719cd9fc6481ed50b74549"

ROWS, COLUMNS = 8, 10
AREA = 0.25  # of a cell, in the unit of the land-use table
HERE = os.path.dirname(os.path.abspath(__file__))
DRIVE = os.path.join(HERE, "drive")


def fetch(folder):
    subprocess.run(["npm", "pack", f"vega-datasets@{VERSION}", "--silent"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(folder, f"vega-datasets-{VERSION}.tgz")


def weather_2012(tarball):
    data = open(tarball, "rb").read()
    if hashlib.sha256(data).hexdigest() != TARBALL_SHA256:
        sys.exit(f"{tarball}: not the vega-datasets {VERSION} tarball (checksum differs)")
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        text = tar.extractfile(WEATHER).read()
    if hashlib.sha256(text).hexdigest() != WEATHER_SHA256:
        sys.exit(f"{WEATHER}: checksum differs")
    days = []
    for row in csv.DictReader(io.StringIO(text.decode())):
        if row["location"] == "New York" and row["date"].startswith("2012-"):
            days.append((row["date"], float(row["precipitation"]),
                         (float(row["temp_max"]) + float(row["temp_min"])) / 2))
    if len(days) != 366:
        sys.exit(f"{WEATHER}: expected 366 New York days of 2012, found {len(days)}")
    return days


def write(relative, text):
    path = os.path.join(DRIVE, *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def surface(r, c):
    # A valley draining west: the stream in column 1, slopes rising east and
    # up the valley (row 1 is the head of the valley).
    return 100.0 + 1.8 * (c - 1) + 0.6 * (ROWS - r) + 0.3 * math.sin(r * 1.3 + c)


def land_use(r, c):
    # Percent conifer, hardwoods, mixed, agricultural, residential,
    # commercial, water. Built land is left out: the model's runoff from
    # built surfaces scales with the cell's area.
    if c == 1:
        return (0, 0, 0, 10, 0, 0, 90)
    if c <= 3:
        return (0, 10, 10, 80, 0, 0, 0)
    if c <= 6:
        return (10, 60, 30, 0, 0, 0, 0)
    return (70, 10, 20, 0, 0, 0, 0)


def grid_text(value, fmt="%.3f"):
    return "".join(" ".join(fmt % value(r, c) for c in range(1, COLUMNS + 1)) + "\n" for r in range(1, ROWS + 1))


def main():
    if len(sys.argv) > 1:
        days = weather_2012(sys.argv[1])
    else:
        with tempfile.TemporaryDirectory() as folder:
            days = weather_2012(fetch(folder))

    head = lambda r, c: surface(r, c) - (0.3 if c == 1 else 1.2)
    write("DATA/INPUTS/LandType", "1\n")
    write("DATA/INPUTS/WatershedDatabase", "1\nC:\\data\\Lib_HX\\index\n")
    write("DATA/Lib_HX/index", "Valley\n")
    write("DATA/wetland/data.01",
          "Synthetic valley near New York: latitude, PET coefficient, rows, columns, cells, years, 12 settings\n"
          f"40.78 1.0 {ROWS} {COLUMNS} {ROWS * COLUMNS} 1\n0 0 0 0 0 0 0 0 0 0 0 0\n")
    cells = []
    n = 0
    for r in range(1, ROWS + 1):
        for c in range(1, COLUMNS + 1):
            n += 1
            values = " ".join("%.1f" % v for v in land_use(r, c))
            cells.append(f"{n} {values} {AREA:.3f}\n{n}\n")
    # Leaf-out from day 110 to 150, leaf fall from day 270 to 310.
    write("DATA/wetland/data.02", "".join(cells) + "110 150 270 310\n")
    folder = "DATA/Lib_HX/Valley/"
    write(folder + "dat03.03", "0.3 0.3 0.2 2.0 1.0 0.5 0.5\n")
    write(folder + "dat04.04", "60 90 150 150\n")
    boundary = grid_text(lambda r, c: -1 if c == 1 else 1, "%d")
    write(folder + "dat05.05", boundary + "1 0 0 0\n0 0 0\n" + grid_text(head))
    # The bottom block is the daily level reference: the surface, so the
    # water-table map shows the level against the ground.
    write(folder + "dat06.06",
          "0\n0 100 0 100 0 0.1 0 5000\n0 0\n" + grid_text(surface) + "0 0\n" + grid_text(surface))
    write(folder + "dat07.07", "0.3 0.9 0.97 0.05 0.05 1.0\n3 0.1 0.1 0.5 0 -1\n0.45 0.3 0.12 200 300 500 5\n")

    # Observed flow: synthetic, a linear store of a quarter of the rain.
    lines = ["2012 12 1 1\n"]
    store = 0.5
    for i, (date, rain, temperature) in enumerate(days, start=1):
        store = 0.9 * store + 0.1 * 0.25 * rain + 0.02
        year, month, day = date.split("-")
        lines.append(f"2012 {int(month)} {int(day)} {i} {rain:.1f} {temperature:.2f} {store:.3f}\n")
    write(folder + "dat10.10", "".join(lines))

    write("DATA/wetland/topelev.05", grid_text(surface))
    # Synthetic stand-in for the outside groundwater program's daily levels:
    # 365 day blocks, each a date and the grid of water levels (m).
    blocks = []
    for d in range(1, 366):
        depth = lambda r, c: (0.1 if c == 1 else 0.4 + 0.05 * c) + 0.3 * math.sin(2 * math.pi * (d - 100) / 365)
        month, day = days[d - 1][0].split("-")[1:]
        blocks.append(f"2012-{int(month)}-{int(day)}\n" +
                      grid_text(lambda r, c: surface(r, c) - depth(r, c), "%.2f"))
    write("DATA/wetland/output/WLEVEL.txt", "".join(blocks))
    write_result_map_files()
    write_soil_grids()


# The forest program's result map (File > Mapping) and grid site dialog read
# the files below. They are illustrative, as the valley is: no model made
# them. They follow the valley's grid, land use and water levels.

def vegetation(r, c):
    # FL_VegeMap.txt's codes: 1 the forested wetland along the stream (drawn
    # as the map's "Cypress"), 0 the upland forest of the slopes (its "Slash
    # pine"), -1 the farmland, which is no forest cell (black).
    if c == 1:
        return 1
    if c <= 3:
        return -1
    return 0


def mean_depth(r, c):
    # The yearly mean depth (m) of WLEVEL.txt's level below the surface: its
    # seasonal swing averages out over the year.
    return 0.1 if c == 1 else 0.4 + 0.05 * c


def annual_sums(r, c):
    """Twelve illustrative yearly totals of a cell (kg C or N/ha), in the
    order of the annual report's Sum line: G_Psn, CO2, CH4, leach_C, NEE,
    N_dep, N2O, NO, N2, NH3, leach_N, NNE. Their sizes are those of the
    example runs of the forest program: forest-seattle's upland conifers and
    wetland-newyork's swamp (its trees and sedges, not its mosses), with a
    wetter cell of the slopes a little more productive."""
    wet = vegetation(r, c) == 1
    depth = mean_depth(r, c)
    shade = 0.3 * math.sin(r * 1.3 + c)  # the surface's own relief
    if wet:
        gpp = 16000 + 400 * (ROWS - r) + 500 * shade
        co2 = 0.76 * gpp
        ch4 = 300 + 12 * (ROWS - r)
        leach_c, n2o, no, n2, nh3, leach_n = 1.2, 5.8 + 0.1 * r, 0.01, 2.3, 0.29, 3.4
    else:
        gpp = 21500 - 2600 * depth + 250 * shade + 60 * r
        co2 = 0.74 * gpp + 300 * depth
        ch4 = -3.0 + 1.5 * (1.0 - depth)
        leach_c, n2o, no, n2, nh3, leach_n = 0.2, 0.9 + 0.4 * (1.0 - depth), 0.03, 1.9, 0.03, 0.6 + 0.2 * r / ROWS
    nee = co2 - gpp
    n_dep = 9.2
    nne = n_dep - (n2o + no + n2 + nh3 + leach_n)
    return (gpp, co2, ch4, leach_c, nee, n_dep, n2o, no, n2, nh3, leach_n, nne)


def annual_cell_file(r, c):
    # The first thirteen lines of the model's annual report, as the result
    # map reads them: twelve lines passed over, then the Sum line.
    dashes = "-" * 114 + "\n"
    g = annual_sums(r, c)
    kind = "Cypress" if vegetation(r, c) == 1 else "Pine" if c >= 7 else "Hardwoods"
    return (f"Annual report for year 1 at site Valley_{10000 + 100 * r + c} (illustrative, made by make_watershed.py)\n"
            f"Forest structure: upperstory - {kind}; understory - None; groundgrowth - None\n"
            "\n" + dashes + "Ecosystem fluxes (kg C or N/ha)\n" + dashes +
            "\t         G_Psn  CO2      CH4    leach_C   NEE    N_dep   N2O   NO    N2   NH3   leach_N   NNE\n"
            f"Upperstory  {g[0]:10.0f} {g[1]:6.0f}\n"
            "Understory           0      0\n"
            "Sedge                0      0\n"
            "Moss                 0      0\n"
            f"Soil profile             0 {g[2]:6.0f} {g[3]:6.0f}\n"
            f"Sum         {g[0]:10.0f} {g[1]:6.0f} {g[2]:6.0f} {g[3]:6.0f} {g[4]:10.0f} {g[5]:7.1f} {g[6]:6.2f} "
            f"{g[7]:5.2f} {g[8]:5.2f} {g[9]:5.2f} {g[10]:7.2f} {g[11]:7.1f}\n")


def write_result_map_files():
    write("DATA/FL_VegeMap.txt", grid_text(vegetation, "%d"))
    # The water table of each day (m, positive above the ground), from the
    # levels and the surface of WLEVEL.txt and topelev.05; the day's label
    # first, then the grid row by row.
    lines = []
    for d in range(1, 366):
        season = 0.3 * math.sin(2 * math.pi * (d - 100) / 365)
        values = " ".join("%.3f" % -(mean_depth(r, c) + season) for r in range(1, ROWS + 1)
                          for c in range(1, COLUMNS + 1))
        lines.append(f"{d} {values}\n")
    write("DATA/1996_WT.txt", "".join(lines))
    for r in range(1, ROWS + 1):
        for c in range(1, COLUMNS + 1):
            if vegetation(r, c) >= 0:
                write(f"DATA/RECORD/year1_{10000 + 100 * r + c}", annual_cell_file(r, c))


def write_soil_grids():
    # Soil organic carbon (kg C/kg), clay (fraction), pH and bulk density
    # (g/cm3) of each cell: a muck along the stream, loams under the farms
    # and forest soils on the slopes, sandier and more acid uphill.
    def soc(r, c):
        return 0.30 if c == 1 else 0.015 if c <= 3 else 0.045 - 0.002 * c

    def clay(r, c):
        return 0.12 if c == 1 else 0.24 if c <= 3 else 0.20 - 0.012 * c

    def ph(r, c):
        return 6.2 if c == 1 else 6.5 if c <= 3 else 5.6 - 0.08 * c

    def density(r, c):
        return 0.35 if c == 1 else 1.35 if c <= 3 else 1.15 + 0.01 * c

    for name, value in (("SOC", soc), ("clay", clay), ("pH", ph), ("BD", density)):
        write(f"DATA/wetland/{name}.05", grid_text(value))


if __name__ == "__main__":
    main()
