// A report as data: page settings, one title band and its elements in millimetres, laid out
// over the current rows of record sets into a display-list page (DisplayList.h).
//
// What it is not: a banded report writer with detail bands, groups or page breaks. One title
// band, printed once at the top of the first page, is all our printouts need.
//
// Threads: layout() reads the record sets; call it on the thread that owns them (the
// user-interface thread), never while another thread uses them. The resulting page is plain
// data and may be painted anywhere.
#pragma once

#include <QSizeF>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/report/DisplayList.h"

namespace db {
class RecordSet;
}

namespace report {

enum class ElementKind {
    Label,   // caption
    Column,  // the value of a column of a record set's current row
    Sum,     // a formula over the columns of the report's record set (e.g. "c252000+c752000");
             // a plain sum of whole numbers is exact and prints every digit; a number stored
             // as text in a numeric column counts as that number
    Memo,    // caption of several paragraphs ('\n'), always word-wrapped
    Box,     // rectangle outline, all four sides, inside rect
    HLine,   // horizontal line: the bottom side of rect (at y + h), from x to x + w
    VLine,   // vertical line: the left side of rect (at x), from y to y + h
};

struct Element {
    QString name;
    ElementKind kind = ElementKind::Label;
    RectMm rect;  // from the band's top left corner
    QString caption;
    QString dataSet;     // Column: the named record set; empty for the report's own
    QString column;      // Column: column name
    QString expression;  // Sum
    // Column, Sum: a mask of zeros ("00", "0000") pads a number with leading zeros to that
    // many digits; a column holding text prints as stored.
    QString mask;
    FontSpec font;
    Align align = Align::Left;
    bool autoSize = false;
    bool wrap = false;
    bool clip = false;
    bool transparent = false;
    bool enabled = true;      // switched off: nothing drawn, not even the background
    double minPointSize = 0;  // above 0: shrink rather than lose words or digits (TextBlock)
    double maxWidth = 0;      // autoSize, above 0: the widest the element grows (TextBlock)
    double penWidth = 1;      // Box, lines: in 1/96 inch
};

struct PageSettings {
    QSizeF paperMm{210.0, 297.0};
    double topMargin = 10.0, bottomMargin = 10.0, leftMargin = 12.7, rightMargin = 12.7;
    FontSpec defaultFont;
};

struct Band {
    double widthMm = 0, heightMm = 0;
    bool white = true;  // the band's background
    std::vector<Element> elements;
};

// Numbers in the general format: only the digits needed, '.' before decimals; a whole number
// with every digit (up to 21 of them), never with an exponent.
QString formatGeneral(double value);
// A number through a mask of zeros (see Element::mask); no mask: the general format.
QString formatMasked(double value, const QString& mask);

class Report {
  public:
    Report();
    ~Report();
    Report(Report&&) noexcept;
    Report& operator=(Report&&) noexcept;

    QString name;
    PageSettings page;
    Band titleBand;

    // The band's before-print event, raised by layout() before the band is laid out. Clearing
    // printBand leaves the band out of the page.
    std::function<void(Report& report, bool& printBand)> beforePrint;

    // The record set Column elements without a data set read, and that Sum elements compute
    // over. Not owned. Without one, columns print empty and sums 0.
    void setDataSet(db::RecordSet* dataSet);
    db::RecordSet* dataSet() const { return dataSet_; }
    // A record set Column elements name. Bound to nullptr, or never bound, it has no current
    // row: its columns print empty.
    void setNamedDataSet(const QString& name, db::RecordSet* dataSet);

    // The element of that name; std::out_of_range when there is none.
    Element& element(const QString& name);
    const Element* findElement(const QString& name) const;

    // Raises the before-print event, then lays the band out over the current rows: first the
    // band's background, then every text element in order, then boxes and lines over them.
    // Sums are compiled once per report (again only when an expression changes) and
    // computed over the current row; formula::FormulaException when one cannot be.
    Page layout();

    // The text an element prints for the current rows (labels: the caption).
    QString elementText(const Element& element);

  private:
    struct Sums;
    // A sum's text over the current row; `rowRead` (when given) carries whether the row's values
    // were read already for this page, so that many sums read them once.
    QString sumText(const Element& element, bool* rowRead);

    db::RecordSet* dataSet_ = nullptr;
    std::map<QString, db::RecordSet*> named_;
    std::unique_ptr<Sums> sums_;
};

}  // namespace report
