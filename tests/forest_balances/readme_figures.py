#!/usr/bin/env python3
"""Check the run figures the forest READMEs quote against the runs' records.

Each figure below names a README, the words around the quoted numbers (a
regular expression on the README's text with its white space run
together, one group per number) and how the number comes out of a run's
records in DRIVES/<example>/DATA/RECORD. A quoted number must equal the
run's value printed to the quoted number's own decimals.

  readme_figures.py ROOT DRIVES           check; exit 1 on a difference
  readme_figures.py ROOT DRIVES --print   print each figure, README against run
  readme_figures.py --list                the figures checked

ROOT is the source tree; DRIVES holds the drives of the runs of
tests/forest_balances/run_examples.sh (forest-seattle,
forest-seattle-harvest, wetland-newyork, and the ten-year runs
forest-seattle-ten-years, forest-seattle-rainforest and
wetland-newyork-ten-years). After a change that moves the figures, --print
gives the values to put in the READMEs.
"""

import argparse
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True
from balance_check import find, rows  # noqa: E402
from flux_report import gas_rows, year_methane  # noqa: E402


def records(drives, example):
    return drives / example / "DATA" / "RECORD"


def last_row(drives, example, stem):
    path = find(records(drives, example), stem)
    if path is None:
        raise FileNotFoundError(f"{stem} of {example}")
    table = rows(path)
    return table[max(table)]


def gas_year(drives, example, year):
    path = find(records(drives, example), f"Day_Gas_{year}_0.csv")
    if path is None:
        raise FileNotFoundError(f"Day_Gas_{year}_0.csv of {example}")
    return gas_rows(path)


def gas_total(drives, example, year, column):
    table = gas_year(drives, example, year)
    return sum(table[d][column] for d in table)


def years(f):
    return lambda drives: [f(drives, y) for y in (1, 2, 3, 4)]


# Per year of a run's gas record: g C m-2 of soil respiration and its
# heterotrophic part, kg N/ha of N2O and NH3, kg CH4/ha of the upland's
# uptake, g CH4 m-2 of the wetland's emission.
def soil_respiration(example):
    return years(lambda d, y: gas_total(d, example, y, 5) / 10.0)


def heterotrophic(example):
    return years(lambda d, y: (gas_total(d, example, y, 3) + gas_total(d, example, y, 4)) / 10.0)


def n_gas(example, column):
    return years(lambda d, y: gas_total(d, example, y, column) / 1000.0)


def upland_methane_uptake(example):
    return years(lambda d, y: -year_methane(records(d, example), y, "0") * 16.0 / 12.0)


def wetland_methane(example):
    return years(lambda d, y: gas_total(d, example, y, 7) * 16.0 / 12.0 / 10.0)


def harvest_export(column_table, scale):
    return lambda drives: [last_row(drives, "forest-seattle-harvest", f"{column_table[0]}_2_0")[column_table[1]]
                           * scale]


def year_count(drives, example):
    count = 0
    while find(records(drives, example), f"Year{count + 1}_0") is not None:
        count += 1
    return count


def balance_years(drives, example, stem, column, scale=1.0):
    """A balance table's day-365 column, every year of the run."""
    return [last_row(drives, example, f"{stem}_{y}_0")[column] * scale
            for y in range(1, year_count(drives, example) + 1)]


def span(values):
    return [min(values), max(values)]


# The nitrate and ammonium (kg N/ha) and the DOC (t C/ha) that left the
# profile each year: the soil balances' Leach columns.
def leached_n(example):
    return lambda drives: balance_years(drives, example, "Balance_SoilN", 9)


def leached_doc(example):
    return lambda drives: balance_years(drives, example, "Balance_SoilC", 9, 0.001)


def report_rows(drives, example, year):
    path = find(records(drives, example), f"Year{year}_0")
    if path is None:
        raise FileNotFoundError(f"Year{year}_0 of {example}")
    return path.read_text().splitlines()


def report_section_row(drives, example, year, section):
    """The day-365 row of a section of a year's annual report, split."""
    lines = report_rows(drives, example, year)
    start = next(i for i, line in enumerate(lines) if line.startswith(section))
    return next(line for line in lines[start:] if line.startswith("365 ")).split()


def report_years(example, section, column, scale=1.0):
    return lambda drives: [float(report_section_row(drives, example, y, section)[column]) * scale
                           for y in range(1, year_count(drives, example) + 1)]


def uptake(example):
    """The annual report's NEE counted as uptake, t C/ha."""
    def values(drives):
        sums = [next(line for line in report_rows(drives, example, y) if line.startswith("Sum ")).split()
                for y in range(1, year_count(drives, example) + 1)]
        return [-float(row[5]) / 1000.0 for row in sums]
    return values


