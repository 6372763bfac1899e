/*
 * Edits a year's grazing and cutting events for the selected rotation year and writes them as the
 * CropGraz and GrassCut files. OnSetActive reads both files into two numbered slot tables and
 * shows slot 1 of each; the members exchanged with the controls hold the shown grazing and the
 * shown cutting. Stepping stores the shown slot back and shows another one. Accept stores both
 * shown slots, checks the cut fraction, the cut-part combination and the event limits, and writes
 * both files only when all pass. Cut parts are kept as a code indexing kCutParts, so only the
 * table's nine box combinations can be written.
 */
#include "vesk/sheets/grazing_page.h"

#include "page_support.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/platform/messages.h"

namespace vesk::sheets {

namespace ui = platform::ui;

namespace {

// The boxes of each cut part code, as grain, leaf, stem, root.
constexpr std::array<std::array<int, 4>, 9> kCutParts = {{
    {0, 0, 0, 0},
    {1, 0, 0, 0},
    {0, 1, 0, 0},
    {0, 0, 1, 0},
    {0, 0, 0, 1},
    {1, 1, 0, 0},
    {1, 1, 1, 0},
    {1, 1, 1, 1},
    {0, 1, 1, 0},
}};

constexpr int kHeadIds[5] = {GrazingPage::kDairy, GrazingPage::kBeef, GrazingPage::kPig, GrazingPage::kSheep,
                             GrazingPage::kHorse};

constexpr const char* kCannotCreate = "Can not create file ";

// Right-aligned in nine places with two decimals, so 1.5 shows as "     1.50".
std::string ListAmount(float value) { return ListFloat(value, "%9.2f"); }

}  // namespace

// Any nonzero box counts as ticked, so the four values are first reduced to 0 or 1. The code is
// the index of the matching table row, found by a linear search, or -1 when no row matches.
// Example: leaf and stem give {0,1,1,0}, row 8; leaf and root give {0,1,0,1}, which no row holds,
// so -1.
int GrazingPage::CutPartCode(int grain, int leaf, int stem, int root) {
    const std::array<int, 4> ticked = {grain != 0, leaf != 0, stem != 0, root != 0};
    for (std::size_t code = 0; code < kCutParts.size(); ++code) {
        if (kCutParts[code] == ticked) return static_cast<int>(code);
    }
    return -1;
}

GrazingPage::GrazingPage() : ManagementPage(kTemplate, "Grazing or cutting") {
    ui::ControlModel& c = Controls();
    c.AddGroupBox(kGrazingGroup, "Grazing");
    c.BeginGroup(kGrazingGroup);
    // A Range makes text outside it fail the exchange; the tests expect 101 here to be refused
    // with "between 0 and 100".
    c.AddEdit(kGrazingCount, "Number of grazing applications =").Digits().Range(0, 100);
    c.AddEdit(kGrazingNumber, "Grazing # =").Digits().ReadOnly().Range(0, 100);
    c.AddEdit(kStartMonth, "Start month =").Digits();
    c.AddEdit(kStartDay, "day =").Digits().Beside();
    c.AddEdit(kEndMonth, "End month =").Digits();
    c.AddEdit(kEndDay, "day =").Digits().Beside();
    c.AddEdit(kHours, "Grazing hours per day =").Range(0, 24);
    c.EndGroup();
    c.AddGroupBox(kIntensityGroup, "Grazing intensity (heads/ha):");
    c.BeginGroup(kIntensityGroup);
    c.AddEdit(kDairy, "Dairy cow");
    c.AddEdit(kBeef, "Beef/veal").Beside().Range(0, 99999);
    c.AddEdit(kPig, "Pig").Beside();
    c.AddEdit(kSheep, "Sheep").Range(0, 99999);
    c.AddEdit(kHorse, "Horse").Beside().Range(0, 99999);
    c.EndGroup();
    c.AddEdit(kFeed, "Additional feed (kg C/head/day)");
    c.AddEdit(kFeedCN, "Feed C/N").Beside();
    c.AddComboBox(kExcreta, "Excreta handle").Items({"1 Deposit in field", "2 Removed from field"});
    // The grazing step buttons and Accept route into OnStepGrazing and OnAccept; the cuttings get
    // their own step buttons below.
    AddEventControls(kPreviousGrazing, kNextGrazing, kAccept, kGrazingList,
                     [this](bool forward) { OnStepGrazing(forward); }, [this] { OnAccept(); }, "<- Last",
                     "Next ->");

    c.AddGroupBox(kCuttingGroup, "Cutting").Column(1);
    c.BeginGroup(kCuttingGroup);
    // The cutting count stops at the cuttings the page holds.
    c.AddEdit(kCuttingCount, "Number of cuttings =").Digits().Range(0, siteinput::kMaxCuttingEntries);
    c.AddEdit(kCuttingNumber, "Cutting # =").Digits().ReadOnly();
    c.AddEdit(kCutMonth, "Month =").Digits();
    c.AddEdit(kCutDay, "day =").Digits().Beside();
    c.AddEdit(kCutFraction, "Cut fraction (0-1)");
    c.EndGroup();
    c.AddGroupBox(kCutPartGroup, "Cut part").Column(1);
    c.BeginGroup(kCutPartGroup);
    c.AddCheckBox(kLeaf, "Leaf");
    c.AddCheckBox(kStem, "Stem").Beside();
    c.AddCheckBox(kRoot, "Root").Beside();
    c.AddCheckBox(kGrain, "Grain").Beside();
    c.EndGroup();
    AddStepButtons(kPreviousCut, kNextCut, [this](bool forward) { OnStepCut(forward); }, "<- Last", "Next ->", 1);
    c.AddListView(kCuttingList, "", {}).Column(1);

    // These fields are checked as focus leaves them, so an hours value of 25 is refused before
    // Accept, as the tests show.
    TakeFieldsOnLeaving({kStartMonth, kStartDay, kEndMonth, kEndDay, kBeef, kHorse, kSheep, kHours});
}

// The heads array is indexed by the animal constants, so the order of these calls does not decide
// the order in which heads are written.
void GrazingPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kGrazingNumber, grazingNumber);
    dx.Text(kStartDay, startDay);
    dx.Text(kStartMonth, startMonth);
    dx.Text(kEndMonth, endMonth);
    dx.Text(kEndDay, endDay);
    dx.Text(kGrazingCount, grazingCount);
    dx.Text(kBeef, heads[kBeefCattle]);
    dx.Text(kHorse, heads[kHorses]);
    dx.Text(kSheep, heads[kSheepFlock]);
    dx.Text(kHours, hours);
    dx.Text(kCuttingCount, cuttingCount);
    dx.Text(kCuttingNumber, cuttingNumber);
    dx.Text(kCutMonth, cutMonth);
    dx.Text(kCutDay, cutDay);
    dx.Text(kCutFraction, cutFraction);
    dx.Check(kLeaf, leaf);
    dx.Check(kStem, stem);
    dx.Check(kRoot, root);
    dx.Check(kGrain, grain);
    dx.Text(kDairy, heads[kDairyCow]);
    dx.Text(kPig, heads[kPigs]);
    dx.Text(kFeed, feed);
    dx.Text(kFeedCN, feedCN);
}

