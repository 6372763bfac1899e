#!/usr/bin/env python3
"""Builds the example regional database UsDemo from two npm packages.

    npm pack us-atlas@3.0.1 vega-datasets@3.3.1
    python3 make_region.py us-atlas-3.0.1.tgz vega-datasets-3.3.1.tgz

Writes, beside this script:
  Database/UsDemo/GIS/UsDemo_<table>.txt   the ten GIS tables the cell file
                                           builder reads (six grid cells)
  Database/UsDemo/GIS/UsDemo_ClimateSoil.drought.txt
                                           the climate-and-soil table with
                                           the dry, mid and wet years, for
                                           drought mode
  Database/UsDemo/lib_clim/<year>/<name>   the climate library: daily Tmax,
                                           Tmin (C) and precipitation (cm)
  usdemo.vrd                               a regional input data file
  usdemo-results.vrd                       the same region for the result
                                           tools (rain-fed and fully
                                           irrigated runs on both soil
                                           extremes, two years)
  Database/UsDemo/GIS/China_GridList.txt, China_CropArea.txt
                                           the target areas and crops of
                                           the yield prediction dialog
  Database/<Area>/<Area>_Maize_2013_2014.vsk, Database/China/<Area>/Lib_clim/,
  Database/DroughtPrediction/China/<Area>/
                                           a drought prediction of each
                                           target area's maize in 2014 (King,
                                           Snohomish, Pierce, Suffolk, Orange,
                                           Kings): the site (the seattle-corn
                                           example for two years, at the
                                           area's latitude and rain N), the
                                           year before, the observed year and
                                           the dry, mid and wet scenarios of
                                           the area's station

The tarballs' and the used files' sha256 are checked against SOURCE.md's.
Cell positions are the area-weighted centroids of the counties of
us-atlas (TopoJSON, longitude and latitude); the weather is the daily NOAA
record of vega-datasets' weather.csv (Seattle and New York, 2012-2015).
Areas, soils and management are illustrative (see SOURCE.md).
"""
import csv
import hashlib
import io
import json
import os
import sys
import tarfile

HERE = os.path.dirname(os.path.abspath(__file__))
DB = "UsDemo"
YEARS = [2012, 2013, 2014, 2015]

CHECKSUMS = {
    "us-atlas-3.0.1.tgz": "e6daba1800885868303ad3549da62f85a557b8142bb72629ec15651de62f9c5d",
    "vega-datasets-3.3.1.tgz": "d357ea6b28c5b6771158e6ca8b33b40533ccfbe863a0a084c5644004260ef5de",
    "package/counties-10m.json": "145aaf5d1433352a6a1d8e86b5f149c7c653f9171baf14aaf75ee66575def1b0",
    "package/data/weather.csv": "27219f1ca8dbd94c9b6f4b9f4f52ab2f1eb33dfdcf719cd9fc6481ed50b74549",
}

# (county FIPS, cell name, station of the climate library, N in rain mg N/l)
CELLS = [
    ("53033", "King_WA", "seattle", 0.5),
    ("53061", "Snohomish_WA", "seattle", 0.5),
    ("53053", "Pierce_WA", "seattle", 0.5),
    ("36103", "Suffolk_NY", "newyork", 1.0),
    ("36071", "Orange_NY", "newyork", 1.0),
    # Brooklyn: a city cell without cropland, which the run passes over.
    ("36047", "Kings_NY", "newyork", 1.0),
]
STATIONS = {"seattle": "Seattle", "newyork": "New York"}

