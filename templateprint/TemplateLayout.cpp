/*
 * Lays out a prepared template against its data and hands each page to a callback as soon as the
 * page is closed. Walker::run goes through the documents in order: each document starts on a new
 * page, and its sections are laid out one by one, static ones once and repeated ones once per row
 * of their data set. A single shift, dy_, holds how far the current section sits from its place in
 * the template, so rows that grow, or a move to a new page, carry every later section with them.
 * Any fault met during the walk stops it; the pages laid out so far, the open one included, are
 * still delivered, and the result is marked incomplete with the reason.
 */
#include "templateprint/TemplateLayout.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/db/Errors.h"
#include "framework/db/Value.h"
#include "framework/report/TextLayout.h"

namespace templateprint {

namespace {

// The reason a walk stops.
struct WalkFailure {
    // A message without the file; run stores it as the failure reason of the result.
    QString reason;
};

// Counts the instructions of a formula run in step mode and stops an endless one.
struct StepBudget : FormulaHost {
    // Set by the Walker constructor; used to ask the running program to stop.
    TFormulaEngine* engine = nullptr;
    // Reset to 0 by evaluate before each formula, so the limit applies to one run, not to the
    // whole print.
    long steps = 0;
    bool exceeded = false;
    // Once the count passes kMaxFormulaSteps, the engine is asked to stop, and the flag lets
    // evaluate report the endless formula after Compute returns.
    void processEvents() override {
        if (++steps > kMaxFormulaSteps) {
            exceeded = true;
            engine->stopRequested = true;
        }
    }
};

// Moves a laid-out text by whole millimetres: its rectangle and each line's x and baseline, so the
// lines stay inside the moved rectangle.
void translate(report::TextItem& t, double dx, double dy) {
    t.rect = t.rect.translated(dx, dy);
    for (report::TextLine& l : t.lines) {
        l.x += dx;
        l.baseline += dy;
    }
}

// Names the element and its template line, for the messages of a failed walk.
QString where(const Element& e) {
    return QStringLiteral("elementul <%1> (linia %2)").arg(e.name).arg(e.line);
}

// Whether wrapping broke a word between letters: a line ends in a letter where the text goes on
// with another one (lines are broken at blanks, which the break drops, or between letters).
bool splitsAWord(const QString& text, const report::TextItem& item) {
    // p is the offset in the source text where the next line starts; the line texts must come from
    // the text in order for this to hold.
    qsizetype p = 0;
    for (const report::TextLine& l : item.lines) {
        p += l.text.size();
        if (p >= text.size()) break;
        const QChar next = text[p];
        // Example: "ab cd" laid out as "ab c" and "d". p reaches 4, the line ends in 'c' and the
        // text goes on with 'd', so a word was split.
        if (!l.text.isEmpty() && l.text.back() != QLatin1Char(' ') && next != QLatin1Char(' ') &&
            next != QLatin1Char('\n'))
            return true;
        // Skips the blanks the break dropped, and then one newline, so p lands on the first
        // character of the next line.
        while (p < text.size() && text[p] == QLatin1Char(' '))
            ++p;
        if (p < text.size() && text[p] == QLatin1Char('\n')) ++p;
    }
    return false;
}

class Walker {
  public:
    // Every data set's query must be set, since its field count sizes the running sums here.
    Walker(const Template& tpl, const std::vector<DataSetRef>& dataSets, TFormulaEngine& engine,
           const std::function<void(const report::Page&)>& onPage)
        : tpl_(tpl), dataSets_(dataSets), engine_(engine), onPage_(onPage) {
        sums_.resize(dataSets.size());
        for (std::size_t d = 0; d < dataSets.size(); ++d)
            sums_[d].assign(std::size_t(dataSets[d].query->fieldCount()), 0.0);
        rowNumbers_.assign(dataSets.size(), 0);
        budget_.engine = &engine;
    }

    LayoutResult run() {
        LayoutResult result;
        // The engine's own host and step mode are saved here and restored after the walk, whether
        // or not it fails.
        FormulaHost* const previousHost = engine_.Host();
        const bool previousStep = engine_.Step;
        engine_.SetHost(&budget_);
        try {
            for (const Document& d : tpl_.documents)
                document(d);
            // Only reached when every document printed: the pages before the document that stopped
            // the walk are kept, then the walk is reported incomplete.
            if (tpl_.stopsEarly)
                throw WalkFailure{QStringLiteral("linia %1: %2").arg(tpl_.stopLine).arg(tpl_.stopReason)};
        } catch (const WalkFailure& f) {
            result.complete = false;
            result.failure = f.reason;
        } catch (const std::exception& e) {
            result.complete = false;
            result.failure = QString::fromUtf8(e.what());
        }
        // The last page is delivered even after a failure, so the caller sees everything laid out
        // up to that point.
        if (pageOpen_) emitPage();
        engine_.SetHost(previousHost);
        engine_.Step = previousStep;
        // The number of pages handed to the callback, across all documents.
        result.pages = pages_;
        return result;
    }

