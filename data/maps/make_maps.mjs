// Makes the map data of the desktop program from public outlines on the npm
// registry: US counties and states (us-atlas) and the world's countries
// (world-atlas), decoded with topojson-client and written as shape files by
// the small writer below. Crop areas and soil carbon per county are
// ILLUSTRATIVE: smooth regional patterns, not survey figures.
//
//   mkdir /tmp/maps && cd /tmp/maps && npm pack us-atlas@3.0.1 world-atlas@2.0.2 topojson-client@3.1.0
//   for f in *.tgz; do mkdir -p "${f%.tgz}" && tar xzf "$f" -C "${f%.tgz}"; done
//   node data/maps/make_maps.mjs /tmp/maps data/maps/shapes
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const [packs, out] = process.argv.slice(2);
if (!packs || !out) {
  console.error("usage: node make_maps.mjs PACKAGE_FOLDER OUTPUT_FOLDER");
  process.exit(2);
}
const require = createRequire(import.meta.url);
const topojson = require(path.resolve(packs, "topojson-client-3.1.0/package/dist/topojson-client.js"));
const readJson = (p) => JSON.parse(fs.readFileSync(path.resolve(packs, p), "utf8"));

// Signed area in degrees², positive for clockwise rings (x east, y north),
// which is how shape files keep outer rings.
function signedArea(ring) {
  let s = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    s += (ring[j][0] * ring[i][1]) - (ring[i][0] * ring[j][1]);
  }
  return -s / 2;
}

// Outer rings clockwise, holes counter-clockwise, every ring closed. With
// `west`, eastern longitudes (the Aleutians beyond the 180th meridian) are
// written west of it, so Alaska stays in one piece and the map's extent
// does not span the globe.
function shapeRings(geometry, west = false) {
  if (!geometry) return [];
  const polygons = geometry.type === "Polygon" ? [geometry.coordinates] : geometry.coordinates;
  const rings = [];
  for (const polygon of polygons) {
    polygon.forEach((ring, k) => {
      const r = ring.map((p) => [Math.round((west && p[0] > 0 ? p[0] - 360 : p[0]) * 1e5) / 1e5, Math.round(p[1] * 1e5) / 1e5]);
      const first = r[0], last = r[r.length - 1];
      if (first[0] !== last[0] || first[1] !== last[1]) r.push([first[0], first[1]]);
      const clockwise = signedArea(r) > 0;
      if ((k === 0) !== clockwise) r.reverse();
      rings.push(r);
    });
  }
  return rings;
}

// Area in hectares of the outer rings less the holes, on a sphere.
function hectares(rings) {
  const R = 6371.0088e3;
  let total = 0;
  for (const ring of rings) {
    let s = 0;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      const [x1, y1] = ring[j], [x2, y2] = ring[i];
      s += ((x2 - x1) * Math.PI / 180) * (2 + Math.sin(y1 * Math.PI / 180) + Math.sin(y2 * Math.PI / 180));
    }
    total += -s * R * R / 2;  // clockwise outer rings come out positive
  }
  return Math.abs(total) / 1e4;
}

function centroid(rings) {
  let best = rings[0], bestArea = 0;
  for (const r of rings) {
    const a = Math.abs(signedArea(r));
    if (a > bestArea) { bestArea = a; best = r; }
  }
  let cx = 0, cy = 0, a2 = 0;
  for (let i = 0, j = best.length - 1; i < best.length; j = i++) {
    const f = best[j][0] * best[i][1] - best[i][0] * best[j][1];
    cx += (best[j][0] + best[i][0]) * f;
    cy += (best[j][1] + best[i][1]) * f;
    a2 += f;
  }
  if (a2 === 0) return best[0];
  return [cx / (3 * a2), cy / (3 * a2)];
}

