/*
 * Drives SoilProfileDialog the way a user would. Each test builds a script of set, select, answer
 * file, click and shot steps and installs a ScriptRunner for it. It then runs the dialog's modal
 * loop and checks the result code, the messages the dialog raised, the files left in the test
 * drive and the shared SiteInput record. The fixture resets SiteInput before and after every test
 * and lays the bundled library first. Profiles are checked both in saved .spf text, with six
 * decimals per value, and in the working profile at SoilProfilePath that OK writes.
 */
#include "vesk/siteinput_dialogs/soil_profile_dialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/qt/dialog_view.h"
#include "vesk/platform/ui/script.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/siteinput/site_paths.h"

namespace {

using namespace vesk::siteinput;
using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;
namespace ui = vesk::platform::ui;

// A drive with the bundled library (the texture choices read it) and the
// site record back at its defaults.
class SoilProfileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SiteInput is global state; clearing it here and again in TearDown keeps a texture chosen
        // in one test from reaching the next.
        SiteInput = SiteInputRecord{};
        // ASSERT in SetUp ends the test at once when the library cannot be laid, instead of
        // running the dialog without it.
        ASSERT_TRUE(LayBundledLibrary().ok);
    }
    void TearDown() override {
        SiteInput = SiteInputRecord{};
    }

    // A host path in the drive, as a file dialog gives it.
    std::string HostPath(const std::string& name) const { return (drive.root() / name).string(); }

    // Runs `script` on a new dialog, as a user would; the runner fails the
    // test (through the drive's exit handler) on a step it cannot apply.
    int Run(SoilProfileDialog& dialog, const std::string& script, ui::SurfaceViewFactory* factory = nullptr) {
        // The runner has to be installed before DoModal, because the modal loop takes its steps
        // from it.
        ui::ScriptRunner runner(ui::ParseScript(script, "soil.script"));
        runner.SetEcho(false);
        // The picture test passes a Qt factory here; the other tests pass none.
        runner.SetViewFactory(factory);
        runner.Install();
        const int result = dialog.DoModal();
        // Messages are read once the modal loop has returned, so they hold the messages of the
        // whole script in the order raised.
        messages = runner.Messages();
        return result;
    }
    // Only the texts are compared, so tests check wording and order and not the other fields of
    // each recorded message.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : messages) texts.push_back(m.text);
        return texts;
    }

    TestDrive drive;
    std::vector<vesk::platform::RecordedMessage> messages;
};

// One script step that types text into a control: Set(1404, "0.5") gives "set 1404 0.5\n".
std::string Set(int id, const std::string& text) { return "set " + std::to_string(id) + " " + text + "\n"; }
// Types into the thickness edit of a 1-based layer, whose id LayerEditId works out.
std::string Thickness(int layer, const std::string& value) {
    return Set(LayerEditId(layer, LayerValue::kThickness), value);
}

// Three layers of a half-metre profile: the values typed, a texture chosen
// for the first and third layers, saved to a new file, read from another,
// then OK.
const std::string kProfileScript = Set(kProfileThicknessEdit, "0.5") + Set(kLayerCountEdit, "3") +
                                   Thickness(1, "0.1") + Set(LayerEditId(1, LayerValue::kDensity), "1.3") +
                                   Set(LayerEditId(1, LayerValue::kSoc), "0.02") +
                                   Set(LayerEditId(1, LayerValue::kPh), "6.5") + Thickness(2, "0.2") +
                                   Thickness(3, "0.2") + "select 1495 3\nselect 1497 10\n";

