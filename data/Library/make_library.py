#!/usr/bin/env python3
"""Writes the bundled library files of data/Library from the value tables below.

    python3 data/Library/make_library.py            write every file, then check them
    python3 data/Library/make_library.py --check    only check the files as they are
    python3 data/Library/make_library.py --tables   print the derived tables (Markdown) for the README

Every number of the library comes from the tables in this file, each with the
source it was taken from or the rule it was derived by; README.md beside this
script cites the sources. Change a value here and run the script again, never
edit the written files by hand.

The check reads each file the way the programs read it (whitespace-separated
tokens in the fixed order of each layout) and tests that the values are
physically consistent.
"""

import argparse
import math
import struct
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent


def f32(x):
    """The value a program stores when it reads x into a single-precision float."""
    return struct.unpack("f", struct.pack("f", x))[0]


# ---------------------------------------------------------------------------
# Soil texture classes (lib_soil/soil_1 .. soil_14)
# ---------------------------------------------------------------------------
#
# Mineral classes 1-11: total porosity, water retained at -33 kPa (field
# capacity) and at -1500 kPa (wilting point), both volumetric (m3/m3), and
# saturated hydraulic conductivity (cm/h), by USDA texture class name, from
# Rawls, Brakensiek & Saxton (1982), Trans. ASAE 25:1316.
#
# Organic classes 12-14: Boelter (1969), SSSA Proc. 33:606, gives the ranges of
# the physical properties of fibric, hemic and sapric peat. The values below lie
# inside those ranges (see README.md); the wilting points are estimates.
#
# Clay fractions are the class values the program lists for each class.
#
# The files hold field capacity and wilting point as water-filled pore space,
# WFPS = volumetric water / porosity, and the conductivity in m/hr:
# cm/h / 100, or cm/s x 36.
#
# The sixth value is a typical bulk density (g/cm3) that no program reads:
# 2.65 x (1 - porosity) for the mineral classes (particle density 2.65), inside
# Boelter's ranges for the organic ones. The seventh and eighth values land in
# the two places of the soil file's header that the engine reads and ignores,
# where every other writer puts 0; they are 0 here too.

SOIL_CLASSES = [
    # id, one-word name, clay, porosity, FC (m3/m3), WP (m3/m3), Ks (cm/h), bulk density or None, source of the hydraulics
    (1, "Sand", 0.03, 0.437, 0.091, 0.033, 21.00, None, "Rawls 1982: sand"),
    (2, "Loamy_Sand", 0.06, 0.437, 0.125, 0.055, 6.11, None, "Rawls 1982: loamy sand"),
    (3, "Sandy_Loam", 0.09, 0.453, 0.207, 0.095, 2.59, None, "Rawls 1982: sandy loam"),
    (4, "Silt_Loam", 0.14, 0.501, 0.330, 0.133, 0.68, None, "Rawls 1982: silt loam"),
    (5, "Loam", 0.19, 0.463, 0.270, 0.117, 1.32, None, "Rawls 1982: loam"),
    (6, "Sandy_clay_loam", 0.27, 0.398, 0.255, 0.148, 0.43, None, "Rawls 1982: sandy clay loam"),
    (7, "Silty_clay_loam", 0.34, 0.471, 0.366, 0.208, 0.15, None, "Rawls 1982: silty clay loam"),
    (8, "Clay_loam", 0.40, 0.464, 0.318, 0.197, 0.23, None, "Rawls 1982: clay loam"),
    (9, "Sandy_clay", 0.43, 0.430, 0.339, 0.239, 0.12, None, "Rawls 1982: sandy clay"),
    (10, "Silty_clay", 0.49, 0.479, 0.387, 0.250, 0.09, None, "Rawls 1982: silty clay"),
    (11, "Clay", 0.63, 0.475, 0.396, 0.272, 0.06, None, "Rawls 1982: clay"),
    # Organic soil: the well-decomposed (sapric) class of Boelter: porosity below
    # 0.84, over 0.70 m3/m3 held at -10 kPa, Ks below 2.1e-5 cm/s (0.0756 cm/h),
    # bulk density above 0.195. Wilting point an estimate.
    (12, "Organic_soil", 0.06, 0.82, 0.72, 0.30, 0.036, 0.25, "Boelter 1969: sapric"),
    # Pristine peat: the undecomposed (fibric) class: porosity above 0.90, under
    # 0.48 m3/m3 at -10 kPa, Ks above 1.8e-3 cm/s (6.48 cm/h), bulk density
    # below 0.075. Wilting point an estimate.
    (13, "Pristine_peat_soil", 0.06, 0.93, 0.40, 0.08, 10.0, 0.06, "Boelter 1969: fibric"),
    # Cultivated or drained peat: drainage and tillage decompose and compact
    # fibric peat; taken as the intermediate (hemic) class: porosity 0.84-0.90,
    # 0.48-0.70 m3/m3 at -10 kPa, Ks 2.1e-5 to 1.8e-3 cm/s (value: their
    # geometric mean), bulk density 0.075-0.195. Wilting point an estimate.
    (14, "Cultivated_drained_peat_soil", 0.06, 0.87, 0.59, 0.20, 0.70, 0.13, "Boelter 1969: hemic"),
]

SOIL_LABELS = ["clay_fraction", "porosity", "Ks_m_per_hr", "field_capacity_wfps", "wilting_point_wfps",
               "bulk_density_g_cm3", "spare_a", "spare_b"]


def soil_values(row):
    _, _, clay, porosity, fc, wp, ks_cm_h, density, _ = row
    if density is None:
        density = 2.65 * (1.0 - porosity)
    return [round(clay, 4), round(porosity, 4), round(ks_cm_h / 100.0, 6), round(fc / porosity, 4),
            round(wp / porosity, 4), round(density, 2), 0.0, 0.0]


def soil_text(row):
    values = soil_values(row)
    lines = [f"{row[1]} texture_name\n"]
    for k, (value, label) in enumerate(zip(values, SOIL_LABELS)):
        digits = 6 if k == 2 else 4
        lines.append(f"{value:.{digits}f} {label}\n")
    return "".join(lines)


# ---------------------------------------------------------------------------
# Crop parameter library (lib_crop/Crop_parameters.txt)
# ---------------------------------------------------------------------------
#
# Row k is crop type code k. The names of rows 0-49 are the program's crop
# name table. Each crop is described by the inputs below; the 14 values of its
# row are derived from them by crop_row():
#
#   organ fractions    harvest index HI (harvested organ / shoot) and root:shoot
#                      ratio RS at maturity, the method of Bolinder et al. (2007):
#                      grain = HI / (1 + RS), root = RS / (1 + RS), and the rest
#                      of the shoot split into leaf and stem by the leaf share LS;
#                      the stem fraction takes the rounding remainder so that the
#                      four add up to 1.
#   MaxBiomass         kg C/ha. Grain crops: harvested dry matter Y (t/ha) x 0.4
#                      kg C/kg / grain fraction (0.4 kg C per kg of dry matter is
#                      the program's own conversion). Crops harvested as the whole
#                      shoot (hay, grass, pasture, silage, cover crop): shoot dry
#                      matter x 0.4 / (1 - root fraction).
#   GrainCN            0.45 kg C/kg / (protein / 6.25) with the protein content
#                      (% of dry matter) of the harvested organ.
#   LeafCN, StemCN     residue C/N (USDA-NRCS 2011 where it lists the residue).
#   RootCN             estimate by crop group.
#   WaterRequirement   kg water per kg dry matter (Shantz & Piemeisel 1927 where
#                      they measured the crop or a close relative).
#   OptimumTemperature the engine scores growth after mid-season by the day's
#                      maximum temperature against this value: the upper end of
#                      the optimum mean temperature for reproductive development
#                      (Hatfield et al. 2011) + 8 degrees C (the maize row's 30 =
#                      22 + 8).
#   ThermalDegreeDays  the engine sums daily mean temperatures (base 0 C; winter
#                      wheat base 6 C): total season length from the FAO-56 crop
#                      stage lengths x a season mean temperature T; perennials
#                      365 days x T.
#   NFixationIndex     1 / (1 - Ndfa), Ndfa the share of plant N from fixation
#                      (Herridge et al. 2008); 1 for crops that fix no N.
#   Vascularity        0-1, the plant's share in carrying soil CH4 to the air
#                      (aerenchyma): 1 for rice, 0 for upland crops.
#
# Status of each input, kept with the crop as a short note and listed in the
# README: "pub" taken from the cited work, "est" an estimate (how, in the note),
# "ex" the seattle-corn example's value, "ph" placeholder.

