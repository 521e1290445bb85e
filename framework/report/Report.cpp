// Laying a report's title band out into a display-list page.
#include "framework/report/Report.h"

#include <cmath>
#include <stdexcept>

#include "formula/FormulaEngine.h"
#include "framework/db/RecordSet.h"
#include "framework/db/Value.h"
#include "framework/report/TextLayout.h"

namespace report {

QString formatGeneral(double value) {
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
// computed per row from one array of the row's values.
struct Report::Sums {
    formula::TFormulaEngine engine;
    db::RecordSet* compiledFor = nullptr;
    formula::StringArray names;
    struct Program {
        QString expression;
        std::string code;
    };
    std::map<QString, Program> programs;
    formula::TCalcArray values;

    void bind(db::RecordSet* rs) {
        if (rs == compiledFor && !names.empty()) return;
        programs.clear();
        names.clear();
        compiledFor = rs;
        for (int i = 1; i <= rs->fieldCount(); ++i)
            names.push_back(rs->fieldByNumber(i).name());
        values.assign(names.size(), formula::TCalcItem());
    }

    void readRow(db::RecordSet& rs) {
        for (int i = 0; i < int(names.size()); ++i) {
            const db::Field& f = rs.fieldByNumber(i + 1);
            if (f.kind() == db::FieldKind::Text) {
                formula::setS(values[i], f.asString());
            } else {
                const db::Value v = f.value();
                double x = 0;
                if (const auto* n = std::get_if<std::int64_t>(&v))
                    x = double(*n);
                else if (const auto* d = std::get_if<double>(&v))
                    x = *d;
                else if (const auto* s = std::get_if<std::string>(&v)) {
                    formula::setS(values[i], *s);  // a stored text: let the formula judge it
                    continue;
                }
                formula::setN(values[i], x);
            }
        }
    }

    double compute(const Element& e) {
        Program& p = programs[e.name];
        if (p.code.empty() || p.expression != e.expression) {
            p.expression = e.expression;
            p.code = engine.Compile(e.expression.toStdString(), names);
        }
        engine.LoadProgram(p.code, names);
        return engine.ComputeN(int(values.size()), values);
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
        case ElementKind::Sum: {
            if (!dataSet_ || !dataSet_->active()) return formatMasked(0, e.mask);
            sums_->bind(dataSet_);
            sums_->readRow(*dataSet_);
            return formatMasked(sums_->compute(e), e.mask);
        }
        default:
            return {};
    }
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
        QString text;
        if (e.kind == ElementKind::Sum) {
            if (dataSet_ && dataSet_->active()) {
                sums_->bind(dataSet_);
                if (!rowRead) sums_->readRow(*dataSet_);
                rowRead = true;
                text = formatMasked(sums_->compute(e), e.mask);
            } else {
                text = formatMasked(0, e.mask);
            }
        } else {
            text = elementText(e);
        }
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
