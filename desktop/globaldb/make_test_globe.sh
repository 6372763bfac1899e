#!/usr/bin/env bash
# Makes the global test database in a build folder: fetches the npm packages
# named in data/globe/SOURCE.md (npm's cache serves them once fetched),
# checks their checksums, runs the kept script, and converts its grids to
# the single-column files the table builders read.
#   make_test_globe.sh SOURCE_DIR DRIVE VESK_GRID_TO_COLUMN
set -eu
source_dir=$1
drive=$2
grid_to_column=$3
packs=$drive.packs
if [ -f "$drive/ManureVESK/Database/Globe/RegionListFile.txt" ] && [ "$drive/ManureVESK/Database/Globe/RegionListFile.txt" -nt "$source_dir/data/globe/make_test_globe.mjs" ]; then
  exit 0
fi
rm -rf "$packs" "$drive"
mkdir -p "$packs" "$drive"
(cd "$packs" && npm pack --prefer-offline --silent world-atlas@2.0.2 topojson-client@3.1.0 vega-datasets@3.3.1 >/dev/null)
(cd "$packs" && grep -E '^\| [a-z-]+ \| [0-9.]+ \|' "$source_dir/data/globe/SOURCE.md" | awk -F'|' '{gsub(/ /,"",$2); gsub(/ /,"",$3); gsub(/ /,"",$4); print $4"  "$2"-"$3".tgz"}' | sha256sum -c --quiet)
for f in "$packs"/*.tgz; do d=${f%.tgz}; mkdir -p "$d" && tar xzf "$f" -C "$d"; done
node "$source_dir/data/globe/make_test_globe.mjs" "$packs" "$drive"
g='\ManureVESK\Database\Globe'
args=()
for item in AtmoNdeposit_30min.asc GlobeSOCMax_30min.map GlobeSOCMin_30min.map GlobeClayMax_30min.map \
            GlobeClayMin_30min.map GlobePHMax_30min.map GlobePHMin_30min.map GlobeDensityMax_30min.map \
            GlobeDensityMin_30min.map; do
  args+=("$g\\GlobeData_1_sources\\test_grids\\$item" "$g\\GIS\\SingleColumn_$item")
done
"$grid_to_column" --drive "$drive" "$g\\GlobeData_1_sources\\GlobeCountryIndex.txt" "${args[@]}"
rm -rf "$packs"
