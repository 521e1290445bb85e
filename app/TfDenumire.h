// The name composer: a small modal dialog in which the user picks the form of
// organisation (prefix), types the bare name and, for a company, picks its kind
// (suffix). It works directly on the current row of qryFirme, which the main
// window has put into edit or insert state.
#pragma once

#include <QDialog>
#include <array>

class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QRadioButton;

namespace store {
class Tdm;
}
namespace ui {
class TDBEdit;
}

namespace app {

class TfDenumire : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kPrefixItems = 14, kSufixItems = 6;

    TfDenumire(store::Tdm& dm, QWidget* parent = nullptr);

    // Item of a radio group from a stored index and back; the last item stands for 0.
    static int prefixItem(std::int64_t prefix);
    static int sufixItem(std::int64_t sufix);
    static int prefixFromItem(int item);
    static int sufixFromItem(int item);

    QGroupBox* rgp;
    QGroupBox* rgs;
    QLabel* Label1;
    ui::TDBEdit* den;
    std::array<QRadioButton*, kPrefixItems> prefixButtons{};
    std::array<QRadioButton*, kSufixItems> sufixButtons{};

    int rgpItemIndex() const;
    int rgsItemIndex() const;
    void setRgpItemIndex(int item);
    void setRgsItemIndex(int item);

    // Handlers.
    void FormShow();
    void rgpChange();
    void denKeyDown(QKeyEvent* key);
    void prefixKeyDown(QKeyEvent* key);
    void sufixKeyDown(QKeyEvent* key);
    // Stores the selected prefix and suffix in the row and closes with OK.
    void confirm();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    store::Tdm& dm_;
    QButtonGroup* prefixGroup_;
    QButtonGroup* sufixGroup_;
};

}  // namespace app
