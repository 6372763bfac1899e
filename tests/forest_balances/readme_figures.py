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
forest-seattle-harvest, wetland-newyork). After a change that moves the
figures, --print gives the values to put in the READMEs.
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
