// The modal print preview of finished pages, from which the user prints.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "framework/report/DisplayList.h"

class QDialog;
class QPrinter;
class QWidget;

namespace ui {
class Dialogs;
}

namespace report {

// The object names of the preview, of its print button and of the print dialog it opens.
inline constexpr char kPreviewName[] = "printPreview";
inline constexpr char kPrintButtonName[] = "printButton";
inline constexpr char kPrintDialogName[] = "printDialog";

// Shows the pages in a QPrintPreviewDialog, modally through `dialogs`; returns when the user
// closes it. Its print command (the button "Tipareste", which Tab reaches, Ctrl+P, or the
// toolbar's print button) opens the print dialog through `dialogs` and paints the same pages on
// the chosen printer (full page, no extra margins: the pages carry their own), then closes the
// preview. Qt's own texts are in Romanian once the program's translation is installed
// (ui::installTranslations).
void execPreview(const std::vector<Page>& pages, QWidget* parent, const QString& title, ui::Dialogs& dialogs);

// The preview's print command: the print dialog over `printer` (shown through `dialogs`), the
// pages on the printer chosen there, and `preview` accepted. A print-to-file name proposed by
// the dialog is the whole document name with ".pdf". A printer that cannot be opened is said
// in a message and the preview stays open.
void printFromPreview(QDialog& preview, QPrinter& printer, const std::vector<Page>& pages, ui::Dialogs& dialogs);

// The printer set up for the pages: full page on the first page's sheet (A4 when there is
// none), portrait, no margins, one copy, no duplex, every page.
void setUpPrinter(QPrinter& printer, const std::vector<Page>& pages);

// Paints the pages on a printer that is already set up, one sheet each. False when the printer
// could not be opened or a page could not be added.
bool printPages(const std::vector<Page>& pages, QPrinter& printer);

// The preview a caller shows; tests put a recording function in its place.
using PreviewFunction = std::function<void(const std::vector<Page>&, QWidget*, const QString&)>;

}  // namespace report
