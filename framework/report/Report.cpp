// Laying a report's title band out into a display-list page.
#include "framework/report/Report.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "formula/FormulaEngine.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"
#include "framework/report/TextLayout.h"

namespace report {

namespace {

// The digits of a whole number, padded with leading zeros to the length of a mask of zeros.
QString wholeText(__int128 value, const QString& mask) {
    const bool negative = value < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : value;
    char buf[48];
    char* p = buf + sizeof buf;
    do {
        *--p = char('0' + int(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    QString digits = QString::fromLatin1(p, buf + sizeof buf - p);
    while (digits.size() < mask.size())
        digits.prepend(QLatin1Char('0'));
    return negative ? QLatin1Char('-') + digits : digits;
}

}  // namespace

QString formatGeneral(double value) {
    // Whole numbers past 64 bits (a sum of large amounts) keep every digit too, up to 21 of them;
    // beyond, a figure has no place in any cell and keeps the exponent.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) >= 9223372036854775808.0 &&
        std::fabs(value) < 1e21) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
        return QString::fromLatin1(buf, r.ptr - buf);
    }
    return QString::fromStdString(db::formatNumber(value));
}

QString formatMasked(double value, const QString& mask) {
    if (mask.isEmpty()) return formatGeneral(value);
    const double rounded = std::round(value);
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    while (digits.size() < mask.size())
        digits.prepend(QLatin1Char('0'));
    return rounded < 0 ? QLatin1Char('-') + digits : digits;
}

// The sums of one report: compiled once against the columns of the report's record set, then
// computed per row from one array of the row's values. A plain sum of columns whose values are
// all whole numbers is added exactly, in 128 bits: the formula engine counts in doubles, which
// lose the last digits of amounts past 2^53.
struct Report::Sums {
    formula::TFormulaEngine engine;
    db::RecordSet* compiledFor = nullptr;
    formula::StringArray names;
    struct Program {
        QString expression;
        std::string code;
        std::vector<int> terms;  // "c252000+c752000": the positions it adds; empty otherwise
    };
    std::map<QString, Program> programs;
    formula::TCalcArray values;
    std::vector<std::int64_t> wholes;  // the row's values that are whole numbers of 64 bits
    std::vector<char> isWhole;

    void bind(db::RecordSet* rs) {
        if (rs == compiledFor && !names.empty()) return;
        programs.clear();
        names.clear();
        compiledFor = rs;
        for (int i = 1; i <= rs->fieldCount(); ++i)
            names.push_back(rs->fieldByNumber(i).name());
        values.assign(names.size(), formula::TCalcItem());
        wholes.assign(names.size(), 0);
        isWhole.assign(names.size(), 0);
    }

    void setWhole(int i, std::int64_t n) {
        formula::setN(values[i], double(n));
        wholes[i] = n;
        isWhole[i] = 1;
    }

    void readRow(db::RecordSet& rs) {
        for (int i = 0; i < int(names.size()); ++i) {
            const db::Field& f = rs.fieldByNumber(i + 1);
            isWhole[i] = 0;
            if (f.kind() == db::FieldKind::Text) {
                // A text for the formula; a whole number all the same for a plain sum, so that
                // amounts a database keeps in text columns add up rather than join.
                const std::string text = f.asString();
                formula::setS(values[i], text);
                if (const auto whole = db::parseInteger(db::trimBlanks(text))) {
                    wholes[i] = *whole;
                    isWhole[i] = 1;
                }
                continue;
            }
            const db::Value v = f.value();
            if (const auto* n = std::get_if<std::int64_t>(&v)) {
                setWhole(i, *n);
            } else if (const auto* d = std::get_if<double>(&v)) {
                if (*d == std::trunc(*d) && *d >= -9223372036854775808.0 && *d < 9223372036854775808.0)
                    setWhole(i, std::int64_t(*d));
                else
                    formula::setN(values[i], *d);
            } else if (const auto* s = std::get_if<std::string>(&v)) {
                // A number stored as text in a numeric column counts as that number; another
                // text is left for the formula to judge.
                if (const auto whole = db::parseInteger(db::trimBlanks(*s)))
                    setWhole(i, *whole);
                else if (const auto x = db::parseFloat(*s))
                    formula::setN(values[i], *x);
                else
                    formula::setS(values[i], *s);
            } else {
                setWhole(i, 0);
            }
        }
    }

