// Makes the global test database of the global database tools: a 0.5-degree
// land grid rasterised from Natural Earth land and countries (world-atlas),
// its cell lists, ESRI ASCII grids of deposition and soil ranges, and a
// continent database with daily climate. Land, countries and the weather
// are real; continents come from a longitude/latitude rule, and deposition,
// soils, crops and management are ILLUSTRATIVE smooth patterns.
//
//   mkdir /tmp/globe && cd /tmp/globe && npm pack world-atlas@2.0.2 topojson-client@3.1.0 vega-datasets@3.3.1
//   for f in *.tgz; do mkdir -p "${f%.tgz}" && tar xzf "$f" -C "${f%.tgz}"; done
//   node data/globe/make_test_globe.mjs /tmp/globe DRIVE
//
// DRIVE/ManureVESK/Database/Globe receives the files.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const [packs, drive] = process.argv.slice(2);
if (!packs || !drive) {
  console.error("usage: node make_test_globe.mjs PACKAGE_FOLDER DRIVE");
  process.exit(2);
}
const require = createRequire(import.meta.url);
const topojson = require(path.resolve(packs, "topojson-client-3.1.0/package/dist/topojson-client.js"));
const readJson = (p) => JSON.parse(fs.readFileSync(path.resolve(packs, p), "utf8"));

const CELLS = 67685; // the land cells the tools count
const ROWS = 360, COLS = 720, SUB = 5;
const globe = path.join(drive, "ManureVESK", "Database", "Globe");
const mkdir = (d) => fs.mkdirSync(d, { recursive: true });

// Rings of a feature's geometry.
function rings(geometry) {
  if (!geometry) return [];
  const polys = geometry.type === "Polygon" ? [geometry.coordinates] : geometry.coordinates;
  // A ring that crosses the antimeridian (Russia's far east, Fiji) is
  // unwrapped onto its own side: eastern rings run past 180, western ones
  // past -180; the fill then tests a longitude and its turns of 360.
  return polys.flat().map((ring) => {
    const spans = ring.some((p) => p[0] < -170) && ring.some((p) => p[0] > 170);
    if (!spans) return ring;
    const east = ring.reduce((sum, p) => sum + p[0], 0) > 0;
    return ring.map(([x, y]) => [east && x < -90 ? x + 360 : !east && x > 90 ? x - 360 : x, y]);
  });
}

// Even-odd fill of `rs` on the scanline at `lat`: sorted crossing longitudes.
function crossings(rs, lat) {
  const xs = [];
  for (const r of rs) {
    const mine = [];
    for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
      const [x1, y1] = r[j], [x2, y2] = r[i];
      if ((y1 > lat) !== (y2 > lat)) mine.push(x1 + ((lat - y1) * (x2 - x1)) / (y2 - y1));
    }
    if (mine.length % 2 === 0) xs.push(...mine);
  }
  return xs.sort((a, b) => a - b);
}
function insideAt(xs, lon) {
  let n = 0;
  while (n < xs.length && xs[n] < lon) n++;
  return n % 2 === 1;
}
const inside = (xs, lon) => insideAt(xs, lon) || insideAt(xs, lon + 360) || insideAt(xs, lon - 360);

// Land fraction of every cell from SUB x SUB sample points (Antarctica left out).
const landTopo = readJson("world-atlas-2.0.2/package/land-50m.json");
const landRings = topojson.feature(landTopo, landTopo.objects.land).features.flatMap((f) => rings(f.geometry));
const fraction = new Float32Array(ROWS * COLS);
const lines1 = [];
for (let r = 0; r < 300; r++) {
  for (let s = 0; s < SUB; s++) {
    const lat = 90 - 0.5 * r - (s + 0.5) * (0.5 / SUB);
    const xs = crossings(landRings, lat);
    const fill = new Uint8Array(COLS * SUB);
    let n = 0;
    for (const turn of [-360, 0, 360]) {
      let k = 0;
      for (let c = 0; c < COLS * SUB; c++) {
        const lon = -180 + (c + 0.5) * (0.5 / SUB) + turn;
        while (k < xs.length && xs[k] < lon) k++;
        if (k % 2 === 1 && !fill[c]) (fill[c] = 1), n++;
      }
    }
    lines1.push({ fill, n });
  }
}
lines1.forEach(({ fill }, i) => {
  const r = Math.floor(i / SUB);
  for (let c = 0; c < COLS * SUB; c++) if (fill[c]) fraction[r * COLS + Math.floor(c / SUB)] += 1 / (SUB * SUB);
});

