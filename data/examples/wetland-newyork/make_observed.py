#!/usr/bin/env python3
"""Write the SYNTHETIC observed water-table files of the wetland-newyork example.

Nothing here was measured. The readings are sampled from the daily water
table that the daily hydrology model simulated for this example (DayHydro_1
and DayHydro_2 of a run of forest-hydrology-run on the example's drive), the
way a field campaign would read a staff gauge: every 7 days, rounded to
0.5 cm. They exercise the observed-file import of a wetland year:

  observed/wt_2012_synthetic.txt
      first reading on day 40 (the days before take its level), no readings
      from day 174 to day 235 (a gap filled on a straight line), last reading
      on day 334 (its level holds to day 365)
  observed/wt_2013_synthetic_repeated_day.txt
      readings every 7 days from day 5, with day 103 entered twice (a
      transcription slip): the import refuses the file, naming the record

Each file has the four header lines the import skips, then "day level"
records, the level in cm, positive above the ground.

Usage:  python3 make_observed.py --from RECORD_DIR [--check]
  RECORD_DIR  the \\DATA\\RECORD folder of a run on the example's drive
  --check     write nothing; exit 1 when a file on disk differs
"""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
OUT = HERE / "observed"
sys.path.insert(0, str(HERE.parent))
import forest_forms as forms  # noqa: E402  (its writer of generated files)


def day_levels(record_dir, year):
    levels = {}
    with open(Path(record_dir) / ("DayHydro_%d" % year)) as f:
        for line in f:
            day, level = line.split()
            levels[int(day)] = float(level)
    if sorted(levels) != list(range(1, 366)):
        sys.exit("DayHydro_%d does not hold days 1..365" % year)
    return levels


def gauge(level):
    """A reading to the nearest 0.5 cm."""
    return round(level * 2.0) / 2.0


def observed_2012(levels):
    days = [d for d in range(40, 335, 7) if not 174 <= d <= 235]
    header = ("SYNTHETIC observed water table of NewYork_swamp, 2012: sampled from a daily hydrology run, not measured\n"
              "Readings every 7 days to 0.5 cm; first reading day 40; none from day 174 to 235; last reading day 334\n"
              "Written by data/examples/wetland-newyork/make_observed.py\n"
              "Day   Level (cm, positive above ground)\n")
    return header + "".join("%3d  %6.1f\n" % (d, gauge(levels[d])) for d in days)


def observed_2013(levels):
    records = []
    for d in range(5, 366, 7):
        records.append((d, gauge(levels[d])))
        if d == 103:
            records.append((d, gauge(levels[d]) + 1.5))
    header = ("SYNTHETIC observed water table of NewYork_swamp, 2013: sampled from a daily hydrology run, not measured\n"
              "Readings every 7 days to 0.5 cm; day 103 is entered twice on purpose (a transcription slip)\n"
              "Written by data/examples/wetland-newyork/make_observed.py\n"
              "Day   Level (cm, positive above ground)\n")
    return header + "".join("%3d  %6.1f\n" % r for r in records)


def main(argv):
    if "--from" not in argv:
        sys.exit(__doc__)
    record_dir = argv[argv.index("--from") + 1]
    check = "--check" in argv
    files = {
        "wt_2012_synthetic.txt": observed_2012(day_levels(record_dir, 1)),
        "wt_2013_synthetic_repeated_day.txt": observed_2013(day_levels(record_dir, 2)),
    }
    return forms.write_files(OUT, files, check)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