// Checks the control ids as plain numbers, so a renumbering of the dialog's controls fails here.
TEST_F(SoilProfileDialogTest, TheControlsOfTheTemplate) {
    SoilProfileDialog dialog;
    EXPECT_EQ((std::tuple{dialog.TemplateId(), dialog.Caption()}),
              (std::tuple{264, std::string("Define heterogeneous soil profile")}));
    const ui::ControlModel& c = dialog.Controls();
    // The id is written as 1404 plus nine steps of 9, that is 1485, and holds the label of layer
    // 10.
    EXPECT_EQ(c.Get(1404 + 9 * 9).label, "Layer 10:");
    // Layer 10's last edit sits at 1493, one below the save button 1494 checked below.
    EXPECT_EQ(LayerEditId(10, LayerValue::kHydroConductivity), 1494 - 1);
    EXPECT_EQ(c.Get(1504).kind, ui::ControlKind::ComboBox);
    EXPECT_EQ(c.Get(1504).items, SoilTextureItems());
    // Fourteen texture classes, so index 13 is the last; the combo at 1504 lists the same items.
    ASSERT_EQ(SoilTextureItems().size(), 14u);
    EXPECT_EQ(SoilTextureItems()[13], "[14] Cultivated/drained peat soil  0.06");
    for (const auto& [id, label] : std::vector<std::pair<int, std::string>>{
             {1, "OK"}, {2, "Cancel"}, {1494, "&Save profile data to a file"}, {32788, "&Read profile data from a file"}}) {
        EXPECT_EQ(c.Get(id).label, label);
    }
    EXPECT_EQ(c.Get(kDescriptionEdit).kind, ui::ControlKind::Edit);
}

