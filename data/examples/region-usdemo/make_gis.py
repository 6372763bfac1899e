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

The cells, positions, climate files, N in rain, soils, areas, dates and
rates are those of the region (see SOURCE.md for what is measured and what
is illustrative). Added here: the country code 840 (ISO 3166 numeric,
United States), the region code 4 (North America), snow 0 on day 1, and the
0.5-degree grid column and row of each cell's position (column 0 at 180 W,
row 0 at 90 N). A crop's fertilizer rate is the rate of the region's
single-crop system of that crop (0 when there is none: soybean).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
GIS = os.path.join(HERE, "Database", "UsDemo", "GIS")
COUNTRY = 840
REGION = 4
CROPS = [(1, "Corn"), (3, "Soybean"), (5, "NL_hay")]


def rows(name, skip):
    with open(os.path.join(GIS, f"UsDemo_{name}.txt")) as f:
        lines = f.read().splitlines()
    return lines[:skip], [line.split() for line in lines[skip:] if line.strip()]


def write(name, text):
    path = os.path.join(GIS, f"UsDemo_{name}.txt")
    with open(path + ".tmp", "w", newline="\n") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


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
