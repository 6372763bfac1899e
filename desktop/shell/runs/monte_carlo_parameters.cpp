/*
 * Collects the settings for a site Monte Carlo test in a dialog and writes them to
 * kSiteMonteCarloPath when OK is pressed. The constructor lays out the controls and DoDataExchange
 * binds each edit to its field. OnOK reads the fields back, checks the day span, then writes the
 * file and closes the dialog.
 */
#include "vesk/shell/runs/monte_carlo_parameters.h"

#include <cstdio>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"

namespace vesk::shell {

CMonteCarloParameters::CMonteCarloParameters() : Dialog(kTemplateId, "Select tested parameters") {
    auto& c = Controls();
    c.AddText("Parameters by the numbers of the Monte Carlo table, for example:");
    c.AddText("1 air temperature, 2 precipitation, 3 CO2, 6 clay, 7 bulk density, 12 SOC, 17 pH.");
    c.AddText("Each sample takes one of 50 even steps from -range to +range.");
    // The count is given the range 0..kMaxParameters because the write loop in OnOK indexes codes
    // and ranges up to it. Those arrays are exchanged for exactly kMaxParameters entries.
    c.AddEdit(kParameterCount, "Number of tested parameters").Range(0, kMaxParameters);
    c.AddEdit(kSampleCount, "Number of samples").Range(0, 100000);
    for (int k = 1; k <= kMaxParameters; ++k) {
        c.AddEdit(kFirstCode + k - 1, "Parameter " + std::to_string(k) + ": number").Range(0, kMaxParameterNumber);
        c.AddEdit(kFirstRange + k - 1, "Parameter " + std::to_string(k) + ": range (+/-)");
    }
    c.AddEdit(kFirstDay, "First day of the accumulated totals").Range(1, 365);
    c.AddEdit(kLastDay, "Last day of the accumulated totals").Range(1, 365);
    platform::ui::AddOkCancel(c);
}

void CMonteCarloParameters::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Text(kParameterCount, parameters);
    dx.Text(kSampleCount, samples);
    for (int k = 0; k < kMaxParameters; ++k) {
        dx.Text(kFirstCode + k, codes[static_cast<std::size_t>(k)]);
        dx.Text(kFirstRange + k, ranges[static_cast<std::size_t>(k)]);
    }
    dx.Text(kFirstDay, firstDay);
    dx.Text(kLastDay, lastDay);
}

void CMonteCarloParameters::OnOK() {
    if (!UpdateData(true)) return;
    // Equal days give a one-day span. A reversed span keeps the dialog open and puts focus on the
    // first day.
    if (firstDay > lastDay) {
        platform::MessageBox("The first day of the accumulated totals must not follow the last day.");
        GotoDlgCtrl(kFirstDay);
        return;
    }
    platform::UniqueFile file = platform::OpenUniqueFile(kSiteMonteCarloPath, "w");
    if (!file) siteinput::FileErrorExitStr(1, kSiteMonteCarloPath);
    // The file has three kinds of line: "parameters samples", then one "code range" line per
    // tested parameter, then "firstDay lastDay". A negative fprintf result marks a failed write,
    // and the && skips later writes once one has failed.
    bool written = std::fprintf(file.get(), "%d %d\n", parameters, samples) >= 0;
    for (int k = 0; k < parameters; ++k) {
        written = written && std::fprintf(file.get(), "%d %f\n", codes[static_cast<std::size_t>(k)],
                                          static_cast<double>(ranges[static_cast<std::size_t>(k)])) >= 0;
    }
    written = written && std::fprintf(file.get(), "%d %d\n", firstDay, lastDay) >= 0;
    // release() hands the stream to fclose so UniqueFile does not close it a second time. A failed
    // close or any failed write goes to FileErrorExitStr before the dialog is ended.
    if (std::fclose(file.release()) != 0 || !written) siteinput::FileErrorExitStr(1, kSiteMonteCarloPath);
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::shell
