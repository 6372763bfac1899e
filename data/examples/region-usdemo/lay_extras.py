#!/usr/bin/env python3
"""Lays the example region's extra inputs onto a program drive:

    python3 lay_extras.py DRIVE [--drought]

Copies what lies under lay/ManureVESK (the country names of the result
tools, the county uncertainty wizard's place and soil ranges, a Monte Carlo
result of each cell) into DRIVE/ManureVESK, leaving every other file as it
is. The programs match folder names without regard to case, and a drive
that has run a site already holds RESULT where this example says Result:
each folder is matched the same way here, so no second folder is made.

--drought also lays the climate-and-soil table of drought mode
(UsDemo_ClimateSoil.drought.txt, whose rows carry each cell's dry, middle
and wet years) over the region's UsDemo_ClimateSoil.txt, which is what
Drought > Input reads; lay the Database folder first. Regional (not
drought) runs need the plain table back: lay the Database folder again.
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def resolve(root, relative):
    """root joined with relative's parts, each matched case-blind against
    what exists (the first match by name order), new parts as written."""
    path = root
    for part in relative.split(os.sep):
        match = part
        if os.path.isdir(path):
            same = sorted(e for e in os.listdir(path) if e.lower() == part.lower())
            if same:
                match = same[0]
        path = os.path.join(path, match)
    return path


def lay_file(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target + ".tmp")
    os.replace(target + ".tmp", target)


def main(argv):
    args = [a for a in argv if a != "--drought"]
    if len(args) != 1:
        sys.exit("usage: lay_extras.py DRIVE [--drought]")
    drive = args[0]
    if not os.path.isdir(drive):
        sys.exit("lay_extras.py: no drive folder %s" % drive)
    source = os.path.join(HERE, "lay")
    laid = 0
    for folder, _, files in os.walk(source):
        for name in sorted(files):
            relative = os.path.relpath(os.path.join(folder, name), source)
            lay_file(os.path.join(folder, name), resolve(drive, relative))
            laid += 1
    if "--drought" in argv:
        gis = resolve(drive, os.path.join("ManureVESK", "Database", "UsDemo", "GIS"))
        table = os.path.join(gis, "UsDemo_ClimateSoil.drought.txt")
        if not os.path.isfile(table):
            sys.exit("lay_extras.py: %s is missing: copy the example's Database folder onto the drive first" % table)
        lay_file(table, resolve(gis, "UsDemo_ClimateSoil.txt"))
        laid += 1
    print("lay_extras.py: %d files laid on %s" % (laid, drive))


if __name__ == "__main__":
    main(sys.argv[1:])