// Country at each cell centre. Several features may carry one ISO code
// (Australia and the Ashmore and Cartier Islands share 036): the code is
// named after its largest feature, not the last one read, or a small
// territory's name would stand for a whole country's cells. Features are
// filled largest first and a centre keeps the first feature whose outline
// holds it, so where outlines overlap a small territory cannot take cells
// of the larger country around it.
const countryTopo = readJson("world-atlas-2.0.2/package/countries-50m.json");
const countries = topojson.feature(countryTopo, countryTopo.objects.countries).features;
const country = new Int32Array(ROWS * COLS).fill(-1);
const names = new Map();
const rename = {
  "United States of America": "UnitedStates", "South Africa": "South_Africa", "Dem. Rep. Congo": "DR_Congo",
  "Central African Rep.": "Cent_Afr_Rep", "Saudi Arabia": "SaudiAraba", "Azerbaijan": "Azerbajian",
  "Kyrgyzstan": "Kyrgystan", "North Korea": "NorthKorea", "South Korea": "SouthKorea", "Sri Lanka": "SriLanka",
  "United Kingdom": "UK", "Czechia": "Czeck", "Georgia": "Geogia", "New Zealand": "NewZealand",
  "Costa Rica": "CostaRica", "Dominican Rep.": "DominicanRep",
};
// Area of a feature's rings (square degrees of longitude scaled by the
// cosine of latitude): outer rings and holes wind opposite ways, so the
// signed sum is the land the feature covers.
function ringsArea(rs) {
  let sum = 0;
  for (const r of rs)
    for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
      const [x1, y1] = r[j], [x2, y2] = r[i];
      sum += (x2 - x1) * (y1 + y2) * Math.cos((((y1 + y2) / 2) * Math.PI) / 180);
    }
  return Math.abs(sum / 2);
}
const features = countries.map((f, index) => {
  const rs = rings(f.geometry);
  const name = rename[f.properties.name] ?? f.properties.name.replace(/[^A-Za-z]/g, "");
  const code = Number(f.id) || 900 + index; // ISO numeric; a few territories carry none
  return { code, name, rs, area: ringsArea(rs) };
});
features.sort((x, y) => y.area - x.area);
let overlaps = 0;
for (const { code, name, rs } of features) {
  if (!names.has(code)) names.set(code, name || `Country${code}`);
  let south = 90, north = -90;
  for (const r of rs) for (const p of r) { south = Math.min(south, p[1]); north = Math.max(north, p[1]); }
  for (let r = 0; r < 300; r++) {
    const lat = 89.75 - 0.5 * r;
    if (lat < south || lat > north) continue;
    const xs = crossings(rs, lat);
    if (!xs.length) continue;
    for (let c = 0; c < COLS; c++) {
      if (!inside(xs, -179.75 + 0.5 * c)) continue;
      if (country[r * COLS + c] < 0) country[r * COLS + c] = code;
      else if (country[r * COLS + c] !== code) overlaps++;
    }
  }
}

// The coastline rule: every cell with land at a sample point, padded with
// the sea cells that touch most such cells (the 50m outlines give fewer land
// cells than the tools count); ranked by land fraction, then touching land
// cells, then north to south and west to east, the first CELLS are land.
const touching = new Float32Array(ROWS * COLS);
for (let r = 0; r < 300; r++)
  for (let c = 0; c < COLS; c++)
    for (let dr = -1; dr <= 1; dr++)
      for (let dc = -1; dc <= 1; dc++) {
        const rr = r + dr, cc = (c + dc + COLS) % COLS;
        if ((dr || dc) && rr >= 0 && rr < 300 && fraction[rr * COLS + cc] > 0) touching[r * COLS + c]++;
      }
const order = [];
for (let i = 0; i < 300 * COLS; i++) if (fraction[i] > 0 || touching[i] > 0) order.push(i);
order.sort((a, b) => fraction[b] - fraction[a] || touching[b] - touching[a] || a - b);
if (order.length < CELLS) throw new Error(`only ${order.length} candidate cells`);
const padded = order.slice(0, CELLS).filter((i) => fraction[i] === 0).length;
const cutoff = touching[order[CELLS - 1]];
const land = order.slice(0, CELLS).sort((a, b) => a - b);