C_PER_DM = 0.4      # kg C per kg dry matter, the program's conversion for biomass
C_GRAIN = 0.45      # kg C per kg dry matter of grain, for the grain C/N
PROTEIN_N = 6.25    # protein / N
TOPT_OFFSET = 8.0   # daily-maximum optimum = reproductive optimum mean temperature + 8 C

COLUMN_NAMES = ["CropCode", "CropName", "MaxBiomass", "GrainFraction", "LeafFraction", "StemFraction",
                "RootFraction", "GrainCN", "LeafCN", "StemCN", "RootCN", "WaterDemand", "OptimumTemp",
                "TDD", "NFixIndex", "Vascularity", "Perennial"]
CLOSING_GROUP = ["code", "one_word", "kgC/ha", "fraction", "fraction", "fraction", "fraction", "C/N", "C/N",
                 "C/N", "C/N", "kgH2O/kgDM", "degreeC", "degreeC_days", "ratio", "0-1", "0/1"]
HEADER = ("VESK crop parameter library: one row per crop type code 0-90; "
          "values and sources in data/Library/README.md and make_library.py")

# Reproductive optimum temperatures (upper end of the range, mean air
# temperature, degrees C), Hatfield et al. (2011), Table 1.
HATFIELD = {"maize": 22.0, "soybean": 26.0, "wheat": 15.0, "rice": 25.0, "sorghum": 25.0,
            "cotton": 26.0, "peanut": 26.0, "bean": 23.0, "tomato": 25.0}

# Total season lengths (days) of FAO-56 Table 11 (sum of the four stage
# lengths), for the crop or the listed relative.
FAO56 = {"maize": 150, "winter_wheat": 240, "spring_wheat": 135, "soybean": 135, "small_grain": 120,
         "sorghum": 125, "millet": 105, "rice": 150, "cotton": 195, "potato": 130, "sugar_beet": 160,
         "sunflower": 130, "groundnut": 130, "bean_dry": 110, "rapeseed": 145, "flax": 150,
         "safflower": 125, "tomato": 135, "onion_dry": 150, "lettuce": 75, "celery": 180,
         "cabbage": 165, "tobacco": 130, "sugarcane": 365}

# Water requirement, kg water per kg dry matter, rounded averages of the Akron
# measurements of Shantz & Piemeisel (1927).
SHANTZ = {"millet": 300, "sorghum": 300, "corn": 370, "sugar_beet": 400, "wheat": 510, "barley": 520,
          "oats": 600, "potato": 640, "rye": 690, "cotton": 600, "sunflower": 620, "alfalfa": 850,
          "flax": 800, "brome": 1000, "red_clover": 790, "soybean": 700, "bean": 700, "rape": 440,
          "pea": 790}

# Residue C/N ratios of USDA-NRCS (2011).
NRCS = {"corn_stover": 57, "wheat_straw": 80, "rye_straw": 82, "oat_straw": 70, "alfalfa_young": 13,
        "alfalfa_mature": 25, "legume_hay": 17, "pea_straw": 29, "rye_cover_vegetative": 26,
        "rye_cover_anthesis": 37}

# Ndfa (share of plant N from fixation), Herridge et al. (2008).
NDFA = {"soybean": 0.68, "groundnut": 0.68, "common_bean": 0.40, "forage_legume": 0.65}


def topt(crop):
    return HATFIELD[crop] + TOPT_OFFSET


def grain_cn(protein):
    return C_GRAIN / (protein / 100.0 / PROTEIN_N)


def nfix(ndfa):
    return 1.0 / (1.0 - ndfa)


class Crop:
    """Inputs of one crop row. harvest: 'organ' (Y is the harvested organ's dry
    matter) or 'shoot' (Y is the whole shoot's dry matter)."""

    def __init__(self, code, name, *, hi, rs, ls, y, harvest="organ", protein=None, grain_cn=None,
                 leaf_cn, stem_cn, root_cn, water, topt, tdd, nfix=1.0, vasc=0.0, perennial=0,
                 status="", note=""):
        self.code, self.name = code, name
        self.hi, self.rs, self.ls, self.y, self.harvest = hi, rs, ls, y, harvest
        self.protein = protein
        self.grain_cn_given = grain_cn
        self.leaf_cn, self.stem_cn, self.root_cn = leaf_cn, stem_cn, root_cn
        self.water, self.topt, self.tdd = water, topt, tdd
        self.nfix, self.vasc, self.perennial = nfix, vasc, perennial
        self.status, self.note = status, note
        self.fixed = None  # a full row given as is (the maize row, the fallow row)


def fixed_row(code, name, values, perennial, status, note):
    c = Crop(code, name, hi=0, rs=0, ls=0, y=0, leaf_cn=0, stem_cn=0, root_cn=0, water=0, topt=0, tdd=0,
             perennial=perennial, status=status, note=note)
    c.fixed = values
    return c


def fractions(hi, rs, ls):
    grain = round(hi / (1.0 + rs), 3)
    root = round(rs / (1.0 + rs), 3)
    leaf = round((1.0 - hi) * ls / (1.0 + rs), 3)
    stem = round(1.0 - grain - root - leaf, 3)
    return grain, leaf, stem, root


def crop_row(c):
    """The 14 reals of a crop's row, before single-precision storage."""
    if c.fixed is not None:
        return list(c.fixed)
    grain, leaf, stem, root = fractions(c.hi, c.rs, c.ls)
    if c.harvest == "organ":
        biomass = c.y * 1000.0 * C_PER_DM / grain
    else:
        biomass = c.y * 1000.0 * C_PER_DM / (1.0 - root)
    gcn = c.grain_cn_given if c.grain_cn_given is not None else grain_cn(c.protein)
    return [round(biomass), grain, leaf, stem, root, round(gcn, 1), float(c.leaf_cn), float(c.stem_cn),
            float(c.root_cn), float(c.water), round(c.topt, 1), round(c.tdd, 0), round(c.nfix, 3),
            float(c.vasc)]


# Temperature groups for the season length x mean temperature rule (degrees C):
T_WARM = 16.0       # summer annuals of temperate regions; maize: 150 d x 16 C = 2400, the example's value
T_COOL = 13.0       # spring-sown cool-season crops
T_WINTER = 14.0     # autumn-sown crops, over the season less about 90 winter days below their base
T_RICE = 20.0       # rice of monsoon and subtropical regions
T_TROPICAL = 25.0   # tropical crops
T_TEMPERATE_PERENNIAL = 10.0
T_WARM_PERENNIAL = 15.0
WINTER_DAYS = 90

