/*
 * Holds three process-wide tables of replaceable functions through which the run commands reach
 * the site readers, the regional cell-soil writer and the uncertainty tools. Each table is a
 * function-local static, built once on its first call and returned by reference, so an entry a
 * caller assigns stays in force for every later caller; the tests swap entries this way. The site
 * and regional tables are filled with forwarding lambdas here, while the uncertainty table is only
 * default-constructed.
 */
#include "vesk/shell/runs/run_services.h"

#include "vesk/regional/cell_writers.h"
#include "vesk/siteinput/load_site_file.h"
#include "vesk/siteinput/site_model_inputs.h"

namespace vesk::shell {

SiteFileServiceTable& SiteFileServices() {
    // Built once by the immediately invoked lambda; after that, callers may overwrite any entry
    // and the change is seen by everyone who calls SiteFileServices.
    static SiteFileServiceTable table = [] {
        SiteFileServiceTable t;
        // Either layout, by the file's first word.
        t.loadSiteFile = [](const std::string& path) { return siteinput::OpenSiteFile(path); };
        t.loadSoilTextureDefaults = [](const std::string& mode) { return siteinput::LoadSoilTextureDefaults(mode); };
        t.writeSiteModelInputs = [](int daymetFlag, int climateMode, const std::string& country, int dailyRecord) {
            return siteinput::WriteSiteModelInputs(daymetFlag, climateMode, country, dailyRecord);
        };
        return t;
    }();
    return table;
}

UncertaintyServiceTable& UncertaintyServices() {
    static UncertaintyServiceTable table;
    return table;
}

RegionalServiceTable& RegionalServices() {
    static RegionalServiceTable table = [] {
        RegionalServiceTable t;
        // The cell's soil file; a refused soil (its message shown) leaves the
        // previous file, which the run then uses as it would any other.
        t.writeCellSoilInputs = [](const CellSoilArguments& a) {
            // Each field is copied one to one into the regional form, so a field added to either
            // struct needs its own line here.
            regional::CellSoilArguments soil;
            soil.soilFile = a.soilFile;
            soil.maxSOC = a.maxSOC;
            soil.minSOC = a.minSOC;
            soil.maxClay = a.maxClay;
            soil.minClay = a.minClay;
            soil.maxPH = a.maxPH;
            soil.minPH = a.minPH;
            soil.maxDensity = a.maxDensity;
            soil.minDensity = a.minDensity;
            soil.landUse = a.landUse;
            soil.unused11 = a.unused11;
            soil.text12 = a.text12;
            soil.line13Selector = a.line13Selector;
            soil.name14 = a.name14;
            soil.databaseFormat = a.databaseFormat;
            soil.latitude = a.latitude;
            soil.line9Value = a.line9Value;
            soil.mode = a.mode;
            soil.line14First = a.line14First;
            soil.line14Second = a.line14Second;
            (void)regional::WriteCellSoilInputs(soil);
        };
        return t;
    }();
    return table;
}

}  // namespace vesk::shell
