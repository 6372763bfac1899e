#pragma once
// The forest program's Input commands: each opens its dialog on a fresh
// object, runs it modally and lets it go; what the user enters reaches the
// model only through the files the dialog writes. The windowed program
// installs these into its command table; scripts drive them the same way.

#include "vesk/platform/ui/command_table.h"

namespace vesk::forest::inputs {

inline constexpr int kCommandInputClimate = 32775;
inline constexpr int kCommandInputHydrology = 32776;
inline constexpr int kCommandInputForest = 32777;
inline constexpr int kCommandInputSoil = 32778;
inline constexpr int kCommandInputManagement = 32779;  // toolbar only
inline constexpr int kCommandInputRegion = 32787;

// The Input popup of the menu bar.
platform::ui::MenuEntry InputMenu();
// Handlers and prompts of the six commands.
void InstallInputCommands(platform::ui::CommandTable& table);

}  // namespace vesk::forest::inputs
