#!/usr/bin/env python3
"""Lays the example region UsDemo out as a small gridded database, in the
layout of the continent and country databases the Monte Carlo cell
selection reads:

    python3 make_gis.py

Reads the GIS tables make_region.py wrote (Database/UsDemo/GIS/UsDemo_*.txt:
ClimateSoil, CropArea, Fertilization, PlantingHarvestDates) and writes
beside them:

  UsDemo_1.txt  one row of 19 fields per cell: ID, country code, name,
                longitude, latitude, climate file, N deposition, snow, the
                eight soil range values, grid column, row and region code
  UsDemo_2.txt  the cropping systems' areas (ha) per cell
  UsDemo_3.txt  the fertilizer rate (kg N/ha) per crop and cell
  UsDemo_5.txt  the planting and harvest days per cropping system and cell
  UsDemo_4.txt  the irrigated share of each cell (percent)

and, for the result tools and the county uncertainty tools:

  Database/Globe/<continent>/GIS/<continent>_1.txt, _4.txt
                the six cells as North America's cells of a global
                database (the other five continents hold none), so the
                global result maps and crop summaries draw the region
  lay/ManureVESK/Library/Lib_globe/CountryID.txt
                the country the cells' country word "US" names
  lay/ManureVESK/Result/Inter/SelectedCounty.txt, SoilRanges.txt
                the place and soil ranges the county uncertainty wizard reads
  lay/ManureVESK/Result/Record/Uncertainty_<cell ID>
                a Monte Carlo result of each cell for the frequency
                distribution

(lay_extras.py lays the lay/ folder onto a drive).

The cells, positions, climate files, N in rain, soils, areas, dates and
rates are those of the region (see SOURCE.md for what is measured and what
is illustrative). Added here: the country code 840 (ISO 3166 numeric,
United States), the region code 4 (North America), snow 0 on day 1, and the
0.5-degree grid column and row of each cell's position (column 0 at 180 W,
row 0 at 90 N). A crop's fertilizer rate is the rate of the region's
single-crop system of that crop (0 when there is none: soybean).
The irrigated shares, the country ID, the county wizard's place and the
Monte Carlo results are illustrative: no measurement stands behind them.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
GIS = os.path.join(HERE, "Database", "UsDemo", "GIS")
DB = "UsDemo"
COUNTRY = 840
REGION = 4
CROPS = [(1, "Corn"), (3, "Soybean"), (5, "NL_hay")]
CONTINENTS = ["Africa", "Asia", "Europe", "NorthAmerica", "Oceania", "SouthAmerica"]
# Illustrative irrigated shares (percent of the cell), by cell name.
IRRIGATED = {"King_WA": 25.0, "Snohomish_WA": 20.0, "Pierce_WA": 15.0, "Suffolk_NY": 30.0, "Orange_NY": 10.0,
             "Kings_NY": 0.0}
# The result tools' country ID of the cells' country word (IDs run 0 to 249).
COUNTRY_ID, COUNTRY_WORD = 231, "US"
MONTE_CARLO_SAMPLES = 1000


def rows(name, skip):
    with open(os.path.join(GIS, f"UsDemo_{name}.txt")) as f:
        lines = f.read().splitlines()
    return lines[:skip], [line.split() for line in lines[skip:] if line.strip()]


def write(name, text):
    path = os.path.join(GIS, f"UsDemo_{name}.txt")
    with open(path + ".tmp", "w", newline="\n") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def write_file(relative, text):
    path = os.path.join(HERE, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w", newline="\n") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def write_result_tool_inputs(one_heading, one_rows, cells):
    """The irrigation table, the global database's continents and the
    county tools' files; see the module text."""
    four_heading = "VESK_global_data_4: Irrigated Area (ha) and Percent of Cell (%)\n"
    four = four_heading + "".join("%8d %8.2f\n" % (int(v[0]), IRRIGATED[v[2]]) for v in cells)
    write("4", four)
    for continent in CONTINENTS:
        gis = os.path.join("Database", "Globe", continent, "GIS")
        north = continent == "NorthAmerica"
        write_file(os.path.join(gis, continent + "_1.txt"), one_heading + (one_rows if north else ""))
        write_file(os.path.join(gis, continent + "_4.txt"), four if north else four_heading)

    lay = os.path.join("lay", "ManureVESK")
    write_file(os.path.join(lay, "Library", "Lib_globe", "CountryID.txt"),
               "1 Country_ID Country_name\n1 %d %s\n" % (COUNTRY_ID, COUNTRY_WORD))
    # The wizard's place: the first cell's maize; its soil ranges those of the cell.
    first = cells[0]
    soc_max, soc_min, clay_max, clay_min, ph_max, ph_min, bd_max, bd_min = (float(x) for x in first[7:15])
    write_file(os.path.join(lay, "Result", "Inter", "SelectedCounty.txt"), "%s %s %d\n" % (DB, first[0], 1))
    ranges = "Soil ranges of %s (name, value, maximum, minimum)\n" % first[2]
    for name, high, low in (("SOC", soc_max, soc_min), ("Clay", clay_max, clay_min), ("pH", ph_max, ph_min),
                            ("Bulk_density", bd_max, bd_min)):
        ranges += "%s %.4f %.4f %.4f\n" % (name, (high + low) / 2, high, low)
    write_file(os.path.join(lay, "Result", "Inter", "SoilRanges.txt"), ranges)

    # A Monte Carlo result per cell: samples of the cell's soil ranges with an
    # annual SOC change that falls as the sampled SOC rises (a richer soil
    # has less to gain), plus scatter. Illustrative numbers, seeded so the
    # files come out the same every time.
    for v in cells:
        rng = random.Random(int(v[0]))
        soc_max, soc_min, clay_max, clay_min, ph_max, ph_min, bd_max, bd_min = (float(x) for x in v[7:15])
        text = ("Monte Carlo result of cell %s (%s), %d samples; illustrative\n" % (v[0], v[2], MONTE_CARLO_SAMPLES)
                + "Sample SOC Clay dSOC pH Density N2O Grain\n"
                + "- kg_C/kg fraction kg_C/ha/yr - g/cm3 kg_N/ha/yr kg_C/ha\n")
        for k in range(1, MONTE_CARLO_SAMPLES + 1):
            soc = rng.uniform(soc_min, soc_max)
            clay = rng.uniform(clay_min, clay_max)
            ph = rng.uniform(ph_min, ph_max)
            density = rng.uniform(bd_min, bd_max)
            share = (soc - soc_min) / (soc_max - soc_min)
            dsoc = 600.0 - 800.0 * share + rng.gauss(0.0, 150.0)
            n2o = 1.5 + 2.0 * clay + abs(rng.gauss(0.0, 0.4))
            grain = 4500.0 + 500.0 * math.sin(k) * share
            text += "%d %.4f %.4f %.1f %.2f %.3f %.3f %.1f\n" % (k, soc, clay, dsoc, ph, density, n2o, grain)
        write_file(os.path.join(lay, "Result", "Record", "Uncertainty_" + v[0]), text)