CROPS = [
    fixed_row(0, "Fallow", [0.0, 0.25, 0.25, 0.25, 0.25, 25.0, 40.0, 60.0, 50.0, 0.0, 25.0, 0.0, 1.0, 0.0], 0,
              "ph", "no crop: zero biomass, so every derived amount is 0; the other values only keep the "
                    "editors' arithmetic finite"),
    # Maize: the seattle-corn example's crop file, value for value. Its grain C
    # is 4000 kg C/ha (10 t/ha of grain dry matter), so MaxBiomass = 4000 / 0.41,
    # unrounded: stored in single precision it is the value whose product with
    # the grain fraction is 4000 exactly, as the crop page computes it.
    fixed_row(1, "Corn", [4000.0 / 0.41, 0.41, 0.22, 0.22, 0.15, 45.0, 28.0, 50.0, 50.0, 250.0, 30.0,
                          2400.0, 1.0, 0.0], 0,
              "ex", "every value from the seattle-corn example crop file (README-crops.md there)"),
    Crop(2, "W_wheat", hi=0.45, rs=0.25, ls=0.40, y=6.5, protein=12.5, leaf_cn=NRCS["wheat_straw"],
         stem_cn=NRCS["wheat_straw"], root_cn=60, water=SHANTZ["wheat"], topt=topt("wheat"),
         tdd=(FAO56["winter_wheat"] - WINTER_DAYS) * T_WINTER,
         status="HI est, RS est, Y est, protein est",
         note="Y: 7.5 t/ha at 13.5 % moisture, a high-input winter wheat yield"),
    Crop(3, "Soybean", hi=0.40, rs=0.20, ls=0.45, y=2.9, protein=40.0, leaf_cn=45, stem_cn=45, root_cn=25,
         water=SHANTZ["soybean"], topt=topt("soybean"), tdd=FAO56["soybean"] * T_WARM, nfix=nfix(NDFA["soybean"]),
         status="HI est, RS est, Y est, protein est, residue C/N est",
         note="Y: 3.4 t/ha (about 50 bu/acre) at 13 % moisture"),
    Crop(4, "L_hay", hi=0.06, rs=0.60, ls=0.55, y=8.0, harvest="shoot", protein=18.0,
         leaf_cn=NRCS["legume_hay"], stem_cn=NRCS["legume_hay"], root_cn=25, water=SHANTZ["red_clover"],
         topt=topt("wheat"), tdd=365 * T_TEMPERATE_PERENNIAL, nfix=nfix(NDFA["forage_legume"]), perennial=1,
         status="HI est (seed heads), RS est, Y est, protein est; water of red clover; Topt by wheat",
         note="legume hay such as clover; Y: 8 t/ha/yr of shoot dry matter"),
    Crop(5, "NL_hay", hi=0.06, rs=0.60, ls=0.50, y=7.0, harvest="shoot", protein=10.0, leaf_cn=40, stem_cn=40,
         root_cn=40, water=SHANTZ["brome"], topt=topt("wheat"), tdd=365 * T_TEMPERATE_PERENNIAL, perennial=1,
         status="HI est (seed heads), RS est, Y est, protein est, residue C/N est; water of bromegrass; Topt by wheat",
         note="grass hay such as timothy or brome; Y: 7 t/ha/yr of shoot dry matter"),
    Crop(6, "S_wheat", hi=0.42, rs=0.25, ls=0.40, y=3.5, protein=14.0, leaf_cn=NRCS["wheat_straw"],
         stem_cn=NRCS["wheat_straw"], root_cn=60, water=SHANTZ["wheat"], topt=topt("wheat"),
         tdd=FAO56["spring_wheat"] * T_COOL,
         status="HI est, RS est, Y est, protein est", note="Y: 4 t/ha at 13.5 % moisture"),
    Crop(7, "Sugarc", hi=0.70, rs=0.20, ls=0.60, y=24.0, protein=2.0, leaf_cn=100, stem_cn=100, root_cn=60,
         water=SHANTZ["sorghum"], topt=topt("sorghum"), tdd=350 * 24.0,
         status="HI est (millable stalk / shoot), RS est, Y est, protein est, residue C/N est; "
                "water and Topt by sorghum; season 350 d x 24 C est",
         note="harvested organ: the millable stalk; Y: 80 t/ha of cane at 30 % dry matter"),
    Crop(8, "Barley", hi=0.45, rs=0.25, ls=0.40, y=4.8, protein=11.5, leaf_cn=75, stem_cn=75, root_cn=60,
         water=SHANTZ["barley"], topt=topt("wheat"), tdd=FAO56["small_grain"] * T_COOL,
         status="HI est, RS est, Y est, protein est, straw C/N est (between wheat and oat straw); Topt by wheat",
         note="Y: 5.5 t/ha at 13.5 % moisture"),
    Crop(9, "Oats", hi=0.40, rs=0.25, ls=0.45, y=3.6, protein=12.0, leaf_cn=NRCS["oat_straw"],
         stem_cn=NRCS["oat_straw"], root_cn=60, water=SHANTZ["oats"], topt=topt("wheat"),
         tdd=FAO56["small_grain"] * T_COOL,
         status="HI est, RS est, Y est, protein est (hulled grain); Topt by wheat", note="Y: 4 t/ha at 12 % moisture"),
    Crop(10, "Alfalfa", hi=0.06, rs=0.80, ls=0.50, y=7.0, harvest="shoot", protein=20.0,
         leaf_cn=NRCS["alfalfa_young"], stem_cn=NRCS["alfalfa_mature"], root_cn=20, water=SHANTZ["alfalfa"],
         topt=25.0, tdd=365 * T_TEMPERATE_PERENNIAL, nfix=nfix(NDFA["forage_legume"]), perennial=1,
         status="HI est (seed heads), RS est, Y est, protein est, Topt est",
         note="leaf C/N: young alfalfa hay, stem C/N: mature alfalfa hay; Y: 7 t/ha/yr of hay dry matter"),
    Crop(11, "Grass", hi=0.06, rs=0.80, ls=0.55, y=6.0, harvest="shoot", protein=12.0, leaf_cn=30, stem_cn=30,
         root_cn=40, water=SHANTZ["brome"], topt=topt("wheat"), tdd=365 * T_TEMPERATE_PERENNIAL, perennial=1,
         status="HI est (seed heads), RS est, Y est, protein est, C/N est; water of bromegrass; Topt by wheat",
         note="cool-season grassland; Y: 6 t/ha/yr of shoot dry matter"),
    Crop(12, "Pasture", hi=0.06, rs=0.80, ls=0.60, y=5.0, harvest="shoot", protein=15.0, leaf_cn=25, stem_cn=25,
         root_cn=40, water=SHANTZ["brome"], topt=topt("wheat"), tdd=365 * T_TEMPERATE_PERENNIAL, perennial=1,
         status="HI est (seed heads), RS est, Y est, protein est, C/N est; water of bromegrass; Topt by wheat",
         note="grazed sward, kept leafier and richer in N than hay; Y: 5 t/ha/yr of shoot dry matter"),
    Crop(13, "Sorghum", hi=0.45, rs=0.18, ls=0.45, y=3.9, protein=11.0, leaf_cn=60, stem_cn=60, root_cn=50,
         water=SHANTZ["sorghum"], topt=topt("sorghum"), tdd=FAO56["sorghum"] * T_WARM,
         status="HI est, RS est (as maize), Y est, protein est, stover C/N est (near corn stover)",
         note="Y: 4.5 t/ha at 14 % moisture"),
    Crop(14, "Cotton", hi=0.35, rs=0.20, ls=0.35, y=2.6, protein=14.0, leaf_cn=60, stem_cn=60, root_cn=50,
         water=SHANTZ["cotton"], topt=topt("cotton"), tdd=FAO56["cotton"] * T_WARM,
         status="HI est (seed cotton / shoot), RS est, Y est, protein est (seed cotton), stalk C/N est",
         note="harvested organ: seed cotton; Y: 2.8 t/ha at 8 % moisture"),
    Crop(15, "Rye", hi=0.35, rs=0.25, ls=0.35, y=3.9, protein=11.0, leaf_cn=NRCS["rye_straw"],
         stem_cn=NRCS["rye_straw"], root_cn=60, water=SHANTZ["rye"], topt=topt("wheat"),
         tdd=(FAO56["winter_wheat"] - WINTER_DAYS) * T_WINTER,
         status="HI est, RS est, Y est, protein est; Topt and season by winter wheat",
         note="winter rye; Y: 4.5 t/ha at 14 % moisture"),
    Crop(16, "Veget", hi=0.55, rs=0.15, ls=0.60, y=3.2, protein=16.0, leaf_cn=15, stem_cn=25, root_cn=30,
         water=600, topt=26.0, tdd=FAO56["cabbage"] * T_COOL,
         status="all est: a cabbage-type vegetable; water, Topt and C/N est; season of cabbage",
         note="Y: 40 t/ha fresh at 8 % dry matter; protein about 16 % of dry matter"),
    # 17: placeholder (see PLACEHOLDER below)
    Crop(18, "Potato", hi=0.75, rs=0.05, ls=0.60, y=9.5, protein=9.9, leaf_cn=20, stem_cn=20, root_cn=30,
         water=SHANTZ["potato"], topt=25.0, tdd=FAO56["potato"] * 14.0,
         status="HI est, RS est (fibrous roots; tubers are the harvested organ), Y est, protein est, "
                "haulm C/N est, Topt est (tuber growth best near 17 C mean), T 14 C est",
         note="Y: 45 t/ha of tubers at 21 % dry matter"),
    Crop(19, "Beet", hi=0.70, rs=0.05, ls=0.70, y=16.0, protein=5.0, leaf_cn=15, stem_cn=15, root_cn=30,
         water=SHANTZ["sugar_beet"], topt=topt("wheat"), tdd=FAO56["sugar_beet"] * T_COOL,
         status="HI est (storage root / total), RS est, Y est, protein est, tops C/N est; Topt by wheat",
         note="sugar beet; Y: 70 t/ha of roots at 23 % dry matter"),
    Crop(20, "Rice", hi=0.45, rs=0.15, ls=0.45, y=6.0, protein=7.5, leaf_cn=60, stem_cn=60, root_cn=50,
         water=700, topt=topt("rice"), tdd=FAO56["rice"] * T_RICE, vasc=1.0,
         status="HI est, RS est, Y est, protein est (paddy rice with hull), straw C/N est, water est "
                "(not measured at Akron), T 20 C est",
         note="paddy rice; Y: 7 t/ha of paddy at 14 % moisture; vascularity 1: rice aerenchyma carries most "
              "of the CH4 a paddy emits"),
    Crop(21, "Banana", hi=0.35, rs=0.15, ls=0.50, y=7.5, protein=4.3, leaf_cn=25, stem_cn=40, root_cn=40,
         water=400, topt=32.0, tdd=365 * T_TROPICAL, perennial=1,
         status="all est except protein est from fruit composition",
         note="Y: 30 t/ha of fruit at 25 % dry matter"),
    Crop(22, "Celery", hi=0.70, rs=0.10, ls=0.50, y=3.7, protein=15.0, leaf_cn=15, stem_cn=15, root_cn=25,
         water=600, topt=25.0, tdd=FAO56["celery"] * 14.0,
         status="all est except the season length", note="Y: 80 t/ha fresh at 4.6 % dry matter"),
    Crop(23, "Peanut", hi=0.40, rs=0.15, ls=0.50, y=3.7, protein=21.5, leaf_cn=20, stem_cn=20, root_cn=25,
         water=600, topt=topt("peanut"), tdd=FAO56["groundnut"] * T_WARM, nfix=nfix(NDFA["groundnut"]),
         status="HI est (pods / shoot), RS est, Y est, protein est (pods: kernels and shells), "
                "haulm C/N est, water est",
         note="Y: 4 t/ha of pods at 8 % moisture"),
    Crop(24, "DryRice", hi=0.35, rs=0.20, ls=0.45, y=2.5, protein=8.0, leaf_cn=60, stem_cn=60, root_cn=50,
         water=700, topt=topt("rice"), tdd=120 * T_RICE, vasc=1.0,
         status="HI est, RS est, Y est, protein est, C/N est, water est, season 120 d est",
         note="upland rice; vascularity 1 as a plant property, though an upland field makes little CH4"),
    Crop(25, "Rapes", hi=0.30, rs=0.20, ls=0.40, y=3.2, protein=21.0, leaf_cn=60, stem_cn=60, root_cn=50,
         water=SHANTZ["rape"], topt=topt("wheat"), tdd=(FAO56["winter_wheat"] - WINTER_DAYS) * T_WINTER,
         status="HI est, RS est, Y est, protein est, C/N est; Topt and season by winter wheat",
         note="winter oilseed rape; Y: 3.5 t/ha at 9 % moisture"),
    Crop(26, "Tobacco", hi=0.55, rs=0.15, ls=0.30, y=2.3, protein=15.0, leaf_cn=20, stem_cn=40, root_cn=40,
         water=600, topt=30.0, tdd=FAO56["tobacco"] * T_WARM,
         status="all est", note="harvested organ: the cured leaves; Y: 2.5 t/ha cured leaf"),
    Crop(27, "Millet", hi=0.30, rs=0.20, ls=0.45, y=2.0, protein=12.0, leaf_cn=60, stem_cn=60, root_cn=50,
         water=SHANTZ["millet"], topt=topt("sorghum"), tdd=FAO56["millet"] * T_WARM,
         status="HI est, RS est, Y est, protein est, C/N est; Topt by sorghum", note="Y: 2.2 t/ha at 10 % moisture"),
    Crop(28, "Sunfl", hi=0.30, rs=0.20, ls=0.35, y=2.1, protein=17.0, leaf_cn=60, stem_cn=60, root_cn=50,
         water=SHANTZ["sunflower"], topt=31.0, tdd=FAO56["sunflower"] * T_WARM,
         status="HI est, RS est, Y est, protein est (seed with hull), C/N est, Topt est",
         note="Y: 2.3 t/ha at 9 % moisture"),
    Crop(29, "Beans", hi=0.50, rs=0.15, ls=0.45, y=1.8, protein=25.0, leaf_cn=NRCS["pea_straw"],
         stem_cn=NRCS["pea_straw"], root_cn=25, water=SHANTZ["bean"], topt=topt("bean"),
         tdd=FAO56["bean_dry"] * T_WARM, nfix=nfix(NDFA["common_bean"]),
         status="HI est, RS est, Y est, protein est; residue C/N of pea straw",
         note="dry beans; Y: 2 t/ha at 12 % moisture"),
    Crop(30, "DW_rice", hi=0.25, rs=0.15, ls=0.45, y=1.5, protein=7.5, leaf_cn=60, stem_cn=60, root_cn=50,
         water=700, topt=topt("rice"), tdd=180 * T_RICE, vasc=1.0,
         status="HI est, RS est, Y est, protein est, C/N est, water est, season 180 d est",
         note="deep-water rice"),
    Crop(31, "Onion", hi=0.75, rs=0.08, ls=0.80, y=4.9, protein=10.0, leaf_cn=20, stem_cn=20, root_cn=25,
         water=600, topt=23.0, tdd=FAO56["onion_dry"] * 14.0,
         status="all est except the season length", note="Y: 45 t/ha of bulbs at 10.9 % dry matter"),
    # 32: placeholder
    Crop(33, "Strawb", hi=0.35, rs=0.30, ls=0.60, y=3.6, protein=7.4, leaf_cn=20, stem_cn=30, root_cn=35,
         water=500, topt=25.0, tdd=365 * T_WARM_PERENNIAL, perennial=1,
         status="all est", note="Y: 40 t/ha of fruit at 9 % dry matter"),
    Crop(34, "Lettuce", hi=0.80, rs=0.10, ls=0.65, y=1.8, protein=20.5, leaf_cn=12, stem_cn=20, root_cn=20,
         water=500, topt=23.0, tdd=FAO56["lettuce"] * 14.0,
         status="all est except the season length", note="Y: 40 t/ha of heads at 4.4 % dry matter"),
    Crop(35, "Artich", hi=0.20, rs=0.30, ls=0.60, y=1.5, protein=21.7, leaf_cn=20, stem_cn=35, root_cn=35,
         water=600, topt=24.0, tdd=365 * T_WARM_PERENNIAL, perennial=1,
         status="all est", note="globe artichoke; Y: 10 t/ha of buds at 15 % dry matter"),
    Crop(36, "Nersery", hi=0.12, rs=0.35, ls=0.35, y=2.0, protein=8.0, leaf_cn=30, stem_cn=150, root_cn=60,
         water=500, topt=25.0, tdd=365 * T_TEMPERATE_PERENNIAL, perennial=1,
         status="all est: no published crop-level data for nursery stock",
         note="nursery stock taken as young woody plants"),
    Crop(37, "Brussel", hi=0.35, rs=0.15, ls=0.50, y=2.1, protein=24.0, leaf_cn=15, stem_cn=40, root_cn=25,
         water=600, topt=23.0, tdd=180 * T_COOL,
         status="all est; season 180 d est", note="Brussels sprouts; Y: 15 t/ha of sprouts at 14 % dry matter"),
    Crop(38, "Berries", hi=0.15, rs=0.40, ls=0.30, y=1.2, protein=5.0, leaf_cn=30, stem_cn=80, root_cn=60,
         water=500, topt=25.0, tdd=365 * T_TEMPERATE_PERENNIAL, perennial=1,
         status="all est", note="cane and bush berries; Y: 8 t/ha of fruit at 15 % dry matter"),
    Crop(39, "TruCrop", hi=0.55, rs=0.15, ls=0.60, y=3.2, protein=16.0, leaf_cn=15, stem_cn=25, root_cn=30,
         water=600, topt=26.0, tdd=FAO56["cabbage"] * T_COOL,
         status="all est: taken as row 16 (Veget)", note="truck crops: mixed market vegetables"),
    Crop(40, "Fruits", hi=0.25, rs=0.30, ls=0.35, y=4.5, protein=1.8, leaf_cn=30, stem_cn=150, root_cn=80,
         water=500, topt=25.0, tdd=365 * T_TEMPERATE_PERENNIAL, perennial=1,
         status="all est", note="tree fruit such as apples; Y: 30 t/ha of fruit at 15 % dry matter"),
    Crop(41, "Citrus", hi=0.30, rs=0.30, ls=0.35, y=3.9, protein=7.1, leaf_cn=30, stem_cn=150, root_cn=80,
         water=500, topt=30.0, tdd=365 * T_WARM_PERENNIAL, perennial=1,
         status="all est", note="Y: 30 t/ha of fruit at 13 % dry matter"),
    Crop(42, "Grapes", hi=0.35, rs=0.30, ls=0.35, y=2.0, protein=3.7, leaf_cn=30, stem_cn=100, root_cn=80,
         water=500, topt=28.0, tdd=365 * T_WARM_PERENNIAL, perennial=1,
         status="all est", note="Y: 10 t/ha of fruit at 19.5 % dry matter"),
    Crop(43, "Sil_corn", hi=0.41, rs=0.18, ls=0.45, y=15.75, harvest="shoot", protein=10.5,
         leaf_cn=NRCS["corn_stover"], stem_cn=NRCS["corn_stover"], root_cn=50, water=SHANTZ["corn"],
         topt=30.0, tdd=2200,
         status="HI est, RS est, Y est, protein est; Topt as the maize row; TDD est (harvested before "
                "grain maturity)",
         note="silage maize; Y: 45 t/ha of whole shoot at 35 % dry matter"),
    Crop(44, "Hops", hi=0.15, rs=0.40, ls=0.40, y=1.8, protein=15.0, leaf_cn=20, stem_cn=60, root_cn=50,
         water=600, topt=25.0, tdd=365 * T_TEMPERATE_PERENNIAL, perennial=1,
         status="all est", note="Y: 2 t/ha of dried cones"),
    Crop(45, "Tomato", hi=0.55, rs=0.10, ls=0.50, y=4.4, protein=16.0, leaf_cn=15, stem_cn=30, root_cn=30,
         water=600, topt=topt("tomato"), tdd=FAO56["tomato"] * T_WARM,
         status="HI est, RS est, Y est, protein est, C/N est, water est",
         note="Y: 80 t/ha of fruit at 5.5 % dry matter"),
    # 46: placeholder
    Crop(47, "CoverCr", hi=0.06, rs=0.30, ls=0.55, y=5.0, harvest="shoot", protein=16.0,
         leaf_cn=NRCS["rye_cover_vegetative"], stem_cn=NRCS["rye_cover_anthesis"], root_cn=40,
         water=SHANTZ["rye"], topt=topt("wheat"), tdd=1000,
         status="HI est (seed heads), RS est, Y est, protein est; TDD est (autumn to spring)",
         note="cereal rye cover crop; leaf C/N: rye cover crop, vegetative; stem C/N: at anthesis; "
              "Y: 5 t/ha of shoot dry matter"),
    Crop(48, "Safflo", hi=0.30, rs=0.20, ls=0.35, y=1.4, protein=16.0, leaf_cn=60, stem_cn=60, root_cn=50,
         water=600, topt=31.0, tdd=FAO56["safflower"] * T_WARM,
         status="HI est, RS est, Y est, protein est, C/N est, water est, Topt est (as sunflower)",
         note="safflower; Y: 1.5 t/ha at 8 % moisture"),
    Crop(49, "Flax", hi=0.30, rs=0.20, ls=0.35, y=1.4, protein=19.7, leaf_cn=70, stem_cn=70, root_cn=50,
         water=SHANTZ["flax"], topt=topt("wheat"), tdd=FAO56["flax"] * T_COOL,
         status="HI est, RS est, Y est, protein est, straw C/N est; Topt by wheat",
         note="linseed; Y: 1.5 t/ha at 8 % moisture"),
]