bool GrazingPage::OnInitDialog() {
    InsertListColumns(kGrazingList, {"Graz.ID", "Start M", "Start Day", "End M", "End Day", "Dairy", "Beef", "Pig",
                                     "Sheep", "Horse", "Hours"});
    InsertListColumns(kCuttingList, {"Cut.ID", "Month", "Day", "Fraction"});
    return ManagementPage::OnInitDialog();
}

// Each visit starts from blank slots and reloads both files, so edits that were never accepted are
// dropped. New slots take excreta 1 and fraction 0.8, which is what a new year shows.
bool GrazingPage::OnSetActive() {
    LoadField();
    grazings_.Reset(Grazing{});
    cuttings_.Reset(Cutting{});
    const siteinput::RotationYearSelection ry = ReadRotationYear();

    const auto grazingFile = ReadFileOrExit<siteinput::GrazingFile>(YearFilePath("CropGraz", ry.rotation, ry.year));
    // The count comes from the events read, so the count box matches the file.
    grazingCount = static_cast<int>(grazingFile.events.size());
    LoadNumberedEvents(grazings_, grazingFile.events, siteinput::GrazingEvent{.excreta = 1});
    ShowGrazing(1);

    const auto cuttingFile = ReadFileOrExit<siteinput::CuttingFile>(YearFilePath("GrassCut", ry.rotation, ry.year));
    cuttingCount = static_cast<int>(cuttingFile.events.size());
    LoadNumberedEvents(cuttings_, cuttingFile.events, siteinput::CuttingEvent{.fraction = 0.8f});
    ShowCut(1);
    // Pushes the members set by ShowGrazing and ShowCut into the controls before the lists are
    // filled.
    UpdateData(false);
    FillLists();
    return true;
}

// Copies slot k into the exchanged members. The excreta combo is set directly: code 1 or 2 maps to
// index 0 or 1, and any other code to -1, no selection.
void GrazingPage::ShowGrazing(int k) {
    const siteinput::GrazingEvent& g = grazings_[k].event;
    grazingNumber = grazings_[k].number;
    startMonth = g.startMonth;
    startDay = g.startDay;
    endMonth = g.endMonth;
    endDay = g.endDay;
    hours = g.hours;
    heads = g.heads;
    feed = g.feed;
    feedCN = g.feedCN;
    Controls().SetSelection(kExcreta, g.excreta == 1 || g.excreta == 2 ? g.excreta - 1 : -1);
}