// --- a polygon shape file writer (.shp, .shx, .dbf) -------------------------
function writeShapefile(base, fields, records) {
  const contents = records.map(({ rings }) => {
    const n = rings.reduce((s, r) => s + r.length, 0);
    const b = Buffer.alloc(44 + 4 * rings.length + 16 * n);
    let xmin = Infinity, ymin = Infinity, xmax = -Infinity, ymax = -Infinity;
    for (const r of rings) for (const [x, y] of r) {
      xmin = Math.min(xmin, x); ymin = Math.min(ymin, y); xmax = Math.max(xmax, x); ymax = Math.max(ymax, y);
    }
    if (n === 0) xmin = ymin = xmax = ymax = 0;
    b.writeInt32LE(5, 0);
    [xmin, ymin, xmax, ymax].forEach((v, i) => b.writeDoubleLE(v, 4 + 8 * i));
    b.writeInt32LE(rings.length, 36);
    b.writeInt32LE(n, 40);
    let at = 44, start = 0;
    for (const r of rings) { b.writeInt32LE(start, at); at += 4; start += r.length; }
    for (const r of rings) for (const [x, y] of r) { b.writeDoubleLE(x, at); b.writeDoubleLE(y, at + 8); at += 16; }
    return { b, box: [xmin, ymin, xmax, ymax] };
  });
  const box = [Infinity, Infinity, -Infinity, -Infinity];
  for (const c of contents) {
    box[0] = Math.min(box[0], c.box[0]); box[1] = Math.min(box[1], c.box[1]);
    box[2] = Math.max(box[2], c.box[2]); box[3] = Math.max(box[3], c.box[3]);
  }
  const header = (lengthBytes) => {
    const h = Buffer.alloc(100);
    h.writeInt32BE(9994, 0);
    h.writeInt32BE(lengthBytes / 2, 24);
    h.writeInt32LE(1000, 28);
    h.writeInt32LE(5, 32);
    box.forEach((v, i) => h.writeDoubleLE(v, 36 + 8 * i));
    return h;
  };
  const shpParts = [], shxParts = [];
  let offset = 100;
  contents.forEach(({ b }, i) => {
    const rh = Buffer.alloc(8);
    rh.writeInt32BE(i + 1, 0);
    rh.writeInt32BE(b.length / 2, 4);
    const xr = Buffer.alloc(8);
    xr.writeInt32BE(offset / 2, 0);
    xr.writeInt32BE(b.length / 2, 4);
    shxParts.push(xr);
    shpParts.push(rh, b);
    offset += 8 + b.length;
  });
  fs.writeFileSync(base + ".shp", Buffer.concat([header(offset), ...shpParts]));
  fs.writeFileSync(base + ".shx", Buffer.concat([header(100 + 8 * records.length), ...shxParts]));

  const recordLength = 1 + fields.reduce((s, f) => s + f.length, 0);
  const dh = Buffer.alloc(32 + 32 * fields.length + 1);
  dh.writeUInt8(3, 0);
  dh.writeUInt8(125, 1); dh.writeUInt8(1, 2); dh.writeUInt8(1, 3);  // a fixed date keeps the output reproducible
  dh.writeUInt32LE(records.length, 4);
  dh.writeUInt16LE(dh.length, 8);
  dh.writeUInt16LE(recordLength, 10);
  fields.forEach((f, i) => {
    const at = 32 + 32 * i;
    dh.write(f.name, at, 10, "latin1");
    dh.write(f.type, at + 11, 1, "latin1");
    dh.writeUInt8(f.length, at + 16);
    dh.writeUInt8(f.decimals || 0, at + 17);
  });
  dh.writeUInt8(0x0d, dh.length - 1);
  const rows = records.map(({ values }) => {
    let row = " ";
    fields.forEach((f) => {
      const v = values[f.name];
      let text;
      if (f.type === "N") text = (f.decimals ? Number(v).toFixed(f.decimals) : String(Math.round(Number(v)))).padStart(f.length);
      else text = String(v ?? "").normalize("NFD").replace(/[^\x20-\x7e]/g, "").padEnd(f.length);
      if (text.length > f.length) throw new Error(`${f.name}: "${text}" is longer than ${f.length}`);
      row += text;
    });
    return Buffer.from(row, "latin1");
  });
  fs.writeFileSync(base + ".dbf", Buffer.concat([dh, ...rows, Buffer.from([0x1a])]));
}

// --- illustrative county values ---------------------------------------------
// Crop index order of the crop area maps: share of county land, centre and
// spread (degrees) of a smooth regional pattern.
const crops = [
  ["All crop", 0.55, -94, 41, 14, 8], ["Corn", 0.35, -91, 42, 8, 4], ["Winter wheat", 0.30, -99, 38, 6, 5],
  ["Spring wheat", 0.28, -100, 47.5, 5, 2.5], ["Oats", 0.03, -96, 44, 6, 3], ["Barley", 0.06, -106, 46.5, 8, 3],
  ["Rice", 0.12, -91, 34.5, 3, 2.5], ["Sorghum", 0.08, -99, 37, 5, 4], ["Cotton", 0.10, -95, 33, 10, 3],
  ["Soybean", 0.30, -90, 40, 8, 5], ["Potato", 0.03, -114, 44, 5, 3], ["Beet", 0.04, -97, 47, 7, 3],
  ["Peanut", 0.06, -84, 32, 4, 2.5], ["Vegetable", 0.05, -120, 37, 4, 4], ["Pineapple", 0.02, -157, 21, 2, 2],
  ["Sugarcane", 0.05, -91, 30, 4, 2], ["Tobacco", 0.02, -79, 36, 4, 2], ["Sunflower", 0.04, -100, 46, 4, 3],
  ["Legume hay", 0.05, -100, 43, 15, 6], ["Non-legume hay", 0.05, -88, 40, 15, 8],
];
const cropArea = (k, lon, lat, ha) => {
  const [, share, x, y, sx, sy] = crops[k];
  const f = share * Math.exp(-(((lon - x) / sx) ** 2) - (((lat - y) / sy) ** 2));
  return Math.round(Math.min(ha, 900000) * f);
};
const orgMax = (lon, lat) => 0.005 + 0.035 * Math.exp(-(((lat - 47) / 6) ** 2)) * Math.exp(-(((lon + 90) / 25) ** 2));

