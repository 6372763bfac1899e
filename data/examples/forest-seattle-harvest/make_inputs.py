#!/usr/bin/env python3
"""Write the input files of the forest-seattle-harvest scenario.

The forest-seattle stand and site (see ../forest-seattle/README.md), with a
management calendar: the Douglas-fir stand is clear-cut on 20 January of
year 2 and replanted with Douglas-fir (species 4, "Fir") on 1 March of the
same year, and the young stand gets 200 kg N/ha of fertilizer on 15 April
of year 3. Every other file is the one forest-seattle's make_inputs.py
writes; only Management differs.

Usage (from anywhere):  python3 make_inputs.py [--check]
  --check  write nothing; exit 1 when a file on disk differs
"""

import importlib.util
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
OUT_DIR = HERE / "drive" / "DATA" / "INPUTS"

spec = importlib.util.spec_from_file_location("forest_seattle", HERE.parent / "forest-seattle" / "make_inputs.py")
seattle = importlib.util.module_from_spec(spec)
spec.loader.exec_module(seattle)

CUT = (2, 1, 20, 1.0)             # year, month, day, cut fraction
FERTILIZE = (3, 4, 15, 200.0, 0.0)  # year, month, day, N and P (kg/ha)
REPLANT = (2, 3, 1, 4)            # year, month, day, species code


def management_file():
    """The management form's layout, event by event."""
    none = "%d  %d  %d\n" % (0, 0, 0)
    text = "%d  %d  %d\n" % CUT[:3] + "%f\n" % CUT[3]
    text += none + "%f\n" % 0.0                      # chopping
    text += none + "%f\n" % 0.0                      # burning
    text += none + none + "%f\n" % 0.0               # draining start, end, depth
    text += "%d  %d  %d\n" % FERTILIZE[:3] + "%f  %f\n" % FERTILIZE[3:]
    text += "%d  %d  %d\n" % REPLANT[:3] + "%d\n" % REPLANT[3]
    return text


def all_files():
    files = seattle.all_files()
    files["Management"] = management_file()
    return files


def main(argv):
    check = "--check" in argv
    stale = []
    for name, text in sorted(all_files().items()):
        path = OUT_DIR / name
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old == text:
            continue
        stale.append(name)
        if not check:
            OUT_DIR.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8", newline="\n")
    if check and stale:
        print("out of date: " + " ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
