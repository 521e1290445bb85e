/*
 * Serves a vector of strings as a flat Qt list model: one row per string, text for the display and
 * edit roles only, and replacement only through a full model reset.
 */
#include "controls/LineList.h"

namespace controls {

int LineList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant LineList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return line(index.row());
    return {};
}

void LineList::setLines(std::vector<QString> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

}  // namespace controls