// A land cell with no country at its centre takes the nearest one's.
function nearestCountry(i) {
  const r0 = Math.floor(i / COLS), c0 = i % COLS;
  for (let d = 1; d <= 12; d++)
    for (let dr = -d; dr <= d; dr++)
      for (let dc = -d; dc <= d; dc++) {
        if (Math.max(Math.abs(dr), Math.abs(dc)) !== d) continue;
        const r = r0 + dr, c = (c0 + dc + COLS) % COLS;
        if (r >= 0 && r < ROWS && country[r * COLS + c] >= 0) return country[r * COLS + c];
      }
  return 0;
}
names.set(0, "Unassigned");

function continentOf(lon, lat) {
  if (lon < -25) return lat > 12 || (lat > 7 && lon < -77) ? 4 : 6;
  if ((lon > 110 && lat < -10) || (lon > 140 && lat < 0) || lon > 165 || lon < -170) return 5;
  if (lon >= -25 && lon <= 60 && lat >= 36) return 3;
  if (lon >= -20 && lon <= 60 && lat < 36) return 1;
  return 2;
}
const CONTINENTS = ["", "Africa", "Asia", "Europe", "NorthAmerica", "Oceania", "SouthAmerica"];

const cells = land.map((i, n) => {
  const row = Math.floor(i / COLS), column = i % COLS;
  const lon = -179.75 + 0.5 * column, lat = 89.75 - 0.5 * row;
  const iso = country[i] >= 0 ? country[i] : nearestCountry(i);
  return { id: n + 1, row, column, lon, lat, continent: continentOf(lon, lat), iso, name: names.get(iso) };
});
// The country ID of a cell: the rank of its country's ISO code among the
// land cells' countries (0 stays "Unassigned"). ISO codes run to 894, past
// the tables of 250 country IDs the global result tools keep.
const isoCodes = [...new Set(cells.map((c) => c.iso))].sort((x, y) => x - y).filter((code) => code !== 0);
const countryId = new Map([[0, 0], ...isoCodes.map((code, k) => [code, k + 1])]);
if (isoCodes.length > 240) throw new Error(`${isoCodes.length} countries: more than the result tools' 240`);
for (const c of cells) c.code = countryId.get(c.iso);

// Illustrative smooth fields by latitude.
const a = (lat) => Math.abs(lat);
const fields = {
  "AtmoNdeposit_30min.asc": (c) => 2 + 8 * Math.exp(-(((c.lat - 40) / 15) ** 2)),
  "GlobeSOCMax_30min.map": (c) => 0.01 + 0.04 * (a(c.lat) / 90),
  "GlobeSOCMin_30min.map": (c) => 0.005 + 0.02 * (a(c.lat) / 90),
  "GlobeClayMax_30min.map": (c) => 0.2 + 0.3 * Math.cos((c.lat * Math.PI) / 180),
  "GlobeClayMin_30min.map": (c) => 0.05 + 0.1 * Math.cos((c.lat * Math.PI) / 180),
  "GlobePHMax_30min.map": (c) => 6.5 + 1.5 * (a(c.lat) < 40 ? 1 : 0.3),
  "GlobePHMin_30min.map": (c) => 5 + (a(c.lat) < 40 ? 1 : 0.2),
  "GlobeDensityMax_30min.map": (c) => 1.4 + 0.2 * Math.cos((c.lat * Math.PI) / 180),
  "GlobeDensityMin_30min.map": (c) => 1.1 + 0.1 * Math.cos((c.lat * Math.PI) / 180),
};
const r4 = (v) => Math.round(v * 1e4) / 1e4;

const grids = path.join(globe, "GlobeData_1_sources", "test_grids");
mkdir(grids);
for (const [item, f] of Object.entries(fields)) {
  const grid = new Array(ROWS * COLS).fill("-9999");
  for (const c of cells) grid[c.row * COLS + c.column] = String(r4(f(c)));
  let text = "ncols 720\nnrows 360\nxllcorner -180\nyllcorner -90\ncellsize 0.5\nNODATA_value -9999\n";
  for (let r = 0; r < ROWS; r++) text += grid.slice(r * COLS, (r + 1) * COLS).join(" ") + "\n";
  fs.writeFileSync(path.join(grids, item), text);
}

