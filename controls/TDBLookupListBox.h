// The lookup list box the masked lookup edit completes from and browses with:
// a data-aware list box whose ListField may name several fields separated by ';'
// and which shows the one at ListFieldIndex, with the key field the edit writes.
#pragma once

#include <string>

#include "controls/TODBListBox.h"

namespace controls {

class TDBLookupListBox : public TODBListBox {
    Q_OBJECT
  public:
    explicit TDBLookupListBox(QWidget* parent = nullptr);

    // The field whose value the masked edit may write into its bound record.
    void SetKeyField(const std::string& name) { FKeyField = name; }
    const std::string& GetKeyField() const { return FKeyField; }
    // Which of the ';'-separated names of ListField is shown, from 0.
    int ListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int index);

    // The ListFieldIndex-th name of ListField (the whole text when it has no ';').
    std::string shownListField() const;
    // Whole rows that fit in the list, at least 1.
    int visibleRowCount() const;

  protected:
    std::string shownFieldName() const override { return shownListField(); }

  private:
    std::string FKeyField;
    int FListFieldIndex = 0;
};

}  // namespace controls