  private:
    void document(const Document& d) {
        if (pageOpen_) emitPage();
        doc_ = &d;
        // Page numbers restart with each document; newPage below makes the first one 1.
        pageNo_ = 0;
        // Example: a 297 mm sheet with bottomMargin 100 gives (2970 - 100) / 10 = 287 mm.
        limit_ = (d.pageMm.height() * 10 - d.bottomMargin) / 10.0;
        top_ = d.topMargin / 10.0;
        newPage();
        // The first section of a document starts in its own place in the template.
        dy_ = 0;
        for (const Section& s : d.sections) {
            if (s.elements.empty()) continue;
            if (s.repeated)
                repeatedSection(s);
            else
                staticSection(s);
        }
    }

    void newPage() {
        // The page being built is closed and delivered before a fresh one of the document's size
        // is opened.
        if (pageOpen_) emitPage();
        page_ = report::Page{};
        page_.sizeMm = doc_->pageMm;
        pageOpen_ = true;
        ++pageNo_;
    }

    void emitPage() {
        onPage_(page_);
        ++pages_;
        pageOpen_ = false;
    }

    // The highest point of the section, in mm, over its elements of both kinds; a section moved to
    // a new page is shifted so that this point lands on top_.
    static double sectionTop(const Section& s) {
        int top = std::numeric_limits<int>::max();
        for (const Element& e : s.elements)
            top = std::min(top, e.y);
        return top / 10.0;
    }

    [[noreturn]] void noRoom(const Section& s) const {
        throw WalkFailure{
            QStringLiteral("sectiunea <%1> (linia %2) nu incape intr-o pagina").arg(s.name).arg(s.line)};
    }

    // Moves the items onto the current page and leaves the vector empty for the next build.
    void append(std::vector<report::Item>& items) {
        for (report::Item& i : items)
            page_.items.push_back(std::move(i));
        items.clear();
    }

    // Lays out the elements of a kind at a vertical shift; returns the lowest bottom (mm).
    double build(const Section& s, ElementKind kind, double dy, std::vector<report::Item>& out) {
        // With no element of the kind, the lowest possible value is returned, so any fit test on
        // it passes.
        out.clear();
        double bottom = -std::numeric_limits<double>::max();
        for (const Element& e : s.elements)
            if (e.kind == kind) bottom = std::max(bottom, element(e, dy, out));
        return bottom;
    }

    void staticSection(const Section& s) {
        std::vector<report::Item> items;
        double bottom = build(s, ElementKind::Static, dy_, items);
        // A section in its own place (dy_ <= 0) is not moved even below limit_; only one pushed
        // down by earlier sections goes to a new page.
        if (dy_ > 0 && bottom > limit_) {
            newPage();
            // Example: top_ 10 mm and a section whose top is at 150 mm give dy_ = -140, and that
            // shift stays for the sections after it.
            dy_ = top_ - sectionTop(s);
            bottom = build(s, ElementKind::Static, dy_, items);
            if (bottom > limit_) noRoom(s);
        }
        // Whether moved or not, the section must end on the sheet.
        if (bottom > doc_->pageMm.height()) noRoom(s);
        append(items);
    }