const lines = (rows) => rows.join("\n") + "\n";
fs.writeFileSync(path.join(globe, "RegionListFile.txt"),
  lines(cells.map((c) => `${c.id} ${c.lon.toFixed(2)} ${c.lat.toFixed(2)} ${c.row} ${c.column} ${c.continent} ${c.code} ${c.name}`)));
fs.writeFileSync(path.join(globe, "CountryListFile.txt"),
  lines(cells.map((c) => `${c.id} ${c.lon.toFixed(2)} ${c.lat.toFixed(2)} 0 ${c.name}`)));
fs.writeFileSync(path.join(globe, "GlobeData_1_sources", "GlobeCountryIndex.txt"),
  lines(cells.map((c) => `${c.id} ${c.lon.toFixed(2)} ${c.lat.toFixed(2)} 0 0 0 ${c.name}`)));

// The crop and fertilizer maps the converters read, as half-degree grids,
// and the processed fertilizer columns the fertilizer table builder reads.
// Seven illustrative latitude patterns: map k of a list is pattern k mod 7
// (a hard link, so the database stays small), so neighbouring columns differ.
const PATTERNS = 7;
const bump = (c, p) => Math.max(0, 1 - Math.abs(c.lat - (-45 + 15 * p)) / 25);
const cropArea = (c, p) => Math.round(fraction[c.row * COLS + c.column] * 3000 * bump(c, p));
const fertRate = (c, p) => Math.round(10 * (30 + 20 * p) * Math.cos((c.lat * Math.PI) / 180)) / 10;
const writeGrid = (file, value) => {
  const grid = new Array(ROWS * COLS).fill("-9999");
  for (const c of cells) grid[c.row * COLS + c.column] = String(value(c));
  let text = "ncols 720\nnrows 360\nxllcorner -180\nyllcorner -90\ncellsize 0.5\nNODATA_value -9999\n";
  for (let r = 0; r < ROWS; r++) text += grid.slice(r * COLS, (r + 1) * COLS).join(" ") + "\n";
  fs.writeFileSync(file, text);
};
// A hard link that replaces whatever the name held.
const link = (from, to) => {
  try {
    fs.linkSync(from, to);
  } catch (e) {
    if (e.code !== "EEXIST") throw e;
    fs.rmSync(to), fs.linkSync(from, to);
  }
};
const linkAll = (folder, prefix, names, suffix, writePattern) => {
  mkdir(folder);
  const first = [];
  names.forEach((name, k) => {
    const file = path.join(folder, `${prefix}${name}${suffix}`);
    const p = k % PATTERNS;
    if (first[p] === undefined) fs.rmSync(file, { force: true }), (first[p] = file), writePattern(file, p);
    else link(first[p], file);
  });
};
const CROP_MAPS = ("alfalfa banana barley bean beet berry cassava citrus cotton deepwtric flax fruittree grape hops " +
  "legumehay maiz_maiz maiz_soy maize millet mixedcover nonleghay nursflower oat oat_ric oat_soy palm peanut pot_maiz " +
  "pot_pot pot_soy potato pt_vg_vg rape_ctn rape_maiz rape_soy rape_veg rapeseed rc_bn_bn rc_ct_vg rc_po_vg rc_rc_bn " +
  "rc_rc_ct rc_rc_lh rc_rc_pnt rc_rc_po rc_rc_rc rc_rc_rp rc_rc_sor rc_rc_vg rc_rc_wt rc_rp_ct rc_wt_vg ric_bar " +
  "ric_bean ric_ctn ric_mlt ric_oat ric_pnt ric_pot ric_rap ric_ric ric_sgrcn ric_sor ric_soy ric_veg ric_wht rice rye " +
  "safflower sorghum soy_veg soybean sugarcane sunflower tobacco tropevrgrn uplandric veg_maiz vegetable vg_vg_vg wheat " +
  "wht_ctn wht_maiz wht_pot wht_rape wht_soy wht_veg xrc_rp_ct xrc_vg_ct xrc_wt_ct xrc_wt_vg xric_bar xric_bean " +
  "xric_ctn xric_mlt xric_pnt xric_pot xric_rap xric_ric xric_sgrcn xric_veg xric_wht xric_xric xrice past").split(" ");
