#!/usr/bin/env python3
"""Lays the example region's extra inputs onto a program drive:

    python3 lay_extras.py DRIVE [--drought]

Copies what lies under lay/ManureVESK (the country names of the result
tools, the county uncertainty wizard's place and soil ranges, a Monte Carlo
result of each cell) into DRIVE/ManureVESK, leaving every other file as it
is. The programs match folder and file names without regard to case, one
way: a name is the first entry of its folder, in byte order, that equals it
ignoring ASCII case, whatever its spelling (so RESULT before Result). Each
name is matched the same way here, so no second folder is made and the
files land where the programs read them. A file that cannot be written (a
read-only drive) is named, and the script exits 1.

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


def fold(name):
    """name with its ASCII letters in lower case (bytes), as the programs
    compare names: other letters are left as they are."""
    return name.translate(bytes.maketrans(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ", b"abcdefghijklmnopqrstuvwxyz"))


def resolve(root, relative):
    """root joined with relative's parts, each the first entry of its folder
    in byte order equal to it ignoring ASCII case; new parts as written."""
    path = os.fsencode(root)
    missing = False
    for part in os.fsencode(relative).split(os.fsencode(os.sep)):
        match = part
        if not missing:
            try:
                same = sorted(e for e in os.listdir(path) if fold(e) == fold(part))
            except OSError:
                same = []
            if same:
                match = same[0]
            else:
                missing = True
        path = os.path.join(path, match)
    return os.fsdecode(path)


def lay_file(source, target):
    """Copies source to target through a temporary file beside it; the old
    target stays whole if anything fails. OSError names what failed."""
    os.makedirs(os.path.dirname(target), exist_ok=True)
    temporary = target + ".tmp"
    try:
        shutil.copyfile(source, temporary)
        os.replace(temporary, target)
    except OSError:
        try:
            os.remove(temporary)
        except OSError:
            pass
        raise


def main(argv):
    args = [a for a in argv if a != "--drought"]
    if len(args) != 1:
        sys.exit("usage: lay_extras.py DRIVE [--drought]")
    drive = args[0]
    if not os.path.isdir(drive):
        sys.exit("lay_extras.py: no drive folder %s" % drive)
    source = os.path.join(HERE, "lay")
    laid = 0
    target = drive
    try:
        for folder, _, files in os.walk(source):
            for name in sorted(files):
                relative = os.path.relpath(os.path.join(folder, name), source)
                target = resolve(drive, relative)
                lay_file(os.path.join(folder, name), target)
                laid += 1
        if "--drought" in argv:
            gis = resolve(drive, os.path.join("ManureVESK", "Database", "UsDemo", "GIS"))
            table = resolve(gis, "UsDemo_ClimateSoil.drought.txt")
            if not os.path.isfile(table):
                sys.exit("lay_extras.py: %s is missing: copy the example's Database folder onto the drive first" % table)
            target = resolve(gis, "UsDemo_ClimateSoil.txt")
            lay_file(table, target)
            laid += 1
    except OSError as error:
        sys.exit("lay_extras.py: cannot write %s: %s; %d files were laid before it, each whole"
                 % (target, error.strerror or error, laid))
    print("lay_extras.py: %d files laid on %s" % (laid, drive))


if __name__ == "__main__":
    main(sys.argv[1:])