def placeholder(code, name, note):
    """A generic C3 annual, so that a row picked by mistake still runs."""
    return Crop(code, name, hi=0.45, rs=0.25, ls=0.45, y=3.0, protein=10.0, leaf_cn=40, stem_cn=60, root_cn=50,
                water=500, topt=25.0, tdd=2000, status="ph", note=note)


def rice_placeholder(code, note):
    rice = next(c for c in CROPS if c.code == 20)
    c = Crop(code, f"Placeholder_{code}", hi=rice.hi, rs=rice.rs, ls=rice.ls, y=rice.y, protein=rice.protein,
             leaf_cn=rice.leaf_cn, stem_cn=rice.stem_cn, root_cn=rice.root_cn, water=rice.water, topt=rice.topt,
             tdd=rice.tdd, vasc=rice.vasc, status="ph", note=note)
    return c


def all_crops():
    by_code = {c.code: c for c in CROPS}
    for code in (17, 32, 46):
        note = "named NewCrop in the crop name table: a free row for a user's own crop; generic C3 annual values"
        if code == 46:
            note += "; the engine floods the field when crop 46 is planted"
        by_code[code] = placeholder(code, "NewCrop", note)
    for code in range(50, 91):
        if code in (64, 65):
            by_code[code] = rice_placeholder(
                code, "the engine treats crop types 64 and 65 as paddy rice (65 also as a C4 crop), so the "
                      "placeholder takes the values of row 20 (Rice)")
        else:
            by_code[code] = placeholder(code, f"Placeholder_{code}", "no crop assigned; generic C3 annual values")
    return [by_code[k] for k in range(91)]