if (CROP_MAPS.length !== 105) throw new Error(`${CROP_MAPS.length} crop maps`);
const FERT_COLUMNS = ("maize wheat soybean legumehay nonleghay palm sugarcane barley oat alfalfa past xrice sorghum " +
  "cotton rye vegetable uplandric potato beet rice banana cassava peanut deepwtric rapeseed tobacco millet sunflower " +
  "bean hops mixedcover safflower berry flax tropevrgrn nursflower fruittree grape citrus M_CRMIX M_CRPAS M_GRMIX " +
  "M_GRPAS normalization").split(" ");
linkAll(path.join(globe, "GlobeData_Stage1"), "g_", CROP_MAPS, ".asc", (f, p) => writeGrid(f, (c) => cropArea(c, p)));
linkAll(path.join(globe, "GlobeData_1_sources", "FertilizerRate_30minute"), "f_", [...CROP_MAPS, "manure", "normalization"],
  ".asc", (f, p) => writeGrid(f, (c) => fertRate(c, p)));
linkAll(path.join(globe, "GlobeData_2_processed"), "FertColumn_", FERT_COLUMNS, "",
  (f, p) => fs.writeFileSync(f, cells.map((c) => `${c.id} ${fertRate(c, p).toFixed(6)}\n`).join("")));

// The 5-minute SOC map of the soil converter (no header; 2160 rows of 4320
// values, -9999 at sea): the half-degree maximum in percent, varied over
// each cell's 6 x 6 block from half of it to all of it.
{
  const base = new Map(cells.map((c) => [c.row * COLS + c.column, 100 * fields["GlobeSOCMax_30min.map"](c)]));
  const folder = path.join(globe, "GlobeData_1_sources", "5minute_maps", "Soil_clay_SOC");
  mkdir(folder);
  const fd = fs.openSync(path.join(folder, "GlobeSOC_5min.MAP"), "w");
  const row = new Array(6 * COLS);
  for (let r = 0; r < 6 * ROWS; r++) {
    for (let k = 0; k < 6 * COLS; k++) {
      const v = base.get(Math.floor(r / 6) * COLS + Math.floor(k / 6));
      row[k] = v === undefined ? "-9999" : (v * (0.5 + 0.1 * (((r % 6) + (k % 6)) % 6))).toFixed(2);
    }
    fs.writeSync(fd, row.join(" ") + "\n");
  }
  fs.closeSync(fd);
}

// Country IDs and names of the land cells, for the global result tools: a
// count and two titles, then a sequence number, the ID and the name.
{
  const used = [...new Set(cells.map((c) => c.iso))].sort((x, y) => x - y);
  const lib = path.join(drive, "ManureVESK", "Library", "Lib_globe");
  mkdir(lib);
  fs.writeFileSync(path.join(lib, "CountryID.txt"),
    `${used.length} Country_ID Country_name\n` + lines(used.map((iso, k) => `${k + 1} ${countryId.get(iso)} ${names.get(iso)}`)));
}

// Daily weather of 2012 (the first 365 days) of the two stations.
const weather = { Seattle: [], "New York": [] };
for (const l of fs.readFileSync(path.resolve(packs, "vega-datasets-3.3.1/package/data/weather.csv"), "utf8").split("\n").slice(1)) {
  const [loc, date, p, tmax, tmin, wind] = l.split(",");
  if (weather[loc] && date.startsWith("2012") && weather[loc].length < 365) weather[loc].push([+p, +tmax, +tmin, +wind]);
}
// The band's station and a warming toward the equator; the south's year runs half a year on.
function climate(c) {
  const station = a(c.lat) >= 40 ? weather["New York"] : weather.Seattle;
  const shift = (45 - a(c.lat)) * 0.4;
  const days = [];
  for (let d = 0; d < 365; d++) {
    const [p, tmax, tmin, wind] = station[(d + (c.lat < 0 ? 182 : 0)) % 365];
    days.push(`${d + 1} ${(tmax + shift).toFixed(2)} ${(tmin + shift).toFixed(2)} ${(p * 10).toFixed(2)} ${wind.toFixed(2)} 0`);
  }
  return "Day Tmax Tmin Prec(0.1mm) Wind Radiation\n" + lines(days);
}