    void repeatedSection(const Section& s) {
        const std::size_t ds = std::size_t(s.dataSet);
        db::TReadOnlyQuery& q = *dataSets_[ds].query;
        // Sums and row numbers restart with each repeated section, so a sum covers only the rows
        // this section printed.
        std::fill(sums_[ds].begin(), sums_[ds].end(), 0.0);
        rowNumbers_[ds] = 0;
        double rowTop = std::numeric_limits<double>::max();
        for (const Element& e : s.elements)
            if (e.kind == ElementKind::Repeated) rowTop = std::min(rowTop, e.y / 10.0);
        // The template draws one row; each row after it takes at least step mm.
        const double step = s.step / 10.0;
        // The room a row keeps below its texts when each has one line; a taller row keeps it too.
        double nominal = 0;
        for (const Element& e : s.elements)
            if (e.kind == ElementKind::Repeated) {
                double h = e.height / 10.0;
                if (e.content != ContentKind::None) h = std::max(h, report::fontMetricsMm(e.font).height);
                nominal = std::max(nominal, e.y / 10.0 - rowTop + h);
            }
        // Example: step 5 mm and a single one-line text of font height 4 mm give nominal 4 and gap
        // 1; a row whose text wraps down to 9 mm below its top then advances 9 + 1 = 10 mm.
        const double gap = std::max(0.0, step - nominal);
        const int count = q.recordCount();
        if (count == 0) {
            // With no rows, only the static elements print, and the later sections move up by the
            // step the missing row would have taken.
            staticSection(s);
            dy_ -= step;
            return;
        }

        std::vector<report::Item> heading, row;
        double rowY = rowTop + dy_;
        for (int r = 1; r <= count; ++r) {
            if (r == 1)
                q.first();
            else
                q.next();
            rowNumbers_[ds] = r;
            // The sums include the current row, so a formula in row r sees rows 1 to r.
            addToSums(ds, q);
            double rowBottom = build(s, ElementKind::Repeated, rowY - rowTop, row);
            if (r == 1) {
                // The heading is built after the first row is read, so its formulas see the first
                // row and its sums.
                double headBottom = build(s, ElementKind::Static, dy_, heading);
                // A heading left in its own place may run below limit_ as long as it stays on the
                // sheet; a moved one, and the first row, must stay above limit_.
                const bool fits = rowBottom <= limit_ && (dy_ <= 0 || headBottom <= limit_) &&
                                  headBottom <= doc_->pageMm.height();
                if (!fits) {
                    newPage();
                    dy_ = top_ - sectionTop(s);
                    rowY = rowTop + dy_;
                    headBottom = build(s, ElementKind::Static, dy_, heading);
                    rowBottom = build(s, ElementKind::Repeated, rowY - rowTop, row);
                    if (headBottom > limit_ || rowBottom > limit_) noRoom(s);
                }
                append(heading);
            } else if (rowBottom > limit_) {
                // A row that does not fit opens a new page, and the heading is drawn again there
                // above it, with the values of the current row.
                newPage();
                dy_ = top_ - sectionTop(s);
                rowY = rowTop + dy_;
                const double headBottom = build(s, ElementKind::Static, dy_, heading);
                rowBottom = build(s, ElementKind::Repeated, rowY - rowTop, row);
                if (headBottom > limit_ || rowBottom > limit_) noRoom(s);
                append(heading);
            }
            append(row);
            // A row keeps at least one step; a taller row also keeps the gap below its text.
            rowY += std::max(step, rowBottom - rowY + gap);
        }
        // Example: rows starting at 100 mm with step 5 mm and three rows of one step each end with
        // rowY 115, so dy_ = 115 - 100 - 5 = 10 and the sections below move down by the two extra
        // rows.
        dy_ = rowY - rowTop - step;
    }

    void addToSums(std::size_t ds, db::TReadOnlyQuery& q) {
        for (int c : tpl_.summedColumns[ds]) {
            // Fields are numbered from 1 while columns are 0-based. Text that parses as a number
            // is added; other text and null values leave the sum as it was.
            const db::Value v = q.fieldByNumber(c + 1).value();
            if (const auto* i = std::get_if<std::int64_t>(&v))
                sums_[ds][std::size_t(c)] += double(*i);
            else if (const auto* x = std::get_if<double>(&v))
                sums_[ds][std::size_t(c)] += *x;
            else if (const auto* t = std::get_if<std::string>(&v))
                if (const auto n = db::parseFloat(*t)) sums_[ds][std::size_t(c)] += *n;
        }
    }

    TCalcItem cell(const db::Field& f) const {
        const db::Value v = f.value();
        if (const auto* i = std::get_if<std::int64_t>(&v)) return TCalcItem(double(*i));
        if (const auto* x = std::get_if<double>(&v)) return TCalcItem(*x);
        if (const auto* t = std::get_if<std::string>(&v)) return TCalcItem(*t);
        // A null value becomes an empty string in a text field and 0 otherwise, so a formula
        // always gets a value of the field's kind.
        return f.kind() == db::FieldKind::Text ? TCalcItem(std::string()) : TCalcItem(0.0);
    }

