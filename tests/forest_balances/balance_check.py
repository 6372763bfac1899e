#!/usr/bin/env python3
"""Check the carbon and nitrogen budgets of a forest model run from its records.

Reads the balance tables, the nitrogen check, the gas record and the
ecosystem record that a run leaves in \\DATA\\RECORD and checks, year by year:

  * every daily balance column (soil C and N, forest C and N) stays within
    the tolerances (0.5 kg C/ha, 0.2 kg N/ha);
  * the daily mineral-nitrogen check (NH4, NO3, NH3) closes;
  * over the year (from the end of day 1 to the end of the last day), the
    change of plant + soil carbon equals GPP - autotrophic - heterotrophic
    respiration - net CH4 emission - DOC leaching - exports, and the change
    of plant + soil nitrogen equals deposition + fertilizer + fixation -
    gases - leaching - exports;
  * in the wetland, the plants include the sedge and the moss: the forest
    balance's net gain (net photosynthesis less respiration) is the trees'
    (the story records) plus the ground vegetation's net growth (the ground
    growth record), and the soil's nitrogen uptake the trees' plus the
    ground vegetation's.

and, across each year boundary, chains the state at the end of day 365 of
one year into the next (so the next year's day 1 and the year-to-year
state files are inside the budget):

  * the change of plant + soil carbon from the end of one year to the end
    of the next equals the next year's fluxes, all of its days, day 1
    included; likewise nitrogen;
  * the water a year's annual report closes with (profile, snow, pond,
    leaves, subsoil store) is the water the next year opens with.

It prints one line per year with the residuals and the year's fluxes, one
per year boundary, and exits 1 when a check fails.

Usage: balance_check.py RECORD_DIR [--run NAME] [--years A-B]
                               [--wetland] [--quiet]
"""

import argparse
import sys
from pathlib import Path

C_TOLERANCE = 0.5      # kg C/ha, daily balance columns
# The soil's pools are 32-bit floats: a swamp's peat of 1.6e6 kg C/ha holds
# them to 0.125 kg C/ha, so its daily balance is held to a few of those steps
# where that is coarser than C_TOLERANCE.
SOIL_C_RELATIVE_TOLERANCE = 1e-6
N_TOLERANCE = 0.2      # kg N/ha, daily balance columns
CHECK_TOLERANCE = 0.011  # kg N/ha, the mineral-nitrogen check (printed to 0.01)
# Yearly identities: the daily records are rounded (0.01 in the gas
# record, 0.1 in the balance tables, 1 in the ecosystem record), so the
# year's sums carry a rounding error of their own.
YEAR_C_TOLERANCE = 2.0
YEAR_N_TOLERANCE = 0.5


def find(record_dir, stem):
    """The record file named stem, matched without regard to case."""
    wanted = stem.lower()
    for path in record_dir.iterdir():
        if path.name.lower() == wanted:
            return path
    return None


def rows(path, separator=None):
    """Day rows of a record: {day: [values]} for lines starting with a day."""
    result = {}
    for line in path.read_text().splitlines():
        fields = line.replace(",", " ").split() if separator == "," else line.split()
        if not fields:
            continue
        try:
            day = int(fields[0])
        except ValueError:
            continue
        try:
            result[day] = [float(x) for x in fields[1:]]
        except ValueError:
            continue
    return result


class YearRecords:
    def __init__(self, record_dir, year, run):
        def load(stem, separator=None):
            path = find(record_dir, stem)
            if path is None:
                raise FileNotFoundError(f"{stem} is missing in {record_dir}")
            return rows(path, separator)

        self.soil_c = load(f"Balance_SoilC_{year}_{run}")
        self.soil_n = load(f"Balance_SoilN_{year}_{run}")
        self.forest_c = load(f"Balance_ForestC_{year}_{run}")
        self.forest_n = load(f"Balance_ForestN_{year}_{run}")
        self.n_check = load(f"Day_N_check_{year}_{run}")
        self.gas = load(f"Day_Gas_{year}_{run}.csv", ",")
        self.ecosystem = load(f"Day_Ecosystem_{year}_{run}")
        self.stories = [load(f"Day_Upperstory_{year}_{run}"), load(f"Day_UnderStory_{year}_{run}")]
        ground = find(record_dir, f"Day_Groundgrowth_{year}_{run}")
        self.ground = rows(ground) if ground is not None else {}
        report = find(record_dir, f"Year{year}_{run}")
        self.water = water_rows(report) if report is not None else None


