// Breaking and placing text for the display list: font metrics in millimetres, measured on a
// fixed 1200 dpi reference device so that a layout does not depend on the screen or on the
// device it is painted on later.
//
// Needs a QGuiApplication (Qt's font database). Safe to call from any one thread at a time per
// thread: each thread keeps its own measuring device.
#pragma once

#include <QFont>
#include <QString>

#include "framework/report/DisplayList.h"

namespace report {

// The family actually drawn for a family the layout names: Arial (in any letter case) is
// Liberation Sans, metric-compatible and shipped with the program's dependencies.
QString resolvedFamily(const QString& family);

// The QFont of a FontSpec, in points, unhinted (hinting would make widths differ by device).
QFont qfont(const FontSpec& font);

struct FontMetricsMm {
    double ascent = 0;
    double descent = 0;
    double height = 0;       // ascent + descent
    double lineSpacing = 0;  // from one baseline to the next
};
FontMetricsMm fontMetricsMm(const FontSpec& font);

// The designs give their millimetres to a tenth: a block up to this much (mm) taller than
// its rectangle fits it, and so does a report element's line up to this much wider.
inline constexpr double kDesignRounding = 0.05;

// Advance width of a single-line text, millimetres.
double textWidthMm(const FontSpec& font, const QString& text);

// A text to place inside a rectangle.
//  autoSize: the rectangle's width becomes the width of the text (x stays); one line per
//            paragraph, nothing clipped (but see maxWidth).
//  wrap:     paragraphs are broken at blanks to fit the width (a word wider than the rectangle
//            is broken between letters); only lines that fit wholly in the height are kept
//            (at least the first); drawing is clipped to the rectangle.
//  clip:     one line per paragraph, cut at the rectangle's right edge: letters that would
//            start beyond it are dropped and drawing is clipped to the rectangle; lines that
//            start below the rectangle are left out.
// Paragraphs are separated by '\n'; blanks at the start of a paragraph are kept, blanks where
// a line is broken are dropped. Lines stack from the top of the rectangle. Lines up to
// kDesignRounding taller than the rectangle, and a line up to widthTolerance wider, fit it. A
// line that is cut starts at the rectangle's left edge whatever the alignment, so that its
// beginning shows. Laying out a text that is cut measures only about the part that shows,
// however long the text.
struct TextBlock {
    QString name;
    RectMm rect;
    QString text;
    FontSpec font;
    Align align = Align::Left;
    bool autoSize = false;
    bool wrap = false;
    bool clip = false;
    bool opaque = true;
    // Above 0: a text that would lose words or letters (lines beyond the height, a word broken
    // or cut) is drawn in a smaller size, by half points down to this one, until it fits.
    double minPointSize = 0;
    // autoSize only, above 0: the width grows no further than this; the letters that do not
    // fit wholly are left out, and drawing is clipped to the rectangle (its height included).
    double maxWidth = 0;
    // How much wider than the rectangle (mm) a line may be and still fit: half a dot of the
    // 1200 dpi measuring device unless said otherwise; report elements allow kDesignRounding.
    double widthTolerance = 25.4 / 2400;
};

TextItem layoutText(const TextBlock& block);

}  // namespace report