// A part code outside the table clears all four boxes instead of indexing past the table.
void GrazingPage::ShowCut(int k) {
    const siteinput::CuttingEvent& c = cuttings_[k].event;
    cuttingNumber = cuttings_[k].number;
    cutMonth = c.month;
    cutDay = c.day;
    cutFraction = c.fraction;
    const std::array<int, 4> boxes = c.part >= 0 && c.part < static_cast<int>(kCutParts.size())
                                         ? kCutParts[static_cast<std::size_t>(c.part)]
                                         : std::array<int, 4>{};
    grain = boxes[0];
    leaf = boxes[1];
    stem = boxes[2];
    root = boxes[3];
}

// Combo index 0 or 1 is stored as excreta code 1 or 2, into the slot named by grazingNumber, the
// grazing shown.
void GrazingPage::StoreShownGrazing() {
    const int excreta = Controls().Selection(kExcreta) + 1;
    grazings_[grazingNumber].event = {startMonth, startDay, endMonth, endDay, hours, heads, feed, feedCN, excreta};
}

// The part code is left as it was: callers set it only after TickedCode has checked the boxes.
void GrazingPage::StoreShownCut() {
    siteinput::CuttingEvent& c = cuttings_[cuttingNumber].event;
    c.month = cutMonth;
    c.day = cutDay;
    c.fraction = cutFraction;
}

// Shows the message only when the ticked boxes match no row, and returns the code either way.
int GrazingPage::TickedCode(const char* message) {
    const int code = CutPartCode(grain, leaf, stem, root);
    if (code < 0) platform::MessageBox(message);
    return code;
}

// If the exchange fails, for instance on an out-of-range value, the page stays on the shown
// grazing.
void GrazingPage::OnStepGrazing(bool forward) {
    if (!UpdateData(true)) return;
    StepToEvent(forward, grazingCount, grazingNumber, [this] { StoreShownGrazing(); },
                [this](int k) { ShowGrazing(k); });
}

void GrazingPage::OnStepCut(bool forward) {
    if (!UpdateData(true)) return;
    // Month, day and fraction are stored even if the boxes then prove invalid; the step is refused
    // with a message that differs by direction, and the page stays on this cutting.
    StoreShownCut();
    const int code =
        TickedCode(forward ? "Please re-define the combination" : "Please re-define the cut combination");
    if (code < 0) return;
    cuttings_[cuttingNumber].event.part = code;
    // The cutting is stored already; stepping stores it again unchanged.
    StepToEvent(forward, cuttingCount, cuttingNumber, [] {}, [this](int k) { ShowCut(k); });
}

void GrazingPage::OnAccept() {
    if (!UpdateData(true)) return;
    // The cut-fraction edit has no Range, so 0..1 is enforced here, and only for the cutting
    // shown.
    if (cutFraction > 1 || cutFraction < 0) {
        platform::MessageBox("Please redefine cut fraction");
        return;
    }
    // Both files are checked before either is written.
    const int code = TickedCode("Please select another combination");
    if (code < 0) return;
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    // Stores happen only after both checks pass, so a refused Accept leaves the slots as the last
    // step left them.
    StoreShownGrazing();
    StoreShownCut();
    cuttings_[cuttingNumber].event.part = code;

    siteinput::GrazingFile grazingFile;
    grazingFile.events = EventsOfSlots(grazings_, grazingCount);
    siteinput::CuttingFile cuttingFile;
    cuttingFile.events = EventsOfSlots(cuttings_, cuttingCount);
    // The || stops at the first refusal, so a refused grazing file leaves the cutting limits
    // unchecked; either refusal writes neither file.
    if (RefusedByLimits(siteinput::EventLimitProblem(grazingFile)) ||
        RefusedByLimits(siteinput::EventLimitProblem(cuttingFile))) {
        return;
    }
    WriteWorkingTextOrFail(YearFilePath("CropGraz", ry.rotation, ry.year), siteinput::Format(grazingFile),
                           kCannotCreate);
    WriteWorkingTextOrFail(YearFilePath("GrassCut", ry.rotation, ry.year), siteinput::Format(cuttingFile),
                           kCannotCreate);
    // The lists are refilled only after both writes, from the slots just stored.
    FillLists();
}

// Rows are labelled by ordinal, as "1st graz"; heads and hours use nine-place amounts, and the
// fraction uses "%5.2f", so 0.8 shows as " 0.80".
void GrazingPage::FillLists() {
    FillOrdinalList(kGrazingList, "graz", grazingCount, [this](int k) {
        const siteinput::GrazingEvent& g = grazings_[k].event;
        std::vector<std::string> cells{ListInt(g.startMonth), ListInt(g.startDay), ListInt(g.endMonth),
                                       ListInt(g.endDay)};
        for (float h : g.heads) cells.push_back(ListAmount(h));
        cells.push_back(ListAmount(g.hours));
        return cells;
    });
    FillOrdinalList(kCuttingList, "cut", cuttingCount, [this](int k) {
        const siteinput::CuttingEvent& c = cuttings_[k].event;
        return std::vector<std::string>{ListInt(c.month), ListInt(c.day),
                                        ListFloat(c.fraction, "%5.2f")};
    });
}

}  // namespace vesk::sheets
