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
  SAVE/save_*.txt                 what the five forms keep when the stand
                                  is entered through them (File > Save's
                                  sections)

into drive/DATA/INPUTS/ of this example, and the user's weather files the
climate section names into drive/DATA/CLIMATE/. README.md gives the values chosen
and their sources.

Usage (from anywhere):  python3 make_inputs.py [--check] [--self-test]
  --check      write nothing; exit 1 when a file on disk differs
  --self-test  compare the radiation routine with the values the climate
               form's description gives
Standard library only; the output depends on the weather CSV and the
species library alone.
"""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent.parent
sys.path.insert(0, str(HERE.parent))
import forest_forms as forms  # noqa: E402  (the forms' layouts, shared with wetland-newyork)
from forest_forms import f32  # noqa: E402
CSV_PATH = REPO / "data" / "examples" / "seattle-corn" / "weather" / "seattle-weather-2012-2015.csv"
LIBRARY = REPO / "data" / "Library" / "lib_forest"
OUT_DIR = HERE / "drive" / "DATA" / "INPUTS"

FIRST_YEAR = 2012
YEARS = 4
SITE_NAME = "Seattle"
LATITUDE = 47.61
RAIN_N = 0.5            # ppm, as in seattle-corn
CO2 = 397.4             # ppm, Mauna Loa mean of 2012..2015

# Stand: a second-growth Douglas-fir stand (species code 4, "Fir").
UPPER_CODE = 4
STAND_AGE = 80.0
MAX_LEAF = 6300.0       # kg C/ha: 14 t/ha dry foliage x 0.45
WOOD = 160000.0         # kg C/ha: about 355 t/ha dry stem and branch wood
# Fine roots: the standing crop of fine roots in Douglas-fir stands, about
# 1.0-1.4 t C/ha (Santantonio & Hermann 1985, recalled); the forest form
# would set them to the winter foliage, 4725 kg C/ha, three to four times that.
FINE_ROOTS = 1200.0     # kg C/ha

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
FLOOR_POROSITY = 0.8
FLOOR_FC = 0.5
FLOOR_WP = 0.2
MINERAL_STONE = 0.25
FLOOR_STONE = 0.0
# The texture table's retention-curve shape and scale of class 3.
TEXTURE_N = 1.277
TEXTURE_ALPHA = 0.0428


def soil_parameters():
    f = forms.site_fertility(RAIN_N)
    litter, humads, humus = forms.mineral_fractions(RAIN_N)
    porosity = f32(RAWLS_POROSITY)
    return {
        "floor_layers": FLOOR_LAYERS, "mineral_layers": MINERAL_LAYERS, "soc": SOC_CONCENTRATION, "F": f,
        "litter": litter, "humads": humads, "humus": humus, "humus_type": HUMUS_TYPE,
        "floor_litter": 0.0, "floor_humads": 0.0, "floor_humus": 0.0,
        "floor_porosity": FLOOR_POROSITY, "floor_fc": FLOOR_FC, "floor_wp": FLOOR_WP, "floor_ph": FLOOR_PH,
        "bulk": f32((1.0 - RAWLS_POROSITY) * 2.65), "porosity": porosity,
        "fc": f32(RAWLS_FC / RAWLS_POROSITY), "wp": f32(RAWLS_WP / RAWLS_POROSITY), "ph": MINERAL_PH,
        "texture_class": TEXTURE_CLASS, "texture_name": TEXTURE_NAME, "texture_n": TEXTURE_N,
        "texture_alpha": TEXTURE_ALPHA, "clay": CLAY, "ks": f32(RAWLS_KS / 60.0), "bypass": 0,
        "mineral_stone": MINERAL_STONE, "floor_stone": FLOOR_STONE,
    }


def all_files():
    files = {}
    weather = forms.read_weather(CSV_PATH, FIRST_YEAR, YEARS)
    for n in range(1, YEARS + 1):
        files[f"clim_{n}.day"], files[f"clim_{n}.yr"] = forms.climate_files(
            weather[FIRST_YEAR + n - 1], LATITUDE, RAIN_N, CO2)
    files["climate"] = "".join(f"{CSV_PATH.relative_to(REPO)}\n" for _ in range(YEARS))
    files["site"] = forms.site_file(SITE_NAME, YEARS, LATITUDE, RAIN_N, CO2)
    files["land"] = "%d\n%d\n" % (0, 0)
    files["Management"] = forms.management_file()
    fir, none = forms.read_species(LIBRARY, UPPER_CODE), forms.read_species(LIBRARY, 0)
    files[f"tree-{UPPER_CODE}"] = forms.tree_file(fir)
    files["tree-0"] = forms.tree_file(none)
    files["Fore-1"] = forms.fore_file(UPPER_CODE, fir, STAND_AGE, MAX_LEAF, WOOD, RAIN_N, root=FINE_ROOTS)
    files["UnderStory-1"] = forms.understory_file(none)
    files["GroundGrowth-1"] = forms.ground_file()
    soil = soil_parameters()
    files["Soil-1"] = forms.soil_layer_file(soil)
    files["Soil_P"] = forms.soil_p_file(soil)
    files.update(save_files(weather, fir, none, soil))
    return files


def floor_carbon():
    """The forest floor's top carbon concentration (kg C/kg) and stock (kg C/ha)
    of the soil form's carbon profile for one layer of 0.12 m."""
    c = f32(0.0425 + 0.0013 * 12.0 - 0.000003 * 144.0)
    return c, f32(c * 600000.0)