TEST_F(SoilProfileDialogTest, ValuesSaveReadAndOkThroughAScript) {
    // The file read later holds a description of its own, which stays.
    std::string other = "0.3 1\n1 0.3 1.1 0.04 5 7.2 0.6 0.2 0.5 0.01 0.19\n";
    // Layers 2 to 10 are written too, zeroed and with texture -1, as the saved file below also
    // holds ten layer lines whatever the count.
    for (int k = 2; k <= 10; ++k) other += std::to_string(k) + " 0 0 0 -1 0 0 0 0 0 0\n";
    other += "my loam\n";
    drive.Write("\\other.spf", other);

    SoilProfileDialog dialog;
    // Trace: after saving to "profile", layer 1 becomes 0.3, so 0.3 + 0.2 + 0.2 = 0.7 against 0.5
    // and OK reports 0.2 m more. Then the count becomes 2 and layer 1 0.1, so the sum is 0.5 but
    // three layers are given and OK refuses again. The read file is then accepted by the last OK.
    const int result = Run(dialog, kProfileScript + "answer file " + HostPath("profile") + "\nclick 1494\n" +
                                       Thickness(1, "0.3") + "click 1\n" + Set(kLayerCountEdit, "2") +
                                       Thickness(1, "0.1") + "click 1\n" + "answer file " + HostPath("other.spf") +
                                       "\nclick 32788\nclick 1\n");
    EXPECT_EQ(result, ui::kIdOk);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"You have 0.200000 m more defined",
                                                 "The number of layers is not equal to your design"}));

    // Saved: layer 1 silt loam and layer 3 clay with their library values.
    const std::string saved = drive.Read("\\profile.spf");
    // The header, ten layer lines and an empty description line make 12.
    EXPECT_EQ(vesk::testing::Lines(saved).size(), 12u);
    // Selection index 3 is stored as texture 4 and index 10 as 11, the index plus one. The last
    // five values come from the library for the chosen class, while density, SOC and pH keep what
    // was typed and untyped ones stay 0.
    EXPECT_TRUE(saved.starts_with(
        "0.500000 3\n"
        "1 0.100000 1.300000 0.020000 4 6.500000 0.658700 0.265500 0.501000 0.008000 0.140000\n"
        "2 0.200000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "3 0.200000 0.000000 0.000000 11 0.000000 0.833700 0.572600 0.475000 0.008000 0.630000\n"))
        << saved;
    // The file ends with layer 10 and an empty description line.
    EXPECT_TRUE(saved.ends_with("10 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 "
                                "0.000000\n\n"));
    // Read neither writes the file back nor loses its description; the
    // dialog's description becomes the file's path, and OK hands on what
    // was read.
    EXPECT_EQ(drive.Read("\\other.spf"), other);
    EXPECT_EQ(dialog.profile.description, HostPath("other.spf"));
    // The working profile holds what was read: 0.3 m in one layer.
    const std::string working = drive.Read(SoilProfilePath());
    EXPECT_TRUE(working.starts_with("0.300000 1\n1 0.300000 1.100000 0.040000 5 7.200000")) << working;
    EXPECT_TRUE(working.ends_with("\n" + HostPath("other.spf") + "\n"));
    // The last texture chosen stays in the site record.
    EXPECT_EQ((std::tuple{SiteInput.SoilTextureId, SiteInput.ClayFraction}), (std::tuple{11, 0.63f}));
}

TEST_F(SoilProfileDialogTest, TheLayersMustAddUpToTheProfile) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> messages;
        bool closed;
    };
    // Fourth case: 0.4 + 0.2 - 0.1 = 0.5 matches and the negative layer is not counted, so two
    // layers meet the count 2. Fifth: seven float 0.1 values need not add to exactly 0.7, yet OK
    // accepts. Sixth: 0.5 - 0.4998 leaves 0.0002 m, which is reported, so the tolerance is below
    // 0.2 mm.
    const Case cases[] = {
        {"three layers as designed", Set(kProfileThicknessEdit, "0.5") + Set(kLayerCountEdit, "3") + Thickness(1, "0.1") +
                                         Thickness(2, "0.2") + Thickness(3, "0.2"),
         {}, true},
        {"two layers designed, three given", Set(kProfileThicknessEdit, "0.5") + Set(kLayerCountEdit, "2") +
                                                 Thickness(1, "0.1") + Thickness(2, "0.2") + Thickness(3, "0.2"),
         {"The number of layers is not equal to your design"}, false},
        {"0.2 m left", Set(kProfileThicknessEdit, "0.5") + Thickness(1, "0.1") + Thickness(2, "0.2"),
         {"You have 0.200000 m left for defining"}, false},
        {"a negative layer reduces the sum and is no layer",
         Set(kProfileThicknessEdit, "0.5") + Set(kLayerCountEdit, "2") + Thickness(1, "0.4") + Thickness(2, "0.2") +
             Thickness(3, "-0.1"),
         {}, true},
        {"seven layers of 0.1 make 0.7 within rounding",
         Set(kProfileThicknessEdit, "0.7") + Set(kLayerCountEdit, "7") + Thickness(1, "0.1") + Thickness(2, "0.1") +
             Thickness(3, "0.1") + Thickness(4, "0.1") + Thickness(5, "0.1") + Thickness(6, "0.1") + Thickness(7, "0.1"),
         {}, true},
        {"0.2 mm is more than rounding", Set(kProfileThicknessEdit, "0.5") + Set(kLayerCountEdit, "1") +
                                             Thickness(1, "0.4998"),
         {"You have 0.000200 m left for defining"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before each case so the existence check below reflects this case alone.
        vesk::platform::RemoveFile(SoilProfilePath());
        SoilProfileDialog dialog;
        // A refused OK leaves the dialog open, so those cases add Cancel to end the modal loop.
        const int result = Run(dialog, c.script + "click 1\n" + (c.closed ? "" : "click 2\n"));
        EXPECT_EQ(result, c.closed ? ui::kIdOk : ui::kIdCancel);
        EXPECT_EQ(Texts(), c.messages);
        EXPECT_EQ(vesk::platform::FileExists(SoilProfilePath()), c.closed);
    }
}

TEST_F(SoilProfileDialogTest, SaveChecksTheBalanceOnlyAndAppendsTheExtension) {
    SoilProfileDialog dialog;
    // Layer count 5 does not match, which only OK minds; a name ending in
    // upper-case SPF gets ".spf" once more; a cancelled dialog saves nothing.
    const std::string script = Set(kProfileThicknessEdit, "0.2") + Set(kLayerCountEdit, "5") + Thickness(1, "0.2") +
                               "answer file " + HostPath("upper.SPF") + "\nclick 1494\n" + "answer file\nclick 1494\n" +
                               Thickness(1, "0.1") + "click 1494\nclick 2\n";
    // The balanced 0.2 m profile is saved although the count is 5. An answer with no path saves
    // nothing and raises no message. With layer 1 at 0.1, the third save is refused with 0.1 m
    // left.
    EXPECT_EQ(Run(dialog, script), ui::kIdCancel);
    // The extension check is case-sensitive: upper.SPF becomes upper.SPF.spf.
    EXPECT_TRUE(std::filesystem::exists(drive.root() / "upper.SPF.spf"));
    EXPECT_EQ(Texts(), std::vector<std::string>{"You have 0.100000 m left for defining"});
    EXPECT_FALSE(vesk::platform::FileExists(SoilProfilePath()));
}

TEST_F(SoilProfileDialogTest, CancelLeavesTheSiteRecordAsItWas) {
    // Values set before the dialog opens, which Cancel must leave in place.
    SiteInput.SoilTextureId = 4;
    SetSiteText(SiteInput.TextureName, sizeof SiteInput.TextureName, "Silt_loam");
    SiteInput.ClayFraction = 0.19f;
    SiteInput.HydroConductivity = 0.02f;
    SoilProfileDialog dialog;
    EXPECT_EQ(Run(dialog, "select 1497 10\nclick 2\n"), ui::kIdCancel);
    // Index 10 was stored as texture 11 in the dialog's own profile even though the run was
    // cancelled.
    EXPECT_EQ(dialog.profile.layers[2].texture, 11) << "the choice was made";
    // FieldCapacity was never set and stays 0, so no library value for the chosen clay reached the
    // record.
    EXPECT_EQ((std::tuple{SiteInput.SoilTextureId, std::string(SiteInput.TextureName), SiteInput.ClayFraction,
                          SiteInput.HydroConductivity, SiteInput.FieldCapacity}),
              (std::tuple{4, std::string("Silt_loam"), 0.19f, 0.02f, 0.0f}));
    EXPECT_FALSE(vesk::platform::FileExists(SoilProfilePath()));
}

TEST_F(SoilProfileDialogTest, OpensOnTheLastProfileAndRefusesADamagedOne) {
    std::string text = "0.4 2\n1 0.1 1.2 0.03 3 6 0.5 0.2 0.4 0.05 0.09\n2 0.3 1.4 0.01 11 7 0.8 0.6 0.5 0.001 0.6\n";
    for (int k = 3; k <= 10; ++k) text += std::to_string(k) + " 0 0 0 -1 0 0 0 0 0 0\n";
    // The extra line break leaves an empty description.
    drive.Write(SoilProfilePath(), text + "\n");
    {
        SoilProfileDialog dialog;
        // BeginModal opens the dialog without a script, so the controls show the profile loaded
        // from the working file.
        dialog.BeginModal();
        const ui::ControlModel& c = dialog.Controls();
        EXPECT_EQ(c.Get(kProfileThicknessEdit).text, "0.4");
        EXPECT_EQ(c.Get(LayerEditId(2, LayerValue::kHydroConductivity)).text, "0.001");
        // Texture codes 3 and 11 show as selections 2 and 10; layer 3's -1 shows as no selection.
        EXPECT_EQ(c.Selection(TextureComboId(1)), 2);
        EXPECT_EQ(c.Selection(TextureComboId(2)), 10);
        EXPECT_EQ(c.Selection(TextureComboId(3)), -1);
    }
    // A texture code the classes do not hold: the file is named and the
    // dialog starts empty; read later, it changes nothing.
    const std::string damaged = "0.4 2\n1 0.1 1.2 0.03 15 6 0.5 0.2 0.4 0.05 0.09\n" + text.substr(text.find("\n2 ") + 1);
    drive.Write(SoilProfilePath(), damaged);
    drive.Write("\\damaged.spf", damaged);
    SoilProfileDialog dialog;
    Run(dialog, "answer file " + HostPath("damaged.spf") + "\nclick 32788\nclick 2\n");
    // The same message comes twice: once when the dialog opens on the damaged working file, once
    // when the same text is read through the button.
    const std::string message = "Error in file %s: the texture 15 of layer 1 is outside -1 to 14";
    EXPECT_EQ(Texts(), (std::vector<std::string>{FormatText(message.c_str(), SoilProfilePath().c_str()),
                                                  FormatText(message.c_str(), HostPath("damaged.spf").c_str())}));
    // Thickness 0 and texture -1 show that the dialog started empty and that the refused read left
    // it so.
    EXPECT_EQ(dialog.profile.thickness, 0.0f);
    EXPECT_EQ(dialog.profile.layers[0].texture, -1);
}

// Save asks for a new or existing name and confirms replacing a file; Read
// wants an existing file, and one that cannot be opened ends the program.
TEST_F(SoilProfileDialogTest, TheFileDialogsOfSaveAndRead) {
    // Records each file dialog request and answers with the single path in `path`, never
    // cancelling.
    struct Answer : ui::FileDialogHost {
        std::string path;
        std::vector<ui::FileDialogRequest> requests;
        std::optional<std::vector<std::string>> Run(const ui::FileDialogRequest& request) override {
            requests.push_back(request);
            return std::vector<std::string>{path};
        }
    } answer;
    // Installed for this scope, so the dialog's Save and Read file dialogs reach `answer`.
    ui::ScopedFileDialogHost host(&answer);
    SoilProfileDialog dialog;
    dialog.BeginModal();
    answer.path = HostPath("new.spf");
    dialog.Notify(kSaveProfileButton, ui::Notification::Clicked);
    EXPECT_TRUE(std::filesystem::exists(drive.root() / "new.spf"));
    answer.path = HostPath("gone.spf");
    // Reading a missing file goes through the program's exit path, which the drive turns into
    // ExitRequested with a nonzero status.
    try {
        dialog.Notify(kReadProfileButton, ui::Notification::Clicked);
        ADD_FAILURE() << "went on";
    } catch (const ExitRequested& e) {
        EXPECT_NE(e.status, 0);
    }
    ASSERT_EQ(answer.requests.size(), 2u);
    const ui::FileDialogRequest& save = answer.requests[0];
    const ui::FileDialogRequest& read = answer.requests[1];
    EXPECT_EQ((std::tuple{save.open, save.mustExist, save.overwritePrompt}), (std::tuple{false, false, true}));
    EXPECT_EQ((std::tuple{read.open, read.mustExist}), (std::tuple{true, true}));
    for (const auto* request : {&save, &read}) {
        EXPECT_EQ(request->filter, "Soil profile data file (*.spf)|*.spf|All files (*.*)|*.*||");
    }
    // The drive recorded the one message raised before the exit.
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text, "Cannot open " + HostPath("gone.spf"));
}

