#pragma once
// The forest dialog (132, "Input Forest Parameters") and its species
// library and stand files: an upperstory and an understory ("shrubs"), each
// a species of the library with age and carbon pools, the biomass and
// growth parameters of sedges and mosses, and the physiology of the species
// shown one story at a time. Its buttons derive starting stands and write
// the model's year-1 stand files `Fore-1`, `UnderStory-1`, `tree-<code>`,
// `GroundGrowth-1` and `WetForest`.

#include <array>
#include <string>

#include "drive_hold.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::forest::inputs {

struct InputSet;

// The species codes the type lists offer: 0 (none) to 16.
inline constexpr int kSpeciesCodes = 17;
// The name a code gives in the stand files ("None", "Pine", ...).
const char* SpeciesName(int code);

// One species file of the library, "\DATA\lib_forest\Forest<code>.txt":
// line n's value in value[n] (lines 3..50), line 2's word in name. Values
// are kept as the library writes them; the stand derivation rounds them to
// single precision where the model's do.
struct SpeciesFile {
    std::string name;
    std::array<double, 51> value{};
    double PsnTOpt() const { return value[41]; }
};
// Reads a species file; a missing or short one shows "Can not open file %s"
// or names the line, and ends the program. With `refusal`, that message is
// put there instead (and nothing read) and the program goes on.
SpeciesFile ReadSpeciesFile(int code, std::string* refusal = nullptr);
// The path of a species file of the library.
std::string SpeciesFilePath(int code);
// The species library folder, which the program lays as it starts.
inline constexpr const char* kSpeciesLibraryFolder = "\\DATA\\lib_forest";
// Empty when the drive has the species library folder; else what a command
// that reads it says: the folder, and to start the program again once the
// drive can be written (the start that could not lay it said why).
std::string MissingSpeciesLibrary();

// The 34 physiology values the dialog shows, in the order of its edits.
enum Physiology {
    FolNCon, AmaxA, AmaxB, PsnTOpt, PsnTMin, AmaxFrac, GRespFrac, BaseFolRespFrac, WoodMRFrc, RootMRespFrc,
    HalfSat, RespQ10, kLight, WUEConst, DVPD1, DVPD2, FolRelGrowMax, WoodMaxGrow, GDDFolStart, GDDWoodStart,
    GDDFolEnd, GDDWoodEnd, FolNRetrans, SenescStart, FolCNR, WoodCNR, FolReten, PlantCReserveFrac, CFracB, SLWmax,
    MinWoodFolRatio, LeafGeo, MaxNStore, SLWdel, kPhysiologyCount
};
using PhysiologySet = std::array<double, kPhysiologyCount>;
// The name a physiology value carries in the save sections ("FolNCon", ...).
const char* PhysiologyName(int index);
// The shown values of a species file (MaxNStore 200).
PhysiologySet PhysiologyOf(const SpeciesFile& species);
// The text of `tree-<code>` from a species' physiology (leaf C/N 35 when
// the set gives 0 or less).
std::string TreeFileText(const PhysiologySet& set);

// The eight growth parameters of sedges or mosses.
using GroundSet = std::array<double, 8>;

class ForestInputDialog : public platform::ui::Dialog {
public:
    static constexpr int kId = 132;
    // The model reads a species name as one word into a buffer this long.
    static constexpr int kMaxSpeciesName = 99;

    ForestInputDialog();
    // Copies this dialog's values of an input set into its members.
    void TakeInputSet(const InputSet& set);

