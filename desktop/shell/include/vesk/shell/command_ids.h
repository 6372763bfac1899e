#pragma once

// Command ids of the desktop program's menu, toolbar and keys.

namespace vesk::shell::cmd {

// Site.
inline constexpr int kSiteInput = 32794;
inline constexpr int kSiteRun = 32774;
inline constexpr int kSiteResult = 32867;
inline constexpr int kGateTest = 32928;
// Region.
inline constexpr int kRegionInput = 32795;
inline constexpr int kRegionRun = 32778;
inline constexpr int kSiteModeTest = 32910;
inline constexpr int kDataProcess = 32906;
inline constexpr int kDroughtRegionInput = 32917;
// Uncertainty.
inline constexpr int kSelectTestedParameters = 32882;
inline constexpr int kSetSampleSize = 32883;
inline constexpr int kSelectGridCell = 32820;
inline constexpr int kMostSensitiveFactor = 32858;
inline constexpr int kPrepareMonteCarlo = 32823;
inline constexpr int kRunMonteCarlo = 32907;
inline constexpr int kMonteCarloSettings = 32821;
inline constexpr int kUncertaintyWizard = 32841;
inline constexpr int kUncertaintyWizardSamples = 32851;
// Tools.
inline constexpr int kCropCreator = 32864;
inline constexpr int kRunBatch = 32879;
inline constexpr int kLinuxRun = 32927;
inline constexpr int kExtractData = 32865;
inline constexpr int kMapLayerInput = 32886;
inline constexpr int kDroughtPrediction = 32914;
inline constexpr int kYieldShow = 32915;
inline constexpr int kGlobeDatabase = 32869;
inline constexpr int kVeskMap = 32902;
inline constexpr int kShapeFiles = 32863;
inline constexpr int kCountyShapeMap = 32833;
inline constexpr int kExampleRegionMap = 1258;
// The county crop-area maps by crop index 0..19. Six of the county menu's
// numbers are taken by Region > Run, 32781, the redraw toggle, Stop,
// Pause/Continue and Region > Input; those maps have numbers of their own.
inline constexpr int kCropAreaMaps[20] = {32834, 32855, 32940, 32779, 32780, 32941, 32782, 32783, 32784, 32785,
                                          32786, 32787, 32788, 32942, 32790, 32943, 32792, 32944, 32945, 32796};
inline constexpr int kSoilInheritance = 32926;
inline constexpr int kProcessGlobalResults = 32911;
inline constexpr int kFarmCompost = 32930;
inline constexpr int kFarmLagoon = 32931;
inline constexpr int kFarmDigester = 32932;
inline constexpr int kFarmLandApplication = 32933;
inline constexpr int kFarmRun = 32934;
inline constexpr int kYieldReset = 32923;
// E&xit and the untitled popups.
inline constexpr int kExit = 32829;
inline constexpr int kFrequencyDistribution = 32827;
inline constexpr int kSelectCounty = 32817;
inline constexpr int kRegionMap = 32825;
inline constexpr int kGasFluxMap = 32824;
inline constexpr int kDrawMap = 32826;
inline constexpr int kRedrawToggle = 32789;
inline constexpr int kScreenClean = 32797;
inline constexpr int kModifyColorAndScale = 32771;
// Run control and the handlers no menu, toolbar or key carries.
inline constexpr int kPauseContinue = 32793;
inline constexpr int kStop = 32791;
inline constexpr int kCommand32781 = 32781;
inline constexpr int kCountyHint = 32828;
inline constexpr int kCombineFiles = 32904;
// Toolbar buttons without a handler.
inline constexpr int kFarmEnvironment = 32876;
inline constexpr int kFieldApplication = 32874;
// The framework's.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kEditUndo = 57643;
inline constexpr int kAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kHelpFinder = 57667;
inline constexpr int kHelp = 57670;
inline constexpr int kContextHelp = 57669;
inline constexpr int kHelpIndex = 57671;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kPaneMouse = 59142;
inline constexpr int kIndicatorCaps = 59137;
inline constexpr int kMenuBarBlank = 65535;

}  // namespace vesk::shell::cmd