def crop_library_text():
    out = [HEADER + "\n"]
    out.append("".join(f"{name:>15s} " for name in COLUMN_NAMES) + "\n")
    for c in all_crops():
        values = [f32(v) for v in crop_row(c)]
        out.append(f"{c.code:15d} {c.name:>15s} " + "".join(f"{v:15f}" for v in values) + f"{c.perennial:15d} \n")
    out.append("".join(f"{token:>15s} " for token in CLOSING_GROUP) + "\n")
    return "".join(out)


# ---------------------------------------------------------------------------
# Livestock library (Lib_livestock/Livestock_1.txt .. Livestock_5.txt)
# ---------------------------------------------------------------------------
#
# The engine reads these files for grazing, one per grazing animal kind, in the
# order of the heads of a grazing event: 1 dairy cattle, 2 beef cattle, 3 pigs,
# 4 sheep, 5 horses. Each is a reference animal; the fractions split the C and
# the N the animal eats. The engine uses the urine and dung shares (C3, C4, N3,
# N4); the others complete the budget so that each set adds up to 1.
#
# Common rules (README.md has the sources):
#   feed C = dry matter intake x 0.45 kg C per kg dry matter
#   enteric CH4 C share = Ym x 18.45 MJ/kg DM / 55.65 MJ/kg CH4 x (12/16) / 0.45
#     (Ym: the share of gross energy lost as CH4; 18.45 and 55.65 are the default
#     gross energy of feed dry matter and energy of CH4 of the IPCC guidelines)
#     or, where the guidelines give a Tier 1 emission factor per head instead,
#     EF / 365 x (12/16) / feed C
#   urine C share = the urinary energy share of gross energy (IPCC default: 0.04
#     for ruminants, 0.02 for pigs), taking urine to hold as much energy per unit
#     C as the feed (an estimate)
#   dung C share = 1 - apparent digestibility of the diet
#   milk C: milk x (fat 0.037 x 0.77 + protein 0.032 x 0.53 + lactose 0.048 x 0.42) kg C/kg
#   respired CO2 C = the remainder

