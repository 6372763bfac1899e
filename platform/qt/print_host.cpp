/*
 * Prints through Qt. A document draws its page onto a white raster canvas at kPrintDotsPerInch,
 * and that image is scaled onto the printer's printable area. QtPrintHost keeps one
 * high-resolution printer whose paper and orientation carry over between Print, Preview and
 * SetUpPage. When script answers are set, Qt's dialogs are skipped and the answered PDF file or
 * page settings are used instead. The preview view links Qt's preview dialog to a
 * PrintPreviewDialog, so that ending either one ends the other.
 */
#include "vesk/platform/qt/print_host.h"

#include <QApplication>
#include <QDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

#include "vesk/platform/messages.h"
#include "vesk/platform/qt/dialog_view.h"
#include "vesk/platform/qt/raster_canvas.h"

namespace vesk::platform {

namespace {

struct Paper {
    const char* name;
    QPageSize::PageSizeId id;
};
// The papers that page settings can name. A size not listed here is reported under Qt's own name
// and left unchanged when settings are applied.
constexpr Paper kPapers[] = {{"A4", QPageSize::A4},
                             {"A3", QPageSize::A3},
                             {"A5", QPageSize::A5},
                             {"Letter", QPageSize::Letter},
                             {"Legal", QPageSize::Legal}};

// Millimetres to print pixels: 254 mm is ten inches, which gives ten times kPrintDotsPerInch.
int Pixels(double millimetres) { return static_cast<int>(std::lround(millimetres / 25.4 * kPrintDotsPerInch)); }

// Qt's preview dialog over a preview surface. The surface ends when the
// user closes the window (or prints from its own toolbar, which prints and
// closes it), or when a script presses its Close or Print.
class QtPrintPreviewView : public ui::SurfaceView {
public:
    // A screen-resolution printer is enough to feed the preview; it starts from the preview's page
    // settings.
    QtPrintPreviewView(ui::PrintPreviewDialog& preview, QWidget* parent, bool modeless)
        : preview_(preview), printer_(QPrinter::ScreenResolution) {
        ApplyPageSettings(printer_, preview.Settings());
        printer_.setDocName(QString::fromStdString(preview.Document().title));
        dialog_ = new QPrintPreviewDialog(&printer_, parent);
        dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
        // Large enough to read a page of the run display.
        dialog_->resize(900, 900);
        // The page is drawn afresh from the preview's document each time Qt asks for it.
        QObject::connect(dialog_, &QPrintPreviewDialog::paintRequested,
                         [&preview](QPrinter* printer) { RenderDocument(*printer, preview.Document()); });
        // When Qt's dialog closes on its own, the surface is ended as if Cancel were clicked; if
        // the surface has already ended, nothing more is sent.
        QObject::connect(dialog_, &QDialog::finished, [&preview](int) {
            if (!preview.Ended()) preview.Notify(ui::kIdCancel, ui::Notification::Clicked);
        });
        // The guarded pointer makes the listener do nothing once the dialog is deleted; otherwise
        // it rejects a dialog that is still showing when the surface is ended from code.
        preview.SetEndListener([dialog = QPointer<QPrintPreviewDialog>(dialog_)] {
            if (dialog && dialog->isVisible()) dialog->done(QDialog::Rejected);
        });
        if (modeless) {
            dialog_->show();
            QApplication::processEvents();
        }
    }
    ~QtPrintPreviewView() override {
        // The listener is dropped before the dialog is deleted, so the preview cannot reach the
        // dialog afterwards.
        preview_.SetEndListener(nullptr);
        delete dialog_.data();
    }

