#include "vesk/shell/runs/run_services.h"

#include "vesk/shell/runs/monte_carlo_parameters.h"
#include "vesk/siteinput/load_site_file.h"
#include "vesk/siteinput/site_model_inputs.h"

namespace vesk::shell {

SiteFileServiceTable& SiteFileServices() {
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
    static UncertaintyServiceTable table = [] {
        UncertaintyServiceTable t;
        t.runMonteCarloParameters = [] {
            CMonteCarloParameters parameters;
            return parameters.DoModal();
        };
        return t;
    }();
    return table;
}

RegionalServiceTable& RegionalServices() {
    static RegionalServiceTable table;
    return table;
}

}  // namespace vesk::shell