C_FEED = 0.45
GE_FEED = 18.45      # MJ per kg feed dry matter
E_CH4 = 55.65        # MJ per kg CH4
C_IN_CH4 = 12.0 / 16.0


def ch4_share_from_ym(ym):
    return ym * GE_FEED / E_CH4 * C_IN_CH4 / C_FEED


def ch4_share_from_ef(ef_kg_per_year, feed_c):
    return ef_kg_per_year / 365.0 * C_IN_CH4 / feed_c


MILK_C = 0.037 * 0.77 + 0.032 * 0.53 + 0.048 * 0.42   # kg C per kg milk

# NRC (2001) dry matter intake of a lactating Holstein cow:
# DMI = (0.372 FCM + 0.0968 BW^0.75) x (1 - exp(-0.192 (WOL + 3.67)))
DAIRY_BW, DAIRY_MILK, DAIRY_WOL = 600.0, 30.0, 20.0
DAIRY_DMI = (0.372 * DAIRY_MILK + 0.0968 * DAIRY_BW ** 0.75) * (1.0 - math.exp(-0.192 * (DAIRY_WOL + 3.67)))


class Livestock:
    def __init__(self, kind, name, body_weight, dmi, ch4, urine_c, dung_c, milk_c, body_c, n_milk, n_body, n_urine,
                 n_dung, n_other, note):
        self.kind, self.name, self.body_weight, self.dmi = kind, name, body_weight, dmi
        self.feed_c = dmi * C_FEED
        self.c = {"ch4": ch4, "urine": urine_c, "dung": dung_c, "milk": milk_c, "body": body_c}
        self.c["co2"] = 1.0 - sum(self.c.values())
        self.n = {"milk": n_milk, "body": n_body, "urine": n_urine, "dung": n_dung, "other": n_other}
        self.note = note


def livestock_kinds():
    dairy_feed_c = DAIRY_DMI * C_FEED
    pig_dmi, horse_dmi = 2.0, 10.0
    return [
        Livestock(1, "Dairy", DAIRY_BW, DAIRY_DMI, ch4=round(ch4_share_from_ym(0.065), 3), urine_c=0.04, dung_c=0.30,
                  milk_c=round(DAIRY_MILK * MILK_C / dairy_feed_c, 3), body_c=0.02,
                  n_milk=0.25, n_body=0.02, n_urine=0.43, n_dung=0.30, n_other=0.0,
                  note="lactating Holstein cow, 600 kg, 30 kg milk a day; intake by the NRC (2001) equation"),
        Livestock(2, "Beef", 400.0, 9.2, ch4=round(ch4_share_from_ym(0.065), 3), urine_c=0.04, dung_c=0.35,
                  milk_c=0.0, body_c=0.05, n_milk=0.0, n_body=0.08, n_urine=0.52, n_dung=0.40, n_other=0.0,
                  note="growing beef animal on pasture, 400 kg, gaining about 0.8 kg a day; intake 2.3 % of "
                       "body weight (estimate)"),
        Livestock(3, "Pig", 70.0, pig_dmi, ch4=round(ch4_share_from_ef(1.5, pig_dmi * C_FEED), 3), urine_c=0.02,
                  dung_c=0.15, milk_c=0.0, body_c=0.24, n_milk=0.0, n_body=0.33, n_urine=0.47, n_dung=0.20,
                  n_other=0.0,
                  note="growing-finishing pig, 70 kg, gaining about 0.85 kg a day on 2.3 kg feed (2.0 kg dry "
                       "matter; estimate)"),
        Livestock(4, "Sheep", 60.0, 1.5, ch4=round(ch4_share_from_ym(0.065), 3), urine_c=0.04, dung_c=0.35,
                  milk_c=0.0, body_c=0.02, n_milk=0.0, n_body=0.04, n_urine=0.52, n_dung=0.41, n_other=0.03,
                  note="ewe, 60 kg, on pasture; intake 2.5 % of body weight (estimate); N 'other' is wool"),
        Livestock(5, "Horse", 500.0, horse_dmi, ch4=round(ch4_share_from_ef(18.0, horse_dmi * C_FEED), 3),
                  urine_c=0.03, dung_c=0.45, milk_c=0.0, body_c=0.0, n_milk=0.0, n_body=0.01, n_urine=0.54,
                  n_dung=0.45, n_other=0.0,
                  note="adult horse at maintenance, 500 kg; intake 2 % of body weight (estimate)"),
    ]


