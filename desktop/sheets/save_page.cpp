/*
 * Builds the table of crop names once when the program starts, and provides the page whose one
 * button saves the site's inputs. Saving asks for a file name, confirms before replacing an
 * existing ".vsk" file, fills every undefined year as fallow, and then writes the site input file.
 * It reports only a failure.
 */
#include "vesk/sheets/save_page.h"

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "page_support.h"
#include "vesk/sheets/site_sheet.h"
#include "vesk/siteinput/labelled_site_file.h"

namespace vesk::sheets {

namespace {

// Each put call writes names at consecutive indices from first, so put(10, ...) fills 10 to 19.
// Indices no call or loop reaches stay empty strings.
std::array<std::string, kCropNameTableSize> MakeCropNameTable() {
    std::array<std::string, kCropNameTableSize> t;
    const auto put = [&t](int first, std::initializer_list<const char*> names) {
        for (const char* name : names) t[static_cast<std::size_t>(first++)] = name;
    };
    put(0, {"Fallow", "Corn", "W_wheat", "Soybean", "L_hay", "NL_hay", "S_wheat", "Sugarc", "Barley", "Oats"});
    put(10, {"Alfalfa", "Grass", "Pasture", "Sorghum", "Cotton", "Rye", "Veget", "NewCrop", "Potato", "Beet"});
    put(20, {"Rice", "Banana", "Celery", "Peanut", "DryRice", "Rapes", "Tobacco", "Millet", "Sunfl", "Beans"});
    put(30, {"DW_rice", "Onion", "NewCrop", "Strawb", "Lettuce", "Artich", "Nersery", "Brussel", "Berries", "TruCrop"});
    put(40, {"Fruits", "Citrus", "Grapes", "Sil_corn", "Hops", "Tomato", "NewCrop", "CoverCr", "Safflo", "Flax"});
    put(50, {" "});
    put(51, {"wwt/cor", "rap/ric", "wwt/rap", "ric/ric", "wwt/ric", "wwt/veg", "rap/cor", "rap/veg", "veg/cor",
             "veg/ric"});
    put(61, {"cor/soy", "wwt/soy", "oat/ric", "pot/soy", "soy/hay", "wwt/pot", "wwt/cot", "pot/cor", "rap/soy",
             "rap/cot"});
    put(71, {"oat/soy", "ric/soy", "pot/pot", "cor/cor", "ve/ve/v", "r/r/lha", "r/r/rap", "po/v/v", "r/r/ww",
             "r/r/ve"});
    // Six blocks of four single blanks, each after an empty entry.
    for (int block = 81; block <= 106; block += 5) {
        for (int i = block + 1; i <= block + 4; ++i) t[static_cast<std::size_t>(i)] = " ";
    }
    put(130, {"hay/hay", "g/g", "g/veg", "hay/g", "hay/veg", "veg/veg", "g/g/g", "g/g/ve", "g/v/g"});
    put(150, {"Dairy"});
    put(201, {"Rf_Ir", "Rf_Rf", "Rf_Wht", "Rf", "IrIrIr", "Ir_Ir", "IrIrVeg", "IrIrRap", "IrIrSoy", "IrIrPot"});
    put(211, {"IrIrSor", "IrIrVeg", "IrIrWht", "IrIrCot", "IrRaCot", "RfRaCot", "IrCoVeg", "IrVeCot", "RfVeCot",
              "IrVePot"});
    put(221, {"IrSoSoy", "RfWhCot", "IrWhPot", "RfVeWht", "Ir_Cot", "Rf_Cot", "Ir_Bar", "Rf_Bar", "Rf_Bar",
              "Rf_Veg"});
    put(231, {"Ir_Mil", "Rf_Mil", "Ir_Rap", "Rf_Rap", "Ir_Pot", "Rf_Pot", "Ir_Soy", "Rf_Soy", "Ir_Sor", "Ir_Sug"});
    put(241, {"Rf_Sug", "Ir_Veg", "Rf_Veg", "Ir_Wht", "Ir", "Upland", "DeepWat", "Ir_Qat", "IrIrLha"});
    return t;
}

}  // namespace

// Built once during static initialization, before any page uses it.
const std::array<std::string, kCropNameTableSize> CropNameTable = MakeCropNameTable();

SavePage::SavePage() : PropertyPage(save::kTemplate, "Save") {
    auto& c = Controls();
    c.AddText(
        "If you have accomplished the whole input procedure, you can save the input settings into a file by clicking "
        "the button on this page.");
    c.AddButton(save::kSave, "&Save input data to a file");
    OnClicked(save::kSave, [this] { OnSaveInputData(); });
}

void SavePage::OnSaveInputData() {
    if (!UpdateData(true)) return;
    const std::string picked = ChooseSiteFileToSave();
    // An empty pick means the file dialog was cancelled, and nothing is written.
    if (picked.empty()) return;

    // The name is asked about once ".vsk" is on it: that is the file that
    // would be replaced.
    const std::string path = siteinput::SiteFilePathWithExtension(SystemPathOfPick(picked));
    // When the file exists, any answer but Yes returns without writing anything.
    if (platform::FileExists(path) &&
        platform::MessageBox(siteinput::SiteFilePathWithExtension(picked) +
                                 " already exists.\nDo you want to replace it?",
                             "Save As",
                             platform::kMbYesNo | platform::kMbIconExclamation) != platform::kIdYes) {
        return;
    }
    // Years nobody defined are saved as the fallow years a run takes them for.
    if (!FillUndefinedYearsAsFallow()) return;
    // The overwrite check and the year filling run before this, so a refusal at either step leaves
    // the file untouched.
    const siteinput::SiteFileOutcome outcome = siteinput::WriteSiteInputFile(path);
    // Only a failure shows a message; a successful save is silent.
    if (!outcome) platform::MessageBox(outcome.message, "Save As", platform::kMbOk | platform::kMbIconStop);
}

}  // namespace vesk::sheets
