#!/usr/bin/env python3
"""Write the forest species library Forest0.txt .. Forest16.txt.

Each file holds 50 lines, one value a line followed by a label: line 1 the
species code, line 2 the species name (one word), lines 3..50 the species
parameters in the order the forest program reads them. Every species takes
the parameter set of its functional type; the sources of each value are
listed in ../README-forest.md (`--table` prints that table).

Usage (from anywhere):  python3 make_library.py [--check] [--table]
  --check  write nothing; exit 1 when a file on disk differs
  --table  print the parameter table (Markdown) for the README
Standard library only.
"""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Source keys, explained in README-forest.md:
#   AF92  Aber & Federer 1992, Oecologia 92:463 (PnET parameter table)
#   A95   Aber et al. 1995, Climate Research 5:207 (PnET-II parameter table)
#   W00   White et al. 2000, Earth Interactions 4(3) (biome means)
#   est   estimate of ours, reasoned in the README
#   -     a line no part of the program reads

# (line, label, member name)
LINES = [
    (3, "LeafGeo", "leaf geometry (interception per unit foliage)"),
    (4, "AmaxA", "AmaxA, n mole CO2/g/s"),
    (5, "AmaxB", "AmaxB"),
    (6, "HalfSat", "light half saturation constant"),
    (7, "k", "canopy light attenuation k"),
    (8, "PsnTMin", "minimum photosynthesis temperature, C"),
    (9, "PsnTOpt", "optimum photosynthesis temperature, C"),
    (10, "-", "not used"),
    (11, "DVPD1", "DVPD1"),
    (12, "DVPD2", "DVPD2"),
    (13, "RespQ10", "respiration Q10"),
    (14, "RootMRespFrc", "root maintenance respiration fraction"),
    (15, "WoodMRFrc", "wood maintenance respiration fraction"),
    (16, "GRespFrac", "growth respiration fraction"),
    (17, "-", "not used"),
    (18, "-", "not used"),
    (19, "FolReten", "leaf retention, years"),
    (20, "SLWmax", "specific leaf weight, g/m2"),
    (21, "Uptake", "root water uptake coefficient (x 0.001)"),
    (22, "-", "not used"),
    (23, "GDDFolStart", "leaf start thermal degree days"),
    (24, "GDDFolEnd", "leaf end thermal degree days"),
    (25, "SenescStart", "senescence start day"),
    (26, "FolNCon", "initial leaf N content, %"),
    (27, "-", "not used"),
    (28, "-", "not used"),
    (29, "FolNRetrans", "leaf N retranslocation"),
    (30, "-", "not used"),
    (31, "-", "not used"),
    (32, "-", "not used"),
    (33, "LaiMax", "leaf area spin-up: leaf area index approached"),
    (34, "LaiFloor", "leaf area spin-up: leaf area kept"),
    (35, "LaiRate", "leaf area spin-up: yearly approach rate"),
    (36, "LaiDecay", "leaf area spin-up: yearly decline rate"),
    (37, "FolCNR", "leaf C/N"),
    (38, "WoodMaxGrow", "maximum wood growth rate"),
    (39, "BaseFolRespFrac", "dark respiration fraction"),
    (40, "AmaxFrac", "Amax fraction"),
    (41, "PsnTOpt", "optimum photosynthesis temperature, C"),
    (42, "CFracB", "C fraction of dry matter"),
    (43, "PlantCReserveFrac", "C reserve fraction"),
    (44, "WoodCNR", "wood C/N"),
    (45, "WUEConst", "water use efficiency"),
    (46, "SLWdel", "SLWdel"),
    (47, "FolRelGrowMax", "maximum leaf growth rate, %/yr"),
    (48, "MinWoodFolRatio", "minimum wood/leaf ratio"),
    (49, "GDDWoodStart", "wood start thermal degree days"),
    (50, "GDDWoodEnd", "wood end thermal degree days"),
]

