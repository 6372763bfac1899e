// The site driver: every simulated year of the site whose inputs are in
// \DATA\INPUTS, one fresh model object per year.

#include <cctype>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "forest_files.h"
#include "forest_model.h"
#include "input_bounds.h"
#include "state_files.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

using vesk::forest::Format;
using vesk::forest::InputPath;
using vesk::forest::InputReader;

namespace {

// A run replaces every year from its first on, so the marks that years
// from then on closed (YrPass-<y+1>, the last write of year y) belong to
// an earlier run: they go before the first year starts. A run that ends
// before a year closes then leaves that year no mark, and a later run
// continued from it is refused instead of taking an earlier run's state.
void RemoveLaterYearMarks(int firstYear) {
    namespace fs = std::filesystem;
    const fs::path folder = vesk::platform::ResolvePath(InputPath(""));
    std::error_code error;
    std::vector<fs::path> marks;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.rfind("yrpass-", 0) != 0 || name.size() == 7 || name.size() > 16) continue;
        const std::string number = name.substr(7);
        if (number.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::stol(number) > firstYear) marks.push_back(entry.path());
    }
    for (const fs::path& mark : marks) {
        if (!fs::remove(mark, error) && error) {
            vesk::platform::FatalExit(Format("Cannot remove %s, which an earlier run left: %s", mark.string().c_str(),
                                             error.message().c_str()));
        }
    }
}

}  // namespace

void CForestModel::RunSite(ForestRunDocument* doc, const char* name, int variant) {
    RunSiteYears(doc, name, variant, 1, 0);
}

void CForestModel::RunSiteYears(ForestRunDocument* doc, const char* name, int variant, int firstYear,
                                int lastYear) {
    vesk::forest::RequireVariant(variant);
    {
        InputReader land(InputPath("land"), "Can not find file %s");
        land.Int("the land type", 0, 1);
        land.Int("the water-table approach", 0, vesk::forest::kMaxWaterTableApproach);
    }
    if (doc != nullptr) doc->RunState = kRunRunning;
    int years = 0;
    {
        InputReader site(InputPath("site"), "Can not find file %s");
        char word[vesk::forest::kNameSize];
        site.Word(word, sizeof word, "the site name");
        // A site of no years would end the run at once, as if it had run.
        years = site.Int("the number of simulated years", 1, vesk::forest::kMaxSimulatedYears);
    }
    // The whole site: its year count bounds the loop.
    const bool wholeSite = firstYear == 1 && lastYear == 0;
    if (lastYear == 0) lastYear = years;
    if (!wholeSite && (firstYear < 1 || firstYear > lastYear || lastYear > years)) {
        vesk::platform::FatalExit(Format("Years %d to %d cannot be run: the site has %d simulated years", firstYear,
                                         lastYear, years));
    }
    // A run that continues from the files of an earlier one starts from the
    // water carry-over and drain state that closed the year before its
    // first, whichever year that run ended with.
    if (firstYear == 1) {
        vesk::forest::ReplaceFile(InputPath("drain"), Format("%f", 999.9), "Can not create file %s");
    } else {
        RestoreYearPass(firstYear, lastYear);
    }
    RemoveLaterYearMarks(firstYear);

    // No rain carries into a run from whatever ran before it in this
    // process; from year 2 on YrPass hands it over.
    rainCarryHours = 0.0f;
    rainCarryPending = false;

    for (int y = firstYear; y <= lastYear; ++y) {
        std::unique_ptr<CForestModel> model(new (std::nothrow) CForestModel());
        if (model == nullptr) {
            vesk::platform::MessageBox("No enough memory to run the class()");
            continue;
        }
        model->year = y;
        model->RunYear(doc, name, variant);
        model.reset();
        if (doc != nullptr && doc->RunState == kRunStopped) break;
    }
}
