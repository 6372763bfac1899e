#pragma once

// The hosts of the windowed programs when a person uses them: modal dialog
// windows, message boxes over the active window, Qt's file dialogs, and the
// profile in a QSettings file under the user's configuration folder.

#include <memory>
#include <string>

#include <QSettings>

#include "vesk/platform/messages.h"
#include "vesk/platform/qt/dialog_view.h"
#include "vesk/platform/ui/dialog.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/platform/ui/settings.h"

class QWidget;

namespace vesk::platform {

class QtDialogHost : public ui::DialogHost {
public:
    QtDialogHost() : factory_(false) {}
    void SetParent(QWidget* parent) { factory_.SetParent(parent); }
    int RunModal(ui::ModalSurface& surface) override;

private:
    QtSurfaceViewFactory factory_;
};

class QtMessageHost : public MessageHost {
public:
    int Show(std::string_view text, std::string_view caption, int buttons) override;
};

class QtFileDialogHost : public ui::FileDialogHost {
public:
    std::optional<std::vector<std::string>> Run(const ui::FileDialogRequest& request) override;
};

// Qt's "Description (*.a *.b)" filters from the programs' filter text.
QString QtFilterText(const std::string& filter);

class QtProfileStore : public ui::ProfileStore {
public:
    // `organization` stands where the profile's key would, `application` is
    // the program's profile name.
    QtProfileStore(const QString& organization, const QString& application);
    std::optional<std::string> Get(const std::string& section, const std::string& key) const override;
    void Set(const std::string& section, const std::string& key, const std::string& value) override;
    void Remove(const std::string& section, const std::string& key) override;
    void Flush() override { settings_.sync(); }
    QString FileName() const { return settings_.fileName(); }

private:
    mutable QSettings settings_;
};

}  // namespace vesk::platform