def nitrogen_balance(example):
    """The ecosystem's yearly nitrogen gain (negative: loss), kg N/ha:
    deposition, fertilizer and fixation less gases, leaching and exports."""
    def values(drives):
        result = []
        for y in range(1, year_count(drives, example) + 1):
            soil = last_row(drives, example, f"Balance_SoilN_{y}_0")
            forest = last_row(drives, example, f"Balance_ForestN_{y}_0")
            result.append(soil[4] + soil[5] + soil[6] - soil[9] - sum(soil[10:14]) - forest[7])
        return result
    return values


def losses(example):
    return lambda drives: span([-v for v in nitrogen_balance(example)(drives)])


def seattle_and_swamp_losses(drives):
    return losses("forest-seattle")(drives) + losses("wetland-newyork")(drives)


def ranges(*parts):
    return lambda drives: [v for part in parts for v in span(part(drives))]


MINERAL = "Mineral soil pools"
WATER = "Water budget"

# Ranges over the ten-year runs, each quoted in two places.
SEATTLE_LEACHING = ranges(leached_n("forest-seattle-ten-years"), leached_doc("forest-seattle-ten-years"))
SWAMP_EXPORTS = ranges(leached_n("wetland-newyork-ten-years"), leached_doc("wetland-newyork-ten-years"))
TYPE_11_AMMONIUM = ranges(report_years("forest-seattle-rainforest", MINERAL, 6, 0.001))

FIGURES = [
    # (name, README, pattern, values)
    ("the clear-cut's exports, t C/ha and kg N/ha", "data/examples/forest-seattle-harvest/README.md",
     r"net of the seedlings: ([\d.]+) t C/ha and ([\d.]+) kg N/ha",
     lambda d: harvest_export(("Balance_ForestC", 11), 0.001)(d) + harvest_export(("Balance_ForestN", 7), 1.0)(d)),
    ("the slash's fixation, kg N/ha", "data/examples/forest-seattle-harvest/README.md",
     r"could not give \(`Fixed`, ([\d.]+) kg N/ha\)", harvest_export(("Balance_SoilN", 6), 1.0)),
    ("the clear-cut's exports, t C/ha and kg N/ha", "tests/forest_balances/README.md",
     r"The clear-cut of year 2 exports ([\d.]+) t C/ha and ([\d.]+) kg N/ha",
     lambda d: harvest_export(("Balance_ForestC", 11), 0.001)(d) + harvest_export(("Balance_ForestN", 7), 1.0)(d)),
    ("the slash's fixation, kg N/ha", "tests/forest_balances/README.md",
     r"its slash needs ([\d.]+) kg N/ha more", harvest_export(("Balance_SoilN", 6), 1.0)),
    ("forest-seattle's soil respiration, g C m-2 yr-1", "tests/forest_balances/README.md",
     r"\| soil respiration, g C m⁻² yr⁻¹ \| ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) \(", soil_respiration("forest-seattle")),
    ("forest-seattle's heterotrophic respiration, g C m-2 yr-1", "tests/forest_balances/README.md",
     r"\(heterotrophic ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+);", heterotrophic("forest-seattle")),
    ("forest-seattle's CH4 uptake, kg CH4 ha-1 yr-1", "tests/forest_balances/README.md",
     r"\| CH4 uptake, kg CH4 ha⁻¹ yr⁻¹ \| ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) \|",
     upland_methane_uptake("forest-seattle")),
    ("forest-seattle's N2O, kg N ha-1 yr-1", "tests/forest_balances/README.md",
     r"\| N2O, kg N ha⁻¹ yr⁻¹ \| ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) \| below", n_gas("forest-seattle", 9)),
    ("forest-seattle's NH3, kg N ha-1 yr-1", "tests/forest_balances/README.md",
     r"\| NH3, kg N ha⁻¹ yr⁻¹ \| ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) \(", n_gas("forest-seattle", 11)),
    ("wetland-newyork's CH4, g CH4 m-2 yr-1", "tests/forest_balances/README.md",
     r"the swamp's methane as the run gives it: CH4 ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) g CH4",
     wetland_methane("wetland-newyork")),
    ("wetland-newyork's N2O, kg N ha-1 yr-1", "tests/forest_balances/README.md",
     r"the swamp's methane as the run gives it: CH4 .*?\); N2O ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) kg N",
     n_gas("wetland-newyork", 9)),
    ("wetland-newyork's CH4, g CH4 m-2 yr-1", "data/examples/wetland-newyork/README.md",
     r"as the run now gives them: CH4 ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) g CH4", wetland_methane("wetland-newyork")),
    ("wetland-newyork's N2O and NH3, kg N ha-1 yr-1", "data/examples/wetland-newyork/README.md",
     r"as the run now gives them: CH4 [^;]*; N2O ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) and NH3 ([\d.]+), ([\d.]+), "
     r"([\d.]+), ([\d.]+) kg N",
     lambda d: n_gas("wetland-newyork", 9)(d) + n_gas("wetland-newyork", 11)(d)),
    ("wetland-newyork's nitrogen (kg N/ha) and DOC (t C/ha) leaving the profile", "data/examples/wetland-newyork/README.md",
     r"The water leaving the profile \(drainage, runoff, net sideways outflow\) now carries ([\d.]+), ([\d.]+), "
     r"([\d.]+), ([\d.]+) kg N ha⁻¹ yr⁻¹ of nitrate and ammonium and ([\d.]+), ([\d.]+), ([\d.]+), ([\d.]+) t C/ha",
     lambda d: leached_n("wetland-newyork")(d) + leached_doc("wetland-newyork")(d)),
    ("forest-seattle's ten-year leaching, kg N/ha and t C/ha", "tests/forest/README.md",
     r"Over ten years Seattle leaches ([\d.]+)–([\d.]+) kg N/ha a year of nitrate and ammonium and "
     r"([\d.]+)–([\d.]+) t C/ha of DOC", SEATTLE_LEACHING),
    ("forest-seattle's ten-year leaching, kg N/ha and t C/ha (the gaps)", "tests/forest/README.md",
     r"the drainage now carries the surplus: ([\d.]+)–([\d.]+) kg N/ha a year of nitrate and ammonium over ten "
     r"years, .*? Its DOC leaching of ([\d.]+)–([\d.]+) t C/ha a year", SEATTLE_LEACHING),
    ("wetland-newyork's ten-year exports, kg N/ha and t C/ha", "tests/forest/README.md",
     r"the swamp, whose saturated floor gives its solutes only to the water that leaves it net, exports "
     r"([\d.]+)–([\d.]+) kg N/ha of mineral nitrogen and ([\d.]+)–([\d.]+) t C/ha of DOC a year", SWAMP_EXPORTS),
    ("wetland-newyork's ten-year exports, kg N/ha and t C/ha (the gaps)", "tests/forest/README.md",
     r"The swamp exports ([\d.]+)–([\d.]+) kg N/ha a year of mineral nitrogen and ([\d.]+)–([\d.]+) t C/ha a "
     r"year of DOC over ten years", SWAMP_EXPORTS),
    ("Seattle as type 11, mineral-soil ammonium over ten years, t N/ha", "tests/forest/README.md",
     r"Seattle as type 11 holds ([\d.]+)–([\d.]+) t N/ha of ammonium in its mineral soil", TYPE_11_AMMONIUM),
    ("Seattle as type 11, mineral-soil ammonium over ten years, t N/ha (the gaps)", "tests/forest/README.md",
     r"Seattle as type 11\*\* keeps ([\d.]+)–([\d.]+) t N/ha of ammonium in its mineral soil", TYPE_11_AMMONIUM),
    ("wetland-newyork's uptake (the report's NEE), t C/ha, and runoff, cm", "tests/forest/README.md",
     r"the swamp takes up ([\d.]+)–([\d.]+) t C/ha a year \(the annual report's NEE.*? and ([\d.]+)–([\d.]+) cm "
     r"runs off",
     ranges(uptake("wetland-newyork"), report_years("wetland-newyork", WATER, 9))),
    ("the ecosystems' yearly nitrogen losses, kg N/ha", "tests/forest/README.md",
     r"Seattle's ecosystem loses ([\d.]+)–([\d.]+) kg N/ha a year .*? and the swamp's ([\d.]+)–([\d.]+) kg N/ha",
     seattle_and_swamp_losses),
]


