// Text measuring and line breaking for the display list.
#include "framework/report/TextLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace report {

namespace {

constexpr double kReferenceDpi = 1200.0;
constexpr double kFitTolerance = 0.05;  // mm: rounding in the designs' millimetre figures

// A device with the reference resolution, one per thread, and the metrics of the fonts used so
// far on that thread.
class Measurer {
  public:
    Measurer() : device_(1, 1, QImage::Format_ARGB32) {
        const int dpm = int(kReferenceDpi / 0.0254 + 0.5);
        device_.setDotsPerMeterX(dpm);
        device_.setDotsPerMeterY(dpm);
    }

    const QFontMetricsF& metrics(const FontSpec& spec) {
        const Key key{spec.family, spec.pointSize, spec.bold, spec.italic};
        auto it = cache_.find(key);
        if (it == cache_.end())
            it = cache_.emplace(key, std::make_unique<QFontMetricsF>(qfont(spec), &device_)).first;
        return *it->second;
    }

  private:
    using Key = std::tuple<QString, double, bool, bool>;
    QImage device_;
    std::map<Key, std::unique_ptr<QFontMetricsF>> cache_;
};

Measurer& measurer() {
    thread_local Measurer m;
    return m;
}

double pxToMm(double px) {
    return px * 25.4 / kReferenceDpi;
}

// Breaks one paragraph into lines no wider than `width` (mm).
QStringList wrapParagraph(const QString& paragraph, const QFontMetricsF& fm, double width) {
    QStringList lines;
    const double widthPx = width / 25.4 * kReferenceDpi;
    auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= widthPx + 0.5; };

    // Blanks at the start of the paragraph belong to its first line.
    qsizetype pos = 0;
    while (pos < paragraph.size() && paragraph[pos] == QLatin1Char(' '))
        ++pos;
    QString line = paragraph.left(pos);
    bool lineHasWord = false;

    while (pos < paragraph.size()) {
        qsizetype end = paragraph.indexOf(QLatin1Char(' '), pos);
        if (end < 0) end = paragraph.size();
        const QString word = paragraph.mid(pos, end - pos);
        qsizetype next = end;
        while (next < paragraph.size() && paragraph[next] == QLatin1Char(' '))
            ++next;
        const QString gap = paragraph.mid(end, next - end);

        if (!word.isEmpty()) {
            if (lineHasWord && !fits(line + word)) {
                // The blanks the break replaces are dropped.
                while (line.endsWith(QLatin1Char(' ')))
                    line.chop(1);
                lines.append(line);
                line.clear();
                lineHasWord = false;
            }
            if (fits(line + word)) {
                line += word;
            } else {
                // A word wider than the whole line: break it between letters.
                QString rest = word;
                while (!rest.isEmpty()) {
                    qsizetype n = 1;
                    while (n < rest.size() && fits(line + rest.left(n + 1)))
                        ++n;
                    if (!fits(line + rest.left(n)) && !line.isEmpty()) {
                        lines.append(line);
                        line.clear();
                        continue;
                    }
                    line += rest.left(n);
                    rest = rest.mid(n);
                    if (!rest.isEmpty()) {
                        lines.append(line);
                        line.clear();
                    }
                }
            }
            lineHasWord = true;
        }
        line += gap;
        pos = next;
    }
    lines.append(line);
    return lines;
}

// The longest start of `text` whose last letter starts before `avail` (mm) from the left.
QString cutAtEdge(const QString& text, const QFontMetricsF& fm, double avail) {
    const double availPx = avail / 25.4 * kReferenceDpi;
    if (fm.horizontalAdvance(text) <= availPx) return text;
    // Letters kept: those whose left edge (the advance of what precedes them) is < avail.
    qsizetype lo = 0, hi = text.size();  // advance(left(lo)) < avail holds for lo = 0
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid)) < availPx)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(std::min<qsizetype>(lo + 1, text.size()));
}

}  // namespace

QString resolvedFamily(const QString& family) {
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return family;
}

QFont qfont(const FontSpec& spec) {
    QFont f(resolvedFamily(spec.family));
    f.setPointSizeF(spec.pointSize);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

FontMetricsMm fontMetricsMm(const FontSpec& spec) {
    const QFontMetricsF& fm = measurer().metrics(spec);
    FontMetricsMm m;
    m.ascent = pxToMm(fm.ascent());
    m.descent = pxToMm(fm.descent());
    m.height = m.ascent + m.descent;
    m.lineSpacing = pxToMm(fm.lineSpacing());
    return m;
}

double textWidthMm(const FontSpec& spec, const QString& text) {
    return pxToMm(measurer().metrics(spec).horizontalAdvance(text));
}

TextItem layoutText(const TextBlock& block) {
    TextBlock b = block;
    if (b.minPointSize > 0 && !b.autoSize && !b.text.contains(QLatin1Char('\n'))) {
        while (b.font.pointSize - 0.5 >= b.minPointSize - 1e-9 && textWidthMm(b.font, b.text) > b.rect.w)
            b.font.pointSize -= 0.5;
    }
    const QFontMetricsF& fm = measurer().metrics(b.font);
    const FontMetricsMm m = fontMetricsMm(b.font);

    TextItem item;
    item.name = b.name;
    item.rect = b.rect;
    item.text = b.text;
    item.font = b.font;
    item.align = b.align;
    item.opaque = b.opaque;
    item.clip = !b.autoSize && (b.wrap || b.clip);

    const QStringList paragraphs = b.text.split(QLatin1Char('\n'));
    QStringList lines;
    if (b.wrap && !b.autoSize) {
        for (const QString& p : paragraphs)
            lines += wrapParagraph(p, fm, b.rect.w);
        // Keep the lines that fit wholly in the height, at least the first.
        qsizetype keep = 1;
        while (keep < lines.size() && keep * m.lineSpacing + m.height <= b.rect.h + kFitTolerance)
            ++keep;
        lines = lines.mid(0, keep);
    } else {
        lines = paragraphs;
    }

    if (b.autoSize) {
        double widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, pxToMm(fm.horizontalAdvance(l)));
        item.rect.w = widest;
    }

    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString text = lines[i];
        double width = pxToMm(fm.horizontalAdvance(text));
        double x = item.rect.x;
        if (b.align == Align::Center)
            x += (item.rect.w - width) / 2;
        else if (b.align == Align::Right)
            x += item.rect.w - width;
        if (b.clip && !b.autoSize && x + width > item.rect.right()) {
            text = cutAtEdge(text, fm, item.rect.right() - x);
            width = pxToMm(fm.horizontalAdvance(text));
        }
        item.lines.push_back({text, x, item.rect.y + i * m.lineSpacing + m.ascent, width});
    }
    return item;
}

}  // namespace report