    QString evaluate(const Element& e) {
        const CompiledFormula& f = *e.formula;
        // Kept as a member and resized, so one array serves every formula of the walk.
        values_.resize(f.vars.size());
        for (std::size_t i = 0; i < f.vars.size(); ++i) {
            const VarSource& v = f.vars[i];
            switch (v.kind) {
                case VarSource::Column:
                    // A column or a row number is read from the element's data set at its current
                    // row.
                    values_[i] = cell(dataSets_[std::size_t(e.dataSet)].query->fieldByNumber(v.column + 1));
                    break;
                case VarSource::Sum:
                    values_[i] = TCalcItem(sums_[std::size_t(e.dataSet)][std::size_t(v.column)]);
                    break;
                case VarSource::RowNumber:
                    values_[i] = TCalcItem(double(rowNumbers_[std::size_t(e.dataSet)]));
                    break;
                case VarSource::PageNumber:
                    values_[i] = TCalcItem(double(pageNo_));
                    break;
            }
        }
        engine_.LoadProgram(f.program, f.varNames);
        // Step mode, and so the step budget, is used only when the engine has no fast path for the
        // program loaded.
        engine_.Step = !engine_.HasFastPath();
        budget_.steps = 0;
        budget_.exceeded = false;
        std::string result;
        try {
            result = engine_.Compute(int(values_.size()), values_);
        } catch (const std::exception& ex) {
            throw WalkFailure{
                QStringLiteral("formula din %1: %2").arg(where(e), QString::fromUtf8(ex.what()))};
        }
        // An endless formula is stopped by the budget rather than raising, so it is checked after
        // Compute returns.
        if (budget_.exceeded) throw WalkFailure{QStringLiteral("formula din %1 nu se termina").arg(where(e))};
        return QString::fromStdString(result);
    }

    QString content(const Element& e) {
        switch (e.content) {
            case ContentKind::Text:
                return e.text;
            case ContentKind::Field:
                return QString::fromStdString(
                    dataSets_[std::size_t(e.dataSet)].query->fieldByNumber(e.column + 1).asString());
            case ContentKind::Formula:
                return evaluate(e);
            case ContentKind::None:
                break;
        }
        return {};
    }

    // Wraps a text to its width. A word wider than that is not split, which would make one
    // amount read as two: the whole text is drawn smaller, as the declaration does with wide
    // amounts, down to kMinShrinkPoints; a word that still does not fit stops the walk.
    report::TextItem wrapWholeWords(report::TextBlock& b, const Element& e) const {
        // The first layout is kept when it breaks only at blanks.
        report::TextItem item = report::layoutText(b);
        if (!splitsAWord(b.text, item)) return item;
        // The floor never lies above the element's own size.
        const double minimum = std::min(kMinShrinkPoints, b.font.pointSize);
        // Widths grow with the size: start half a point above the size at which the widest word
        // would just fit, rather than half a point below the element's own size.
        double widest = 0;
        for (const QString& word :
             b.text.split(QRegularExpression(QStringLiteral("[ \n]")), Qt::SkipEmptyParts))
            widest = std::max(widest, report::textWidthMm(b.font, word));
        // Example: a 10 point font, a 40 mm width and a widest word of 50 mm give floor(10 * 40 /
        // 50 * 2) / 2 + 0.5 = 8.5 points, kept between the floor and 10.
        if (widest > b.rect.w)
            b.font.pointSize = std::clamp(std::floor(b.font.pointSize * b.rect.w / widest * 2) / 2 + 0.5,
                                          minimum, b.font.pointSize);
        // The floor is set on the block before the second layout.
        b.minPointSize = minimum;
        item = report::layoutText(b);
        // Shrinking did not help: a word still splits at the floor size.
        if (splitsAWord(b.text, item))
            throw WalkFailure{
                QStringLiteral("un cuvant din %1 nu incape pe un rand nici cu litere de %2 puncte")
                    .arg(where(e))
                    .arg(minimum)};
        return item;
    }

