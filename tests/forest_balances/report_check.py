#!/usr/bin/env python3
"""Check that a forest model run's reports tell one story with its records.

For every year of a run in \\DATA\\RECORD:

  * the annual report's leached N (leach_N of its Sum row) is the nitrogen
    that left the profile in the soil N balance (its Leach column on day
    365): nitrate and ammonium, within the printing (0.01 kg N/ha);
  * the MultiYrGas table's NEE (counted as uptake) is the annual report's
    NEE (counted as loss) with its sign turned, within the report's printing
    (1 kg C/ha);
  * the annual report's runoff is the daily hydrology record's runoff
    summed over the year, within the record's printing (0.05 cm).

It prints one line per year and exits 1 when a check fails.

Usage: report_check.py RECORD_DIR [--run NAME]
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True
from balance_check import find, rows  # noqa: E402

LEACH_TOLERANCE = 0.011   # kg N/ha: two values printed to 0.01
NEE_TOLERANCE = 0.55      # kg C/ha: the report prints whole kilograms, the table tenths
RUNOFF_TOLERANCE = 0.05   # cm: 365 days printed to 0.01 mm, against a total printed to 0.01 cm


def report_figures(path):
    """(leach_N, NEE, runoff in cm) of an annual report."""
    lines = path.read_text().splitlines()
    sums = [line.split() for line in lines if line.startswith("Sum ")]
    if len(sums) != 1 or len(sums[0]) != 13:
        raise ValueError(f"{path}: no Sum row of twelve figures")
    water = None
    for i, line in enumerate(lines):
        if line.startswith("Water budget"):
            closing = [row.split() for row in lines[i:i + 6] if row.startswith("365 ")]
            if closing and len(closing[0]) == 15:
                water = closing[0]
    if water is None:
        raise ValueError(f"{path}: no closing row of the water budget")
    return float(sums[0][11]), float(sums[0][5]), float(water[9])


def gas_table_nee(record_dir, run):
    """{year: NEE} of the run's MultiYrGas table."""
    tables = [p for p in record_dir.iterdir() if p.name.lower().startswith(f"multiyrgas_{run.lower()}_")]
    if len(tables) != 1:
        raise FileNotFoundError(f"one MultiYrGas table of run {run} in {record_dir}, found {len(tables)}")
    nee = {}
    for line in tables[0].read_text().splitlines()[1:]:
        fields = line.split()
        if len(fields) == 10:
            nee[int(fields[1])] = float(fields[5])
    return nee


def hydrology_runoff(path):
    """The year's runoff of the daily hydrology record, in cm."""
    total = 0.0
    for fields in rows(path).values():
        total += fields[1]
    return 100.0 * total


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("record_dir", type=Path)
    parser.add_argument("--run", default="0")
    args = parser.parse_args(argv)

    table = gas_table_nee(args.record_dir, args.run)
    failures = []
    year = 1
    while True:
        report = find(args.record_dir, f"Year{year}_{args.run}")
        if report is None:
            break
        leach_n, nee, runoff = report_figures(report)
        soil_n = rows(find(args.record_dir, f"Balance_SoilN_{year}_{args.run}"))
        balance_leach = soil_n[max(soil_n)][9]
        hydrology = hydrology_runoff(find(args.record_dir, f"Day_Hydrology_{year}_{args.run}"))
        print(f"year {year}: leached N {leach_n:.2f} (balance {balance_leach:.2f}); NEE {nee:.0f} "
              f"(MultiYrGas {table.get(year, float('nan')):.1f}); runoff {runoff:.2f} cm "
              f"(hydrology record {hydrology:.2f})")
        if abs(leach_n - balance_leach) > LEACH_TOLERANCE:
            failures.append(f"year {year}: the report's leached N {leach_n:.2f} is not the "
                            f"{balance_leach:.2f} kg N/ha that left the profile")
        if year not in table or abs(table[year] + nee) > NEE_TOLERANCE:
            failures.append(f"year {year}: MultiYrGas' NEE {table.get(year)} is not the report's {nee:.0f} "
                            f"counted as uptake")
        if abs(runoff - hydrology) > RUNOFF_TOLERANCE:
            failures.append(f"year {year}: the report's runoff {runoff:.2f} cm is not the hydrology record's "
                            f"{hydrology:.2f}")
        year += 1
    if year == 1:
        failures.append(f"no annual report of run {args.run} in {args.record_dir}")
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
