/*
 * Collects the SCS runoff inputs: curve number, Manning roughness for overland and channel flow,
 * channel slope and length, and a land management factor. OnInitDialog loads them from the working
 * SCS parameters file, writing a default file when none exists, and takes the field slope from the
 * site record. OnOkButton checks the curve number and overland roughness, then writes the file and
 * closes. Three buttons open read-only reference tables built on ReferenceTableDialog from fixed
 * rows and notes.
 */
#include "vesk/sheets/runoff_parameters_dialog.h"

#include "vesk/platform/messages.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_input_record.h"

namespace vesk::sheets {

using namespace scs;
using platform::MessageBox;
using platform::ui::DataExchange;

namespace {

constexpr int kChannelGroup = 1801;

}  // namespace

RunoffParametersDialog::RunoffParametersDialog() : Dialog(kTemplate, "Additional input parameters for modeling runoff and soil erosion") {
    auto& c = Controls();
    // Range limits the curve number to 0..100 when UpdateData(true) reads it. OK also refuses 0.
    c.AddEdit(kCurveNumber, "SCS Curve Number (CN)").Range(0, 100);
    c.AddButton(kCurveNumberTable, "Table").Beside();
    c.AddEdit(kSlope, "Field slope (0-90 degree)").Range(0, 90);
    c.AddEdit(kLandRoughness, "Manning's roughness for overland flow");
    c.AddButton(kLandTable, "Table").Beside();
    c.AddEdit(kManagement, "Effect of land management on erosion (0-1)");
    c.AddGroupBox(kChannelGroup, "If there is a channel in the field");
    c.BeginGroup(kChannelGroup);
    c.AddEdit(kChannelSlope, "Channel slope (m/m)");
    c.AddEdit(kChannelLength, "Channel length (km)");
    c.AddEdit(kChannelRoughness, "Manning's oughness for channel flow");
    c.AddButton(kChannelTable, "Table").Beside();
    c.EndGroup();
    // Five hidden edits take part in the data exchange but appear nowhere in the written file.
    for (int id : {kHidden1, kHidden2, kHidden3, kHidden4, kHidden5}) c.AddEdit(id, "").Hidden();
    c.AddButton(kOk, "OK");
    c.AddButton(kCancel, "Cancel");

    OnClicked(kOk, [this] { OnOkButton(); });
    OnClicked(kCancel, [this] { OnCancel(); });
    // Each click builds a fresh table dialog and shows it modally.
    OnClicked(kCurveNumberTable, [] { CurveNumberTable().DoModal(); });
    OnClicked(kLandTable, [] { LandManningTable().DoModal(); });
    OnClicked(kChannelTable, [] { ChannelManningTable().DoModal(); });
}

void RunoffParametersDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kCurveNumber, curveNumber);
    dx.Text(kHidden1, hidden1);
    dx.Text(kHidden2, hidden2);
    dx.Text(kSlope, fieldSlope);
    dx.Text(kHidden3, hidden3);
    dx.Text(kHidden4, hidden4);
    dx.Text(kLandRoughness, landRoughness);
    dx.Text(kChannelRoughness, channelRoughness);
    dx.Text(kHidden5, hidden5);
    dx.Text(kChannelSlope, channelSlope);
    dx.Text(kChannelLength, channelLength);
    dx.Text(kManagement, management);
}

bool RunoffParametersDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // The slope comes from the site record, and the file written on OK has no slope field.
    fieldSlope = siteinput::SiteInput.SoilSlope;
    const std::string path = siteinput::ScsParametersPath();
    siteinput::ScsParameters file;
    const siteinput::ReadOutcome read = siteinput::ReadWorkingFile(path, file);
    // A missing file is replaced at once by a default one, and a failed write ends through
    // CreateErrorExit.
    if (read.status == siteinput::ReadStatus::kMissing) {
        file = {};
        if (auto written = siteinput::WriteWorkingFile(path, file); !written) siteinput::CreateErrorExit(written);
    } else if (!read) {
        // A damaged file is replaced only when the user presses OK.
        MessageBox(read.message);
        file = {};
    }
    // Every field except the slope is filled from the file, or from the defaults when the file was
    // missing or damaged.
    curveNumber = file.curveNumber;
    landRoughness = file.landRoughness;
    channelRoughness = file.channelRoughness;
    channelSlope = file.channelSlope;
    channelLength = file.channelLength;
    management = file.managementFactor;
    UpdateData(false);
    return true;
}

void RunoffParametersDialog::OnOkButton() {
    if (!UpdateData(true)) return;
    // The checks run in order, and the first one that fails leaves the dialog open without
    // writing.
    if (curveNumber == 0) {
        MessageBox("Please define the CN");
        return;
    }
    // Written as !(x > 0), so zero, negative values and NaN are all refused.
    if (!(landRoughness > 0)) {
        MessageBox("Please define the Manning's roughness coefficient for overland flow");
        return;
    }
    // A zero slope only gets a note; the write still goes ahead.
    if (fieldSlope == 0) MessageBox("Note: The land surface slope is defined to be 0");
    hidden4 = 1;
    hidden5 = 100;
    const std::string path = siteinput::ScsParametersPath();
    const siteinput::ScsParameters file{curveNumber,  landRoughness, channelRoughness,
                                        channelSlope, channelLength, management};
    if (auto written = siteinput::WriteWorkingFile(path, file); !written) siteinput::CreateErrorExit(written);
    // The dialog closes only after the file was written, since a failed write exits first.
    EndDialog(platform::ui::kIdOk);
}

