#!/usr/bin/env python3
"""Every species of the forest library as the stand of both forest examples,
over decades of their repeated weather.

For each species code of the library (Forest<code>.txt) and each example
(forest-seattle, wetland-newyork), the example's stand is given the
species, as the forest form writes a stand of it (its tree file from the
species file; its pools are the example's; code 0, no species, an empty
stand), and the site is run for YEARS years and one more, which starts
from the state files the last of them left. A case passes when:

  * the run ends (exit 0) and shows no message;
  * every year ran, the extra one included, so every state file a year
    wrote was read back by the next;
  * every budget of balance_check.py closes in every year, and carbon,
    nitrogen and water close across every year boundary.

It prints one line per case: the stand at the end, the worst residuals,
and the wall time of the run.

Usage: library_species.py HOST EXAMPLES LIBRARY [--years N] [--jobs N]
                          [--species 11,13] [--sites forest-seattle,...]
                          [--work DIR]

HOST is forestvesk-run, EXAMPLES the examples folder (data/examples),
LIBRARY the species library (data/Library/lib_forest). The cases' drives
go to a scratch folder that is removed when every case passed and kept
(its path printed) when one failed; --work names a folder to keep them in
instead, which must be empty.
"""

import argparse
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor, as_completed
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from balance_check import YearRecords, chain_years, check_year  # noqa: E402

SITES = ("forest-seattle", "wetland-newyork")
FORMS = None  # the forest forms' layouts (data/examples/forest_forms.py)


def species_codes(library):
    codes = []
    for path in Path(library).glob("Forest*.txt"):
        match = re.fullmatch(r"Forest(\d+)\.txt", path.name)
        if match:
            codes.append(int(match.group(1)))
    return sorted(codes)


def species_name(library, code):
    """The one-word name of line 2, without the label a long name runs into."""
    word = (Path(library) / f"Forest{code}.txt").read_text(encoding="utf-8").splitlines()[1].split()[0]
    return word[:-len("species")] if word.endswith("species") and word != "species" else word


def replace_line(path, index, text):
    lines = path.read_text().split("\n")
    lines[index] = text
    path.write_text("\n".join(lines))


def lay_case(examples, library, work, site, code, years):
    """The example's drive with the species' stand and years + 1 years of
    its repeated weather; returns the examples folder holding it and its
    name."""
    name = f"{site}-species-{code}"
    cases = work / "examples"
    shutil.copytree(examples / site, cases / name)
    inputs = cases / name / "drive" / "DATA" / "INPUTS"
    fore = inputs / "Fore-1"
    first = fore.read_text().split("\n")[0].split()
    if code == 0:
        # No species holds nothing.
        replace_line(fore, 0, "0  None  0.000000")
        second = fore.read_text().split("\n")[1].split()
        replace_line(fore, 1, "0.000000 0.000000 0.000000 0.000000 " + second[4])
        replace_line(fore, 2, "0.000000 0.000000 0.000000 0.000000 0.000000")
    else:
        replace_line(fore, 0, f"{code}  {species_name(library, code)}  {first[2]}")
        tree = FORMS.tree_file(FORMS.read_species(library, code))
        (inputs / f"tree-{code}").write_text(tree)
    wet = inputs / "WetForest"
    if wet.exists():
        # The swamp's hydrology names the upperstory's species, and its
        # stand when there is none.
        replace_line(wet, 0, str(code))
        if code == 0:
            replace_line(wet, 2, "0.000000 0.000000 0.000000 0.000000 0.228400")
    total = years + 1
    replace_line(inputs / "site", 1, f"{total:5d}")
    for y in range(5, total + 1):
        k = (y - 1) % 4 + 1
        for kind in ("day", "yr"):
            shutil.copyfile(inputs / f"clim_{k}.{kind}", inputs / f"clim_{y}.{kind}")
    return cases, name


def stand_at(inputs, year):
    """Wood, roots, foliage and the three reserves of Fore-<year>."""
    lines = (inputs / f"Fore-{year}").read_text().split("\n")
    bud, wood_c, plant_c = (float(x) for x in lines[1].split()[:3])
    wood, root, _, _, leaf = (float(x) for x in lines[2].split()[:5])
    return {"wood": wood, "root": root, "leaf": leaf, "reserve": bud + wood_c + plant_c}