LIVESTOCK_LABELS = ["kind_number", "name", "feed_demand_kgC_per_head_day", "C_respired_CO2", "C_enteric_CH4",
                    "C_urine", "C_dung", "C_milk", "C_body_gain", "reference_body_weight_kg", "N_milk",
                    "N_body_gain", "N_urine", "N_dung", "N_wool_or_other"]


def livestock_values(a):
    return [round(a.feed_c, 2), round(a.c["co2"], 3), a.c["ch4"], a.c["urine"], a.c["dung"], a.c["milk"],
            a.c["body"], a.body_weight, a.n["milk"], a.n["body"], a.n["urine"], a.n["dung"], a.n["other"]]


def livestock_text(a):
    lines = [f"{a.kind} {LIVESTOCK_LABELS[0]}\n", f"{a.name} {LIVESTOCK_LABELS[1]}\n"]
    for value, label in zip(livestock_values(a), LIVESTOCK_LABELS[2:]):
        lines.append(f"{value:.3f} {label}\n")
    return "".join(lines)


# ---------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------

def write_all():
    (HERE / "lib_soil").mkdir(exist_ok=True)
    for row in SOIL_CLASSES:
        (HERE / "lib_soil" / f"soil_{row[0]}").write_text(soil_text(row))
    (HERE / "lib_crop").mkdir(exist_ok=True)
    (HERE / "lib_crop" / "Crop_parameters.txt").write_text(crop_library_text())
    (HERE / "Lib_livestock").mkdir(exist_ok=True)
    for a in livestock_kinds():
        (HERE / "Lib_livestock" / f"Livestock_{a.kind}.txt").write_text(livestock_text(a))


# ---------------------------------------------------------------------------
# Checking: read each file as the programs read it
# ---------------------------------------------------------------------------

CROP_NAME_TABLE = [
    "Fallow", "Corn", "W_wheat", "Soybean", "L_hay", "NL_hay", "S_wheat", "Sugarc", "Barley", "Oats",
    "Alfalfa", "Grass", "Pasture", "Sorghum", "Cotton", "Rye", "Veget", "NewCrop", "Potato", "Beet",
    "Rice", "Banana", "Celery", "Peanut", "DryRice", "Rapes", "Tobacco", "Millet", "Sunfl", "Beans",
    "DW_rice", "Onion", "NewCrop", "Strawb", "Lettuce", "Artich", "Nersery", "Brussel", "Berries", "TruCrop",
    "Fruits", "Citrus", "Grapes", "Sil_corn", "Hops", "Tomato", "NewCrop", "CoverCr", "Safflo", "Flax",
]

# The crop file of the seattle-corn example, the 14 reals of maize in row order.
EXAMPLE_MAIZE = {"grain_c": 4000.0, "fractions": [0.41, 0.22, 0.22, 0.15], "cn": [45.0, 28.0, 50.0, 50.0],
                 "tdd": 2400.0, "water": 250.0, "topt": 30.0, "nfix": 1.0, "vasc": 0.0}


class Problems:
    def __init__(self):
        self.items = []

    def __call__(self, ok, text):
        if not ok:
            self.items.append(text)


def parse_float(token):
    try:
        return float(token)
    except ValueError:
        return None


def parse_int(token):
    try:
        return int(token, 10)
    except ValueError:
        return None


def check_soil(bad):
    for k in range(1, 15):
        path = HERE / "lib_soil" / f"soil_{k}"
        tokens = path.read_text().split()
        where = f"lib_soil/soil_{k}"
        bad(len(tokens) == 2 + 16, f"{where}: {len(tokens)} tokens, a name, a word and eight value-label pairs expected")
        if len(tokens) != 18:
            continue
        name = tokens[0]
        bad(len(name) < 60 and "/" not in name, f"{where}: name {name!r} does not fit the texture name field")
        values = [parse_float(tokens[2 + 2 * i]) for i in range(8)]
        labels = [tokens[3 + 2 * i] for i in range(8)]
        bad(all(v is not None for v in values), f"{where}: a value is not a number")
        bad(all(parse_float(t) is None for t in labels), f"{where}: a label is a number")
        if any(v is None for v in values):
            continue
        clay, porosity, ks, fc, wp = (f32(v) for v in values[:5])
        bad(0.0 < clay < 1.0, f"{where}: clay {clay}")
        bad(0.35 <= porosity <= 0.95, f"{where}: porosity {porosity} outside 0.35-0.95")
        bad(ks > 0.0, f"{where}: conductivity {ks} not positive")
        bad(0.0 < wp < fc < 1.0, f"{where}: wilting point {wp} and field capacity {fc} out of order")
        # The engine caps a layer's field capacity at 0.9.
        bad(fc <= 0.9, f"{where}: field capacity {fc} above the engine's cap of 0.9")
        bad(values[6] == 0.0 and values[7] == 0.0, f"{where}: the seventh and eighth values should be 0")
    clays = [f32(float((HERE / "lib_soil" / f"soil_{k}").read_text().split()[2])) for k in range(1, 15)]
    expected = [0.03, 0.06, 0.09, 0.14, 0.19, 0.27, 0.34, 0.40, 0.43, 0.49, 0.63, 0.06, 0.06, 0.06]
    bad(clays == [f32(c) for c in expected], f"lib_soil: clay fractions {clays} differ from the class list")