def water_rows(path):
    """The annual report's water budget: (opening row, closing row), in cm."""
    lines = path.read_text().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("Water budget"):
            heads = [j for j in range(i, min(i + 4, len(lines))) if lines[j].startswith("Date")]
            if not heads:
                return None
            found = [[float(x) for x in row.split()] for row in lines[heads[0] + 1:heads[0] + 3]]
            if len(found) == 2 and len(found[0]) == 7 and len(found[1]) == 15:
                return found[0], found[1]
    return None


# Across a year boundary: the state at the end of one year's day 365 and
# the next year's whole-year fluxes, from the tables' last rows. The tables
# print carbon to 0.1 and nitrogen to 0.01 kg/ha.
CHAIN_C_TOLERANCE = 2.0   # kg C/ha
CHAIN_N_TOLERANCE = 0.5   # kg N/ha
CHAIN_WATER_TOLERANCE = 0.05  # cm: five stores printed to 0.01 cm, on each side


def chain_years(before, after, year):
    """Residuals of carbon, nitrogen and water from the end of year - 1 to
    the end of year; (summary, failures)."""
    failures = []
    last_before = max(before.soil_c)
    last = max(after.soil_c)
    if last_before != 365 or last != 365:
        return None, [f"years {year - 1}-{year}: a year ends on day {min(last_before, last)}, not 365"]
    c0, fc0, n0, fn0 = before.soil_c[365], before.forest_c[365], before.soil_n[365], before.forest_n[365]
    c1, fc1, n1, fn1 = after.soil_c[365], after.forest_c[365], after.soil_n[365], after.forest_n[365]
    change_c = (plant_c(fc1) + c1[4]) - (plant_c(fc0) + c0[4])
    # NetPsn - Resp: the forest's photosynthesis less its respiration; CO2,
    # CH4 and Leach of the soil; the exports of the forest.
    flux_c = fc1[7] - fc1[8] - c1[7] - c1[8] - c1[9] - fc1[11]
    residual_c = change_c - flux_c
    change_n = (plant_n(fn1) + n1[3]) - (plant_n(fn0) + n0[3])
    flux_n = n1[4] + n1[5] + n1[6] - n1[9] - sum(n1[10:14]) - fn1[7]
    residual_n = change_n - flux_n
    if abs(residual_c) > CHAIN_C_TOLERANCE:
        failures.append(f"years {year - 1}-{year}: carbon across the year boundary does not close by "
                        f"{residual_c:.2f} kg C/ha")
    if abs(residual_n) > CHAIN_N_TOLERANCE:
        failures.append(f"years {year - 1}-{year}: nitrogen across the year boundary does not close by "
                        f"{residual_n:.2f} kg N/ha")
    residual_w = None
    if before.water is not None and after.water is not None:
        closing = before.water[1]
        opening = after.water[0]
        # soil_W, snow_W, pond_W, leaf_W and the subsoil pool.
        closed = closing[1] + closing[2] + closing[3] + closing[4] + closing[12]
        opened = opening[1] + opening[2] + opening[3] + opening[4] + opening[5]
        residual_w = opened - closed
        if abs(residual_w) > CHAIN_WATER_TOLERANCE:
            failures.append(f"years {year - 1}-{year}: year {year} opens with {opened:.2f} cm of water where "
                            f"year {year - 1} closed with {closed:.2f}")
    else:
        failures.append(f"years {year - 1}-{year}: an annual report's water budget is missing")
    summary = {"year": year, "dC": change_c, "fluxC": flux_c, "residualC": residual_c, "dN": change_n,
               "fluxN": flux_n, "residualN": residual_n, "residualW": residual_w}
    return summary, failures