// Lays out a list view with the given columns and rows, then each note as a text line beneath it,
// then OK and Cancel.
ReferenceTableDialog::ReferenceTableDialog(int templateId, std::string caption, std::vector<std::string> columns,
                                           std::vector<std::vector<std::string>> rows,
                                           std::vector<std::string> notes)
    : Dialog(templateId, caption) {
    auto& c = Controls();
    c.AddListView(kTableList, "", std::move(columns));
    c.SetRows(kTableList, std::move(rows));
    for (std::string& note : notes) c.AddText(std::move(note));
    platform::ui::AddOkCancel(c);
}

// The last four columns are curve numbers for soil groups A to D, as the first note says.
CurveNumberTable::CurveNumberTable()
    : ReferenceTableDialog(
          261, "Runoff curve number (CN)", {"Land use", "Treatment", "Hydrologic condition", "A", "B", "C", "D"},
          {
              {"Fallow", "Bare soil", "-", "77", "86", "91", "94"},
              {"Fallow", "Crop residue cover", "Poor", "76", "85", "90", "93"},
              {"Fallow", "Crop residue cover", "Good", "74", "83", "88", "90"},
              {"Row crops", "Straight row", "Poor", "72", "81", "88", "91"},
              {"Row crops", "Straight row", "Good", "67", "78", "85", "89"},
              {"Row crops", "Straight row w/ residue", "Poor", "71", "80", "87", "90"},
              {"Row crops", "Straight row w/ residue", "Good", "64", "75", "82", "85"},
              {"Row crops", "Contoured", "Poor", "70", "79", "84", "88"},
              {"Row crops", "Contoured", "Good", "65", "75", "82", "86"},
              {"Row crops", "Contoured w/ residue", "Poor", "69", "78", "83", "87"},
              {"Row crops", "Contoured w/ residue", "Good", "64", "74", "81", "85"},
              {"Row crops", "Contoured and terraced", "Poor", "66", "74", "80", "82"},
              {"Row crops", "Contoured and terraced", "Good", "62", "71", "78", "81"},
              {"Row crops", "Contoured and terraced w/ residue", "Poor", "65", "73", "79", "81"},
              {"Row crops", "Contoured and terraced w/ residue", "Good", "61", "70", "77", "80"},
              {"Small grains", "Straight row", "Poor", "65", "76", "84", "88"},
              {"Small grains", "Straight row", "Good", "63", "75", "83", "87"},
              {"Small grains", "Straight row w/ residue", "Poor", "64", "75", "83", "86"},
              {"Small grains", "Straight row w/ residue", "Good", "60", "72", "80", "84"},
          },
          {"CN for the hydrologic soil groups A, B, C and D.",
           "If your land use or treatment is not included this table, please refer SWAT Theoretical Documentation "
           "(pp. 95-97) "}) {}

LandManningTable::LandManningTable()
    : ReferenceTableDialog(281, "Values on Manning's roughness coefficient for overland flow",
                           {"Characteristics of Land Surface", "Median", "Range"},
                           {
                               {"Fallow, no residue", "0.010", "0.008-0.012"},
                               {"Conventional tillage, no residue", "0.090", "0.060-0.120"},
                               {"Conventional tillage, residue", "0.190", "0.160-0.220"},
                               {"Chisal plow, no residue", "0.090", "0.060-0.120"},
                               {"Chisal plow, residue", "0.130", "0.100-0.160"},
                               {"Fall disking, residue", "0.400", "0.300-0.500"},
                               {"No-till, no residue", "0.070", "0.040-0.100"},
                               {"No-till, 0.5-1 t/ha residue", "0.120", "0.070-0.170"},
                               {"No-till, 2-9 t/ha residue", "0.300", "0.170-0.470"},
                               {"Rangland, 20% cover", "0.060", ""},
                               {"Short grass prairie", "0.150", "0.100-0.200"},
                               {"Dense grass", "0.240", "0.170-0.300"},
                               {"Bermudagrass", "0.410", "0.300-0.480"},
                           },
                           {}) {}

// Rows with an empty median and range are headings, and the indented rows under them are their
// cases.
ChannelManningTable::ChannelManningTable()
    : ReferenceTableDialog(282, "Values on Manning's roughness coefficient for channel flow",
                           {"Characteristics of Channel", "Median", "Range"},
                           {
                               {"Excavated or dredged", "", ""},
                               {"    Earth, straight and uniform", "0.025", "0.016-0.033"},
                               {"    Earth, winding and sluggish", "0.035", "0.023-0.050"},
                               {"    Not maintained, weeds and brush", "0.075", "0.040-0.140"},
                               {"Natural streams", "", ""},
                               {"    Few trees, stones or brush", "0.050", "0.025-0.065"},
                               {"    Heavy timber and brush", "0.100", "0.050-0.150"},
                               {"No channel", "0.000", ""},
                           },
                           {}) {}

}  // namespace vesk::sheets