// The continent database: seven files per continent, three crops.
const CROPS = ["maize", "wheat", "pasture"], CODES = ["1", "2", "12"];
const nameRows = `${CROPS.length} ${CROPS.join(" ")}\n0 ${CODES.join(" ")}\n`;
for (let k = 1; k <= 6; k++) {
  const C = CONTINENTS[k];
  const mine = cells.filter((c) => c.continent === k);
  const gis = path.join(globe, C, "GIS");
  mkdir(gis);
  const row1 = mine.map((c) => {
    const s = Object.values(fields).slice(1).map((f) => r4(f(c)));
    return `${c.id} ${c.code} ${c.name} ${c.lon.toFixed(2)} ${c.lat.toFixed(2)} ${c.id}_2000 ${fields["AtmoNdeposit_30min.asc"](c).toFixed(2)} 0 ${s.join(" ")} ${c.column} ${c.row} ${k}`;
  });
  const w = (part, header, rows) => fs.writeFileSync(path.join(gis, `${C}_${part}.txt`), header + lines(rows));
  w(1, "ID Country Country_name Lon Lat Climate_file N_dep Snow SOCmax SOCmin Claymax Claymin pHmax pHmin Densmax Densmin Column Row Region\n", row1);
  const area = (c, j) => Math.round(fraction[c.row * COLS + c.column] * 3000 * [Math.cos((c.lat * Math.PI) / 180), a(c.lat) / 90, 0.5][j]);
  w(2, "VESK_global_data_2: crop acreage (ha)\n" + nameRows, mine.map((c) => `${c.id} ${[0, 1, 2].map((j) => area(c, j)).join(" ")}`));
  w(3, "VESK_global_data_3: Fertilizer rate (kg N/ha per crop)\n3 maize wheat past\nCrop 1 2 12\n",
    mine.map((c) => `${c.id} ${(120 * Math.cos((c.lat * Math.PI) / 180)).toFixed(1)} ${(80 + a(c.lat)).toFixed(1)} 20.0`));
  w(4, "VESK_global_data_4: Irrigated Area (ha) and Percent of Cell (%)\n", mine.map((c) => `${c.id} ${(a(c.lat) < 35 ? 20 : 5).toFixed(2)}`));
  w(5, "VESK_global_data_5: plant-harvest dates\n" + nameRows, mine.map((c) => `${c.id} 120_280 280_180 0`));
  w(6, "VESK_global_data_6: fertilizing dates\n" + nameRows, mine.map((c) => `${c.id} 130 290 0`));
  w(7, "VESK_global_data_7: manure rates\n" + nameRows, mine.map((c) => `${c.id} 20 10 30`));
  // Climate of every cell, under the name the country cut copies, and for
  // Oceania also under the name the snowpack tools read (they work on
  // Oceania only). A cell's climate depends only on its row's latitude, so
  // each row's year is written once and the cells of the row are hard links
  // to it, which keeps the database small.
  const clim = path.join(globe, C, "Lib_clim", "2000");
  mkdir(clim);
  const rowFile = new Map();
  for (const c of mine) {
    const file = path.join(clim, `${C}_${c.id}_2000_2000`);
    if (rowFile.has(c.row)) link(rowFile.get(c.row), file);
    else fs.rmSync(file, { force: true }), fs.writeFileSync(file, climate(c)), rowFile.set(c.row, file);
    if (C === "Oceania") link(file, path.join(clim, `${C}_${c.id}_2000`));
  }
}
// Globe_6: a day-1 snowpack and two values per cell.
fs.writeFileSync(path.join(globe, "Globe_6.txt"), "ID Snowpack n values\n" +
  lines(cells.map((c) => `${c.id} ${(a(c.lat) > 50 ? 0.05 : 0).toFixed(4)} 2 1.00 2.00`)));

const byContinent = [1, 2, 3, 4, 5, 6].map((k) => `${CONTINENTS[k]} ${cells.filter((c) => c.continent === k).length}`);
console.log(`${cells.length} land cells (${padded} sea cells padded, the last touching ${cutoff} land cells); ${byContinent.join(", ")}; ${overlaps} cell centres in two countries' outlines`);
const fullRows = [];
for (let r = 0; r < 300; r++) {
  let n = 0;
  for (let c = 0; c < COLS; c++) if (fraction[r * COLS + c] > 0 || country[r * COLS + c] >= 0) n++;
  if (n > 700) fullRows.push(r);
}
// A row of land all round the globe would be a broken ring, not land.
if (fullRows.length) throw new Error(`rows of land all round: ${fullRows.join(" ")}`);
