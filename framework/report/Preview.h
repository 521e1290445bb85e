// The modal print preview of finished pages, from which the user prints.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "framework/report/DisplayList.h"

class QPrinter;
class QWidget;

namespace ui {
class Dialogs;
}

namespace report {

// Shows the pages in a QPrintPreviewDialog, modally through `dialogs`; returns when the user
// closes it. Printing from it paints the same pages on the chosen printer (full page, no extra
// margins: the pages carry their own). The dialog's own commands are in Romanian where we name
// them.
void execPreview(const std::vector<Page>& pages, QWidget* parent, const QString& title, ui::Dialogs& dialogs);

// The printer set up for the pages: full page on the first page's sheet (A4 when there is
// none), portrait, no margins, one copy, no duplex, every page.
void setUpPrinter(QPrinter& printer, const std::vector<Page>& pages);

// Paints the pages on a printer that is already set up, one sheet each. False when the printer
// could not be opened or a page could not be added.
bool printPages(const std::vector<Page>& pages, QPrinter& printer);

// The preview a caller shows; tests put a recording function in its place.
using PreviewFunction = std::function<void(const std::vector<Page>&, QWidget*, const QString&)>;

}  // namespace report
