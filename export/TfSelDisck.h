// The drive chooser: the modal dialog in which the user picks the removable drive
// that receives the I.T.M. export file, and which then writes the file.
#pragma once

#include <QDialog>
#include <QIcon>
#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QListWidget;
class QFrame;
class QPushButton;
class QTimer;

namespace sys {
class DriveProbe;
}
namespace ui {
class Dialogs;
}

namespace itmexport {

// Created once at start-up and shown again and again. From construction on, a
// 500 ms timer asks the probe for the drives, also while the dialog is hidden, so
// the list is ready (and keeps its selection) when the dialog is shown. A showing
// ends with a save attempt or with a confirmed Esc.
class TfSelDisck : public QDialog {
  public:
    // The probe and `dialogs`, through which the dialog shows its boxes and is shown
    // itself, must outlive the dialog.
    TfSelDisck(sys::DriveProbe& probe, ui::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TfSelDisck() override;

    // Set by the caller before showing: the export line and its fiscal code, both
    // already in the file's encoding (Windows-1250).
    std::string linieExport;
    std::string codFiscal;

    // The boxes the dialog was made with.
    ui::Dialogs& dialogs() const { return dialogs_; }

    QGroupBox* GroupBox1;
    QListWidget* lv;
    QLabel* emptyHint;  // shown over lv while no drive is connected
    QFrame* Panel1;
    QPushButton* Button1;
    QTimer* Timer1;
    std::array<QIcon, 3> ImageList1;  // 64 x 64: diskette, optical disc, memory stick
    // Each item of lv keeps the index of its picture in ImageList1 under this role.
    static constexpr int kImageIndexRole = Qt::UserRole;

    // The drive scan the timer runs: drives that went away are removed (the first
    // item then selected), new ones appended and selected.
    void Timer1Timer();
    // Said when the save finds no drive to write to; the dialog stays open.
    static constexpr const char* kNoDriveMessage =
        "Nu este conectat niciun dispozitiv amovibil. Introduceti un stick de memorie sau o discheta, "
        "alegeti-l din lista si apasati din nou \"Salveaza !\" (Esc renunta).";
    static constexpr const char* kNoChoiceMessage =
        "Alegeti din lista dispozitivul pe care se salveaza declaratia, apoi apasati din nou \"Salveaza !\" "
        "(Esc renunta).";

    // The save: merges linieExport into itmdi.txt of the selected drive and its copy
    // in Rez; shows "Salvarea nu poate fi efectuata!." when a file cannot be written,
    // and closes the dialog. With no drive selected nothing is written: a message
    // says what to do and the dialog stays open.
    void lvDblClick();
    // Enter saves; Esc asks "Renuntati la salvare ?" and closes on Yes.
    void lvKeyDown(int key);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormShow();

    sys::DriveProbe& probe_;
    ui::Dialogs& dialogs_;
    bool saving_ = false;
};

}  // namespace itmexport
