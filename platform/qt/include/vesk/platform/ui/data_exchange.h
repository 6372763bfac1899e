#pragma once

// Data exchange between a dialog's members and its controls, with the
// standard prompts. Loading (saving == false) writes members into controls;
// saving parses and checks each control and stores it into its member. The
// first value that fails is prompted, its control gets the focus and the
// exchange stops: later members keep their old values.

#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "vesk/platform/ui/control_model.h"

namespace vesk::platform::ui {

// The prompts a failed exchange shows (%1 and %2 stand for the bounds).
inline constexpr const char* kPromptInteger = "Please enter an integer.";
inline constexpr const char* kPromptPositiveInteger = "Please enter a positive integer.";
inline constexpr const char* kPromptNumber = "Please enter a number.";
inline constexpr const char* kPromptIntegerRange = "Please enter an integer between %1 and %2.";
inline constexpr const char* kPromptNumberRange = "Please enter a number between %1 and %2.";
inline constexpr const char* kPromptMaxChars = "Please enter no more than %1 characters.";

// Thrown out of an exchange function when a value fails; UpdateData catches it.
struct DataExchangeFailure : std::exception {
    const char* what() const noexcept override;
};

class DataExchange {
public:
    DataExchange(ControlModel& controls, bool saving) : controls_(controls), saving_(saving) {}

    bool Saving() const { return saving_; }
    ControlModel& Controls() { return controls_; }

    // Edits (and the edit part of a combo box). A range or text length set
    // on the control is checked when saving.
    void Text(int id, int& value);
    void Text(int id, long& value);
    // A whole number of 0 or more; a sign or a fraction is refused.
    void Text(int id, unsigned& value);
    void Text(int id, float& value);
    void Text(int id, double& value);
    void Text(int id, std::string& value);
    // A fixed character buffer: its size less the terminator bounds the text.
    void Text(int id, std::span<char> buffer);

    // Explicit bounds, checked after Text of the same control when saving.
    // The member already holds the value when they refuse it; a range set
    // on the control refuses before anything is stored, so prefer that.
    void MinMax(int id, int value, int min, int max);
    void MinMax(int id, float value, float min, float max);
    void MinMax(int id, double value, double min, double max);
    void MaxChars(int id, const std::string& value, int maxChars);

    // Check boxes: 0, 1 or 2.
    void Check(int id, int& value);
    // Radio group led by `leaderId`: index of the checked button, -1 for none.
    void Radio(int leaderId, int& value);
    // Selected index of a list box, combo box or list view.
    void Index(int id, int& value);
    // List box: the selected item's text; loading selects the first item
    // that starts with the value.
    void ListString(int id, std::string& value);
    // Combo box: the edit text (a drop list: the selected item's); loading
    // selects the first item that starts with the value, else sets the text.
    void ComboString(int id, std::string& value);

    // Prompts `text`, focuses `id` and stops the exchange.
    [[noreturn]] void Fail(int id, const std::string& text);

private:
    void CheckDeclaredRange(int id, double value, bool integer);
    void CheckDeclaredLength(int id, std::string_view value);

    ControlModel& controls_;
    bool saving_;
};

// Formats a prompt, replacing %1 and %2.
std::string FormatPrompt(std::string_view pattern, std::string_view first, std::string_view second = {});

// The text an exchange writes for a number: integers as they are, floats
// with 6 significant digits and doubles with 15, as edits have shown them.
std::string FormatExchangeNumber(float value);
std::string FormatExchangeNumber(double value);

}  // namespace vesk::platform::ui