def save_files(weather, fir, none, soil):
    """The user's weather files in \\DATA\\CLIMATE and what the input forms keep
    in \\DATA\\INPUTS\\SAVE when the stand is entered through them, so that
    File > Save writes the example's input set."""
    files = {}
    names = []
    for n in range(YEARS):
        year = FIRST_YEAR + n
        files[f"../CLIMATE/seattle_{year}.txt"] = forms.user_climate_file(weather[year])
        names.append(f"\\DATA\\CLIMATE\\seattle_{year}.txt")
    files["SAVE/save_climate.txt"] = forms.save_climate(SITE_NAME, YEARS, LATITUDE, RAIN_N, CO2, names)
    files["SAVE/save_hydro.txt"] = forms.save_hydro_upland()
    reserves = forms.stand_reserves(fir, MAX_LEAF, RAIN_N)
    files["SAVE/save_forest.txt"] = forms.save_forest(RAIN_N, UPPER_CODE, STAND_AGE, reserves[5], WOOD, FINE_ROOTS)
    files["SAVE/save_upperstory.txt"] = forms.save_story(fir, *reserves)
    files["SAVE/save_understory.txt"] = forms.save_story(none)
    files["SAVE/save_sedge.txt"] = forms.save_ground("SedgeBiomass")
    files["SAVE/save_moss.txt"] = forms.save_ground("MossBiomass")
    files["SAVE/save_manage.txt"] = forms.save_manage()
    # The soil form keeps the forest floor's carbon concentration where its
    # bulk density stands (Soil-1's place for it) and leaves the number of
    # profile layers, the top floor concentration and the mineral stock,
    # which it derives, at 0.
    c, stock = floor_carbon()
    p = soil
    files["SAVE/save_soil.txt"] = forms.save_soil((
        FLOOR_LAYERS * forms.FLOOR_THICKNESS + MINERAL_LAYERS * forms.MINERAL_THICKNESS, 0,
        FLOOR_LAYERS * forms.FLOOR_THICKNESS, FLOOR_LAYERS, MINERAL_LAYERS * forms.MINERAL_THICKNESS, MINERAL_LAYERS,
        FLOOR_PH, MINERAL_PH, HUMUS_TYPE, TEXTURE_CLASS, 0.0, SOC_CONCENTRATION, stock, 0.0, p["bypass"],
        c, p["bulk"], 0.0, CLAY, 0.0, p["ks"], FLOOR_POROSITY, p["porosity"], FLOOR_FC, p["fc"], FLOOR_WP, p["wp"],
        0.0, p["litter"], 0.0, p["humads"], 0.0, p["humus"], 0.0, 0.0, 0.0, 0.0, MINERAL_STONE, FLOOR_STONE, 0.0))
    return files


def self_test():
    cases = [
        ("radiation day 172 at 40 N", "%6.2f" % forms.daily_radiation(172, 40.0)[0], "771.95"),
        ("day length day 172 at 40 N", "%6.2f" % forms.daily_radiation(172, 40.0)[1], " 14.84"),
        ("radiation day 355 at 80 N", "%6.2f" % forms.daily_radiation(355, 80.0)[0], "  0.00"),
        ("day length day 172 at 80 N", "%6.2f" % forms.daily_radiation(172, 80.0)[1], " 24.00"),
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
    return forms.write_files(OUT_DIR, all_files(), "--check" in argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
