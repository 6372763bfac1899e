/*
 * Puts Qt's dialogs behind the engine's hosts: modal surfaces, message boxes, file dialogs, and an
 * INI settings store for profile values. QtMessageHost turns a flag word into a QMessageBox's icon
 * and buttons and maps the clicked button back to an answer id. QtFileDialogHost builds a
 * QFileDialog from a request, with QtFilterText turning the filter text into Qt's name-filter
 * form. QtProfileStore reads and writes section/key strings through one QSettings object.
 */
#include "vesk/platform/qt/qt_hosts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vesk::platform {

// If BeginModal already ended the surface, no view is made and its result returns at once;
// otherwise the factory's view runs its modal loop, and the result is read after that loop
// returns.
int QtDialogHost::RunModal(ui::ModalSurface& surface) {
    surface.BeginModal();
    if (surface.Ended()) return surface.Result();
    std::unique_ptr<ui::SurfaceView> view = surface.MakeView(factory_);
    view->ExecModal();
    return surface.Result();
}

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton qt;
    int answer;
};

// Only the masked button bits choose the list; any other value, zero included, gives a lone OK.
// The first entry becomes the default button.
std::vector<ButtonChoice> ButtonsOf(int buttons) {
    switch (buttons & kMbButtonMask) {
        case kMbOkCancel: return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
        case kMbAbortRetryIgnore:
            return {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
        case kMbYesNoCancel:
            return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
        case kMbYesNo: return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
        case kMbRetryCancel: return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
        default: return {{QMessageBox::Ok, kIdOk}};
    }
}

QMessageBox::Icon IconOf(int buttons) {
    switch (buttons & kMbIconMask) {
        case kMbIconStop: return QMessageBox::Critical;
        case kMbIconQuestion: return QMessageBox::Question;
        case kMbIconExclamation: return QMessageBox::Warning;
        case kMbIconInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int QtMessageHost::Show(std::string_view text, std::string_view caption, int buttons) {
    // Caption and text are read as UTF-8 with their explicit lengths, so the views need not end in
    // a null character.
    QMessageBox box(IconOf(buttons), QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<ButtonChoice> choices = ButtonsOf(buttons);
    for (const ButtonChoice& c : choices) box.addButton(c.qt);
    box.setDefaultButton(choices.front().qt);
    // Closing the box answers as its Cancel would, else as its first button.
    QMessageBox::StandardButton escape = choices.front().qt;
    // For Yes/No the escape stays on Yes, the first button; for Yes/No/Cancel this loop moves it
    // to Cancel.
    for (const ButtonChoice& c : choices) {
        if (c.answer == kIdCancel) escape = c.qt;
    }
    box.setEscapeButton(escape);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonChoice& c : choices) {
        if (c.qt == clicked) return c.answer;
    }
    // A clicked button that matches no choice answers as the escape button; DefaultAnswer is
    // reached only if that matches none either.
    for (const ButtonChoice& c : choices) {
        if (c.qt == escape) return c.answer;
    }
    return DefaultAnswer(buttons);
}

// For example, "Text files" with pattern "*.txt" becomes "Text files (*.txt)", and "All Files
// (*.*)" with "*.*" becomes "All Files (*)"; entries are joined with ";;", and an empty filter
// gives an empty string, so no name filter is set.
QString QtFilterText(const std::string& filter) {
    QStringList parts;
    for (const ui::FileFilter& f : ui::ParseFileFilter(filter)) {
        QStringList patterns;
        for (const auto& p : f.patterns) patterns << QString::fromStdString(p == "*.*" ? "*" : p);
        QString description = QString::fromStdString(f.description);
        // The resource texts often name their patterns already.
        if (!description.contains('(')) description += " (" + patterns.join(' ') + ")";
        else description = description.left(description.indexOf('(')).trimmed() + " (" + patterns.join(' ') + ")";
        parts << description;
    }
    return parts.join(";;");
}

std::optional<std::vector<std::string>> QtFileDialogHost::Run(const ui::FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromStdString(
        request.title.empty() ? (request.open ? std::string("Open") : std::string("Save As")) : request.title));
    const QString filter = QtFilterText(request.filter);
    if (!filter.isEmpty()) dialog.setNameFilter(filter);
    if (request.open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (request.multiSelect) {
            dialog.setFileMode(QFileDialog::ExistingFiles);
        } else {
            // Without mustExist, an open dialog also accepts a name that does not exist yet.
            dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        }
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.defaultExtension.empty()) {
            QString suffix = QString::fromStdString(request.defaultExtension);
            // Qt's default suffix has no leading dot, so ".txt" becomes "txt".
            if (suffix.startsWith('.')) suffix.remove(0, 1);
            dialog.setDefaultSuffix(suffix);
        }
    }
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles()) paths.push_back(path.toStdString());
    // An accepted dialog with no selected file is treated like Cancel.
    if (paths.empty()) return std::nullopt;
    return paths;
}

QtProfileStore::QtProfileStore(const QString& organization, const QString& application)
    : settings_(QSettings::IniFormat, QSettings::UserScope, organization, application) {}

namespace {
// For example, section "Options" and key "Width" give "Options/Width", which QSettings keeps as
// key Width in group Options.
QString KeyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}
}  // namespace

std::optional<std::string> QtProfileStore::Get(const std::string& section, const std::string& key) const {
    const QVariant value = settings_.value(KeyOf(section, key));
    // A missing key gives an invalid variant and so nullopt, which keeps an absent value apart
    // from a stored empty string.
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void QtProfileStore::Set(const std::string& section, const std::string& key, const std::string& value) {
    settings_.setValue(KeyOf(section, key), QString::fromStdString(value));
}

void QtProfileStore::Remove(const std::string& section, const std::string& key) {
    settings_.remove(KeyOf(section, key));
}

}  // namespace vesk::platform
