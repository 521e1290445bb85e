// The display list: what a laid-out page draws, where, and with which text. Reports lay their
// elements out into it; painters draw it on any device (printer, PDF, image) at any resolution;
// tests read it. It knows nothing of what the page means.
//
// Units: every position and size is in millimetres on the paper, measured from the top left
// corner of the sheet (not from the margins), x to the right and y downwards. Font sizes are
// in points. Nothing here depends on a device; the painter converts with mm * dpi / 25.4.
//
// Drawing order is list order: later items paint over earlier ones.
#pragma once

#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

namespace report {

struct RectMm {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    RectMm translated(double dx, double dy) const { return {x + dx, y + dy, w, h}; }
    friend bool operator==(const RectMm&, const RectMm&) = default;
};

// A font as the layout asks for it. "Arial" is printed as Liberation Sans, which has the same
// metrics (see resolvedFamily in TextLayout.h); other families are used as named.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class Align { Left, Center, Right };

// One line of a text item: its text, where it starts (x of its left edge) and its baseline.
struct TextLine {
    QString text;
    double x = 0;
    double baseline = 0;
    double width = 0;  // advance width of the text, mm
};

// A text drawn in black. `rect` is the area it owns: filled with white first unless
// transparent, and the clip of the lines when `clip` is set. The lines are already broken and
// placed by the layout (TextLayout.h), so every device draws the same lines at the same spots.
struct TextItem {
    QString name;  // the element that made it, for tests and debugging; may be empty
    RectMm rect;
    QString text;  // the whole text before breaking
    FontSpec font;
    Align align = Align::Left;
    bool opaque = true;  // fill rect with white before drawing
    bool clip = false;   // nothing drawn outside rect
    std::vector<TextLine> lines;
};

// A rectangle outline in black, drawn inside `rect` (its outer edge on the rectangle).
struct BoxItem {
    QString name;
    RectMm rect;
    double penMm = 0.5;
};

// A straight black line from (x1, y1) to (x2, y2); the pen is centred on it.
struct LineItem {
    QString name;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double penMm = 0.25;
};

// A white rectangle without outline (a band's background, say).
struct FillItem {
    QString name;
    RectMm rect;
};

using Item = std::variant<TextItem, BoxItem, LineItem, FillItem>;

struct Page {
    QSizeF sizeMm{210.0, 297.0};  // portrait A4 unless said otherwise
    std::vector<Item> items;

    // The first item with the given name and type, or nullptr.
    template <class T>
    const T* find(const QString& name) const {
        for (const Item& item : items)
            if (const T* t = std::get_if<T>(&item); t && t->name == name) return t;
        return nullptr;
    }
    const TextItem* text(const QString& name) const { return find<TextItem>(name); }
};

// Pen widths of the report designs are given in screen pixels of 1/96 inch.
inline double penUnitsToMm(double units) {
    return units * 25.4 / 96.0;
}

}  // namespace report
