#pragma once

// The runoff and erosion parameters of the SCS curve-number and MUSLE
// functions (dialog 260), kept in Inputs\scspara, and the three reference
// tables its "Table" buttons open: runoff curve numbers (261) and Manning's
// roughness for overland (281) and channel flow (282). The tables only show
// published values for the user to copy by hand.

#include "vesk/platform/ui/dialog.h"

namespace vesk::sheets {

namespace scs {
inline constexpr int kTemplate = 260;
inline constexpr int kCurveNumber = 1390;
inline constexpr int kSlope = 1391;
inline constexpr int kHidden1 = 1392;
inline constexpr int kHidden3 = 1393;
inline constexpr int kHidden2 = 1394;
inline constexpr int kCancel = 1395;
inline constexpr int kOk = 1396;
inline constexpr int kHidden4 = 1397;
inline constexpr int kChannelRoughness = 1398;
inline constexpr int kLandRoughness = 1399;
inline constexpr int kHidden5 = 1400;
inline constexpr int kChannelSlope = 1401;
inline constexpr int kChannelLength = 1402;
inline constexpr int kManagement = 1403;
inline constexpr int kCurveNumberTable = 1573;
inline constexpr int kLandTable = 1574;
inline constexpr int kChannelTable = 1575;
inline constexpr int kTableList = 1600;  // the list view of a table dialog
}  // namespace scs

class RunoffParametersDialog : public platform::ui::Dialog {
public:
    RunoffParametersDialog();

    float curveNumber = 78.0f;
    float hidden1 = 0;
    float hidden2 = 0;
    float fieldSlope = 0;
    float hidden3 = 0;
    float hidden4 = 0;
    float landRoughness = 0;
    float channelRoughness = 0;
    float hidden5 = 0;
    float channelSlope = 0;
    float channelLength = 0;
    float management = 0;

    void OnOkButton();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
};

// A reference table: a caption, a list of rows under column titles and
// notes below, OK and Cancel.
class ReferenceTableDialog : public platform::ui::Dialog {
public:
    ReferenceTableDialog(int templateId, std::string caption, std::vector<std::string> columns,
                         std::vector<std::vector<std::string>> rows, std::vector<std::string> notes);
};

class CurveNumberTable : public ReferenceTableDialog {
public:
    CurveNumberTable();
};

class LandManningTable : public ReferenceTableDialog {
public:
    LandManningTable();
};

class ChannelManningTable : public ReferenceTableDialog {
public:
    ChannelManningTable();
};

}  // namespace vesk::sheets