def printed_like(value, quoted):
    decimals = len(quoted.split(".")[1]) if "." in quoted else 0
    text = f"{value:.{decimals}f}"
    return "0" if decimals == 0 and text == "-0" else text


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", type=Path, nargs="?")
    parser.add_argument("drives", type=Path, nargs="?")
    parser.add_argument("--print", action="store_true", dest="show")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args(argv)
    if args.list:
        for name, readme, _, _ in FIGURES:
            print(f"{readme}: {name}")
        return 0
    if args.root is None or args.drives is None:
        parser.error("ROOT and DRIVES are needed")
    failures = 0
    for name, readme, pattern, values in FIGURES:
        text = " ".join((args.root / readme).read_text().split())
        match = re.search(pattern, text)
        run = values(args.drives)
        if match is None:
            print(f"not found - {readme}: {name} (the run gives {', '.join(f'{v:.2f}' for v in run)})")
            failures += 1
            continue
        quoted = list(match.groups())
        given = [printed_like(v, q) for v, q in zip(run, quoted)]
        same = given == quoted
        failures += 0 if same else 1
        if args.show or not same:
            print(f"{'ok' if same else 'differs'} - {readme}: {name}: README {', '.join(quoted)}; run {', '.join(given)}")
    print(f"{len(FIGURES)} figures, {failures} not as the runs give them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