    // The stand record.
    int UpperCode = 0, UnderCode = 0, GroundCode = 0;
    std::string UpperName, UnderName;
    float UpperAge = 0, UnderAge = 0;
    float UpperLeaf = 0, UpperWood = 0, UpperRoot = 0, UnderLeaf = 0, UnderWood = 0, UnderRoot = 0;
    float UpperMaxLeaf = 0, UpperMinLeaf = 0, UnderMaxLeaf = 0, UnderMinLeaf = 0;
    float UpperBudC = 0, UpperWoodC = 0, UpperPlantC = 0, UpperPlantN = 0;
    float UnderBudC = 0, UnderWoodC = 0, UnderPlantC = 0, UnderPlantN = 0;
    float UpperWoodSum = 0;
    float SiteFertility = 1;
    float Latitude = 0, RainN = 0;
    float SedgeBiomass = 0, MossBiomass = 0;
    GroundSet SedgeSet{}, MossSet{};
    int UseStoredCodes = 0;
    // The understory physiology of the input set last taken: the shrubs
    // Review shows it for shrubs of code 0.
    PhysiologySet StoredUnderstorySet{};
    // The upperstory physiology of the input set last taken, kept while
    // the group shows the shrubs'.
    PhysiologySet StoredUpperstorySet{};
    // The dialog's own.
    PhysiologySet ShownPhysiology{};
    GroundSet ShownGround{};
    std::string PhysiologyHeading;
    // 0 nothing loaded yet, 1 the upperstory's, 2 the understory's, 3 the
    // ground covers' (their Review empties the physiology shown).
    int ShownStory = 0;
    // Whose parameters the group "Sedge or moss" shows: 0 the user's own
    // entries (nothing reviewed or taken yet), 1 the sedges', 2 the mosses'.
    int ShownGroundCover = 0;
    float YearsAfterDrainage = 0;
    int ConfirmedUpper = 0, ConfirmedShrubs = 0, ConfirmedSedge = 0, ConfirmedMoss = 0;
    // The species values last read (either story).
    SpeciesFile species;

    // The operations the regional drivers call without a window.
    void LoadUpperstoryLibrary();
    void LoadUnderstoryLibrary();
    void SetGroundBiomassDefault();
    void WriteForeFile();
    void WriteUpperTreeFile();
    void WriteUnderTreeFile();
    void WriteUnderStoryFile();
    void WriteGroundGrowthFile();
    void WriteWetForestFile();

    void DeriveUpperstoryStand();
    void DeriveUnderstoryStand();
    void ReadSiteValues();

protected:
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnSelchangeUpperstoryType();
    void OnSelchangeUnderstoryType();
    void OnUseSelectedInputSet();
    void OnReviewUpperstory();
    void OnReviewUnderstory();
    void OnReviewSedge();
    void OnReviewMoss();
    void OnConfirmUpperstory();
    void OnConfirmUnderstory();
    void OnConfirmSedge();
    void OnConfirmMoss();
    void OnKillfocusSiteFertility();
    void OnKillfocusUnderstoryLeaf();
    void OnKillfocusYearsAfterDrainage();
    void OnKillfocusSedgeBiomass();
    void WriteTreeFile(int code);
    void WriteStorySaveSection(const char* file, float bud, float wood, float plant, float plantN, float maxLeaf,
                               float minLeaf);
    void WriteGroundSaveSection(const char* file, const char* label, float biomass, const GroundSet& values);
    void WriteForestSaveSection();
    // The name a story's code gives, from the table or, for the codes it
    // has none for, the species file; empty when neither gives one word.
    std::string NameOf(int code);
    // Runs the story writers on a physiology held beside the one shown.
    // When the groups turn to another story or cover, the one shown (as the
    // user may have changed it) is what the dialog holds for it.
    void KeepShownStory();
    void KeepShownGround();
    // (null: on the one shown).
    template <class Write>
    void WithPhysiology(PhysiologySet* held, Write write);
    // A ground cover's Confirm: the parameters shown when they are that
    // cover's (or the user's own), else those the dialog holds for it.
    void ConfirmGround(int cover);

    // An input set taken by "Use data" holds both stories' physiology and
    // both ground covers at once; each Confirm writes its own of them
    // whichever the groups show. A new species of a story drops its held
    // physiology; a Confirm keeps the ground cover it wrote.
    bool upperFromSet_ = false, underFromSet_ = false;
    bool sedgeHeld_ = false, mossHeld_ = false;
    bool sedgeFromSet_ = false;
    // Taken as the dialog first writes the drive (drive_hold.h).
    DialogDriveHold driveHold_{"Input > Forest of forestvesk"};
};

}  // namespace vesk::forest::inputs