    // Runs the dialog modally unless the surface has already ended; it reports true either way.
    bool ExecModal() override {
        if (!preview_.Ended()) dialog_->exec();
        return true;
    }
    bool SaveShot(const std::string& path) override { return dialog_ && SaveWidgetPicture(*dialog_, path); }

private:
    ui::PrintPreviewDialog& preview_;
    QPrinter printer_;
    QPointer<QPrintPreviewDialog> dialog_;
};

}  // namespace

void ApplyPageSettings(QPrinter& printer, const ui::PageSettings& settings) {
    for (const Paper& p : kPapers) {
        // A name that is not in the table leaves the page size unchanged.
        if (settings.paper == p.name) printer.setPageSize(QPageSize(p.id));
    }
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

ui::PageSettings PageSettingsOf(const QPrinter& printer) {
    ui::PageSettings settings;
    settings.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const QPageSize::PageSizeId id = printer.pageLayout().pageSize().id();
    // Starts from Qt's name and swaps in the table's short name when the id matches, so an A4 page
    // reads "A4".
    settings.paper = printer.pageLayout().pageSize().name().toStdString();
    for (const Paper& p : kPapers) {
        if (p.id == id) settings.paper = p.name;
    }
    return settings;
}

// Returns false when the printable area rounds to no pixels or when the painter cannot start on
// the printer.
bool RenderDocument(QPrinter& printer, const ui::PrintDocument& document) {
    const QPageLayout layout = printer.pageLayout();
    const QRectF area = layout.paintRect(QPageLayout::Millimeter);
    const int width = Pixels(area.width());
    const int height = Pixels(area.height());
    if (width <= 0 || height <= 0) return false;
    QtRasterCanvas page(width, height, MakeRgb(255, 255, 255));
    page.SetDotsPerInch(kPrintDotsPerInch);
    // A document without drawPage prints a blank white page.
    if (document.drawPage) document.drawPage(page);

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target is the printable area in device pixels at the printer's resolution, so the page
    // image is scaled to fill it.
    const QRect target(QPoint(0, 0), layout.paintRectPixels(printer.resolution()).size());
    painter.drawImage(target, page.Image());
    return painter.end();
}

QtPrintHost::QtPrintHost() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // Starts from default PageSettings, so the first job uses whatever paper and orientation those
    // hold.
    ApplyPageSettings(*printer_, ui::PageSettings{});
}

QtPrintHost::~QtPrintHost() = default;

bool QtPrintHost::Print(const ui::PrintDocument& document) {
    printer_->setDocName(QString::fromStdString(document.title));
    // With script answers no dialog opens: no answer means Cancel; otherwise output goes to the
    // answered PDF file.
    if (answers_ != nullptr) {
        const std::optional<std::string> pdf = answers_->AnswerPrintDialog();
        if (!pdf) return false;
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QString::fromStdString(*pdf));
    } else {
        // Without an installed printer Qt's dialog prints to a PDF file:
        // offer one named after the document in the home folder.
        if (printer_->outputFormat() == QPrinter::PdfFormat && printer_->outputFileName().isEmpty()) {
            printer_->setOutputFileName(QDir::home().filePath(QString::fromStdString(document.title) + ".pdf"));
        }
        QPrintDialog dialog(printer_.get(), QApplication::activeWindow());
        dialog.setWindowTitle("Print");
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    // On failure the message names the PDF file, or the printer when printing to a device.
    if (RenderDocument(*printer_, document)) return true;
    const std::string where = printer_->outputFormat() == QPrinter::PdfFormat
                                  ? printer_->outputFileName().toStdString()
                                  : printer_->printerName().toStdString();
    platform::MessageBox("Cannot print to " + where);
    return false;
}

void QtPrintHost::Preview(const ui::PrintDocument& document) {
    ui::PrintPreviewDialog preview(document, Settings());
    // Printing from the preview goes through Print, so the print dialog or its scripted answer
    // still comes next.
    if (preview.DoModal() == ui::PrintPreviewDialog::kPrintButton) Print(document);
}

// A scripted answer is applied straight to the printer; no answer means Cancel and leaves the page
// unchanged.
bool QtPrintHost::SetUpPage() {
    if (answers_ != nullptr) {
        const std::optional<ui::PageSettings> chosen = answers_->AnswerPageSetup(Settings());
        if (!chosen) return false;
        ApplyPageSettings(*printer_, *chosen);
        return true;
    }
    // The dialog works on a copy of the page, so Cancel leaves it as it was.
    QPageSetupDialog dialog(printer_.get(), QApplication::activeWindow());
    dialog.setWindowTitle("Print Setup");
    return dialog.exec() == QDialog::Accepted;
}

ui::PageSettings QtPrintHost::Settings() const { return PageSettingsOf(*printer_); }

std::unique_ptr<ui::SurfaceView> MakeQtPrintPreviewView(ui::PrintPreviewDialog& preview, QWidget* parent,
                                                        bool modeless) {
    return std::make_unique<QtPrintPreviewView>(preview, parent, modeless);
}

}  // namespace vesk::platform