def plant_c(forest_c_row):
    # Leaf, Wood, Root, PlantC, BudC, WoodC, Moss
    return sum(forest_c_row[0:7])


def plant_n(forest_n_row):
    # Leaf, Wood, Root, PlantN, Moss
    return sum(forest_n_row[0:5])


def check_year(records, year, wetland):
    failures = []
    days = sorted(records.soil_c)
    if not days:
        return None, [f"year {year}: no balance rows"]
    last = days[-1]

    def worst(table, index):
        return max(abs(row[index]) for row in table.values())

    daily = {
        "soilC": worst(records.soil_c, 10),
        "soilN": worst(records.soil_n, -1),
        "forestC": worst(records.forest_c, -1),
        "forestN": worst(records.forest_n, -1),
        "checkNH4": worst(records.n_check, 3),
        "checkNO3": worst(records.n_check, 7),
        "checkNH3": worst(records.n_check, 11),
    }
    soil_c_excess = max(abs(row[10]) - max(C_TOLERANCE, SOIL_C_RELATIVE_TOLERANCE * abs(row[4]))
                        for row in records.soil_c.values())
    if soil_c_excess > 0:
        failures.append(f"year {year}: daily soilC balance reaches {daily['soilC']:.3f}")
    for name, tolerance in (("forestC", C_TOLERANCE), ("soilN", N_TOLERANCE),
                            ("forestN", N_TOLERANCE), ("checkNH4", CHECK_TOLERANCE),
                            ("checkNO3", CHECK_TOLERANCE), ("checkNH3", CHECK_TOLERANCE)):
        if daily[name] > tolerance:
            failures.append(f"year {year}: daily {name} balance reaches {daily[name]:.3f}")

    # The gas record's year (days 2..last; day 1 is the opening), for the
    # report and as a cross-check of the balance tables' fluxes.
    gas_days = [d for d in records.gas if 2 <= d <= last]
    ecosystem_gpp = sum(records.gas[d][0] for d in gas_days)
    # The trees' GPP and respiration from the story records; the gas
    # record's also hold the sedge and moss.
    gpp = sum(story[d][0] for story in records.stories for d in gas_days if d in story)
    autotrophic = sum(story[d][2] + story[d][3] + story[d][4] for story in records.stories for d in gas_days
                      if d in story)
    ground_gpp = ecosystem_gpp - gpp
    gas_heterotrophic = sum(records.gas[d][3] + records.gas[d][4] for d in gas_days)
    gas_n = sum(sum(records.gas[d][8:12]) for d in gas_days) / 1000.0  # g N -> kg N

    end_c, end_fc = records.soil_c[last], records.forest_c[last]
    end_n, end_fn = records.soil_n[last], records.forest_n[last]
    if wetland:
        # The wetland keeps its balance rows for day 365 only; its day-1
        # state comes from the ecosystem record (whole kilograms) and its
        # day-1 fluxes from the day-1 rows of the story, gas and ecosystem
        # records. The stories' GPP less their leaf, wood and root
        # respiration, with the sedge's and the moss's net growth, is the
        # forest's net photosynthesis less the rest of its respiration.
        eco1 = records.ecosystem[1]
        eco2 = records.ecosystem.get(2, eco1)
        gas1 = records.gas[1]
        story_gain = sum(story[1][0] - story[1][2] - story[1][3] - story[1][4]
                         for story in records.stories if 1 in story)
        if 1 in records.ground:
            story_gain += records.ground[1][3] + records.ground[1][9]
        start = {
            "plantC": eco1[0], "soilC": eco2[2], "plantN": eco1[1], "soilN": eco2[3],
            "netPsn": story_gain, "resp": 0.0, "co2": gas1[3] + gas1[4], "ch4": gas1[7], "doc": eco1[5],
            "exportC": 0.0, "depo": eco1[7], "fert": 0.0, "fixed": eco1[8], "leach": eco1[10], "gases": sum(gas1[8:12]) / 1000.0,
            "exportN": 0.0,
        }
    else:
        c1, fc1, n1, fn1 = records.soil_c[1], records.forest_c[1], records.soil_n[1], records.forest_n[1]
        start = {
            "plantC": plant_c(fc1), "soilC": c1[4], "plantN": plant_n(fn1), "soilN": n1[3],
            "netPsn": fc1[7], "resp": fc1[8], "co2": c1[7], "ch4": c1[8], "doc": c1[9], "exportC": fc1[11],
            "depo": n1[4], "fert": n1[5], "fixed": n1[6], "leach": n1[9], "gases": sum(n1[10:14]),
            "exportN": fn1[7],
        }

    change_c = (plant_c(end_fc) + end_c[4]) - (start["plantC"] + start["soilC"])
    net_psn = end_fc[7] - start["netPsn"]        # GPP less leaf respiration
    respiration = end_fc[8] - start["resp"]       # the rest of the autotrophic respiration
    heterotrophic = end_c[7] - start["co2"]
    methane = end_c[8] - start["ch4"]
    doc = end_c[9] - start["doc"]
    export_c = end_fc[11] - start["exportC"]
    residual_c = change_c - (net_psn - respiration - heterotrophic - methane - doc - export_c)

    change_n = (plant_n(end_fn) + end_n[3]) - (start["plantN"] + start["soilN"])
    deposition = end_n[4] - start["depo"]
    fertilizer = end_n[5] - start["fert"]
    fixation = end_n[6] - start["fixed"]
    leaching = end_n[9] - start["leach"]
    gases = sum(end_n[10:14]) - start["gases"]
    export_n = end_fn[7] - start["exportN"]
    residual_n = change_n - (deposition + fertilizer + fixation - gases - leaching - export_n)

    if wetland:
        # The ground vegetation inside the forest's balances (the daily
        # records print to 0.01 a column).
        year_days = [d for d in range(1, last + 1)]
        tree_gain = sum(story[d][0] - story[d][2] - story[d][3] - story[d][4]
                        for story in records.stories for d in year_days if d in story)
        ground_gain = sum(records.ground[d][3] + records.ground[d][9] for d in year_days if d in records.ground)
        if abs(end_fc[7] - end_fc[8] - tree_gain - ground_gain) > 0.005 * 6 * len(year_days) + 1.0:
            failures.append(f"year {year}: the forest balance's net gain ({end_fc[7] - end_fc[8]:.1f}) is not the "
                            f"trees' ({tree_gain:.1f}) and the sedge's and moss's ({ground_gain:.1f})")
        tree_uptake = sum(story[d][-1] for story in records.stories for d in year_days if d in story)
        ground_uptake = sum(records.ground[d][5] + records.ground[d][11] for d in year_days if d in records.ground)
        if abs(end_n[8] - tree_uptake - ground_uptake) > 0.005 * 3 * len(year_days) + 0.5:
            failures.append(f"year {year}: the soil's N uptake ({end_n[8]:.1f}) is not the trees' "
                            f"({tree_uptake:.1f}) and the sedge's and moss's ({ground_uptake:.1f})")

    slack = 2.0 if wetland else 0.0
    if abs(residual_c) > YEAR_C_TOLERANCE + slack:
        failures.append(f"year {year}: the year's carbon does not close by {residual_c:.2f} kg C/ha")
    if abs(residual_n) > YEAR_N_TOLERANCE + slack:
        failures.append(f"year {year}: the year's nitrogen does not close by {residual_n:.2f} kg N/ha")
    # The gas record rounds each day to 0.01 kg C and 0.01 g N; slowly
    # changing fluxes round the same way for weeks, so allow 0.005 a day.
    if not wetland:
        if abs(gas_heterotrophic - heterotrophic) > 0.005 * 2 * len(gas_days) + 0.1:
            failures.append(f"year {year}: the gas record's soil CO2 ({gas_heterotrophic:.1f}) differs from "
                            f"the balance's ({heterotrophic:.1f})")
        if abs(gpp - autotrophic - (net_psn - respiration)) > 0.005 * 2 * len(gas_days) + 0.1:
            failures.append(f"year {year}: the gas record's GPP - Ra ({gpp - autotrophic:.1f}) differs from "
                            f"the balance's ({net_psn - respiration:.1f})")
        if abs(gas_n - gases) > 0.05:
            failures.append(f"year {year}: the gas record's N gases ({gas_n:.3f}) differ from the balance's "
                            f"({gases:.3f})")

    summary = {
        "year": year, "days": last, **daily,
        "dC": change_c, "residualC": residual_c, "dN": change_n, "residualN": residual_n,
        "GPP": gpp, "Ra": autotrophic, "groundGPP": ground_gpp, "Rh": heterotrophic, "CH4": methane, "DOC": doc, "exportC": export_c,
        "deposition": deposition, "fertilizer": fertilizer, "fixation": fixation, "Ngases": gases, "leaching": leaching,
        "exportN": export_n,
    }
    return summary, failures


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("record_dir", type=Path)
    parser.add_argument("--run", default="0")
    parser.add_argument("--years", default=None, help="A-B (default: every year found)")
    parser.add_argument("--wetland", action="store_true", help="balance rows on day 365 only")
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args(argv)

    if args.years:
        first, last = (int(x) for x in args.years.split("-"))
        years = range(first, last + 1)
    else:
        years = []
        y = 1
        while find(args.record_dir, f"Balance_SoilC_{y}_{args.run}") is not None:
            years.append(y)
            y += 1
    if not years:
        print(f"no balance tables of run {args.run} in {args.record_dir}", file=sys.stderr)
        return 1

    failures = []
    previous = None
    for year in years:
        records = YearRecords(args.record_dir, year, args.run)
        if previous is not None:
            link, link_failures = chain_years(previous, records, year)
            failures += link_failures
            if link and not args.quiet:
                water = "" if link["residualW"] is None else f"; water {link['residualW']:.2f} cm"
                print(f"years {year - 1}-{year}, end to end: carbon change {link['dC']:.1f} = fluxes "
                      f"{link['fluxC']:.1f}, residual {link['residualC']:.2f} kg C/ha; nitrogen change "
                      f"{link['dN']:.2f} = fluxes {link['fluxN']:.2f}, residual {link['residualN']:.2f} kg N/ha"
                      + water)
        previous = records
        summary, year_failures = check_year(records, year, args.wetland)
        failures += year_failures
        if summary and not args.quiet:
            s = summary
            print(f"year {s['year']}: daily max |balance| soil C {s['soilC']:.2f} N {s['soilN']:.2f}, "
                  f"forest C {s['forestC']:.2f} N {s['forestN']:.2f}; N check {s['checkNH4']:.2f} "
                  f"{s['checkNO3']:.2f} {s['checkNH3']:.2f}")
            print(f"  carbon: change {s['dC']:.1f} = GPP {s['GPP']:.1f} - Ra {s['Ra']:.1f} - Rh {s['Rh']:.1f} "
                  f"- CH4 {s['CH4']:.2f} - DOC {s['DOC']:.2f} - exports {s['exportC']:.1f}; "
                  f"residual {s['residualC']:.2f} kg C/ha"
                  + (f" (and the ground vegetation's GPP {s['groundGPP']:.1f})" if s['groundGPP'] > 0.05
                     else ""))
            print(f"  nitrogen: change {s['dN']:.2f} = deposition {s['deposition']:.2f} + fertilizer "
                  f"{s['fertilizer']:.2f} + fixation {s['fixation']:.2f} - gases {s['Ngases']:.3f} - leaching {s['leaching']:.2f} "
                  f"- exports {s['exportN']:.2f}; residual {s['residualN']:.2f} kg N/ha")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