def check_budgets(record_dir, years, wetland):
    """(failures, worst residuals) over years 1..years and their boundaries."""
    failures = []
    worst = {"C": 0.0, "N": 0.0, "chainC": 0.0, "chainN": 0.0, "chainW": 0.0, "dayC": 0.0, "dayN": 0.0}
    previous = None
    for year in range(1, years + 1):
        try:
            records = YearRecords(record_dir, year, "0")
        except FileNotFoundError as missing:
            failures.append(f"year {year}: {missing}")
            break
        if previous is not None:
            link, link_failures = chain_years(previous, records, year)
            failures += link_failures
            if link:
                worst["chainC"] = max(worst["chainC"], abs(link["residualC"]))
                worst["chainN"] = max(worst["chainN"], abs(link["residualN"]))
                if link["residualW"] is not None:
                    worst["chainW"] = max(worst["chainW"], abs(link["residualW"]))
        summary, year_failures = check_year(records, year, wetland)
        failures += year_failures
        if summary:
            worst["C"] = max(worst["C"], abs(summary["residualC"]))
            worst["N"] = max(worst["N"], abs(summary["residualN"]))
            worst["dayC"] = max(worst["dayC"], summary["soilC"], summary["forestC"])
            worst["dayN"] = max(worst["dayN"], summary["soilN"], summary["forestN"])
        previous = records
    return failures, worst


def run_case(host, examples, library, work, site, code, years):
    cases, name = lay_case(examples, library, work, site, code, years)
    drive = work / "drives" / name
    started = time.monotonic()
    run = subprocess.run([str(host), "--drive", str(drive), "--example", name, "--examples-dir", str(cases), "--quiet"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - started
    failures = []
    if run.returncode != 0:
        failures.append(f"the run exits {run.returncode}")
    if run.stderr.strip():
        failures.append("the run shows messages: " + " | ".join(run.stderr.strip().splitlines()[:3]))
    total = years + 1
    inputs = drive / "DATA" / "INPUTS"
    if not (inputs / f"Fore-{total + 1}").exists():
        failures.append(f"year {total} did not end")
    budget_failures, worst = check_budgets(drive / "DATA" / "RECORD", total, site.startswith("wetland"))
    failures += budget_failures
    stand = stand_at(inputs, total + 1) if (inputs / f"Fore-{total + 1}").exists() else None
    return {"name": name, "failures": failures, "worst": worst, "stand": stand, "seconds": seconds}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("host", type=Path)
    parser.add_argument("examples", type=Path)
    parser.add_argument("library", type=Path)
    parser.add_argument("--work", type=Path, default=None)
    parser.add_argument("--years", type=int, default=60)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--species", default=None, help="codes, comma-separated (default: the whole library)")
    parser.add_argument("--sites", default=",".join(SITES))
    args = parser.parse_args(argv)
    global FORMS
    sys.path.insert(0, str(args.examples.resolve()))
    import forest_forms  # the forms' layouts, shared with the examples' generators
    FORMS = forest_forms

    codes = [int(c) for c in args.species.split(",")] if args.species else species_codes(args.library)
    sites = args.sites.split(",")
    scratch = args.work is None
    if scratch:
        args.work = Path(tempfile.mkdtemp(prefix="vesk-forest-species-"))
    args.work.mkdir(parents=True, exist_ok=True)
    if any(args.work.iterdir()):
        print(f"{args.work} is not empty", file=sys.stderr)
        return 2
    cases = [(site, code) for site in sites for code in codes]
    started = time.monotonic()
    results = []
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(run_case, args.host.resolve(), args.examples.resolve(), args.library.resolve(),
                               args.work.resolve(), site, code, args.years) for site, code in cases]
        # Each case is told as it ends.
        for future in as_completed(futures):
            r = future.result()
            results.append(r)
            w = r["worst"]
            s = r["stand"]
            stand = ("no stand file" if s is None else
                     f"wood {s['wood']:.0f}, roots {s['root']:.0f}, foliage {s['leaf']:.0f}, "
                     f"reserves {s['reserve']:.0f}")
            print(f"{'ok' if not r['failures'] else 'not ok'} - {r['name']}: {args.years} + 1 years in "
                  f"{r['seconds']:.0f} s; at the end {stand} kg C/ha; worst residual a year C {w['C']:.2f} kg C/ha, "
                  f"N {w['N']:.3f} kg N/ha, across a year boundary C {w['chainC']:.2f}, N {w['chainN']:.3f}, "
                  f"water {w['chainW']:.3f} cm; daily balance C {w['dayC']:.2f}, N {w['dayN']:.2f}", flush=True)
            for failure in r["failures"][:10]:
                print(f"    {failure}", flush=True)
    failed = sum(bool(r["failures"]) for r in results)
    worst = {key: max(r["worst"][key] for r in results) for key in results[0]["worst"]}
    print(f"{len(results)} cases in {time.monotonic() - started:.0f} s, {failed} failed; worst residual a year "
          f"C {worst['C']:.2f} kg C/ha, N {worst['N']:.3f} kg N/ha; across a year boundary C {worst['chainC']:.2f}, "
          f"N {worst['chainN']:.3f}, water {worst['chainW']:.3f} cm")
    if failed:
        print(f"the cases' drives are in {args.work}")
    elif scratch:
        shutil.rmtree(args.work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
