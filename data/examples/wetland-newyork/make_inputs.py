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
  Fore-1, UnderStory-1,        the forest form: the stand derived from the
  GroundGrowth-1, WetForest,   species library's Forest5.txt (Hardwoods) and
  tree-5, tree-0               its age; sedge and moss biomass
  WetSoil                      the soil form's horizon table, here filled with
                               a muck profile of our own (see README.md)
  Soil-1, Soil_P               the soil form's layouts: the muck as 12
                               forest-floor layers over one mineral layer,
                               each floor layer's carbon, bulk density and
                               starting temperature from the horizons
  Management                   the management form, no event

into drive/DATA/ of this example, through the forms' layouts shared with
forest-seattle (../forest_forms.py). README.md gives the values chosen and
their sources.

Usage (from anywhere):  python3 make_inputs.py [--check]
  --check  write nothing; exit 1 when a file on disk differs
Standard library only; the output depends on the weather CSV and the
species library alone.
"""

import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent.parent
sys.path.insert(0, str(HERE.parent))
import forest_forms as forms  # noqa: E402  (the forms' layouts, shared with forest-seattle)
from forest_forms import f32  # noqa: E402

CSV_PATH = HERE / "weather" / "newyork-weather-2012-2015.csv"
LIBRARY = REPO / "data" / "Library" / "lib_forest"
DRIVE = HERE / "drive"

FIRST_YEAR = 2012
YEARS = 4
SITE_NAME = "NewYork_swamp"
LATITUDE = 40.78        # degrees N, New York City
RAIN_N = 0.6            # ppm N in precipitation (NADP wet deposition, NE US)
CO2 = 397.4             # ppm, Mauna Loa mean of 2012..2015

# Vegetation: a 60-year-old red maple swamp (species code 5, "Hardwoods"),
# no understory species, ground cover of sedges, herbs and Sphagnum (ground
# code 2, whose default biomass is 2000 kg/ha).
UPPER_CODE = 5
UNDER_CODE = 0
UPPER_AGE = 60.0
GROUND_BIOMASS = 2000.0
VASCULAR = 0.60             # of the ground biomass: sedges and herbs; the rest moss
CARBON = 0.45               # C fraction of dry matter
# GroundGrowth-1: biomass (kg C/ha), then Light_efficiency, MaxPsn, MinT_Psn,
# MaxT_Psn, OptT_Psn, Max_LAI, RootDepth (m), Shoot_root_rato. The model's
# ground vegetation uses only the biomass; the eight parameters are the
# form's record of the stand (README.md).
SEDGE = (GROUND_BIOMASS * VASCULAR * CARBON, 0.02, 5.85, 0.0, 35.0, 20.0, 2.0, 0.3, 1.0)
MOSS = (GROUND_BIOMASS * (1.0 - VASCULAR) * CARBON, 0.05, 10.28, 0.0, 30.0, 20.0, 1.0, 0.05, 10.0)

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
# values per horizon, README.md gives their sources. The carbon is split by
# its age: fresh litter (Oi/Oe) only in the top horizon, carbon of the last
# decades (humads) following the roots, and the old, humified muck (humus)
# everywhere else.
ALBEDO = 0.10
HORIZONS = [
    # depth  BD    clay  Ks    poro  FC    WP    rootU rootL pH   TC    litter CN  humads humus
    (10.0, 0.18, 2.0, 3.6, 0.88, 0.60, 0.20, 1.0, 1.0, 5.6, 45.00, 5.0, 25.0, 20.0, 75.0),
    (30.0, 0.22, 3.0, 0.4, 0.85, 0.70, 0.28, 0.6, 0.6, 5.8, 43.00, 0.0, 25.0, 12.0, 88.0),
    (60.0, 0.25, 4.0, 0.1, 0.84, 0.72, 0.30, 0.2, 0.2, 6.0, 42.00, 0.0, 25.0, 4.0, 96.0),
    (100.0, 0.28, 5.0, 0.1, 0.83, 0.73, 0.32, 0.1, 0.1, 6.2, 42.00, 0.0, 25.0, 2.0, 98.0),
    (150.0, 0.30, 5.0, 0.1, 0.82, 0.73, 0.33, 0.0, 0.0, 6.4, 42.00, 0.0, 25.0, 1.0, 99.0),
]

# The same soil for the forest model (Soil-1, Soil_P): the soil form's wetland
# layering, 12 forest-floor layers of 0.12 m holding the muck over one mineral
# layer of 0.021 m, the loamy substratum below the organic deposit. Each
# forest-floor layer takes its carbon, and its share of litter, humads and
# humus, from the HORIZONS it overlaps (floor_layers()).
FLOOR_LAYERS = 12
MINERAL_LAYERS = 1
HUMUS_TYPE = 1              # the form's choice for a wetland without a humus form
FLOOR_POROSITY = 0.84       # muck, as the WetSoil horizon at 60 cm
FLOOR_FC = 0.72 / 0.84      # fractions of the pore space (wfps)
FLOOR_WP = 0.30 / 0.84
FLOOR_PH = 6.0
# Starting temperatures: the annual wave of the air temperature, damped and
# delayed with depth in saturated peat (thermal diffusivity about 0.12 mm2/s).
PEAT_DIFFUSIVITY = 0.12e-6  # m2/s
SUBSTRATUM = {               # loam, Rawls et al. 1982; texture class 4 of the form's table
    "texture_class": 4, "texture_name": "Loam", "texture_n": 1.116, "texture_alpha": 0.036,
    "clay": 0.19, "porosity": 0.463, "fc": 0.270, "wp": 0.117, "ks_cm_h": 1.32, "ph": 6.5, "soc": 0.02,
}


# ---- climate and vegetation ---------------------------------------------

def user_climate_file(days):
    """The user's file in the form's layout 0: a header, then Jday MaxT MinT Rainfall."""
    lines = ["Jday MaxT(C) MinT(C) Rainfall(cm)\n"]
    for d, (tmax, tmin, rain) in enumerate(days, start=1):
        lines.append("%d %.1f %.1f %.2f\n" % (d, tmax, tmin, rain))
    return "".join(lines)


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


def annual_wave(weather):
    """(mean, amplitude, phase) of the daily mean air temperature over the
    years of `weather`: its mean and first harmonic in the day of the year."""
    days = [(tmax + tmin) / 2.0 for year in sorted(weather) for tmax, tmin, _ in weather[year]]
    omega = 2.0 * math.pi / 365.0
    a = 2.0 / len(days) * sum(t * math.cos(omega * (i % 365 + 1)) for i, t in enumerate(days))
    b = 2.0 / len(days) * sum(t * math.sin(omega * (i % 365 + 1)) for i, t in enumerate(days))
    return sum(days) / len(days), math.hypot(a, b), math.atan2(b, a)


def starting_temperature(depth, wave):
    """Soil temperature (degrees C) at `depth` (m) on 1 January: the air's
    annual wave damped by exp(-depth/D) and delayed by depth/D, with
    D = sqrt(2 kappa / omega) the damping depth of the annual wave in peat."""
    mean, amplitude, phase = wave
    omega = 2.0 * math.pi / 365.0
    damping = math.sqrt(2.0 * PEAT_DIFFUSIVITY / (omega / 86400.0))
    return mean + amplitude * math.exp(-depth / damping) * math.cos(omega * 1 - phase - depth / damping)


def floor_layers(wave):
    """The forest-floor layers of Soil-1 from the horizons: each 0.12 m layer
    sums, over the horizons it overlaps, bulk density x thickness x carbon
    content split into litter, humads and humus (kg C/ha), and carries the
    mean bulk density of its muck and the temperature at its middle."""
    for h in HORIZONS:
        if abs(h[11] + h[13] + h[14] - 100.0) > 1e-6:
            sys.exit(f"the horizon to {h[0]} cm splits {h[11] + h[13] + h[14]} % of its carbon, not 100 %")
    layers = []
    for i in range(FLOOR_LAYERS):
        top, bottom = 100.0 * forms.FLOOR_THICKNESS * i, 100.0 * forms.FLOOR_THICKNESS * (i + 1)  # cm
        carbon = {"litter": 0.0, "humads": 0.0, "humus": 0.0}
        mass = 0.0
        above = 0.0
        for h in HORIZONS:
            depth, bulk, total = h[0], h[1], h[10]
            overlap = max(0.0, min(bottom, depth) - max(top, above))
            above = depth
            if overlap <= 0.0:
                continue
            mass += bulk * overlap
            layer_carbon = bulk * overlap / 100.0 * 1e7 * total / 100.0  # g/cm3 x m -> kg/ha, x C fraction
            for name, column in (("litter", 11), ("humads", 13), ("humus", 14)):
                carbon[name] += layer_carbon * h[column] / 100.0
        middle = (top + bottom) / 200.0  # m
        temperature = round(starting_temperature(middle, wave), 2)
        layers.append(dict(carbon, bulk=mass / (bottom - top), temperature=temperature))
    return layers


# ---- all files -----------------------------------------------------------

def soil_parameters(weather):
    litter, humads, humus = forms.mineral_fractions(RAIN_N)
    wave = annual_wave(weather)
    substratum_middle = FLOOR_LAYERS * forms.FLOOR_THICKNESS + 0.5 * forms.MINERAL_THICKNESS
    sub = SUBSTRATUM
    porosity = f32(sub["porosity"])
    return {
        "floor_layers": FLOOR_LAYERS, "mineral_layers": MINERAL_LAYERS, "soc": sub["soc"],
        "F": forms.site_fertility(RAIN_N), "litter": litter, "humads": humads, "humus": humus,
        "humus_type": HUMUS_TYPE, "floor": floor_layers(wave), "floor_porosity": FLOOR_POROSITY,
        "floor_fc": f32(FLOOR_FC),
        "floor_wp": f32(FLOOR_WP), "floor_ph": FLOOR_PH, "bulk": f32((1.0 - sub["porosity"]) * 2.65),
        "porosity": porosity, "fc": f32(sub["fc"] / sub["porosity"]), "wp": f32(sub["wp"] / sub["porosity"]),
        "ph": sub["ph"], "texture_class": sub["texture_class"], "texture_name": sub["texture_name"],
        "texture_n": sub["texture_n"], "texture_alpha": sub["texture_alpha"], "clay": sub["clay"],
        "ks": f32(sub["ks_cm_h"] / 60.0), "bypass": 0, "mineral_stone": 0.0, "floor_stone": 0.0,
        "mineral_temperatures": [round(starting_temperature(substratum_middle + k * forms.MINERAL_THICKNESS, wave), 2)
                                 for k in range(MINERAL_LAYERS)],
    }


def files():
    out = {}
    weather = forms.read_weather(CSV_PATH, FIRST_YEAR, YEARS)
    inputs = "DATA/INPUTS/"
    out[inputs + "site"] = forms.site_file(SITE_NAME, YEARS, LATITUDE, RAIN_N, CO2)
    climate_list = ""
    for n in range(1, YEARS + 1):
        year = FIRST_YEAR + n - 1
        climate_list += "\\DATA\\CLIMATE\\newyork_%d.txt\n" % year
        out["DATA/CLIMATE/newyork_%d.txt" % year] = user_climate_file(weather[year])
        out[inputs + "clim_%d.day" % n], out[inputs + "clim_%d.yr" % n] = forms.climate_files(
            weather[year], LATITUDE, RAIN_N, CO2)
    out[inputs + "climate"] = climate_list
    out[inputs + "land"] = "%d\n%d\n" % (1, 2)
    out["DATA/HYDRO/swamp_parameters.txt"] = empirical_parameter_file()
    out[inputs + "EmpiricalHydro_1"] = "\\DATA\\HYDRO\\swamp_parameters.txt\n"
    out[inputs + "EHP"] = ehp()

    hardwoods, none = forms.read_species(LIBRARY, UPPER_CODE), forms.read_species(LIBRARY, UNDER_CODE)
    max_leaf, min_leaf, wood = forms.derived_upperstory(hardwoods, UPPER_AGE, LATITUDE, RAIN_N)
    out[inputs + "Fore-1"] = forms.fore_file(UPPER_CODE, hardwoods, UPPER_AGE, max_leaf, wood, RAIN_N)
    out[inputs + "UnderStory-1"] = forms.understory_file(none)
    out[inputs + "GroundGrowth-1"] = forms.ground_file(SEDGE, MOSS)
    out[inputs + "tree-%d" % UPPER_CODE] = forms.tree_file(hardwoods)
    out[inputs + "tree-%d" % UNDER_CODE] = forms.tree_file(none)
    out[inputs + "WetForest"] = forms.wet_forest_file(UPPER_CODE, UNDER_CODE, UPPER_AGE, min_leaf, wood,
                                                     GROUND_BIOMASS)

    out[inputs + "WetSoil"] = wet_soil()
    soil = soil_parameters(weather)
    out[inputs + "Soil-1"] = forms.soil_layer_file(soil)
    out[inputs + "Soil_P"] = forms.soil_p_file(soil)
    out[inputs + "Management"] = forms.management_file()
    return out


def main(argv):
    return forms.write_files(DRIVE, files(), "--check" in argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
