// Text measuring and line breaking for the display list.
#include "framework/report/TextLayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

namespace report {

namespace {

constexpr double kReferenceDpi = 1200.0;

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

double mmToPx(double mm) {
    return mm / 25.4 * kReferenceDpi;
}

// How many characters of `text` fit after `prefix` within `availPx`: with `partial`, those whose
// left edge lies before availPx (the last one is then cut by the clip); otherwise those whose
// right edge lies within it. A pair of UTF-16 surrogates is never split. Measures a little more
// than the part that fits, however long the text: a text that will be cut costs no more than
// the part that shows.
qsizetype fittingLength(Font& fm, const QString& prefix, QStringView text, double availPx, bool partial) {
    const qsizetype n = text.size();
    auto fits = [&](qsizetype k) {
        QString candidate = prefix;
        candidate.append(text.left(k));
        const double w = fm.horizontalAdvance(candidate);
        return partial ? w < availPx : w <= availPx;
    };
    // Widths grow with the length: double the probe while it fits, then halve the gap. A text
    // of up to kFirstProbe characters that fits is measured once.
    constexpr qsizetype kFirstProbe = 64;
    qsizetype lo = 0, hi = n;  // fits(lo); hi: the end, or a length that does not fit
    bool hiFails = false;
    for (qsizetype k = std::min(n, kFirstProbe);; k = std::min(n, k * 2)) {
        if (!fits(k)) {
            hi = k;
            hiFails = true;
            break;
        }
        lo = k;
        if (k == n) break;
    }
    if (hiFails) {
        while (hi - lo > 1) {
            const qsizetype mid = lo + (hi - lo) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
    }
    qsizetype count = partial ? std::min(lo + 1, n) : lo;
    if (count > 0 && count < n && text[count - 1].isHighSurrogate() && text[count].isLowSurrogate())
        count += partial ? 1 : -1;
    return count;
}

// Breaks one paragraph into lines no wider than `widthPx` (or up to `tolerancePx` wider).
// Stops once it has `maxLines` lines while text remains, and then sets `more`; sets `broken`
// when a word wider than a whole line had to be broken between letters. Only the lines it
// returns are measured.
QStringList wrapParagraph(QStringView paragraph, Font& fm, double widthPx, double tolerancePx,
                          qsizetype maxLines, bool& broken, bool& more) {
    QStringList lines;
    const double limit = widthPx + tolerancePx;
    auto fitsWhole = [&](const QString& line, QStringView word) {
        return fittingLength(fm, line, word, limit, false) == word.size();
    };
    // Every line pushed before the end has text after it.
    auto push = [&](QString& line) {
        lines.append(line);
        line.clear();
        if (lines.size() >= maxLines) more = true;
        return more;
    };

    // Blanks at the start of the paragraph belong to its first line.
    qsizetype pos = 0;
    while (pos < paragraph.size() && paragraph[pos] == QLatin1Char(' '))
        ++pos;
    QString line = paragraph.left(pos).toString();
    bool lineHasWord = false;

    while (pos < paragraph.size()) {
        qsizetype end = paragraph.indexOf(QLatin1Char(' '), pos);
        if (end < 0) end = paragraph.size();
        const QStringView word = paragraph.mid(pos, end - pos);
        qsizetype next = end;
        while (next < paragraph.size() && paragraph[next] == QLatin1Char(' '))
            ++next;
        const QStringView gap = paragraph.mid(end, next - end);

        if (!word.isEmpty()) {
            if (lineHasWord && !fitsWhole(line, word)) {
                // The blanks the break replaces are dropped.
                while (line.endsWith(QLatin1Char(' ')))
                    line.chop(1);
                if (push(line)) return lines;
                lineHasWord = false;
            }
            if (fitsWhole(line, word)) {
                line += word;
            } else {
                // A word wider than the whole line: break it between letters.
                broken = true;
                QStringView rest = word;
                while (!rest.isEmpty()) {
                    qsizetype n = fittingLength(fm, line, rest, limit, false);
                    if (n == 0 && !line.isEmpty()) {
                        if (push(line)) return lines;
                        continue;
                    }
                    n = std::max<qsizetype>(n, 1);
                    line += rest.left(n);
                    rest = rest.mid(n);
                    if (!rest.isEmpty() && push(line)) return lines;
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

// How many lines of `lineSpacing` fit wholly in `height` (within the designs' rounding), at
// least one.
qsizetype linesInHeight(const FontMetricsMm& m, double height) {
    const double room = height + kDesignRounding;
    qsizetype n = std::max<qsizetype>(1, qsizetype(std::floor((room - m.height) / m.lineSpacing)) + 1);
    while (n > 1 && (n - 1) * m.lineSpacing + m.height > room)
        --n;
    while (n * m.lineSpacing + m.height <= room)
        ++n;
    return n;
}

// How many lines of a clipped block show at least in part: those that start above its bottom.
qsizetype linesShown(const FontMetricsMm& m, double height) {
    qsizetype n = std::max<qsizetype>(1, qsizetype(std::ceil(height / m.lineSpacing)));
    while (n > 1 && (n - 1) * m.lineSpacing >= height)
        --n;
    return n;
}

// The lines of a block in its font: wrapped (and cut to the height) or one per paragraph (for
// a clipped block only those that show). `lost` tells whether words or letters do not show:
// wrapped lines beyond the height, a word broken between letters, or a line wider than the
// rectangle. Nothing past what shows is measured.
QStringList blockLines(const TextBlock& b, Font& fm, const FontMetricsMm& m, bool* lost) {
    QStringList lines;
    bool broken = false, more = false;
    const QStringView text(b.text);
    const bool clipped = b.autoSize ? b.maxWidth > 0 : (b.wrap || b.clip);
    const qsizetype maxLines =
        b.wrap && !b.autoSize ? linesInHeight(m, b.rect.h)
                              : (clipped ? linesShown(m, b.rect.h) : std::numeric_limits<qsizetype>::max());
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0) end = text.size();
        const QStringView paragraph = text.mid(from, end - from);
        if (lines.size() >= maxLines) {
            more = true;
            break;
        }
        if (b.wrap && !b.autoSize) {
            lines += wrapParagraph(paragraph, fm, mmToPx(b.rect.w), mmToPx(b.widthTolerance),
                                   maxLines - lines.size(), broken, more);
            if (more) break;
        } else {
            lines.append(paragraph.toString());
        }
        from = end + 1;
    }
    if (lost) {
        *lost = broken || (more && b.wrap && !b.autoSize);
        if (!b.wrap || b.autoSize) {
            const double limit = mmToPx(b.rect.w + b.widthTolerance);
            for (const QString& l : lines)
                *lost = *lost || fittingLength(fm, {}, l, limit, false) < l.size();
        }
    }
    return lines;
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
        // The widest line sets the width; past maxWidth a line is only measured that far.
        const double maxPx = b.maxWidth > 0 ? mmToPx(b.maxWidth) : std::numeric_limits<double>::infinity();
        double widest = 0;
        bool over = false;
        for (const QString& l : lines) {
            if (b.maxWidth > 0 && fittingLength(fm, {}, l, maxPx, false) < l.size())
                over = true;
            else
                widest = std::max(widest, pxToMm(fm.horizontalAdvance(l)));
        }
        item.rect.w = over ? b.maxWidth : widest;
        item.clip = b.maxWidth > 0;
        cut = over;
    }

    const double tolerancePx = mmToPx(b.widthTolerance);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString text = lines[i];
        double x = item.rect.x;
        double width;
        // A line wider than its rectangle is cut at the right edge and starts at the left one,
        // whatever its alignment, so its beginning shows; only that part is measured.
        const double availPx = mmToPx(item.rect.w);
        if (cut && fittingLength(fm, {}, text, availPx + tolerancePx, false) < text.size()) {
            text.truncate(fittingLength(fm, {}, text, availPx, !b.autoSize));
            width = pxToMm(fm.horizontalAdvance(text));
        } else {
            width = pxToMm(fm.horizontalAdvance(text));
            if (b.align == Align::Center)
                x += (item.rect.w - width) / 2;
            else if (b.align == Align::Right)
                x += item.rect.w - width;
        }
        item.lines.push_back({text, x, item.rect.y + i * m.lineSpacing + m.ascent, width});
    }
    return item;
}

}  // namespace report
