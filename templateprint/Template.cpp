/*
 * Turns a parsed XML template into a Template. Reader walks root, documents, sections and elements
 * in turn, checking each attribute against its range and the given data sets, and throws
 * TemplateError at the failing node's line. Data sets are referred to by their index in the list
 * passed in. Every query is opened before the walk so that fields can be looked up. Formulas are
 * compiled on the shared engine with only the variables their text names, and the columns any
 * formula sums are gathered per data set into summedColumns.
 */
#include "templateprint/Template.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <cctype>
#include <optional>
#include <set>

#include "templateprint/TemplateError.h"
#include "templateprint/XmlTree.h"

namespace templateprint {

namespace {

// Base 10 after trimming: " 12 " gives 12, while "12mm", "1.5" or a value beyond int give nullopt.
std::optional<int> parseInt(QStringView text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(QStringView text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// A value inside a message: quoted, and cut short when it is long.
QString quoted(QStringView s) {
    // Example: a 61-character value is shown as its first 60 characters followed by "...".
    constexpr qsizetype kShown = 60;
    if (s.size() <= kShown) return QStringLiteral("\"%1\"").arg(s);
    return QStringLiteral("\"%1...\"").arg(s.left(kShown));
}

// Reads one template; every fault is a TemplateError at the line of the node at fault.
class Reader {
  public:
    Reader(const XmlTree& tree, const QString& file, const std::vector<DataSetRef>& dataSets,
           TFormulaEngine& engine)
        : tree_(tree), file_(file), dataSets_(dataSets), engine_(engine) {}

    // Documents are the root's children. One without implicit is skipped, and implicit false skips
    // it too. An unreadable implicit stops the reading there, keeping the documents before it and
    // recording the stop in stopsEarly, stopLine and stopReason instead of throwing.
    Template read() {
        Template t;
        t.file = file_;
        const int root = tree_.root();
        t.title = tree_.attribute(root, u"numeDocument");
        // Queries must be open before any element looks up a field or lists columns for a formula.
        for (const DataSetRef& d : dataSets_)
            if (d.query && !d.query->active()) d.query->open();
        // One set per data set, filled by compile() with the columns some formula sums.
        summed_.assign(dataSets_.size(), {});
        for (int doc = tree_.firstChild(root); doc >= 0; doc = tree_.nextSibling(doc)) {
            const std::optional<QStringView> implicit = tree_.findAttribute(doc, u"implicit");
            if (!implicit) continue;
            const std::optional<bool> on = parseBoolean(*implicit);
            if (!on) {
                t.stopsEarly = true;
                t.stopLine = tree_.line(doc);
                t.stopReason =
                    QStringLiteral("atributul implicit=%1 nu este true sau false").arg(quoted(*implicit));
                break;
            }
            if (*on) t.documents.push_back(document(doc));
        }
        // std::set keeps the column indices sorted and distinct, so each summedColumns entry is
        // ascending without duplicates.
        for (std::size_t d = 0; d < summed_.size(); ++d)
            t.summedColumns.emplace_back(summed_[d].begin(), summed_[d].end());
        return t;
    }

  private:
    // Every check funnels here; being noreturn lets callers continue as though the value were
    // valid.
    [[noreturn]] void fail(int node, const QString& reason) const {
        throw TemplateError(file_, tree_.line(node), reason);
    }
    // Arrays of sections and elements are sized once: grown by doubling, a section of a
    // million elements would stand in memory twice while it moves.
    std::size_t childCount(int node) const {
        std::size_t n = 0;
        for (int c = tree_.firstChild(node); c >= 0; c = tree_.nextSibling(c))
            ++n;
        return n;
    }
    // Names come again and again (every element of a list): each distinct one is kept once and
    // shared, up to a bound beyond which a file of ever new names gets a copy per element.
    QString nameOf(int node) {
        QString name = tree_.name(node);
        if (const auto it = names_.constFind(name); it != names_.cend()) return *it;
        if (names_.size() < 4096) names_.insert(name, name);
        return name;
    }
    // Example: a node named linie is shown as "<linie>".
    QString elementName(int node) const { return QLatin1Char('<') + tree_.name(node) + QLatin1Char('>'); }

    // An integer attribute between lo and hi; `fallback` when it is missing (required: none).
    int intAttribute(int node, const char16_t* name, int lo, int hi, std::optional<int> fallback) const {
        const std::optional<QStringView> v = tree_.findAttribute(node, name);
        if (!v) {
            if (fallback) return *fallback;
            fail(node, QStringLiteral("elementul %1 nu are atributul %2")
                           .arg(elementName(node), QString::fromUtf16(name)));
        }
        const std::optional<int> n = parseInt(*v);
        if (!n || *n < lo || *n > hi)
            fail(node, QStringLiteral(
                           "atributul %1=%2 al elementului %3 trebuie sa fie un numar intreg intre %4 si %5")
                           .arg(QString::fromUtf16(name), quoted(*v), elementName(node))
                           .arg(lo)
                           .arg(hi));
        return *n;
    }

    // A missing attribute means false; a present one must parse as parseBoolean accepts.
    bool boolAttribute(int node, const char16_t* name) const {
        const std::optional<QStringView> v = tree_.findAttribute(node, name);
        if (!v) return false;
        const std::optional<bool> b = parseBoolean(*v);
        if (!b)
            fail(node, QStringLiteral("atributul %1=%2 al elementului %3 trebuie sa fie true sau false")
                           .arg(QString::fromUtf16(name), quoted(*v), elementName(node)));
        return *b;
    }

    // Returns an index into dataSets_, comparing names exactly and case-sensitively; without date
    // the caller's value passes through, -1 standing for no data set.
    int dataSetAttribute(int node, int inherited) const {
        const std::optional<QStringView> v = tree_.findAttribute(node, u"date");
        if (!v) return inherited;
        for (std::size_t i = 0; i < dataSets_.size(); ++i)
            if (dataSets_[i].name == *v) return int(i);
        fail(node, QStringLiteral("setul de date %1 nu exista in modulul de date").arg(quoted(*v)));
    }

    // Without orientare, or with portret, the Document's own size stays. pageW_ and pageH_ hold
    // the page in tenths of a millimetre, rounded: 297 x 210 mm gives 2970 x 2100. They bound
    // every section and element until the next document.
    Document document(int node) {
        Document d;
        d.name = nameOf(node);
        d.line = tree_.line(node);
        const QString orientation = tree_.attribute(node, u"orientare");
        if (orientation == QLatin1String("peisaj"))
            d.pageMm = QSizeF(297.0, 210.0);
        else if (!orientation.isEmpty() && orientation != QLatin1String("portret"))
            fail(node, QStringLiteral("atributul orientare=%1 trebuie sa fie \"portret\" sau \"peisaj\"")
                           .arg(quoted(orientation)));
        pageW_ = int(d.pageMm.width() * 10 + 0.5);
        pageH_ = int(d.pageMm.height() * 10 + 0.5);
        d.topMargin = intAttribute(node, u"margineSus", 0, pageH_ / 2, 100);
        d.bottomMargin = intAttribute(node, u"margineJos", 0, pageH_ / 2, 100);
        d.sections.reserve(childCount(node));
        for (int s = tree_.firstChild(node); s >= 0; s = tree_.nextSibling(s))
            d.sections.push_back(section(s));
        return d;
    }

    // A section has no data set unless it names one; elements inherit it. pas runs from 1 to the
    // page height, with 50 by default.
    Section section(int node) {
        Section s;
        s.name = nameOf(node);
        s.line = tree_.line(node);
        s.dataSet = dataSetAttribute(node, -1);
        s.step = intAttribute(node, u"pas", 1, pageH_, 50);
        s.elements.reserve(childCount(node));
        for (int e = tree_.firstChild(node); e >= 0; e = tree_.nextSibling(e)) {
            s.elements.push_back(element(e, s.dataSet));
            // A repeated element needs the section's data set: naming another one through its own
            // date is refused. Any such element marks the whole section repeated.
            if (s.elements.back().kind == ElementKind::Repeated) {
                if (s.dataSet < 0)
                    fail(e, QStringLiteral("elementul repetitiv %1 este intr-o sectiune fara atributul date")
                                .arg(elementName(e)));
                if (s.elements.back().dataSet != s.dataSet)
                    fail(e, QStringLiteral(
                                "elementul repetitiv %1 trebuie sa foloseasca setul de date al sectiunii")
                                .arg(elementName(e)));
                s.repeated = true;
            }
        }
        return s;
    }

    // tip, x and y are required. Width and height may not pass the page edge from the element's
    // position: x=2000 on an A4 portrait page (pageW_ 2100) allows latime up to 100, and 0 when
    // missing.
    Element element(int node, int sectionDataSet) {
        Element e;
        e.name = nameOf(node);
        e.line = tree_.line(node);
        const std::optional<QStringView> kind = tree_.findAttribute(node, u"tip");
        if (!kind) fail(node, QStringLiteral("elementul %1 nu are atributul tip").arg(elementName(node)));
        if (*kind == QLatin1String("static"))
            e.kind = ElementKind::Static;
        else if (*kind == QLatin1String("repetitiv"))
            e.kind = ElementKind::Repeated;
        else
            fail(node, QStringLiteral("atributul tip=%1 trebuie sa fie \"static\" sau \"repetitiv\"")
                           .arg(quoted(*kind)));

        e.x = intAttribute(node, u"x", 0, pageW_, std::nullopt);
        e.y = intAttribute(node, u"y", 0, pageH_, std::nullopt);
        e.width = intAttribute(node, u"latime", 0, pageW_ - e.x, 0);
        e.height = intAttribute(node, u"inaltime", 0, pageH_ - e.y, 0);

        // The family is stored trimmed; a value of only spaces is refused.
        if (const std::optional<QStringView> family = tree_.findAttribute(node, u"font")) {
            if (family->trimmed().isEmpty())
                fail(node,
                     QStringLiteral("atributul font al elementului %1 este gol").arg(elementName(node)));
            e.font.family = family->trimmed().toString();
        }
        // marime is a point size from 1 to 200 and may be fractional, such as 10.5.
        if (const std::optional<QStringView> size = tree_.findAttribute(node, u"marime")) {
            const std::optional<double> pt = parseNumber(*size);
            if (!pt || *pt < 1 || *pt > 200)
                fail(node, QStringLiteral("atributul marime=%1 trebuie sa fie un numar intre 1 si 200")
                               .arg(quoted(*size)));
            e.font.pointSize = *pt;
        }
        e.font.bold = boolAttribute(node, u"bold");
        const QString align = tree_.attribute(node, u"aliniere");
        // A missing aliniere, or stanga, keeps the element's default alignment.
        if (align == QLatin1String("centru"))
            e.align = report::Align::Center;
        else if (align == QLatin1String("dreapta"))
            e.align = report::Align::Right;
        else if (!align.isEmpty() && align != QLatin1String("stanga"))
            fail(node,
                 QStringLiteral("atributul aliniere=%1 trebuie sa fie \"stanga\", \"centru\" sau \"dreapta\"")
                     .arg(quoted(align)));
        e.frame = boolAttribute(node, u"chenar");
        // A frame needs a width; checked here because latime defaults to 0.
        if (e.frame && e.width == 0)
            fail(node,
                 QStringLiteral("elementul %1 cu chenar nu are atributul latime").arg(elementName(node)));

        e.dataSet = dataSetAttribute(node, sectionDataSet);
        const std::optional<QStringView> text = tree_.findAttribute(node, u"text");
        const std::optional<QStringView> field = tree_.findAttribute(node, u"camp");
        const std::optional<QStringView> formula = tree_.findAttribute(node, u"formula");
        // At most one content source. None at all is accepted only for a frame, whose content kind
        // then stays the default.
        if (int(text.has_value()) + int(field.has_value()) + int(formula.has_value()) > 1)
            fail(node,
                 QStringLiteral("elementul %1 poate avea doar unul din atributele text, camp si formula")
                     .arg(elementName(node)));
        if (text) {
            e.content = ContentKind::Text;
            e.text = text->toString();
        } else if (field) {
            e.content = ContentKind::Field;
            e.text = field->toString();
            e.column = column(node, e.dataSet, e.text);
        } else if (formula) {
            e.content = ContentKind::Formula;
            e.text = formula->toString();
            compile(node, e);
        } else if (!e.frame) {
            fail(node,
                 QStringLiteral("elementul %1 nu are niciunul din atributele text, camp, formula si chenar")
                     .arg(elementName(node)));
        }
        return e;
    }

    // Resolves a camp name to the field's index in its data set, failing when the element has no
    // data set or the query lacks that field.
    int column(int node, int dataSet, const QString& name) const {
        if (dataSet < 0)
            fail(node, QStringLiteral("campul %1 al elementului %2 nu are un set de date (atributul date)")
                           .arg(quoted(name), elementName(node)));
        const DataSetRef& d = dataSets_[std::size_t(dataSet)];
        const db::Field* f = d.query->findField(name.toStdString());
        if (!f)
            fail(node,
                 QStringLiteral("campul %1 nu exista in setul de date %2").arg(quoted(name), quoted(d.name)));
        return f->index();
    }

    // The variables a formula may read, limited to the names that occur in it.
    void compile(int node, Element& e) {
        const std::string formula = e.text.toStdString();
        const auto f = std::make_shared<CompiledFormula>();
        QSet<QString> words;
        for (std::size_t i = 0; i < formula.size();) {
            const unsigned char c = static_cast<unsigned char>(formula[i]);
            if (std::isalpha(c) || c == '_') {
                std::size_t j = i;
                while (j < formula.size() &&
                       (std::isalnum(static_cast<unsigned char>(formula[j])) || formula[j] == '_'))
                    ++j;
                words.insert(QString::fromLatin1(formula.data() + i, qsizetype(j - i)).toUpper());
                i = j;
            } else {
                ++i;
            }
        }
        const QString sumPrefix = QString::fromLatin1(kSumPrefix).toUpper();
        QSet<QString> taken;
        auto add = [&](const QString& name, VarSource source) {
            const QString key = name.toUpper();
            if (!words.contains(key) || taken.contains(key)) return;
            taken.insert(key);
            f->varNames.push_back(name.toStdString());
            f->vars.push_back(source);
        };
        if (e.dataSet >= 0) {
            db::TReadOnlyQuery& q = *dataSets_[std::size_t(e.dataSet)].query;
            // fieldByNumber counts from 1 while VarSource stores the 0-based column, hence c + 1.
            for (int c = 0; c < q.fieldCount(); ++c)
                add(QString::fromStdString(q.fieldByNumber(c + 1).name()), {VarSource::Column, c});
            for (int c = 0; c < q.fieldCount(); ++c) {
                const QString name =
                    QString::fromLatin1(kSumPrefix) + QString::fromStdString(q.fieldByNumber(c + 1).name());
                const std::size_t before = f->vars.size();
                add(name, {VarSource::Sum, c});
                // The column is recorded as summed only when its sum variable was actually taken
                // by this formula.
                if (f->vars.size() != before) summed_[std::size_t(e.dataSet)].insert(c);
            }
            add(QString::fromLatin1(kRowNumberVar), {VarSource::RowNumber, -1});
        }
        // The page number is offered to every formula, with or without a data set.
        add(QString::fromLatin1(kPageNumberVar), {VarSource::PageNumber, -1});
        if (f->varNames.size() > 255)
            fail(node, QStringLiteral("formula elementului %1 foloseste mai mult de 255 de variabile")
                           .arg(elementName(node)));
        if (f->varNames.empty()) engine_.LoadProgram(std::string(1, '\0'), {});
        try {
            // Test reports a syntax fault with a message and position; only when it passes is the
            // program compiled, and a FormulaException from either call is turned into a
            // TemplateError too.
            if (!engine_.Test(formula, int(f->varNames.size()), f->varNames))
                fail(node, QStringLiteral("formula %1 este gresita: %2 (pozitia %3)")
                               .arg(quoted(e.text), QString::fromStdString(engine_.ErrString()))
                               .arg(engine_.GetPos()));
            f->program = engine_.Compile(formula, int(f->varNames.size()), f->varNames);
        } catch (const FormulaException& ex) {
            fail(node, QStringLiteral("formula %1 este gresita: %2")
                           .arg(quoted(e.text), QString::fromUtf8(ex.what())));
        }
        e.formula = f;
    }

    const XmlTree& tree_;
    const QString& file_;
    const std::vector<DataSetRef>& dataSets_;
    TFormulaEngine& engine_;
    std::vector<std::set<int>> summed_;
    QHash<QString, QString> names_;
    int pageW_ = 2100, pageH_ = 2970;
};

}  // namespace

// Trimmed and case-insensitive: "True" and "FALSE" parse; an integer also counts, so "0" is false
// and "2" or "-1" is true; "yes" gives nullopt.
std::optional<bool> parseBoolean(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    if (ok) return n != 0;
    return std::nullopt;
}

// Reads a template held in memory; `file` serves only for messages and Template::file.
Template prepareTemplate(const QByteArray& xml, const QString& file, const std::vector<DataSetRef>& dataSets,
                         TFormulaEngine& engine) {
    const XmlTree tree = XmlTree::parse(xml, file);
    return Reader(tree, file, dataSets, engine).read();
}

// Reads the template file itself; each call builds a fresh Reader, so no names or sums carry over
// between prints.
Template prepareTemplate(const QString& file, const std::vector<DataSetRef>& dataSets,
                         TFormulaEngine& engine) {
    const XmlTree tree = XmlTree::load(file);
    return Reader(tree, file, dataSets, engine).read();
}

}  // namespace templateprint
