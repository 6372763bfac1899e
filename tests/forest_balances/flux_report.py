#!/usr/bin/env python3
"""Report a forest model run's yearly gas fluxes beside published ranges.

Reads the gas records (Day_Gas_<year>_<run>.csv) of a run in \\DATA\\RECORD
and prints, per year, the soil respiration (roots, ground vegetation,
litter and soil), the heterotrophic part, the net methane flux (negative:
uptake), N2O, NO, N2 and NH3, with the ranges of the published syntheses
that README.md in this folder cites. The ranges are for comparison only:
the model is not tuned to them, and nothing here fails on a value outside
them. It exits 1 only when a record is missing or unreadable.

Usage: flux_report.py RECORD_DIR [--run NAME] [--wetland]
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True
from balance_check import find  # noqa: E402  (the records' names, matched as the model writes them)

# Published comparison values (see README.md for the sources and how sure
# the figures are).
SOIL_RESPIRATION = {  # g C m-2 yr-1
    "temperate coniferous forest": "681 +/- 95",
    "temperate deciduous forest": "647 +/- 51",
}


def gas_rows(path):
    rows = {}
    for line in path.read_text().splitlines():
        cells = [c.strip() for c in line.split(",")]
        try:
            day = int(cells[0])
            rows[day] = [float(c) for c in cells[1:]]
        except (ValueError, IndexError):
            continue
    return rows


def year_methane(record_dir, year, run):
    """The year's net CH4 (kg C/ha) from the soil C balance's cumulative
    column: the gas record's daily 0.01 kg C hides an upland's uptake."""
    path = find(record_dir, f"Balance_SoilC_{year}_{run}")
    if path is None:
        return None
    last = None
    for line in path.read_text().splitlines():
        fields = line.split()
        if fields and fields[0].isdigit():
            last = fields
    return float(last[9]) if last else None


def report_year(rows, year, wetland, balance_methane):
    days = sorted(rows)
    total = lambda i: sum(rows[d][i] for d in days)  # noqa: E731
    ground = total(5)          # (groundCO2): roots, moss, litter and soil
    heterotrophic = total(3) + total(4)
    # kg C/ha, emission minus uptake
    methane = total(7) if wetland or balance_methane is None else balance_methane
    no, n2o, n2, nh3 = (total(i) / 1000.0 for i in (8, 9, 10, 11))  # g N -> kg N
    lines = [f"year {year} ({len(days)} days)"]
    lines.append(f"  soil respiration     {ground:9.1f} kg C/ha = {ground / 10:6.1f} g C/m2 "
                 f"(heterotrophic {heterotrophic / 10:6.1f} g C/m2); published: temperate forests "
                 + ", ".join(f"{k} {v}" for k, v in SOIL_RESPIRATION.items()) + " g C/m2/yr")
    ch4_kg = methane * 16.0 / 12.0
    if wetland:
        summer = [d for d in days if 152 <= d <= 243]
        summer_mg = sum(rows[d][7] for d in summer) / max(1, len(summer)) * 16.0 / 12.0 * 100.0
        lines.append(f"  CH4 emission         {methane:9.2f} kg C/ha = {ch4_kg / 10:6.2f} g CH4/m2/yr; "
                     f"June-August mean {summer_mg:7.2f} mg CH4/m2/d "
                     f"(routes: plants {total(12):.2f}, bubbles {total(13):.2f}, diffusion {total(14):.2f} kg C/ha)")
    else:
        lines.append(f"  CH4 uptake           {-methane:9.3f} kg C/ha = {-ch4_kg:6.3f} kg CH4/ha/yr")
    lines.append(f"  N2O {n2o:8.3f}  NO {no:8.3f}  N2 {n2:8.3f}  NH3 {nh3:8.3f} kg N/ha/yr")
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("record_dir", type=Path)
    parser.add_argument("--run", default="0")
    parser.add_argument("--wetland", action="store_true")
    args = parser.parse_args(argv)
    year = 1
    found = False
    while True:
        path = find(args.record_dir, f"Day_Gas_{year}_{args.run}.csv")
        if path is None:
            break
        found = True
        print(report_year(gas_rows(path), year, args.wetland, year_methane(args.record_dir, year, args.run)))
        year += 1
    if not found:
        print(f"no gas records of run {args.run} in {args.record_dir}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
