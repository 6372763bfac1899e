#!/usr/bin/env python3
"""Write the input files of the forest-seattle-harvest scenario.

The forest-seattle stand and site (see ../forest-seattle/README.md), with a
management calendar: the Douglas-fir stand is clear-cut on 20 January of
year 2 and replanted with Douglas-fir (species 4, "Fir") on 1 March of the
same year, and the young stand gets 200 kg N/ha of fertilizer on 15 April
of year 3. Every other file is the one forest-seattle's make_inputs.py
writes; only Management differs (and the management form's save section,
from which File > Save writes the scenario's input set).

Usage (from anywhere):  python3 make_inputs.py [--check]
  --check  write nothing; exit 1 when a file on disk differs
"""

import importlib.util
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
OUT_DIR = HERE / "drive" / "DATA" / "INPUTS"

sys.dont_write_bytecode = True
spec = importlib.util.spec_from_file_location("forest_seattle", HERE.parent / "forest-seattle" / "make_inputs.py")
seattle = importlib.util.module_from_spec(spec)
spec.loader.exec_module(seattle)
forms = seattle.forms

CUT = (2, 1, 20, 1.0)               # year, month, day, cut fraction
FERTILIZE = (3, 4, 15, 200.0, 0.0)  # year, month, day, N and P (kg/ha)
REPLANT = (2, 3, 1, 4)              # year, month, day, species code


def all_files():
    files = seattle.all_files()
    files["Management"] = forms.management_file(cut=CUT, fertilize=FERTILIZE, replant=REPLANT)
    files["SAVE/save_manage.txt"] = forms.save_manage(cut=CUT, fertilize=FERTILIZE, replant=REPLANT)
    return files


if __name__ == "__main__":
    sys.exit(forms.write_files(OUT_DIR, all_files(), "--check" in sys.argv[1:]))