TEST_F(SoilProfileDialogTest, TheSoilPageTakesTheFirstLayerAsTheTopSoil) {
    ui::ScriptRunner runner(ui::ParseScript(kProfileScript + "click 1\n", "soil.script"));
    runner.SetEcho(false);
    runner.Install();
    SiteInput.BulkDensity = 1.0f;
    // After OK, layer 1 reaches SiteInput: the typed density, SOC and pH, and texture 4 with its
    // library values. This replaces the BulkDensity of 1.0 set above.
    EXPECT_EQ(DefineHeterogeneousProfile(), ui::kIdOk);
    const SiteInputRecord& s = SiteInput;
    EXPECT_EQ((std::tuple{s.BulkDensity, s.TopSoilSOC, s.SoilPH, s.SoilTextureId}),
              (std::tuple{1.3f, 0.02f, 6.5f, 4}));
    EXPECT_EQ((std::tuple{s.FieldCapacity, s.WiltingPoint, s.Porosity, s.HydroConductivity, s.ClayFraction}),
              (std::tuple{0.6587f, 0.2655f, 0.501f, 0.008f, 0.14f}));

    // A second run that types density 2 and cancels leaves the 1.3 from the first run.
    ui::ScriptRunner cancel(ui::ParseScript(Set(LayerEditId(1, LayerValue::kDensity), "2") + "click 2\n", "s"));
    cancel.SetEcho(false);
    cancel.Install();
    EXPECT_EQ(DefineHeterogeneousProfile(), ui::kIdCancel);
    EXPECT_EQ(SiteInput.BulkDensity, 1.3f);
}

// The dialog as a person sees it, rendered offscreen with the values of
// the profile script: the picture is left in the build folder.
TEST_F(SoilProfileDialogTest, APictureOfTheDialog) {
    // VESK_SHOT_DIR comes from the build; the old picture is removed so a stale file cannot pass
    // the checks below.
    const std::string shot = std::string(VESK_SHOT_DIR) + "/soil_profile_dialog.png";
    std::filesystem::remove(shot);
    vesk::platform::QtSurfaceViewFactory factory(true);
    SoilProfileDialog dialog;
    dialog.profile.description = "loam over clay";
    EXPECT_EQ(Run(dialog, kProfileScript + "shot " + shot + "\nclick 1\n", &factory), ui::kIdOk);
    // Only loose size bounds are checked; the picture itself is for people to look at.
    const QImage picture(QString::fromStdString(shot));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 600);
    EXPECT_GT(picture.height(), 300);
}

}  // namespace
