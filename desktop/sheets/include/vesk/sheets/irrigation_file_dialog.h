#pragma once

// The irrigation file dialog (279): the global database tools let the user
// pick one irrigation data file of a GIS database with it. The path picked
// is written to Inter\IrriFileReview ("%s\n"), which the caller reads once
// the dialog is closed. The list holds one file at most: a new choice needs
// a new run of the dialog. OK and Cancel only close it.

#include <string>

#include "vesk/platform/ui/dialog.h"

namespace vesk::sheets {

class IrrigationFileDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 279;
    static constexpr int kSelect = 1555;
    static constexpr int kFiles = 1556;

    IrrigationFileDialog();

private:
    void OnSelectFile();
};

// Inter\IrriFileReview.
std::string IrriFileReviewPath();

}  // namespace vesk::sheets
