// TfCulegereRanduri (form fCulegereRanduri): the row position collector. Over a template of the
// printer's vocabulary it shows one row per element that has a position: the element's name and
// its x and y in millimetres, in two columns of xmlEdit under the headings "Pozitie x (mm)" and
// "Pozitie y (mm)". Closing the form stores the edited positions in the document and saves it,
// so a user moves a template's elements without editing the XML by hand.
//
// A borderless window, maximized, client area 999 x 737 pixels at 96 dpi; Esc closes it.
#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "templateprint/TemplatePositions.h"
#include "templateprint/XmlEdit.h"

namespace templateprint {

// The unit's state, one per process: the labels and the edits of the rows (x and y of a row
// side by side, row after row) and the XML document they came from (empty until a form shows).
struct CulegereRanduriState {
    std::vector<QLabel*> labels;
    std::vector<xmlEdit*> edits;
    std::optional<TemplatePositions> document;
};
CulegereRanduriState& culegereRanduriState();

class TfCulegereRanduri : public QWidget {
  public:
    explicit TfCulegereRanduri(QWidget* parent = nullptr);
    ~TfCulegereRanduri() override;

    // The template whose positions the form edits; read at FormShow.
    QString XMLDataFile;

    QScrollArea* sb;
    QLabel* Label1;
    QLabel* Label2;

    // Creates the rows from the document (TemplateError when it cannot be read: no rows then).
    void FormShow();
    // Stores the edited positions and saves the document, then releases the rows. Throws
    // TemplateError when the document cannot be saved; the rows stay for another try.
    void FormClose();

    // Where the rows start and how far apart they are, pixels inside the scroll box.
    static constexpr int kFirstRowTop = 40;
    static constexpr int kRowStep = 26;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void releaseRows();
    QWidget* content_;
};

}  // namespace templateprint
