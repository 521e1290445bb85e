// The lines of a list box as a light model: one text per row, nothing else, so a
// list of 100 000 records is built and dropped in a few milliseconds.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace controls {

class LineList : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return static_cast<int>(lines_.size()); }
    const QString& line(int row) const { return lines_[static_cast<size_t>(row)]; }
    // Replaces every line at once (one model reset).
    void setLines(std::vector<QString> lines);
    void clear() { setLines({}); }

  private:
    std::vector<QString> lines_;
};

}  // namespace controls