def main():
    _, cells = rows("ClimateSoil", 3)
    area_head, areas = rows("CropArea", 3)
    _, fertilization = rows("Fertilization", 3)
    _, dates = rows("PlantingHarvestDates", 3)
    names = area_head[1].split()[1:]
    codes = area_head[2].split()[1:]

    one = ("ID\tCountry\t            Country_name\tLon\tLat\tClimate_file\tN_dep\tSnow\tSOCmax\tSOCmin\t"
           "Claymax\tClaymin\tpHmax\tpHmin\tDensmax\tDensmin\tColumn\tRow\tRegion\n")
    for v in cells:
        cell_id, name, lon, lat, climate, rain_n = int(v[0]), v[2], float(v[3]), float(v[4]), v[5], float(v[6])
        soil = [float(x) for x in v[7:15]]
        column, row = int((lon + 180.0) / 0.5), int((90.0 - lat) / 0.5)
        one += ("%6d %8d %26s %8.2f %8.2f %12s %8.2f %8.4f %8.4f %8.4f %8.4f %8.4f %8.2f %8.2f %8.2f %8.2f %8d %8d %8d\n"
                % (cell_id, COUNTRY, name, lon, lat, climate, rain_n, 0.0, *soil, column, row, REGION))
    write("1", one)
    write_result_tool_inputs(one.splitlines(True)[0], "".join(one.splitlines(True)[1:]), cells)

    head = "%8d " % len(names) + "".join("%8s " % n for n in names) + "\n"
    head += "%8d " % len(codes) + "".join("%15s " % c for c in codes) + "\n"
    two = "VESK_global_data_2: crop acreage (ha)\n" + head
    for v in areas:
        two += "%8d " % int(v[0]) + "".join("%8.0f " % float(a) for a in v[1:]) + "\n"
    write("2", two)

    # The rate of the single-crop system of each crop, from its
    # fertilization word /day_type_amount.
    three = "VESK_global_data_3: Fertilizer rate (kg N/ha per crop)\n"
    three += "%8d " % len(CROPS) + "".join("%8s " % n for _, n in CROPS) + "\n"
    three += "%8d " % len(CROPS) + "".join("%8d " % c for c, _ in CROPS) + "\n"
    for v in fertilization:
        rates = []
        for crop, _ in CROPS:
            rate = 0.0
            for code, word in zip(codes, v[1:]):
                if code == str(crop) and word != "0":
                    rate = sum(float(part.split("_")[2]) for part in word.strip("/").split("/"))
            rates.append(rate)
        three += "%8d " % int(v[0]) + "".join("%8.1f " % r for r in rates) + "\n"
    write("3", three)

    five = "VESK_global_data_5: plant-harvest dates\n" + head
    for v in dates:
        five += "%8d " % int(v[0]) + "".join("%15s " % w for w in v[1:]) + "\n"
    write("5", five)


if __name__ == "__main__":
    main()
