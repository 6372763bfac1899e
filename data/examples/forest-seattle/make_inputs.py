#!/usr/bin/env python3
"""Write the input files of the forest-seattle example.

An upland Douglas-fir stand near Seattle (47.61 N) on the Alderwood soil
series, simulated for four years (2012..2015) on the daily weather of the
seattle-corn example. The files are the ones the forest program's input
forms write into \\DATA\\INPUTS, in their layouts, computed the way those
forms compute them:

  site, land, Management          the climate, hydrology and management forms
  climate, clim_<n>.day, .yr      the climate form's conversion of a
                                  "Jday, MaxT, MinT, Rainfall" file
  Fore-1, UnderStory-1,           the forest form (stand files, tree files
  GroundGrowth-1, tree-4, tree-0  from the species library)
  Soil_P, Soil-1                  the soil form

into drive/DATA/INPUTS/ of this example. README.md gives the values chosen
and their sources.

Usage (from anywhere):  python3 make_inputs.py [--check] [--self-test]
  --check      write nothing; exit 1 when a file on disk differs
  --self-test  compare the radiation routine with the values the climate
               form's description gives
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
CSV_PATH = REPO / "data" / "examples" / "seattle-corn" / "weather" / "seattle-weather-2012-2015.csv"
LIBRARY = REPO / "data" / "Library" / "lib_forest"
OUT_DIR = HERE / "drive" / "DATA" / "INPUTS"

FIRST_YEAR = 2012
YEARS = 4
SITE_NAME = "Seattle"
LATITUDE = 47.61
RAIN_N = 0.5            # ppm, as in seattle-corn
CO2 = 397.4             # ppm, Mauna Loa mean of 2012..2015
MONTH_DAYS = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)

# Stand: a second-growth Douglas-fir stand (species code 4, "Fir").
UPPER_CODE = 4
STAND_AGE = 80.0
MAX_LEAF = 6300.0       # kg C/ha: 14 t/ha dry foliage x 0.45
WOOD = 160000.0         # kg C/ha: about 355 t/ha dry stem and branch wood

# Soil: Alderwood gravelly sandy loam over dense glacial till.
TEXTURE_CLASS = 3
TEXTURE_NAME = "Sandy_loam"
RAWLS_POROSITY = 0.453  # sandy loam, Rawls et al. 1982
RAWLS_FC = 0.207        # volumetric water at -33 kPa
RAWLS_WP = 0.095        # volumetric water at -1500 kPa
RAWLS_KS = 2.59         # cm/h
CLAY = 0.08
MINERAL_PH = 5.6
FLOOR_PH = 4.8
SOC_CONCENTRATION = 0.035   # kg C/kg, top mineral layer
HUMUS_TYPE = 2              # Moder
FLOOR_LAYERS = 1
MINERAL_LAYERS = 30         # 0.63 m of mineral soil above the dense till
FLOOR_THICKNESS = 0.12
MINERAL_THICKNESS = 0.021
FLOOR_POROSITY = 0.8
FLOOR_FC = 0.5
FLOOR_WP = 0.2
MINERAL_STONE = 0.25
FLOOR_STONE = 0.0
# The texture table's retention-curve shape and scale of class 3.
TEXTURE_N = 1.277
TEXTURE_ALPHA = 0.0428


def f32(x):
    """x rounded to single precision, as the forms hold their values."""
    return struct.unpack("f", struct.pack("f", x))[0]


def c_format(fmt, *values):
    return fmt % values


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
    """Rows of the four years by year: (Tmax, Tmin, rain in cm), 365 each."""
    years = {FIRST_YEAR + i: [] for i in range(YEARS)}
    with open(CSV_PATH, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            year, month, mday = (int(v) for v in row["date"].split("-"))
            if year not in years or (month, mday) == (2, 29):
                continue
            years[year].append((float(row["temp_max"]), float(row["temp_min"]),
                                float(row["precipitation"]) / 10.0))
    for year, days in years.items():
        if len(days) != 365:
            sys.exit(f"{CSV_PATH}: {year} has {len(days)} days, expected 365")
    return years


def climate_files(days):
    """(clim_<n>.day, clim_<n>.yr) of one year, as the climate form writes them."""
    lines = []
    mean_sum = f32(0.0)
    rain_sum = f32(0.0)
    for d, (tmax, tmin, rain) in enumerate(days, start=1):
        radiation, length = daily_radiation(d, LATITUDE)
        tmax, tmin, rain = f32(tmax), f32(tmin), f32(rain)
        if tmax < tmin:
            tmax, tmin = tmin, tmax
        mean = f32((tmax + tmin) * 0.5)
        lines.append(c_format("%4d %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n",
                              d, tmax, tmin, mean, rain, radiation, length))
        mean_sum = f32(mean_sum + f32(mean / 365.0))
        rain_sum = f32(rain_sum + rain)
    annual = (c_format("%.2f\n", mean_sum) + c_format("%.2f\n", rain_sum) + c_format("%.2f\n", f32(RAIN_N))
              + c_format("%6.3f\n", 0.06) + c_format("%6.2f\n", f32(CO2)))
    return "".join(lines), annual


# ---- species library and stand --------------------------------------------

def read_species(code):
    """Lines 1..50 of a species file: the value before each label."""
    path = LIBRARY / f"Forest{code}.txt"
    values = [line.split()[0] for line in path.read_text(encoding="utf-8").splitlines()]
    if len(values) != 50:
        sys.exit(f"{path}: {len(values)} lines, expected 50")
    v = {n: float(values[n - 1]) for n in range(3, 51) if n != 25}
    v[25] = int(values[24])
    v["name"] = values[1]
    v[9] = v[41]  # line 41's optimum temperature is the one kept
    return v


def tree_file(v):
    """tree-<code> as the forest form writes it from a species file."""
    fol_cnr = v[37] if v[37] > 0 else 35.0
    five = "%10.3f %10.3f %10.3f %10.3f %10.3f\n"
    four = "%10.3f %10.3f %10.3f %10.3f\n"
    return (c_format(five, v[39], v[40], v[13], v[41], v[6])
            + c_format(five, v[11], v[12], v[42], 0.0, 2.0)
            + c_format(four, v[16], v[14], v[43], v[45])
            + c_format(four, 0.6, v[29], 200.0, 0.025)
            + c_format("%10.3f %10.3f %10.3f %d %10.3f \n", 0.789, 0.191, 0.0211, v[25], v[15])
            + c_format(five, v[4], v[5], v[8], v[19], v[20])
            + c_format(five, v[46], v[23], v[24], v[49], v[50])
            + c_format(five, v[7], v[47], v[48], fol_cnr, v[44])
            + c_format("%10.3f %10.3f", 45.0, v[3]))


def site_fertility():
    return f32(7.0 / (f32(RAIN_N) + 2.1))


def fore_file(v):
    """Fore-1 from the measured foliage and wood, with the forest form's
    rules for the reserves and the winter foliage."""
    s = site_fertility()
    max_leaf = f32(MAX_LEAF)
    min_leaf = f32(max_leaf * (1.0 - 1.0 / v[19]))
    bud = f32(max_leaf - min_leaf)
    wood_c = f32(2.0 * v[48] * bud)
    plant_c = f32(bud + wood_c)
    plant_n = f32(bud / ((v[37] + 15.0) * s) + wood_c / v[44])
    return (c_format("%d  %s  %f\n", UPPER_CODE, v["name"], STAND_AGE)
            + c_format("%f %f %f %f %f\n", bud, wood_c, plant_c, plant_n, f32(v[26]))
            + c_format("%f %f %f %f %f\n", f32(WOOD), min_leaf, max_leaf, min_leaf, min_leaf)
            + c_format("%f\n", s))


def understory_file(v0):
    zeros = (0.0,) * 5
    return (c_format("%d  %s  %f\n", 0, v0["name"], 0.0)
            + c_format("%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, 1.2)
            + c_format("%f %f %f %f %f\n", *zeros))


def ground_file():
    line = "%f %f %f %f %f %f %f %f %f\n"
    return c_format(line, *(0.0,) * 9) + c_format(line, *(0.0,) * 9)


# ---- soil --------------------------------------------------------------

def soil_values():
    f = site_fertility()
    humus = f32(0.4 + 0.1 * f)
    litter = f32((1.0 - humus) * 0.2)
    humads = f32((1.0 - humus) * 0.8)
    porosity = f32(RAWLS_POROSITY)
    return {
        "F": f, "litter": litter, "humads": humads, "humus": humus, "porosity": porosity,
        "fc": f32(RAWLS_FC / RAWLS_POROSITY), "wp": f32(RAWLS_WP / RAWLS_POROSITY),
        "ks": f32(RAWLS_KS / 60.0), "bulk": f32((1.0 - RAWLS_POROSITY) * 2.65),
    }


def soil_layer_file(sv):
    """Soil-1 as the soil form writes it."""
    s = f32(SOC_CONCENTRATION)
    f = sv["F"]
    out = [c_format("%f %f %f\n", 0.0, 0.0, 0.0), c_format("%d\n", FLOOR_LAYERS + MINERAL_LAYERS)]
    for i in range(1, FLOOR_LAYERS + 1):
        d = 12.0 * i
        c = f32(0.0425 + 0.0013 * d - 0.000003 * d * d)
        a = f32(c * 600000.0)
        vll, ll, rl = f32(a * 0.5 * 0.1), f32(a * 0.5 * 0.2), f32(a * 0.5 * 0.7)
        hd, hu = f32(a * 0.45), f32(a * 0.05)
        x = f32((vll + ll + hd) / f / 5000.0)
        out.append(c_format("%f %f %f %f %f\n", hd * 0.01, hd * 0.001, 0.05, 0.005, 0.005))
        out.append(c_format("%f %f %f %f %f %f %f\n", vll, ll, rl, hd * 0.2 * 0.9, hd * 0.2 * 0.1, hd * 0.8, hu))
        out.append(c_format("%f %f %f %f %f\n", 0.0, x, x, 5 * x, 0.0))
        out.append(c_format("%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, 0.0))
        out.append(c_format("%f %f %f %f %f %f\n", 0.54 - 0.12 * HUMUS_TYPE, c, FLOOR_POROSITY, FLOOR_FC, 0.0,
                            FLOOR_PH))
        out.append(c_format("%f \n\n", FLOOR_THICKNESS))
        out.append("\n")
    out.append("\n")
    vllc, llc, rlc = s * sv["litter"] * 0.1, s * sv["litter"] * 0.2, s * sv["litter"] * 0.7
    hc, uc = s * sv["humads"], s * sv["humus"]
    q1 = (sv["litter"] + sv["humads"]) * s / f / 2500.0
    q2 = q1 / 1000.0
    m = f32(sv["bulk"] * 0.021 * 10000000.0)
    for k in range(FLOOR_LAYERS + 1, FLOOR_LAYERS + MINERAL_LAYERS + 1):
        j = k - FLOOR_LAYERS - 1
        div = 1.5 ** j
        vll, ll, rl = f32(vllc * m / div), f32(llc * m / div), f32(rlc * m / div)
        hd, hu = f32(hc * m / div), f32(uc * m / div)
        t = f32(vll + ll + rl + hd + hu)
        g = 1.5 ** (j * MINERAL_THICKNESS / 0.1)
        p1, p2, p3 = f32(q1 * m / g), f32(q2 * 0.7 * m / g), f32(q2 * 0.3 * m / g)
        out.append(c_format("%f %f %f %f %f\n", hd * 0.0001, hd * 0.001, 0.05, 0.005, 0.005))
        out.append(c_format("%f %f %f %f %f %f %f\n", vll, ll, rl, hd * 0.2 * 0.9, hd * 0.2 * 0.1, hd * 0.8, hu))
        out.append(c_format("%f %f %f %f %f\n", 0.0, p1, p2, p3, 0.0))
        out.append(c_format("%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, 0.0))
        out.append(c_format("%f %f %f %f %f %f\n", t, sv["bulk"], sv["porosity"], sv["fc"], 0.0, MINERAL_PH))
        out.append(c_format("%f \n\n", MINERAL_THICKNESS))
        out.append("\n")
    out.append(c_format("%f %f %f\n", 0.0, 0.0, 0.0))
    return "".join(out)


def soil_p_file(sv):
    """Soil_P as the soil form writes it."""
    clay = f32(CLAY)
    ks = sv["ks"]
    thickness = FLOOR_LAYERS * FLOOR_THICKNESS + MINERAL_LAYERS * MINERAL_THICKNESS
    return (c_format("%d %s %f %f %f\n", TEXTURE_CLASS, TEXTURE_NAME, clay, sv["porosity"], ks)
            + c_format("%f %f %f %f %f \n", sv["fc"], sv["wp"], TEXTURE_N, TEXTURE_ALPHA, MINERAL_PH)
            + c_format("%f %f %f %f %f\n", SOC_CONCENTRATION, sv["litter"], sv["humads"], sv["humus"], 0.021)
            + c_format("%f %f %d %d %f\n", clay * 46.0, thickness, FLOOR_LAYERS + MINERAL_LAYERS, FLOOR_LAYERS,
                       1.0 - math.log(ks))
            + c_format("%f %f %f %f %f\n", (clay - 0.01) * 6.45 + 1.0, 0.0, 8.0, 12.0, 12.5)
            + c_format("%f %f %f %f %f\n", 24.0, 2 * 24.0 * 240.0 / (24.0 + 240.0), 240.0, FLOOR_FC, FLOOR_WP)
            + c_format("%f\n", 1.2)
            + c_format("%f %f\n", MINERAL_STONE, FLOOR_STONE))


# ---- site, land, management ------------------------------------------------

def site_file():
    return (c_format("%s\n", SITE_NAME) + c_format("%5d\n", YEARS) + c_format("%5.2f\n", f32(LATITUDE))
            + c_format("%5.2f  %5.2f\n", f32(RAIN_N), f32(CO2)) + c_format("%5d\n", 0))


def management_file():
    date = "%d  %d  %d\n" % (0, 0, 0)
    amount = "%f\n" % 0.0
    return (date + amount + date + amount + date + amount + date + date + amount + date
            + "%f  %f\n" % (0.0, 0.0) + date + "%d\n" % 0)


def all_files():
    files = {}
    weather = read_weather()
    for n in range(1, YEARS + 1):
        files[f"clim_{n}.day"], files[f"clim_{n}.yr"] = climate_files(weather[FIRST_YEAR + n - 1])
    files["climate"] = "".join(f"{CSV_PATH.relative_to(REPO)}\n" for _ in range(YEARS))
    files["site"] = site_file()
    files["land"] = "%d\n%d\n" % (0, 0)
    files["Management"] = management_file()
    fir, none = read_species(UPPER_CODE), read_species(0)
    files[f"tree-{UPPER_CODE}"] = tree_file(fir)
    files["tree-0"] = tree_file(none)
    files["Fore-1"] = fore_file(fir)
    files["UnderStory-1"] = understory_file(none)
    files["GroundGrowth-1"] = ground_file()
    sv = soil_values()
    files["Soil-1"] = soil_layer_file(sv)
    files["Soil_P"] = soil_p_file(sv)
    return files


def self_test():
    cases = [
        ("radiation day 172 at 40 N", "%6.2f" % daily_radiation(172, 40.0)[0], "771.95"),
        ("day length day 172 at 40 N", "%6.2f" % daily_radiation(172, 40.0)[1], " 14.84"),
        ("radiation day 355 at 80 N", "%6.2f" % daily_radiation(355, 80.0)[0], "  0.00"),
        ("day length day 172 at 80 N", "%6.2f" % daily_radiation(172, 80.0)[1], " 24.00"),
    ]
    failed = 0
    for name, got, want in cases:
        ok = got == want
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {got!r} (want {want!r})")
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
