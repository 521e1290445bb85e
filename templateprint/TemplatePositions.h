// The positions of a template's elements, for moving them without editing the XML by hand:
// every element with both `x` and `y` is a row (its name, its line, x and y in 0.1 mm and the
// size of its document's page). Saving rewrites only those two attributes of the rows that
// changed; comments, the order of attributes and the text between elements stay as they were.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace templateprint {

struct PositionRow {
    QString name;
    int line = 0;
    int node = 0;                 // the element's place among all elements, in document order
    std::optional<int> x, y;      // 0.1 mm; empty when the attribute is not a whole number
    QSizeF pageMm{210.0, 297.0};  // of the document the element belongs to
};

class TemplatePositions {
  public:
    // Reads the file (TemplateError with the file and the line when it cannot be read).
    static TemplatePositions load(const QString& file);

    const QString& file() const { return file_; }
    const std::vector<PositionRow>& rows() const { return rows_; }
    // Changes a row's position (0.1 mm); nothing is written until save().
    void setPosition(int row, int x, int y);

    // Writes the file again with the changed positions, whole or not at all (TemplateError);
    // without a change nothing is written.
    void save() const;
    // The document's text with the changed positions.
    QByteArray text() const;

  private:
    QString file_;
    QByteArray bytes_;
    std::vector<PositionRow> rows_;
    std::vector<bool> changed_;
};

// A position in 0.1 mm as millimetres with at most one decimal: 150 -> "15", 155 -> "15.5".
QString tenthsToMm(int tenths);

}  // namespace templateprint
