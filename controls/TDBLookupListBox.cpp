/*
 * Extends TODBListBox with a key-field name and a choice of which ';'-separated ListField name is
 * shown. The base list box reads its lines through shownFieldName.
 */
#include "controls/TDBLookupListBox.h"

#include <algorithm>

namespace controls {

TDBLookupListBox::TDBLookupListBox(QWidget* parent) : TODBListBox(parent) {}

void TDBLookupListBox::SetListFieldIndex(int index) {
    // A negative index is clamped to 0.
    FListFieldIndex = std::max(0, index);
    // The lines show another field now: read them again.
    SetListField(GetListField());
}

std::string TDBLookupListBox::shownListField() const {
    const std::string& names = GetListField();
    size_t start = 0;
    for (int i = 0; i < FListFieldIndex; ++i) {
        const size_t semi = names.find(';', start);
        // Fewer names than the index asks for gives an empty name; for example "A;B" at index 2.
        if (semi == std::string::npos) return {};
        start = semi + 1;
    }
    const size_t end = names.find(';', start);
    std::string name = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const auto blank = [](char c) { return c == ' '; };
    name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), blank));
    // Only spaces are trimmed: " Name ;X" at index 0 gives "Name".
    name.erase(std::find_if_not(name.rbegin(), name.rend(), blank).base(), name.end());
    return name;
}

int TDBLookupListBox::visibleRowCount() const {
    // Row height comes from the first row's size hint, or from the font when there is no row. For
    // example, a viewport of 100 with rows of 18 gives 5.
    const int row = std::max(1, sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height());
    return std::max(1, viewport()->height() / row);
}

}  // namespace controls