// --- the maps ----------------------------------------------------------------
fs.mkdirSync(out, { recursive: true });
const us = readJson("us-atlas-3.0.1/package/counties-10m.json");
// The Pacific island territories (American Samoa, Guam, the Northern
// Marianas) lie a third of the globe away and are left out.
const pacific = new Set([60, 66, 69]);
const stateNames = new Map(us.objects.states.geometries.map((g) => [Number(g.id), g.properties.name]));

const countyFields = [
  { name: "CNTY_CODE", type: "N", length: 5 }, { name: "NAME", type: "C", length: 40 },
  { name: "STATE", type: "N", length: 2 }, { name: "STATE_NAME", type: "C", length: 48 },
  { name: "PYNAME", type: "C", length: 40 },
  { name: "X_COORD", type: "N", length: 11, decimals: 5 }, { name: "Y_COORD", type: "N", length: 11, decimals: 5 },
  { name: "GLOBAL_ID", type: "N", length: 6 }, { name: "COUNTRY_CO", type: "C", length: 3 },
  { name: "VESK_CELL", type: "C", length: 40 }, { name: "MAIZE", type: "C", length: 5 },
  { name: "AREA_HA", type: "N", length: 10 }, { name: "Org_max", type: "N", length: 8, decimals: 4 },
  ...crops.map((_, k) => ({ name: `CROP_${String(k).padStart(2, "0")}`, type: "N", length: 9 })),
];
const counties = topojson.feature(us, us.objects.counties).features
  .filter((f) => !pacific.has(Math.floor(Number(f.id) / 1000)))
  .map((f) => ({ f, rings: shapeRings(f.geometry, true) }))
  .filter(({ rings }) => rings.length > 0)
  .sort((a, b) => Number(a.f.id) - Number(b.f.id))
  .map(({ f, rings }) => {
    const code = Number(f.id);
    const [lon, lat] = centroid(rings);
    const ha = hectares(rings);
    const values = {
      CNTY_CODE: code, NAME: f.properties.name, STATE: Math.floor(code / 1000),
      STATE_NAME: stateNames.get(Math.floor(code / 1000)) || "", PYNAME: f.properties.name,
      X_COORD: lon, Y_COORD: lat, GLOBAL_ID: code, COUNTRY_CO: "USA",
      VESK_CELL: f.properties.name, MAIZE: String(f.id), AREA_HA: ha, Org_max: orgMax(lon, lat),
    };
    crops.forEach((_, k) => { values[`CROP_${String(k).padStart(2, "0")}`] = cropArea(k, lon, lat, ha); });
    return { rings, values };
  });
writeShapefile(path.join(out, "us_counties"), countyFields, counties);

const states = topojson.feature(us, us.objects.states).features
  .filter((f) => !pacific.has(Number(f.id)))
  .map((f) => ({ rings: shapeRings(f.geometry, true), values: { STATE: Number(f.id), NAME: f.properties.name } }))
  .sort((a, b) => a.values.STATE - b.values.STATE);
writeShapefile(path.join(out, "us_states"),
  [{ name: "STATE", type: "N", length: 2 }, { name: "NAME", type: "C", length: 48 }], states);

// A ring that crosses the 180th meridian (Russia's far east, Fiji) jumps
// from one edge of the map to the other; its points are moved to the side
// where most of them lie, so no line runs across the world. Antarctica's
// ring runs along the meridian on purpose and stays.
function unwrap(rings) {
  return rings.map((r) => {
    if (!r.some((p, i) => i > 0 && Math.abs(p[0] - r[i - 1][0]) > 180)) return r;
    const east = r.filter((p) => p[0] > 0).length * 2 > r.length;
    return r.map(([x, y]) => [east && x < 0 ? x + 360 : !east && x > 0 ? x - 360 : x, y]);
  });
}

const world = readJson("world-atlas-2.0.2/package/countries-110m.json");
const countries = topojson.feature(world, world.objects.countries).features
  .map((f) => ({ rings: f.id === "010" ? shapeRings(f.geometry) : unwrap(shapeRings(f.geometry)), values: {
    COUNTRY_CO: f.id ?? "", COUNTRY_NA: f.properties.name, GLOBAL_ID: Number(f.id ?? 0), CH4_K: f.id ?? "" } }))
  .filter(({ rings }) => rings.length > 0);
writeShapefile(path.join(out, "world_countries"), [
  { name: "COUNTRY_CO", type: "C", length: 3 }, { name: "COUNTRY_NA", type: "C", length: 40 },
  { name: "GLOBAL_ID", type: "N", length: 4 }, { name: "CH4_K", type: "C", length: 3 },
], countries);
console.log(`${counties.length} counties, ${states.length} states, ${countries.length} countries`);