    // The columns a plain sum of column names adds, by position; empty for any other formula.
    std::vector<int> plainSumTerms(const QString& expression) const {
        std::vector<int> terms;
        for (const QString& part : expression.split(QLatin1Char('+'))) {
            const QString name = part.trimmed();
            int found = -1;
            for (int i = 0; i < int(names.size()) && found < 0; ++i)
                if (name.compare(QString::fromStdString(names[std::size_t(i)]), Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0) return {};
            terms.push_back(found);
        }
        return terms;
    }

    QString compute(const Element& e) {
        Program& p = programs[e.name];
        if (p.code.empty() || p.expression != e.expression) {
            p.expression = e.expression;
            p.code = engine.Compile(e.expression.toStdString(), names);
            p.terms = plainSumTerms(e.expression);
        }
        if (!p.terms.empty() && std::all_of(p.terms.begin(), p.terms.end(),
                                            [&](int t) { return isWhole[std::size_t(t)] != 0; })) {
            __int128 sum = 0;
            for (int t : p.terms)
                sum += wholes[std::size_t(t)];
            return wholeText(sum, e.mask);
        }
        engine.LoadProgram(p.code, names);
        return formatMasked(engine.ComputeN(int(values.size()), values), e.mask);
    }
};

Report::Report() : sums_(std::make_unique<Sums>()) {}
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

void Report::setDataSet(db::RecordSet* dataSet) {
    dataSet_ = dataSet;
}

void Report::setNamedDataSet(const QString& name, db::RecordSet* dataSet) {
    named_[name] = dataSet;
}

Element& Report::element(const QString& name) {
    for (Element& e : titleBand.elements)
        if (e.name == name) return e;
    throw std::out_of_range("report element " + name.toStdString());
}

const Element* Report::findElement(const QString& name) const {
    for (const Element& e : titleBand.elements)
        if (e.name == name) return &e;
    return nullptr;
}

namespace {

QString columnText(db::RecordSet* rs, const Element& e) {
    if (!rs || !rs->active() || rs->isEmpty()) return {};
    const db::Field* f = rs->findField(e.column.toStdString());
    if (!f) return {};
    const db::Value v = f->value();
    if (!e.mask.isEmpty()) {
        if (const auto* n = std::get_if<std::int64_t>(&v)) return formatMasked(double(*n), e.mask);
        if (const auto* d = std::get_if<double>(&v)) return formatMasked(*d, e.mask);
    }
    return QString::fromStdString(db::valueToText(v));
}

bool isText(ElementKind k) {
    return k == ElementKind::Label || k == ElementKind::Column || k == ElementKind::Sum ||
           k == ElementKind::Memo;
}

}  // namespace

QString Report::elementText(const Element& e) {
    switch (e.kind) {
        case ElementKind::Label:
        case ElementKind::Memo:
            return e.caption;
        case ElementKind::Column: {
            if (e.dataSet.isEmpty()) return columnText(dataSet_, e);
            auto it = named_.find(e.dataSet);
            return columnText(it == named_.end() ? nullptr : it->second, e);
        }
        case ElementKind::Sum:
            return sumText(e, nullptr);
        default:
            return {};
    }
}

QString Report::sumText(const Element& e, bool* rowRead) {
    if (!dataSet_ || !dataSet_->active()) return formatMasked(0, e.mask);
    sums_->bind(dataSet_);
    if (!rowRead || !*rowRead) sums_->readRow(*dataSet_);
    if (rowRead) *rowRead = true;
    return sums_->compute(e);
}

Page Report::layout() {
    bool printBand = true;
    if (beforePrint) beforePrint(*this, printBand);

    Page page;
    page.sizeMm = this->page.paperMm;
    if (!printBand) return page;
    const double ox = this->page.leftMargin, oy = this->page.topMargin;
    if (titleBand.white)
        page.items.push_back(
            FillItem{QStringLiteral("band"), {ox, oy, titleBand.widthMm, titleBand.heightMm}});

    // The row's values are read once for all sums of the page.
    bool rowRead = false;
    for (const Element& e : titleBand.elements) {
        if (!e.enabled || !isText(e.kind)) continue;
        const QString text = e.kind == ElementKind::Sum ? sumText(e, &rowRead) : elementText(e);
        TextBlock b;
        b.name = e.name;
        b.rect = e.rect.translated(ox, oy);
        b.text = text;
        b.font = e.font;
        b.align = e.align;
        b.autoSize = e.autoSize;
        b.wrap = e.wrap || e.kind == ElementKind::Memo;
        b.clip = e.clip;
        b.opaque = !e.transparent;
        b.minPointSize = e.minPointSize;
        b.maxWidth = e.maxWidth;
        b.widthTolerance = kDesignRounding;  // the elements' millimetres are rounded to a tenth
        page.items.push_back(layoutText(b));
    }
    for (const Element& e : titleBand.elements) {
        if (!e.enabled) continue;
        const RectMm r = e.rect.translated(ox, oy);
        const double pen = penUnitsToMm(e.penWidth);
        switch (e.kind) {
            case ElementKind::Box:
                page.items.push_back(BoxItem{e.name, r, pen});
                break;
            case ElementKind::HLine:
                page.items.push_back(LineItem{e.name, r.x, r.bottom(), r.right(), r.bottom(), pen});
                break;
            case ElementKind::VLine:
                page.items.push_back(LineItem{e.name, r.x, r.y, r.x, r.bottom(), pen});
                break;
            default:
                break;
        }
    }
    return page;
}

}  // namespace report