# Cropping systems: name, code (crop type numbers of the crop library).
SYSTEMS = [("Maize", "1"), ("Maize_soybean", "1_3"), ("Grass_hay", "5")]
# Illustrative areas (ha) of the three systems per cell.
AREAS = {
    "King_WA": (120, 40, 900),
    "Snohomish_WA": (800, 200, 2500),
    "Pierce_WA": (300, 100, 1500),
    "Suffolk_NY": (600, 900, 400),
    "Orange_NY": (1500, 1200, 3000),
    "Kings_NY": (0, 0, 0),
}
# Illustrative management words of each system, the same in every cell.
MANAGEMENT = {
    "PlantingHarvestDates": ("/121_274", "/121_274/135_280", "/91_300"),
    "ResidueManagement": ("/0.5", "/0.5/0.5", "/0.0"),
    "Tillage": ("/110_1", "/110_1", "0"),
    "Fertilization": ("/121_3_150", "/121_3_120", "/91_3_60"),
    "ManureAmendment": ("0", "0", "0"),
    "Flooding": ("0", "0", "0"),
}
# The dairy farm's cell receives its manure on the maize.
DAIRY_CELL = "Snohomish_WA"
DAIRY_MANURE = ("/110_60_15", "/110_60_15", "0")
# Farm id, animal type (1 dairy), heads, feed (kg DM/head/day), crude
# protein (%), P (%), floor type (1 concrete), floor area (m2).
DAIRY_FARM = "1 1 120 22.0 17.0 0.40 1 900.0"
# Soils bracketing the seattle-corn site (SOC 0.02, clay 0.19, pH 6.0,
# bulk density 1.35): max and min of SOC, clay, pH and bulk density.
SOIL = "0.025 0.015 0.24 0.14 6.5 5.5 1.45 1.25"
CROP_CODES = [1, 3, 5]


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def member(tar_path, name):
    with tarfile.open(tar_path) as tar:
        data = tar.extractfile(name).read()
    if sha256(data) != CHECKSUMS[name]:
        sys.exit(f"{name} in {tar_path}: checksum differs from SOURCE.md")
    return data


def check_tarball(path):
    with open(path, "rb") as f:
        if sha256(f.read()) != CHECKSUMS[os.path.basename(path)]:
            sys.exit(f"{path}: checksum differs from SOURCE.md")


def county_centroids(topo):
    scale = topo["transform"]["scale"]
    translate = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * scale[0] + translate[0], y * scale[1] + translate[1]))
        arcs.append(points)

    def ring(indexes):
        points = []
        for i in indexes:
            part = arcs[i] if i >= 0 else list(reversed(arcs[~i]))
            points.extend(part if not points else part[1:])
        return points

    centroids = {}
    for geometry in topo["objects"]["counties"]["geometries"]:
        polygons = geometry.get("arcs", [])
        if geometry["type"] == "Polygon":
            polygons = [polygons]
        total = cx = cy = 0.0
        for polygon in polygons:
            for k, indexes in enumerate(polygon):
                pts = ring(indexes)
                a = sx = sy = 0.0
                for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
                    cross = x0 * y1 - x1 * y0
                    a += cross
                    sx += (x0 + x1) * cross
                    sy += (y0 + y1) * cross
                # Holes subtract: their signed area has the other sign.
                total += a / 2
                cx += sx / 6
                cy += sy / 6
        if total != 0:
            centroids[geometry["id"]] = (cx / total, cy / total)
    return centroids


def daily_weather(data):
    days = {}
    for row in csv.DictReader(io.StringIO(data.decode())):
        year, month, day = (int(v) for v in row["date"].split("-"))
        if month == 2 and day == 29:
            continue  # the engine's year has 365 days
        days.setdefault((row["location"], year), []).append(
            (float(row["temp_max"]), float(row["temp_min"]), float(row["precipitation"]) / 10.0))
    return days


def crop_parameter_words():
    """/g_x_w per crop code: maximum grain (kg C/ha), unused, water demand."""
    words = {}
    path = os.path.join(HERE, "..", "..", "Library", "lib_crop", "Crop_parameters.txt")
    with open(path) as f:
        for line in f.readlines()[2:]:
            v = line.split()
            if v and v[0].isdigit() and int(v[0]) in CROP_CODES:
                grain = float(v[2]) * float(v[3])
                words[int(v[0])] = f"/{grain:.0f}_0_{float(v[11]):.0f}"
    return words