# Values shared by every set, from the PnET tables.
COMMON = {
    "HalfSat": (200.0, "AF92"),
    "AmaxFrac": (0.76, "AF92"),
    "BaseFolRespFrac": (0.1, "AF92"),
    "DVPD1": (0.05, "AF92"),
    "DVPD2": (2.0, "AF92"),
    "RespQ10": (2.0, "AF92"),
    "GRespFrac": (0.25, "AF92"),
    "RootMRespFrc": (1.0, "AF92"),
    "WoodMRFrc": (0.07, "AF92"),
    "PlantCReserveFrac": (0.75, "AF92"),
    "CFracB": (0.45, "AF92"),
    "FolNRetrans": (0.5, "A95"),
    "WUEConst": (10.9, "A95"),
    "SenescStart": (270, "AF92"),
    "GDDWoodStart": (900.0, "AF92"),
    "GDDWoodEnd": (1600.0, "AF92"),
    "Uptake": (1.0, "est"),
    "LaiRate": (0.1, "est"),
    "LaiDecay": (0.02, "est"),
    "-": (0.0, "-"),
}

HARDWOOD = dict(COMMON, **{
    "LeafGeo": (0.3, "est"),
    "AmaxA": (-46.0, "A95"),
    "AmaxB": (71.9, "A95"),
    "k": (0.58, "AF92"),
    "PsnTMin": (4.0, "AF92"),
    "PsnTOpt": (24.0, "AF92"),
    "FolReten": (1.0, "AF92"),
    "SLWmax": (100.0, "AF92"),
    "SLWdel": (0.2, "AF92"),
    "GDDFolStart": (100.0, "AF92"),
    "GDDFolEnd": (900.0, "AF92"),
    "FolNCon": (2.2, "AF92"),
    "FolCNR": (25.0, "W00"),
    "WoodCNR": (550.0, "W00"),
    "WoodMaxGrow": (0.8, "est"),
    "FolRelGrowMax": (0.3, "AF92"),
    "MinWoodFolRatio": (1.5, "AF92"),
    "LaiMax": (5.0, "est"),
    "LaiFloor": (4.5, "est"),
})

SPRUCE_FIR = dict(COMMON, **{
    "LeafGeo": (0.4, "est"),
    "AmaxA": (5.3, "A95"),
    "AmaxB": (21.5, "A95"),
    "k": (0.5, "AF92"),
    "PsnTMin": (2.0, "est"),
    "PsnTOpt": (20.0, "est"),
    "FolReten": (4.0, "AF92"),
    "SLWmax": (270.0, "W00"),
    "SLWdel": (0.0, "AF92"),
    "GDDFolStart": (300.0, "est"),
    "GDDFolEnd": (1100.0, "est"),
    "FolNCon": (1.1, "AF92"),
    "FolCNR": (42.0, "W00"),
    "WoodCNR": (730.0, "W00"),
    "WoodMaxGrow": (1.0, "est"),
    "FolRelGrowMax": (0.3, "est"),
    "MinWoodFolRatio": (1.3, "est"),
    "LaiMax": (9.0, "est"),
    "LaiFloor": (8.0, "est"),
})

PINE = dict(SPRUCE_FIR, **{
    "PsnTMin": (4.0, "est"),
    "PsnTOpt": (24.0, "est"),
    "FolReten": (2.0, "est"),
    "FolNCon": (1.2, "est"),
    "LaiMax": (6.0, "est"),
    "LaiFloor": (5.0, "est"),
})

# Deciduous conifers (cypress, larch): hardwood phenology with the leaves
# of White et al.'s deciduous needleleaf forest.
DECIDUOUS_NEEDLE = dict(HARDWOOD, **{
    "LeafGeo": (0.4, "est"),
    "SLWmax": (100.0, "W00"),
    "SLWdel": (0.0, "est"),
    "FolCNR": (25.0, "W00"),
    "WoodCNR": (730.0, "W00"),
    "FolNCon": (2.0, "est"),
})

# Evergreen broadleaf forest: hardwood photosynthesis, leaves kept two
# years, White et al.'s evergreen broadleaf leaves.
EVERGREEN_BROAD = dict(HARDWOOD, **{
    "FolReten": (2.0, "W00"),
    "SLWmax": (185.0, "W00"),
    "SLWdel": (0.0, "est"),
    "PsnTMin": (5.0, "est"),
    "PsnTOpt": (26.0, "est"),
    "FolCNR": (42.0, "W00"),
    "WoodCNR": (550.0, "W00"),
    "FolNCon": (1.2, "est"),
    "LaiMax": (6.0, "est"),
    "LaiFloor": (5.5, "est"),
})