    // Lays out one element shifted down by dy (mm); returns its bottom.
    double element(const Element& e, double dy, std::vector<report::Item>& out) {
        // Template units of 0.1 mm become mm here; dy is already in mm.
        const double x = e.x / 10.0, y = e.y / 10.0 + dy, w = e.width / 10.0, h = e.height / 10.0;
        const double pageW = doc_->pageMm.width(), pageH = doc_->pageMm.height();
        double bottom = y + h;
        if (e.frame) {
            // A frame of height 0 is drawn as a horizontal line at the element's top.
            if (h <= 0)
                out.emplace_back(report::LineItem{e.name, x, y, x + w, y, 0.25});
            else
                out.emplace_back(report::BoxItem{e.name, {x, y, w, h}, 0.25});
        }
        // An element with no content ends at its own height.
        if (e.content == ContentKind::None) return bottom;

        const QString text = content(e);
        if (text.size() > kMaxTextChars)
            throw WalkFailure{QStringLiteral("textul din %1 are mai mult de %2 caractere")
                                  .arg(where(e))
                                  .arg(kMaxTextChars)};
        report::TextBlock b;
        b.name = e.name;
        b.text = text;
        b.font = e.font;
        b.align = e.align;
        b.opaque = false;
        // The layout is given no height limit so that it keeps every line; the height actually
        // drawn is worked out below.
        const double unlimited = 1e6;
        report::TextItem item;
        if (w > 0) {
            b.rect = {x, y, w, unlimited};
            b.wrap = true;
            item = wrapWholeWords(b, e);
        } else {
            // With no width, x is the left edge, the right edge or the centre of the text, by its
            // alignment; the text is first laid out at its natural width.
            b.rect = {x, y, 0, unlimited};
            b.autoSize = true;
            item = report::layoutText(b);
            const double tw = item.rect.w;
            if (e.align == report::Align::Left && x + tw > pageW) {
                // Runs off the sheet: wrapped at its edge.
                b.autoSize = false;
                b.wrap = true;
                b.rect = {x, y, pageW - x, unlimited};
                item = wrapWholeWords(b, e);
            } else if (e.align == report::Align::Right) {
                // A right-aligned text ends at x, so it is shifted left by its width.
                translate(item, -tw, 0);
            } else if (e.align == report::Align::Center) {
                translate(item, -tw / 2, 0);
            }
            // Allows 0.05 mm beyond each edge of the sheet.
            if (item.rect.x < -0.05 || item.rect.right() > pageW + 0.05)
                throw WalkFailure{QStringLiteral("textul din %1 iese din pagina").arg(where(e))};
        }
        const report::FontMetricsMm m = report::fontMetricsMm(item.font);  // drawn smaller, maybe
        // Example: three lines with 5 mm line spacing and a 4.2 mm font height give 2 * 5 + 4.2 =
        // 14.2 mm.
        const double textHeight =
            item.lines.empty() ? 0 : (double(item.lines.size()) - 1) * m.lineSpacing + m.height;
        if (textHeight > pageH)
            throw WalkFailure{QStringLiteral("textul din %1 nu incape intr-o pagina").arg(where(e))};
        // The drawn rectangle keeps at least the element's own height.
        item.rect.h = std::max(h, textHeight);
        // The element ends at the lower of its frame and its text.
        bottom = std::max(bottom, y + textHeight);
        out.emplace_back(std::move(item));
        return bottom;
    }

    const Template& tpl_;
    const std::vector<DataSetRef>& dataSets_;
    TFormulaEngine& engine_;
    const std::function<void(const report::Page&)>& onPage_;
    StepBudget budget_;

    const Document* doc_ = nullptr;
    report::Page page_;
    bool pageOpen_ = false;
    // Pages handed to the callback over all documents.
    int pages_ = 0;
    int pageNo_ = 0;
    double dy_ = 0;     // how far the current section sits below its place in the template, mm
    double limit_ = 0;  // lowest bottom of a row or a moved section, mm
    double top_ = 0;    // where a continued section starts on a new page, mm
    // Per data set, the running sum of each column; only the columns in the template's
    // summedColumns change.
    std::vector<std::vector<double>> sums_;
    // Per data set, the 1-based number of the row being printed.
    std::vector<int> rowNumbers_;
    TCalcArray values_;
};

}  // namespace

// Streams each page to onPage as soon as it is closed.
LayoutResult layoutTemplate(const Template& tpl, const std::vector<DataSetRef>& dataSets,
                            TFormulaEngine& engine, const std::function<void(const report::Page&)>& onPage) {
    return Walker(tpl, dataSets, engine, onPage).run();
}

LayoutResult layoutTemplate(const Template& tpl, const std::vector<DataSetRef>& dataSets,
                            TFormulaEngine& engine, std::vector<report::Page>& pages) {
    // Collects the pages into a vector, in the order they are closed.
    return layoutTemplate(tpl, dataSets, engine, [&](const report::Page& p) { pages.push_back(p); });
}

}  // namespace templateprint