def write(relative, text):
    path = os.path.join(HERE, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def header(title):
    names = " ".join(name for name, _ in SYSTEMS)
    codes = " ".join(code for _, code in SYSTEMS)
    return f"{title}\n{len(SYSTEMS)} {names}\nSystemCode {codes}\n"


PREDICTION_YEAR = 2014


def set_value(line, value):
    """A site file's labelled line with its value replaced, right-aligned
    to the line's width as the site writer lays it out."""
    label = line.split()[0]
    return label + value.rjust(len(line) - len(label))


def drought_site(area, station, latitude, rain_n):
    """The seattle-corn example's site file for two years on the library's
    weather layout. King's keeps the example's name and position; every
    other area's site takes the area's name, its cell's latitude, its rain
    N and its station's climate file names."""
    with open(os.path.join(HERE, "..", "seattle-corn", "seattle-corn.vsk")) as f:
        lines = f.read().split("\n")
    assert lines[5].startswith("--Simulated_years") and lines[48].startswith("--Climate_data_type")
    lines[5] = lines[5][:-1] + "2"
    lines[48] = lines[48][:-1] + "1"
    # Two years throughout: the livestock years and the climate files follow
    # the simulated years, as a site file must.
    assert lines[16].startswith("--Simulated_years") and lines[21].startswith("----Year") and lines[21].endswith("3")
    lines[16] = lines[16][:-1] + "2"
    del lines[21:25]
    first = lines.index(next(l for l in lines if l.startswith("--Climate_files")))
    lines[first] = lines[first][:-1] + "2"
    del lines[first + 3:first + 5]
    if area != "King":
        assert lines[4].startswith("--Site_name") and lines[6].startswith("--Latitude")
        lines[4] = set_value(lines[4], f"{area.lower()}-corn")
        lines[6] = set_value(lines[6], f"{latitude:.4f}")
        rain = lines.index(next(l for l in lines if l.startswith("--N_in_rainfall")))
        lines[rain] = set_value(lines[rain], f"{rain_n:.4f}")
        for k in (first + 1, first + 2):
            lines[k] = lines[k].replace("seattle_", f"{station}_")
    return "\n".join(lines)


def write_drought_prediction(weather, drought_years, centroids):
    """The yield prediction dialog's lists and a site drought prediction of
    every target area's maize: the site run of Tools > Drought prediction
    reads the year before the target year from Database/China/<area>/Lib_clim
    and the observed target year and the three scenarios from
    Database/DroughtPrediction/China/<area>."""
    gis = f"Database/{DB}/GIS/"
    areas = [(fips, *name.split("_")) for fips, name, _, _ in CELLS]
    write(gis + "China_GridList.txt",
          f"{len(areas)}\n" + "".join(f"{int(f)} {n} {c}\n" for f, n, c in areas))
    names = " ".join(name for name, _ in SYSTEMS).replace("Maize_soybean", "Soybean")
    write(gis + "China_CropArea.txt",
          f"UsDemo crops of the yield prediction\n{len(SYSTEMS)}\n{names}\nCropCode\n"
          + " ".join(str(c) for c in CROP_CODES) + "\n")

    for fips, name, station, rain_n in CELLS:
        area = name.split("_")[0]
        location = STATIONS[station]
        days = lambda year: [f"{d} {tmax:.1f} {tmin:.1f} {prec:.2f}"
                             for d, (tmax, tmin, prec) in enumerate(weather[(location, year)], 1)]
        # The scenario and library files open with a title line, the observed
        # year with a one-word title.
        write(f"Database/China/{area}/Lib_clim/{area}_{PREDICTION_YEAR - 1}",
              "\n".join(["Day Tmax Tmin Prec"] + days(PREDICTION_YEAR - 1)) + "\n")
        folder = f"Database/DroughtPrediction/China/{area}/{area}_"
        for kind, year in zip(("dry", "mid", "wet"), drought_years[station]):
            write(folder + kind, "\n".join(["Day Tmax Tmin Prec"] + days(year)) + "\n")
        write(folder + str(PREDICTION_YEAR), "\n".join(["Observed"] + days(PREDICTION_YEAR)) + "\n")
        write(f"Database/{area}/{area}_Maize_{PREDICTION_YEAR - 1}_{PREDICTION_YEAR}.vsk",
              drought_site(area, station, centroids[fips][1], rain_n))


def regional_data_file(scenario, years, option, irrigation=0.0, irrigation_method=0):
    """A regional input data file on every cell from 2012, each year as the
    database sets it; option is the simulation option's index, irrigation
    the year's irrigation index (what the full-irrigation runs apply) and
    irrigation_method the item of "Upland crop irrigation method" (0
    furrow, 1 sprinkler, ...), which the year file holds as item + 1."""
    year_block = ("370.000000 0.000000 1.000000\n1.000000 1.000000 1.000000\n1 0 0\n"
                  f"1.000000 1.000000 1.000000\n1.000000 {irrigation:.6f} 0.000000 0.000000 0.000000\n"
                  f"{irrigation_method + 1} 0 0 0 0\n")
    head = (f"{DB}\n\\ManureVESK\\Database\\{DB}\\GIS\\{DB}_CropArea.txt\n{scenario}\n0\n"
            f"0 0 {years} {YEARS[0]}\n1\n{len(CELLS)} {len(CELLS)} {option}\n0\n\n{years}\n\n")
    return head + year_block * years


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    atlas, vega = sys.argv[1], sys.argv[2]
    check_tarball(atlas)
    check_tarball(vega)
    centroids = county_centroids(json.loads(member(atlas, "package/counties-10m.json")))
    weather = daily_weather(member(vega, "package/data/weather.csv"))

    # Climate library, and each station's dry, mid and wet year by annual rain.
    drought_years = {}
    for station, location in STATIONS.items():
        totals = []
        for year in YEARS:
            days = weather[(location, year)]
            assert len(days) == 365, (location, year, len(days))
            lines = [f"{location} daily weather {year}: day, Tmax (C), Tmin (C), precipitation (cm)"]
            lines += [f"{d} {tmax:.1f} {tmin:.1f} {prec:.2f}" for d, (tmax, tmin, prec) in enumerate(days, 1)]
            write(f"Database/{DB}/lib_clim/{year}/{station}", "\n".join(lines) + "\n")
            totals.append((sum(p for _, _, p in days), year))
        totals.sort()
        drought_years[station] = (totals[0][1], totals[1][1], totals[-1][1])

    climate = ("UsDemo climate and soil of each grid cell\n"
               "21 CellID Country Name Longitude Latitude Climate RainN SOCmax SOCmin Claymax Claymin "
               "pHmax pHmin BDmax BDmin Value16 Value17 Value18 Int19 Int20 Int21\n"
               "3 DryYear MidYear WetYear\n")
    drought = climate
    area = header("UsDemo crop area (ha) of each cropping system")
    tables = {kind: header(f"UsDemo {kind} of each cropping system") for kind in MANAGEMENT}
    words = crop_parameter_words()
    parameters = ("UsDemo crop parameters: maximum grain (kg C/ha), unused, water demand (mm)\n"
                  f"{len(CROP_CODES)} Corn Soybean NL_hay\nCropCode {' '.join(map(str, CROP_CODES))}\n")
    livestock = ("UsDemo livestock farms of each grid cell\n"
                 "CellID Farms then per farm: FarmID AnimalType Heads Feed Protein P FloorType FloorArea\n"
                 "(animal type 1 dairy; feed kg DM/head/day; protein and P %; floor area m2)\n")
    for number, (fips, name, station, rain_n) in enumerate(CELLS, 1):
        lon, lat = centroids[fips]
        cell_id = int(fips)
        row = f"{cell_id} US {name} {lon:.4f} {lat:.4f} {station} {rain_n} {SOIL} 0 0 0 0 0 0"
        climate += row + "\n"
        dry, mid, wet = drought_years[station]
        drought += f"{row} {dry} {mid} {wet}\n"
        area += f"{cell_id} " + " ".join(str(a) for a in AREAS[name]) + "\n"
        for kind, systems in MANAGEMENT.items():
            if kind == "ManureAmendment" and name == DAIRY_CELL:
                systems = DAIRY_MANURE
            tables[kind] += f"{cell_id} " + " ".join(systems) + "\n"
        parameters += f"{cell_id} " + " ".join(words[c] for c in CROP_CODES) + "\n"
        livestock += f"{cell_id} 1 {DAIRY_FARM}\n" if name == DAIRY_CELL else f"{cell_id} 0\n"

    gis = f"Database/{DB}/GIS/{DB}_"
    write(gis + "ClimateSoil.txt", climate)
    write(gis + "ClimateSoil.drought.txt", drought)
    write(gis + "CropArea.txt", area)
    for kind, text in tables.items():
        write(gis + kind + ".txt", text)
    write(gis + "CropParameter.txt", parameters)
    write(gis + "Livestock.txt", livestock)

    # Four simulated years from 2012, every cell, no irrigation and average
    # soil; each year as the database sets it.
    write("usdemo.vrd", regional_data_file("baseline", len(YEARS), 3))
    # The result tools' road: option "1 Full/No irrigation + Soil max/min"
    # gives the four flux tables the result maps and crop summaries are
    # made from; two years keep it short. The full-irrigation runs take
    # irrigation index 1, what Region > Input gives this option by default,
    # by sprinkler (item 1), a method that serves the row crops and the hay
    # alike; the rain-fed runs ignore both.
    write("usdemo-results.vrd", regional_data_file("results", 2, 0, irrigation=1.0, irrigation_method=1))
    write_drought_prediction(weather, drought_years, centroids)
    for station, years in drought_years.items():
        print(f"{station}: dry {years[0]}, mid {years[1]}, wet {years[2]}")
    for fips, name, _, _ in CELLS:
        print(f"{name}: {centroids[fips][0]:.4f} {centroids[fips][1]:.4f}")


if __name__ == "__main__":
    main()