# Vascular understory plants: White et al.'s shrubs (evergreen leaves of
# about two years) on hardwood photosynthesis.
SHRUB = dict(HARDWOOD, **{
    "FolReten": (2.0, "W00"),
    "SLWmax": (185.0, "W00"),
    "SLWdel": (0.0, "est"),
    "FolCNR": (42.0, "W00"),
    "WoodCNR": (550.0, "W00"),
    "FolNCon": (1.2, "est"),
    "WoodMaxGrow": (0.1, "est"),
    "LaiMax": (2.0, "est"),
    "LaiFloor": (1.5, "est"),
})

# Code 0, no species: the file is read wherever a story has none. A negative
# leaf geometry marks the story absent; the ratios stay non-zero so that a
# division by them never fails, and leaf retention is one year.
NONE = {name: (0.0, "-") for _, name, _ in LINES}
NONE.update({
    "LeafGeo": (-1.0, "est"),
    "FolReten": (1.0, "est"),
    "FolCNR": (35.0, "est"),
    "WoodCNR": (550.0, "est"),
    "CFracB": (0.45, "AF92"),
    "SenescStart": (0, "-"),
})

SPECIES = [
    (0, "None", NONE, "no species"),
    (1, "Pine", PINE, "pine"),
    (2, "Spruce", SPRUCE_FIR, "spruce-fir"),
    (3, "Hemlock", SPRUCE_FIR, "spruce-fir (nearest: shade-tolerant evergreen conifer)"),
    (4, "Fir", SPRUCE_FIR, "spruce-fir"),
    (5, "Hardwoods", HARDWOOD, "hardwood"),
    (6, "Oak", HARDWOOD, "hardwood (nearest: deciduous broadleaf)"),
    (7, "Birch", HARDWOOD, "hardwood (nearest: deciduous broadleaf)"),
    (8, "Beech", HARDWOOD, "hardwood (nearest: deciduous broadleaf)"),
    (9, "Slash_pine", PINE, "pine (nearest)"),
    (10, "Cypress", DECIDUOUS_NEEDLE, "deciduous needleleaf (nearest)"),
    (11, "Rainforest", EVERGREEN_BROAD, "evergreen broadleaf (nearest)"),
    (12, "Evergreen_oak", EVERGREEN_BROAD, "evergreen broadleaf (nearest)"),
    (13, "Eucalyptus_globulus", EVERGREEN_BROAD, "evergreen broadleaf (nearest)"),
    (14, "Vascular_plant", SHRUB, "shrub (nearest)"),
    (15, "Larch", DECIDUOUS_NEEDLE, "deciduous needleleaf (nearest)"),
    (16, "Russia_spruce", SPRUCE_FIR, "spruce-fir"),
]


def number(name, value):
    if name == "SenescStart":
        return str(int(value))
    text = f"{value:.4f}".rstrip("0")
    return text + "0" if text.endswith(".") else text


def species_file(code, name, values):
    lines = [f"{code:<12}species code", f"{name:<12}species name"]
    for line, key, label in LINES:
        value, _ = values[key]
        lines.append(f"{number(key, value):<12}{label}")
    assert len(lines) == 50
    return "\n".join(lines) + "\n"


def all_files():
    return {f"Forest{code}.txt": species_file(code, name, values) for code, name, values, _ in SPECIES}


def table():
    sets = [("hardwood", HARDWOOD), ("spruce-fir", SPRUCE_FIR), ("pine", PINE),
            ("decid. needle", DECIDUOUS_NEEDLE), ("evergr. broad", EVERGREEN_BROAD), ("shrub", SHRUB),
            ("none", NONE)]
    out = ["| line | parameter | " + " | ".join(n for n, _ in sets) + " |",
           "| --- | --- |" + " --- |" * len(sets)]
    for line, key, _ in LINES:
        if key == "-":
            continue
        cells = []
        for _, values in sets:
            value, source = values[key]
            cells.append(f"{number(key, value)} ({source})")
        out.append(f"| {line} | {key} | " + " | ".join(cells) + " |")
    return "\n".join(out)


def main(argv):
    if "--table" in argv:
        print(table())
        return 0
    check = "--check" in argv
    stale = []
    for name, text in sorted(all_files().items()):
        path = HERE / name
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old == text:
            continue
        stale.append(name)
        if not check:
            path.write_text(text, encoding="utf-8", newline="\n")
    if check and stale:
        print("out of date: " + " ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
