"""The forest program's input forms, as the forest examples' generators use them.

Each function returns the text of one input file of \\DATA\\INPUTS in the
layout the forest program's form writes, computed the way the form computes
it, from values the caller gives. The generators of forest-seattle and
wetland-newyork choose the values; this module holds the forms' layouts and
rules once. Standard library only.

The forest program's input dialogs (forest/inputs) write the same files:
their tests enter both examples through the dialogs and compare every file
with the ones this module wrote. Where the two differ in rule, the dialogs
hold: a forest floor of several layers described by the carbon profile
carries the stock the soil dialog shows (the profile at 0.12 m a layer), not
soil_layer_file's profile at 12 x i; the examples' floors (one layer, or
measured layers) are the same under both.
"""

import csv
import math
import struct
import sys
from pathlib import Path

MONTH_DAYS = (31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31)
FLOOR_THICKNESS = 0.12      # m, one forest-floor layer of the soil form
MINERAL_THICKNESS = 0.021   # m, one mineral layer


def f32(x):
    """x rounded to single precision, as the forms hold their values."""
    return struct.unpack("f", struct.pack("f", x))[0]


def c_format(fmt, *values):
    return fmt % values


# ---- climate form ----------------------------------------------------------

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


def read_weather(csv_path, first_year, years):
    """(Tmax, Tmin, rain in cm) of each year's 365 days from a daily weather
    CSV with the columns date, precipitation (mm), temp_max and temp_min;
    29 February is dropped, as the forest program's year has 365 days."""
    by_year = {first_year + i: [] for i in range(years)}
    with open(csv_path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            year, month, mday = (int(v) for v in row["date"].split("-"))
            if year not in by_year or (month, mday) == (2, 29):
                continue
            by_year[year].append((float(row["temp_max"]), float(row["temp_min"]),
                                  float(row["precipitation"]) / 10.0))
    for year, days in by_year.items():
        if len(days) != 365:
            sys.exit(f"{csv_path}: {year} has {len(days)} days, expected 365")
    return by_year


def climate_files(days, latitude, rain_n, co2):
    """(clim_<n>.day, clim_<n>.yr) of one year, as the climate form writes them."""
    lines = []
    mean_sum = f32(0.0)
    rain_sum = f32(0.0)
    for d, (tmax, tmin, rain) in enumerate(days, start=1):
        radiation, length = daily_radiation(d, latitude)
        tmax, tmin, rain = f32(tmax), f32(tmin), f32(rain)
        if tmax < tmin:
            tmax, tmin = tmin, tmax
        mean = f32((tmax + tmin) * 0.5)
        lines.append(c_format("%4d %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f\n",
                              d, tmax, tmin, mean, rain, radiation, length))
        mean_sum = f32(mean_sum + f32(mean / 365.0))
        rain_sum = f32(rain_sum + rain)
    annual = (c_format("%.2f\n", mean_sum) + c_format("%.2f\n", rain_sum) + c_format("%.2f\n", f32(rain_n))
              + c_format("%6.3f\n", 0.06) + c_format("%6.2f\n", f32(co2)))
    return "".join(lines), annual


def site_file(name, years, latitude, rain_n, co2):
    return (c_format("%s\n", name) + c_format("%5d\n", years) + c_format("%5.2f\n", f32(latitude))
            + c_format("%5.2f  %5.2f\n", f32(rain_n), f32(co2)) + c_format("%5d\n", 0))


# ---- forest form -------------------------------------------------------------

def read_species(library, code):
    """Lines 1..50 of a species file: the value before each label."""
    path = Path(library) / f"Forest{code}.txt"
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


def site_fertility(rain_n):
    return f32(7.0 / (f32(rain_n) + 2.1))


def stand_reserves(v, max_leaf, rain_n):
    """(bud C, wood C, plant C, plant N, maximum and minimum foliage) of the
    forest form's rules for a stand of species file `v`."""
    s = site_fertility(rain_n)
    max_leaf = f32(max_leaf)
    min_leaf = f32(max_leaf * (1.0 - 1.0 / v[19]))
    bud = f32(max_leaf - min_leaf)
    wood_c = f32(2.0 * v[48] * bud)
    plant_c = f32(bud + wood_c)
    plant_n = f32(bud / ((v[37] + 15.0) * s) + wood_c / v[44])
    return bud, wood_c, plant_c, plant_n, max_leaf, min_leaf


def fore_file(code, v, age, max_leaf, wood, rain_n, leaf=None, root=None):
    """Fore-1 from a stand's maximum foliage and wood, with the forest form's
    rules for the reserves and the winter foliage (leaf and root at the
    minimum foliage unless `leaf` or `root` is given)."""
    s = site_fertility(rain_n)
    bud, wood_c, plant_c, plant_n, max_leaf, min_leaf = stand_reserves(v, max_leaf, rain_n)
    leaf = min_leaf if leaf is None else f32(leaf)
    root = leaf if root is None else f32(root)
    return (c_format("%d  %s  %f\n", code, v["name"], age)
            + c_format("%f %f %f %f %f\n", bud, wood_c, plant_c, plant_n, f32(v[26]))
            + c_format("%f %f %f %f %f\n", f32(wood), root, max_leaf, min_leaf, leaf)
            + c_format("%f\n", s))


def derived_upperstory(v, age, latitude, rain_n):
    """(maximum foliage, minimum foliage, wood) of the forest form's
    derivation of an upperstory stand from its species and age."""
    s = site_fertility(rain_n)
    q = f32(1.23 - 0.087 * s - 0.014 * s * s)
    phi = f32(latitude)
    base = f32(0.7 * (4600.0 - 60.0 * phi))

    def age_factor(t):
        return f32(math.log(t) * (0.3305 - 0.001443 * phi) + (0.3637 - 0.00426 * phi))

    wood = 0.0
    for t in range(1, int(age) + 1):
        g = min(max(age_factor(t), 0.0), 1.0)
        wood = f32(0.99 * wood + 100000.0 * g * q * f32(v[38]) / phi)
    max_leaf = f32(base * f32(v[19]) * q * age_factor(age))
    min_leaf = f32(max_leaf * (1.0 - 1.0 / f32(v[19])))
    return max_leaf, min_leaf, wood


def understory_file(v0):
    zeros = (0.0,) * 5
    return (c_format("%d  %s  %f\n", 0, v0["name"], 0.0)
            + c_format("%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, 1.2)
            + c_format("%f %f %f %f %f\n", *zeros))


def ground_file(sedge=(0.0,) * 9, moss=(0.0,) * 9):
    """GroundGrowth-1: sedge, then moss, each the biomass and eight parameters."""
    line = "%f %f %f %f %f %f %f %f %f\n"
    return c_format(line, *sedge) + c_format(line, *moss)


def wet_forest_file(upper_code, under_code, upper_age, upper_leaf, upper_wood, ground_biomass):
    """WetForest, the forest form's summary for the daily hydrology (no understory stand)."""
    return ("%d\n%d\n" % (upper_code, under_code)
            + "%f %f %f %f %f\n" % (upper_age, f32(upper_leaf * 2.0 / 1800.0), upper_leaf, upper_wood, 0.2284)
            + "%f %f %f %f %f\n" % (0.0, 0.0, 0.0, 0.0, 0.2284)
            + "%f\n" % ground_biomass)


# ---- soil form -----------------------------------------------------------------

def soil_layer_file(p):
    """Soil-1 as the soil form writes it. `p` holds: floor_layers,
    mineral_layers, soc (top mineral SOC, kg C/kg), F (site fertility),
    litter, humads, humus (mineral fractions), floor_litter, floor_humads,
    floor_humus (used from the third forest-floor layer on), humus_type,
    floor_porosity, floor_fc, floor_ph, bulk, porosity, fc, ph.

    Optionally `p["floor"]`: one entry per forest-floor layer, each a dict
    with "litter", "humads", "humus" (kg C/ha), "bulk" (g/cm3) and
    "temperature" (degrees C), for a forest floor described from
    measurements rather than by the form's carbon profile. The layer's
    litter is split as the form splits it (0.1, 0.2, 0.7), its humads as the
    form does, its DOC, microbes and mineral nitrogen follow the form's
    rules, and the bulk density stands where the form writes its profile
    value (the place the model reads as the layer's bulk density).
    Optionally `p["mineral_temperatures"]`: the starting temperature of each
    mineral layer (degrees C; the form writes 0)."""
    s = f32(p["soc"])
    f = p["F"]
    measured = p.get("floor")
    out = [c_format("%f %f %f\n", 0.0, 0.0, 0.0), c_format("%d\n", p["floor_layers"] + p["mineral_layers"])]
    for i in range(1, p["floor_layers"] + 1):
        temperature = 0.0
        if measured is not None:
            layer = measured[i - 1]
            litter = f32(layer["litter"])
            vll, ll, rl = f32(litter * 0.1), f32(litter * 0.2), f32(litter * 0.7)
            hd, hu = f32(layer["humads"]), f32(layer["humus"])
            c = f32(layer["bulk"])
            temperature = layer["temperature"]
        else:
            d = 12.0 * i
            c = f32(0.0425 + 0.0013 * d - 0.000003 * d * d)
            a = f32(c * 600000.0)
            if i <= 2:
                vll, ll, rl = f32(a * 0.5 * 0.1), f32(a * 0.5 * 0.2), f32(a * 0.5 * 0.7)
                hd, hu = f32(a * 0.45), f32(a * 0.05)
            else:
                litter = p["floor_litter"]
                vll, ll, rl = f32(a * litter * 0.1), f32(a * litter * 0.2), f32(a * litter * 0.7)
                hd, hu = f32(a * p["floor_humads"]), f32(a * p["floor_humus"])
        x = f32((vll + ll + hd) / f / 5000.0)
        out.append(c_format("%f %f %f %f %f\n", hd * 0.01, hd * 0.001, 0.05, 0.005, 0.005))
        out.append(c_format("%f %f %f %f %f %f %f\n", vll, ll, rl, hd * 0.2 * 0.9, hd * 0.2 * 0.1, hd * 0.8, hu))
        out.append(c_format("%f %f %f %f %f\n", 0.0, x, x, 5 * x, 0.0))
        out.append(c_format("%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, temperature))
        out.append(c_format("%f %f %f %f %f %f\n", 0.54 - 0.12 * p["humus_type"], c, p["floor_porosity"],
                            p["floor_fc"], 0.0, p["floor_ph"]))
        out.append(c_format("%f \n\n", FLOOR_THICKNESS))
        out.append("\n")
    out.append("\n")
    vllc, llc, rlc = s * p["litter"] * 0.1, s * p["litter"] * 0.2, s * p["litter"] * 0.7
    hc, uc = s * p["humads"], s * p["humus"]
    q1 = (p["litter"] + p["humads"]) * s / f / 2500.0
    q2 = q1 / 1000.0
    m = f32(p["bulk"] * 0.021 * 10000000.0)
    mineral_temperatures = p.get("mineral_temperatures")
    for k in range(p["floor_layers"] + 1, p["floor_layers"] + p["mineral_layers"] + 1):
        j = k - p["floor_layers"] - 1
        temperature = 0.0 if mineral_temperatures is None else mineral_temperatures[j]
        div = 1.5 ** j
        vll, ll, rl = f32(vllc * m / div), f32(llc * m / div), f32(rlc * m / div)
        hd, hu = f32(hc * m / div), f32(uc * m / div)
        t = f32(vll + ll + rl + hd + hu)
        g = 1.5 ** (j * MINERAL_THICKNESS / 0.1)
        p1, p2, p3 = f32(q1 * m / g), f32(q2 * 0.7 * m / g), f32(q2 * 0.3 * m / g)
        out.append(c_format("%f %f %f %f %f\n", hd * 0.0001, hd * 0.001, 0.05, 0.005, 0.005))
        out.append(c_format("%f %f %f %f %f %f %f\n", vll, ll, rl, hd * 0.2 * 0.9, hd * 0.2 * 0.1, hd * 0.8, hu))
        out.append(c_format("%f %f %f %f %f\n", 0.0, p1, p2, p3, 0.0))
        out.append(c_format("%f %f %f %f %f\n", 0.0, 0.0, 0.0, 0.0, temperature))
        out.append(c_format("%f %f %f %f %f %f\n", t, p["bulk"], p["porosity"], p["fc"], 0.0, p["ph"]))
        out.append(c_format("%f \n\n", MINERAL_THICKNESS))
        out.append("\n")
    out.append(c_format("%f %f %f\n", 0.0, 0.0, 0.0))
    return "".join(out)


def soil_p_file(p):
    """Soil_P as the soil form writes it. `p` holds, besides the values of
    soil_layer_file: texture_class, texture_name, texture_n, texture_alpha,
    clay, ks (cm/min), wp, floor_wp, bypass, mineral_stone, floor_stone."""
    clay = f32(p["clay"])
    ks = p["ks"]
    thickness = p["floor_layers"] * FLOOR_THICKNESS + p["mineral_layers"] * MINERAL_THICKNESS
    return (c_format("%d %s %f %f %f\n", p["texture_class"], p["texture_name"], clay, p["porosity"], ks)
            + c_format("%f %f %f %f %f \n", p["fc"], p["wp"], p["texture_n"], p["texture_alpha"], p["ph"])
            + c_format("%f %f %f %f %f\n", p["soc"], p["litter"], p["humads"], p["humus"], 0.021)
            + c_format("%f %f %d %d %f\n", clay * 46.0, thickness, p["floor_layers"] + p["mineral_layers"],
                       p["floor_layers"], 1.0 - math.log(ks))
            + c_format("%f %f %f %f %f\n", (clay - 0.01) * 6.45 + 1.0, float(p["bypass"]), 8.0, 12.0, 12.5)
            + c_format("%f %f %f %f %f\n", 24.0, 2 * 24.0 * 240.0 / (24.0 + 240.0), 240.0, p["floor_fc"],
                       p["floor_wp"])
            + c_format("%f\n", 1.2)
            + c_format("%f %f\n", p["mineral_stone"], p["floor_stone"]))


def mineral_fractions(rain_n):
    """The soil form's mineral litter, humads and humus fractions."""
    humus = f32(0.4 + 0.1 * site_fertility(rain_n))
    return f32((1.0 - humus) * 0.2), f32((1.0 - humus) * 0.8), humus


# ---- management form -----------------------------------------------------------

def management_file(cut=(0, 0, 0, 0.0), chop=(0, 0, 0, 0.0), burn=(0, 0, 0, 0.0), drain_start=(0, 0, 0),
                    drain_end=(0, 0, 0, 0.0), fertilize=(0, 0, 0, 0.0, 0.0), replant=(0, 0, 0, 0)):
    """Management, event by event: each date is (year, month, day) followed
    by the event's amounts; the defaults are no event."""
    def date(event):
        return "%d  %d  %d\n" % tuple(event[:3])
    return (date(cut) + "%f\n" % cut[3] + date(chop) + "%f\n" % chop[3] + date(burn) + "%f\n" % burn[3]
            + date(drain_start) + date(drain_end) + "%f\n" % drain_end[3]
            + date(fertilize) + "%f  %f\n" % tuple(fertilize[3:5]) + date(replant) + "%d\n" % replant[3])


# ---- save sections -------------------------------------------------------------
# What each input form's OK or Confirm keeps in \DATA\INPUTS\SAVE, from which
# File > Save writes an input set: the values as the form holds them.

SAVE = "SAVE/"
PHYSIOLOGY_NAMES = (
    "FolNCon", "AmaxA", "AmaxB", "PsnTOpt", "PsnTMin", "AmaxFrac", "GRespFrac", "BaseFolRespFrac", "WoodMRFrc",
    "RootMRespFrc", "HalfSat", "RespQ10", "k", "WUEConst", "DVPD1", "DVPD2", "FolRelGrowMax", "WoodMaxGrow",
    "GDDFolStart", "GDDWoodStart", "GDDFolEnd", "GDDWoodEnd", "FolNRetrans", "SenescStart", "FolCNR", "WoodCNR",
    "FolReten", "PlantCReserveFrac", "CFracB", "SLWmax", "MinWoodFolRatio", "LeafGeo", "MaxNStore", "SLWdel")
# The species file's line of each shown value (0: none, shown as 200).
PHYSIOLOGY_LINES = (26, 4, 5, 41, 8, 40, 16, 39, 15, 14, 6, 13, 7, 45, 11, 12, 47, 38, 23, 49, 24, 50, 29, 25,
                    37, 44, 19, 43, 42, 20, 48, 3, 0, 46)
GROUND_NAMES = ("Light_efficiency", "MaxPsn", "MinT_Psn", "MaxT_Psn", "OptT_Psn", "Max_LAI", "RootDepth",
                "Shoot_root_rato")


def user_climate_file(days):
    """One year's weather as a user's "Jday, MaxT, MinT, Rainfall" file (rain
    in cm), the temperatures as the weather gives them and the rain as single
    precision carries it: the climate form
    converts it into the clim_<n> files climate_files writes."""
    return "Jday MaxT(C) MinT(C) Rainfall(cm)\n" + "".join(
        "%d %r %r %.9g\n" % (d, tmax, tmin, f32(rain)) for d, (tmax, tmin, rain) in enumerate(days, 1))


def save_climate(name, years, latitude, rain_n, co2, files):
    return ("%s               -site name\n" % name + "%8.3f            -latitude\n" % f32(latitude)
            + "%8.3f            -N in rainfall, ppm\n" % f32(rain_n) + "%8.3f            -atmo. CO2, \n" % f32(co2)
            + "%8d            -simulated years\n" % years + "%8d            -climate file use mode\n" % 0
            + "%8d            -climate_file_format\n" % 0
            + "".join("%s            -climate file name for year %d\n" % (f, i) for i, f in enumerate(files, 1)))


def save_hydro_upland():
    return "%8d              -land-use type\n" % 0


def save_forest(rain_n, upper_code, upper_age, leaf, wood, root, sedge=0.0, moss=0.0):
    """The forest form's stand values: an upperstory, no understory. The form
    keeps the site fertility as its field shows it, to six digits."""
    t = "%f               -site fertility\n" % f32(float("%g" % site_fertility(rain_n)))
    t += "%8.0f            -forest upperstory age, years\n" % upper_age
    t += "%8d             -forest upperstory code\n" % upper_code
    for value, what in ((leaf, "leaf"), (wood, "wood"), (root, "root")):
        t += "%8.3f            -intial upperstory %s mass, kg C/ha\n" % (f32(value), what)
    t += "%8.0f            -understory age, years\n" % 0 + "%8d             -understory code\n" % 0
    for what in ("leaf", "wood", "root"):
        t += "%8.3f            -intial understory %s mass, kg C/ha\n" % (0.0, what)
    return t + "%8.3f            -intial sedge biomass, kg C/ha\n" % sedge + \
        "%8.3f            -intial moss biomass, kg C/ha\n" % moss


def save_story(v, bud=0.0, wood=0.0, plant=0.0, plant_n=0.0, max_leaf=0.0, min_leaf=0.0):
    """A story's physiology as the forest form shows it from species file `v`,
    then its reserves and foliage."""
    t = ""
    for name, line in zip(PHYSIOLOGY_NAMES, PHYSIOLOGY_LINES):
        value = 200.0 if line == 0 else (math.trunc(v[line]) if line == 25 else v[line])
        t += "%8.3f            -%s\n" % (value, name)
    for value, label in ((bud, "Bud C"), (wood, "Woord C"), (plant, "Plant C"), (plant_n, "Plant N"),
                         (max_leaf, "max leaf mass"), (min_leaf, "min leaf mass")):
        t += "%8.3f            -%s\n" % (f32(value), label)
    return t


def save_ground(label, biomass=0.0, values=(0.0,) * 8):
    return "%8.3f            -%s\n" % (biomass, label) + "".join(
        "%8.3f            -%s\n" % (value, name) for value, name in zip(values, GROUND_NAMES))


SOIL_SAVE_LABELS = (
    "soil profile thickness, m",
    "number of profile layers",
    "organic layer depth, m",
    "number of organic layers",
    "mineral layer depth, m",
    "number of mineral layers",
    "organic layer pH",
    "mineral layer pH",
    "humus texture",
    "mineral soil texture",
    "SOC concentration in top organic layer, kg C/kg",
    "SOC concentration in top mineral layer, kg C/kg",
    "total SOC in organic layer, kg C/ha",
    "total SOC in mineral layer, kg C/ha",
    "bypass flow index",
    "organic layer bulk density, g/cm3",
    "mineral layer bulk density, g/cm3",
    "organic layer clay fraction",
    "mineral layer clay fraction",
    "organic layer saturated hydrlogical conductivity, cm/min",
    "mineral layer saturated hydrlogical conductivity, cm/min",
    "organic layer porosity",
    "mineral layer porosity",
    "organic layer field capacity, wfps",
    "mineral layer field capacity, wfps",
    "organic layer wilting point, wfps",
    "mineral layer wilting point, wfps",
    "organic layer litter fraction",
    "mineral layer litter fraction",
    "organic layer humads fraction",
    "mineral layer humads fraction",
    "organic layer humus fraction",
    "mineral layer humus fraction",
    "organic layer root index 1",
    "mineral layer root index 1",
    "organic layer root index 2",
    "mineral layer root index 2",
    "stone fraction in mineral soil",
    "stone fraction in forest floor",
    "drained years",
)
SOIL_SAVE_COUNTS = (1, 3, 5, 8, 9, 14)   # the values kept as whole numbers
SOIL_SAVE_SHORT = (0, 2, 4, 6, 7)        # thicknesses and pH, two decimals


def save_soil(values):
    """The soil form's 40 values, in SOIL_SAVE_LABELS' order, as it holds them."""
    t = ""
    for i, (value, label) in enumerate(zip(values, SOIL_SAVE_LABELS)):
        if i in SOIL_SAVE_COUNTS:
            t += "%8d               -%s\n" % (value, label)
        else:
            t += ("%8.2f" if i in SOIL_SAVE_SHORT else "%8.4f") % f32(value) + "               -%s\n" % label
    return t


def save_manage(cut=(0, 0, 0, 0.0), chop=(0, 0, 0, 0.0), burn=(0, 0, 0, 0.0), drain_start=(0, 0, 0),
                drain_end=(0, 0, 0, 0.0), fertilize=(0, 0, 0, 0.0, 0.0), replant=(0, 0, 0, 0)):
    """The management form's values, in management_file's arguments."""
    d = "%8d               -%s\n"
    f = "%8.3f               -%s\n"
    lines = [(d, cut[0], "cutting year"), (d, cut[1], "cutting month"), (d, cut[2], "cutting day"),
             (f, cut[3], "cut fraction"), (d, chop[0], "chopping year"), (d, chop[1], "chopping month"),
             (d, chop[2], "chopting day"), (f, chop[3], "chopping fraction"), (d, burn[0], "burning year"),
             (d, burn[1], "burninging month"), (d, burn[2], "burning day"), (f, burn[3], "burning fraction"),
             (d, drain_start[0], "draining year"), (d, drain_start[1], "draining month"),
             (d, drain_start[2], "draining day"), (d, drain_end[0], "draining year"),
             (d, drain_end[1], "draining month"), (d, drain_end[2], "draining day"),
             (f, drain_end[3], "drained max water table depth"), (d, fertilize[0], "fertilizing year"),
             (d, fertilize[1], "fertilizing month"), (d, fertilize[2], "fertlizing day"),
             (f, fertilize[3], "fertilizer N"), (f, fertilize[4], "fertilizer P"), (d, replant[0], "planting year"),
             (d, replant[1], "planting month"), (d, replant[2], "planting day"), (d, replant[3], "planting tree type")]
    return "".join(fmt % (value, label) for fmt, value, label in lines)


# ---- writing -------------------------------------------------------------------

def write_files(root, files, check):
    """Writes {relative path: text} below root, or with check only compares;
    returns the exit status (1 when check finds a file out of date)."""
    stale = []
    for name, text in sorted(files.items()):
        path = Path(root) / name
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old == text:
            continue
        stale.append(name)
        if not check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8", newline="\n")
    if check and stale:
        print("out of date: " + " ".join(stale))
        return 1
    return 0
