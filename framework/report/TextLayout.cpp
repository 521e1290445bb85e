// Text measuring and line breaking for the display list.
#include "framework/report/TextLayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace report {

namespace {

constexpr double kReferenceDpi = 1200.0;
constexpr double kFitTolerance = 0.05;  // mm: rounding in the designs' millimetre figures

// The metrics of one font with the widths measured so far: the same labels, and the same
// candidate lines of the same notes, come back on every page, and shaping is the cost.
class Font {
  public:
    Font(const QFont& font, QPaintDevice* device) : fm_(font, device) {}
    double horizontalAdvance(const QString& text) {
        auto it = widths_.constFind(text);
        if (it != widths_.cend()) return *it;
        if (widths_.size() > 50000) widths_.clear();
        const double w = fm_.horizontalAdvance(text);
        widths_.insert(text, w);
        return w;
    }
    double ascent() const { return fm_.ascent(); }
    double descent() const { return fm_.descent(); }
    double lineSpacing() const { return fm_.lineSpacing(); }

  private:
    QFontMetricsF fm_;
    QHash<QString, double> widths_;
};

// A device with the reference resolution, one per thread, and the metrics of the fonts used so
// far on that thread.
class Measurer {
  public:
    Measurer() : device_(1, 1, QImage::Format_ARGB32) {
        const int dpm = int(kReferenceDpi / 0.0254 + 0.5);
        device_.setDotsPerMeterX(dpm);
        device_.setDotsPerMeterY(dpm);
    }

    Font& metrics(const FontSpec& font) {
        const Key key{font.family, font.pointSize, font.bold, font.italic};
        auto it = cache_.find(key);
        if (it == cache_.end()) it = cache_.emplace(key, std::make_unique<Font>(qfont(font), &device_)).first;
        return *it->second;
    }
    void clear() { cache_.clear(); }

  private:
    using Key = std::tuple<QString, double, bool, bool>;
    QImage device_;
    std::map<Key, std::unique_ptr<Font>> cache_;
};

Measurer& measurer() {
    thread_local Measurer m;
    // The main thread's fonts go with the application object, not after it: thread_local
    // objects of the main thread outlive main()'s QApplication.
    thread_local const bool registered = [] {
        if (QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine([] { measurer().clear(); });
        return true;
    }();
    (void)registered;
    return m;
}

double pxToMm(double px) {
    return px * 25.4 / kReferenceDpi;
}

// Breaks one paragraph into lines no wider than `width` (mm).
QStringList wrapParagraph(const QString& paragraph, Font& fm, double width) {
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

// The longest start of `text` whose last letter starts before `avail` (mm) from the left
// (that letter is then cut by the clip), or with partial false, ends before it.
QString cutAtEdge(const QString& text, Font& fm, double avail, bool partial) {
    const double availPx = avail / 25.4 * kReferenceDpi;
    if (fm.horizontalAdvance(text) <= availPx) return text;
    if (!partial) {
        qsizetype n = text.size();
        while (n > 0 && fm.horizontalAdvance(text.left(n)) > availPx)
            --n;
        return text.left(n);
    }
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

QFont qfont(const FontSpec& font) {
    QFont f(resolvedFamily(font.family));
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

FontMetricsMm fontMetricsMm(const FontSpec& font) {
    Font& fm = measurer().metrics(font);
    FontMetricsMm m;
    m.ascent = pxToMm(fm.ascent());
    m.descent = pxToMm(fm.descent());
    m.height = m.ascent + m.descent;
    m.lineSpacing = pxToMm(fm.lineSpacing());
    return m;
}

double textWidthMm(const FontSpec& font, const QString& text) {
    return pxToMm(measurer().metrics(font).horizontalAdvance(text));
}

namespace {

// The lines of a block in its font: wrapped (and cut to the height) or one per paragraph.
// `lost` tells whether wrapping dropped lines or had to break a word between letters.
QStringList blockLines(const TextBlock& b, Font& fm, const FontMetricsMm& m, bool* lost) {
    const QStringList paragraphs = b.text.split(QLatin1Char('\n'));
    if (!b.wrap || b.autoSize) {
        if (lost) {
            *lost = false;
            for (const QString& p : paragraphs)
                *lost = *lost || pxToMm(fm.horizontalAdvance(p)) > b.rect.w + 1e-6;
        }
        return paragraphs;
    }
    QStringList lines;
    for (const QString& p : paragraphs)
        lines += wrapParagraph(p, fm, b.rect.w);
    // Keep the lines that fit wholly in the height, at least the first.
    qsizetype keep = 1;
    while (keep < lines.size() && keep * m.lineSpacing + m.height <= b.rect.h + kFitTolerance)
        ++keep;
    if (lost) {
        // Words are whole when the kept lines hold as many blanks-separated words as the text.
        const auto words = [](const QStringList& l) {
            return l.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
        };
        *lost = keep < lines.size() || words(lines) != words(paragraphs);
    }
    return lines.mid(0, keep);
}

}  // namespace

TextItem layoutText(const TextBlock& block) {
    TextBlock b = block;
    // A smaller size rather than lost words or digits, when the block allows it.
    if (b.minPointSize > 0 && !b.autoSize) {
        bool lost = true;
        while (true) {
            blockLines(b, measurer().metrics(b.font), fontMetricsMm(b.font), &lost);
            if (!lost || b.font.pointSize - 0.5 < b.minPointSize - 1e-9) break;
            b.font.pointSize -= 0.5;
        }
    }
    Font& fm = measurer().metrics(b.font);
    const FontMetricsMm m = fontMetricsMm(b.font);

    TextItem item;
    item.name = b.name;
    item.rect = b.rect;
    item.text = b.text;
    item.font = b.font;
    item.align = b.align;
    item.opaque = b.opaque;
    item.clip = !b.autoSize && (b.wrap || b.clip);

    const QStringList lines = blockLines(b, fm, m, nullptr);
    bool cut = b.clip && !b.autoSize;
    if (b.autoSize) {
        double widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, pxToMm(fm.horizontalAdvance(l)));
        item.rect.w = widest;
        if (b.maxWidth > 0 && widest > b.maxWidth) {
            item.rect.w = b.maxWidth;
            item.clip = cut = true;
        }
    }

    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString text = lines[i];
        double width = pxToMm(fm.horizontalAdvance(text));
        double x = item.rect.x;
        if (b.align == Align::Center)
            x += (item.rect.w - width) / 2;
        else if (b.align == Align::Right)
            x += item.rect.w - width;
        if (cut && x + width > item.rect.right()) {
            text = cutAtEdge(text, fm, item.rect.right() - x, !b.autoSize);
            width = pxToMm(fm.horizontalAdvance(text));
        }
        item.lines.push_back({text, x, item.rect.y + i * m.lineSpacing + m.ascent, width});
    }
    return item;
}

}  // namespace report
