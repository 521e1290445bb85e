// The main window: the code box, the editing area of one declaration and the
// buttons that export and print it. Three states, told apart by what is shown
// and enabled: code entry, editing, registered.
//
// Every control carries its name as objectName; every handler is a member named
// after its control and event, and runs guarded (an error is shown in the error
// box and the window goes on).
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;

namespace controls {
class TODBAutoCompletitionEdit;
}
namespace store {
class Tdm;
}
namespace ui {
class Dialogs;
class FocusPainter;
class TDBEdit;
class TDBCheckBox;
}  // namespace ui

namespace app {

class DocumentWindow;
class TfDenumire;

class TDecl : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 777, kHeight = 543;
    static constexpr const char* kCaption =
        "DAZ Evizureded Odorizez privind stabilirea comisionului datorat   v1.37";
    static constexpr const char* kPicture = "Itm.jpg";

    // Every box of the window, and of the lookup edits it makes, goes through `dialogs`,
    // which must outlive the window.
    explicit TDecl(ui::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TDecl() override;

    // Binds the controls to the data module's record sets; called once the data
    // module exists (it is created after the window).
    void attachData(store::Tdm& dm);
    // The name composer, created after the data module.
    void attachComposer(TfDenumire& composer);
    // The export and the printout, set by the program before the window is shown.
    std::function<void()> onGenerare;
    std::function<void()> onListare;
    // The program that opens the help documents (empty: Qt's desktop services).
    QString documentLauncher;

    // The window's state, read from its regions.
    enum class State { CodeEntry, Editing, Registered };
    State state() const;

    // Region and controls, named as in the window's description.
    QFrame* pancui;
    QLabel* lcuiLabel;
    controls::TODBAutoCompletitionEdit* cui;
    QPushButton *leg, *aj, *sterg;
    QFrame* Panel2;
    QLabel* Image1;
    QGroupBox* dcgb;
    QFrame* butpan;
    QPushButton *gen, *Button6;

    QPushButton* den;
    controls::TODBAutoCompletitionEdit* jud;
    ui::TDBEdit *loc, *sec, *str, *snr, *DBEdit1, *DBEdit2, *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit10,
        *DBEdit11, *DBEdit9, *nrep, *prep, *frep;
    ui::TDBCheckBox* fal;
    QGroupBox* lgb;
    ui::TDBEdit* denl;
    controls::TODBAutoCompletitionEdit* judl;
    ui::TDBEdit *locl, *lsec, *lstr, *DBEdit44, *DBEdit45, *DBEdit46, *DBEdit47, *DBEdit48, *DBEdit49,
        *DBEdit12, *cuil, *zi, *luna, *an;
    QTabWidget* pc;
    std::array<QWidget*, 7> ts{};
    // amounts[sheet][0..3]: 0.25 %, 0.75 %, interest, penalty of each sheet.
    std::array<std::array<ui::TDBEdit*, 4>, 7> amounts{};
    QPushButton *Button1, *Button2;

    // Handlers of the window.
    void FormShow();
    void cuiKeyDown(QWidget* sender, QKeyEvent* key);
    void Button2Click();
    void genKeyDown(QWidget* sender, QKeyEvent* key);
    void stergClick();
    void legClick();
    void ajClick();
    void Button1Click();
    void denClick();
    void genClick();
    void Button6Click();

    // Handlers of the fields.
    void denEnter(QWidget* sender);
    void denExit(QWidget* sender);
    void denKeyDown(QWidget* sender, QKeyEvent* key);
    void DBEdit19KeyDown(QWidget* sender, QKeyEvent* key);
    void DBEdit23KeyDown(QWidget* sender, QKeyEvent* key);
    void DBEdit27KeyDown(QWidget* sender, QKeyEvent* key);
    void DBEdit31KeyDown(QWidget* sender, QKeyEvent* key);
    void DBEdit35KeyDown(QWidget* sender, QKeyEvent* key);
    void DBEdit39KeyDown(QWidget* sender, QKeyEvent* key);
    void pcEnter();
    void judExit(QWidget* sender);
    void judlExit(QWidget* sender);
    void locExit(QWidget* sender);
    void loclExit(QWidget* sender);
    void secChange(QWidget* sender);
    void lsecChange(QWidget* sender);
    void c252000Change(QWidget* sender);
    void falClick();
    void cuilExit(QWidget* sender);
    void anExit(QWidget* sender);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildCodePanel();
    void buildDataGroup();
    void buildLiquidatorGroup();
    void buildYearPages();
    void buildButtonPanel();
    void setTabOrder();
    void hookField(QWidget* control);

    // A data edit at its place, with its label left of it (or at labelPos).
    ui::TDBEdit* addEdit(QWidget* parent, const char* name, const char* column, QRect geometry,
                         const char* label, bool upper = true, QPoint labelPos = QPoint(-1, -1));
    QLabel* addLabel(QWidget* parent, const QString& text, QPoint pos, bool bold = false);
    QLabel* addLabelLeftOf(QWidget* parent, const QString& text, const QRect& control);

    store::Tdm& data() const;
    // Esc answered Yes in a field: back to code entry, the changes dropped.
    void abandonEditing(bool cancelFirst);
    // Back to code entry without a question (Esc on the buttons).
    void backToCodeEntry();
    // Back to the code box with its text selected.
    void focusCodeBox();
    // The year sheet after a penalty field: Enter walks on to it.
    void nextYearSheet(int sheet);
    void yearPenaltyKey(QKeyEvent* key, int nextSheet);
    // The Bucharest rules of a county box.
    void countyExit(controls::TODBAutoCompletitionEdit* county, ui::TDBEdit* sector, const char* sectorColumn,
                    const char* locColumn);
    void sectorChange(ui::TDBEdit* sector);
    void updateDenCaption();
    // A help document with the desktop's program, or in a window of ours when
    // no program takes it.
    void openHelp(const QString& name);
    void showHelpWindow(const QString& name);
    // The code as typed names a stored organisation: the record set is moved to it.
    bool locateCode(const QString& code);
    bool liquidationDateValid() const;
    // The control the registration points to for a column.
    QWidget* controlOf(std::string_view column) const;

    // Work an exit handler leaves for after the focus change that raised it;
    // the registration runs it at once, a cancel drops it.
    void later(std::function<void()> f);
    // Asks "Renuntati la actualizarea datelor ?"; true on Yes.
    bool confirmAbandon();
    void runDeferred();

    ui::Dialogs& dialogs_;
    std::vector<std::function<void()>> deferred_;
    store::Tdm* dm_ = nullptr;
    TfDenumire* fDenumire_ = nullptr;
    bool abandoning_ = false;  // a cancel is moving the focus away: no exit checks
    bool pictureLoaded_ = false;
    ui::FocusPainter* focusPainter_ = nullptr;
    QHash<QString, QPointer<DocumentWindow>> helpWindows_;
};

}  // namespace app