def check_crops(bad):
    path = HERE / "lib_crop" / "Crop_parameters.txt"
    text = path.read_text()
    header, _, rest = text.partition("\n")
    bad(len(header) <= 199, "Crop_parameters.txt: the header line is longer than 199 characters")
    tokens = rest.split()
    bad(len(tokens) == 17 + 91 * 17 + 17, f"Crop_parameters.txt: {len(tokens)} tokens after the header, "
                                          f"{17 + 91 * 17 + 17} expected")
    names = tokens[:17]
    bad(all(len(t) <= 17 for t in names), "Crop_parameters.txt: a column name is longer than 17 characters")
    pos = 17
    rows = []
    for i in range(91):
        row = tokens[pos:pos + 17]
        pos += 17
        where = f"Crop_parameters.txt row {i}"
        code, name = parse_int(row[0]), row[1]
        reals = [parse_float(t) for t in row[2:16]]
        perennial = parse_int(row[16])
        bad(code == i, f"{where}: code {row[0]}")
        bad(len(name) <= 49, f"{where}: name {name!r} longer than a crop name the engine holds")
        bad(all(r is not None for r in reals), f"{where}: a value is not a number")
        bad(perennial in (0, 1), f"{where}: perennial flag {row[16]}")
        if i < 50:
            bad(name == CROP_NAME_TABLE[i], f"{where}: name {name!r}, the crop name table has {CROP_NAME_TABLE[i]!r}")
        if any(r is None for r in reals):
            continue
        reals = [f32(r) for r in reals]
        rows.append((code, name, reals, perennial))
        biomass, g, l, s, r, gcn, lcn, scn, rcn, water, topt, tdd, nfix, vasc = reals
        total = f32(f32(f32(g + l) + s) + r)
        bad(0.99999 <= total <= 1.000001, f"{where}: fractions add up to {total}")
        bad(all(x > 0 for x in (gcn, lcn, scn, rcn)), f"{where}: a C/N ratio is not positive")
        bad(nfix >= 1.0, f"{where}: N fixation index {nfix} below 1")
        bad(0.0 <= vasc <= 1.0, f"{where}: vascularity {vasc}")
        if i >= 1:
            # What the crop page accepts for a crop type of 1 or more.
            bad(0 < g < 1 and 0 < s < 1 and 0 < r < 1 and 0 < l < 1, f"{where}: an organ fraction outside (0, 1)")
            bad(5.0 <= topt <= 35.0, f"{where}: optimum temperature {topt} outside 5-35")
            bad(biomass > 0 and tdd > 0 and water > 0, f"{where}: biomass, degree days or water not positive")
    closing = tokens[pos:]
    bad(len(closing) == 17, f"Crop_parameters.txt: closing group of {len(closing)} tokens")
    # The crop creator writes the whole file back from the values it read; the
    # file must come back byte for byte.
    rewritten = [header + "\n", "".join(f"{t:>15s} " for t in names) + "\n"]
    for code, name, reals, perennial in rows:
        rewritten.append(f"{code:15d} {name:>15s} " + "".join(f"{v:15f}" for v in reals) + f"{perennial:15d} \n")
    rewritten.append("".join(f"{t:>15s} " for t in closing) + "\n")
    bad("".join(rewritten) == text, "Crop_parameters.txt: the crop creator's rewrite would change the file")
    # Maize agrees with the seattle-corn example.
    if len(rows) > 1:
        biomass, g, l, s, r, gcn, lcn, scn, rcn, water, topt, tdd, nfix, vasc = rows[1][2]
        ex = EXAMPLE_MAIZE
        # The crop page's maximum grain C, a single-precision product, is the example's 4000.
        bad(f32(biomass * g) == ex["grain_c"], f"row 1: grain C {f32(biomass * g)}, the example has {ex['grain_c']}")
        bad([g, l, s, r] == [f32(x) for x in ex["fractions"]], "row 1: fractions differ from the example")
        bad([gcn, lcn, scn, rcn] == [f32(x) for x in ex["cn"]], "row 1: C/N ratios differ from the example")
        bad((tdd, water, topt, nfix, vasc) == (ex["tdd"], ex["water"], ex["topt"], ex["nfix"], ex["vasc"]),
            "row 1: degree days, water, temperature, fixation or vascularity differ from the example")
        bad(rows[1][3] == 0, "row 1: maize is no perennial")


def check_livestock(bad):
    names = {1: "Dairy", 2: "Beef", 3: "Pig", 4: "Sheep", 5: "Horse"}
    for k in range(1, 6):
        where = f"Lib_livestock/Livestock_{k}.txt"
        lines = (HERE / "Lib_livestock" / f"Livestock_{k}.txt").read_text().split("\n")
        bad(lines[-1] == "" and len(lines) == 16, f"{where}: {len(lines) - 1} lines, fifteen expected")
        fields = [line.split() for line in lines[:15]]
        bad(all(len(f) == 2 for f in fields), f"{where}: a line is not a value and a label")
        if not all(len(f) == 2 for f in fields):
            continue
        bad(parse_int(fields[0][0]) == k, f"{where}: kind number {fields[0][0]}")
        bad(fields[1][0] == names[k], f"{where}: name {fields[1][0]}")
        values = [parse_float(f[0]) for f in fields[2:]]
        bad(all(v is not None for v in values), f"{where}: a value is not a number")
        if any(v is None for v in values):
            continue
        feed, c_shares, n_shares = values[0], values[1:7], values[8:13]
        bad(feed > 0, f"{where}: feed demand {feed}")
        bad(all(0 <= x <= 1 for x in c_shares + n_shares), f"{where}: a fraction outside 0-1")
        bad(abs(sum(c_shares) - 1) < 1e-6, f"{where}: C fractions add up to {sum(c_shares)}")
        bad(abs(sum(n_shares) - 1) < 1e-6, f"{where}: N fractions add up to {sum(n_shares)}")


def check_all():
    bad = Problems()
    check_soil(bad)
    check_crops(bad)
    check_livestock(bad)
    for item in bad.items:
        print("problem:", item, file=sys.stderr)
    if not bad.items:
        print("library files check: 14 soil classes, 91 crop rows, 5 livestock kinds; no problem")
    return not bad.items


# ---------------------------------------------------------------------------
# Tables for the README
# ---------------------------------------------------------------------------

def print_tables():
    print("| class | name | clay | porosity | Ks (m/hr) | FC (wfps) | WP (wfps) | bulk density | source |")
    print("|---|---|---|---|---|---|---|---|---|")
    for row in SOIL_CLASSES:
        v = soil_values(row)
        print(f"| {row[0]} | {row[1]} | {v[0]:.2f} | {v[1]:.3f} | {v[2]:.6f} | {v[3]:.4f} | {v[4]:.4f} | "
              f"{v[5]:.2f} | {row[8]} |")
    print()
    print("| code | name | MaxBiomass | grain | leaf | stem | root | grain C/N | leaf C/N | stem C/N | root C/N "
          "| water | Topt | TDD | N fix | vasc | per. |")
    print("|" + "---|" * 17)
    crops = all_crops()
    shown = crops[:50] + [crops[50], crops[64]]
    for c in shown:
        v = crop_row(c)
        code, name = c.code, c.name
        if code == 50:
            code, name = "50-63, 66-90", "Placeholder_k"
        elif code == 64:
            code, name = "64, 65", "Placeholder_k"
        print(f"| {code} | {name} | {v[0]:.1f} | {v[1]:.3f} | {v[2]:.3f} | {v[3]:.3f} | {v[4]:.3f} | "
              f"{v[5]:.2f} | {v[6]:g} | {v[7]:g} | {v[8]:g} | {v[9]:g} | {v[10]:g} | {v[11]:g} | {v[12]:g} | "
              f"{v[13]:g} | {c.perennial} |")
    print()
    print("| code | inputs | estimates and borrowed values | note |")
    print("|---|---|---|---|")
    for c in all_crops():
        if c.fixed is not None or c.status == "ph":
            continue
        inputs = f"HI {c.hi}, RS {c.rs}, LS {c.ls}, Y {c.y} t/ha ({c.harvest})"
        if c.protein is not None:
            inputs += f", protein {c.protein} %"
        print(f"| {c.code} {c.name} | {inputs} | {c.status} | {c.note} |")
    print()
    print("| kind | name | feed C (kg/head/day) | CO2 | CH4 | urine C | dung C | milk C | body C | body weight "
          "| milk N | body N | urine N | dung N | other N |")
    print("|" + "---|" * 15)
    for a in livestock_kinds():
        v = livestock_values(a)
        print(f"| {a.kind} | {a.name} | " + " | ".join(f"{x:g}" for x in v) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="only check the written files")
    parser.add_argument("--tables", action="store_true", help="print the derived tables in Markdown")
    args = parser.parse_args()
    if args.tables:
        print_tables()
        return 0
    if not args.check:
        write_all()
    return 0 if check_all() else 1


if __name__ == "__main__":
    sys.exit(main())
