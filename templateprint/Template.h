// A template read and checked before anything is printed: the documents the print walks (those
// whose `implicit` reads true), their sections and elements with every attribute parsed, every
// data set and field resolved and every formula compiled. All faults of this kind are found
// here and reported with the file and the line; what is left for the walk depends on the data.
//
// The vocabulary is described in templateprint/README.md. Positions and sizes are in 0.1 mm,
// measured from the top left corner of the sheet.
#pragma once

#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formula/FormulaEngine.h"
#include "framework/db/ReadOnlyQuery.h"
#include "framework/report/DisplayList.h"

namespace templateprint {

using formula::FormulaException;
using formula::FormulaHost;
using formula::StringArray;
using formula::TCalcArray;
using formula::TCalcItem;
using formula::TFormulaEngine;

// One data set a template may name: a read-only query of the data module, by its name.
struct DataSetRef {
    QString name;
    db::TReadOnlyQuery* query = nullptr;
};

enum class ElementKind { Static, Repeated };
enum class ContentKind { None, Text, Field, Formula };

// Where a formula variable takes its value from.
struct VarSource {
    enum Kind { Column, Sum, RowNumber, PageNumber } kind = Column;
    int column = -1;  // 0-based column of the element's data set (Column, Sum)
};

// A formula compiled for an element, with the variables it reads in the program's order.
struct CompiledFormula {
    std::string program;
    StringArray varNames;
    std::vector<VarSource> vars;
};

struct Element {
    QString name;
    int line = 0;
    ElementKind kind = ElementKind::Static;
    int x = 0, y = 0;           // top left corner, 0.1 mm
    int width = 0, height = 0;  // 0.1 mm; width 0: one line per paragraph, not wrapped
    report::FontSpec font;
    report::Align align = report::Align::Left;
    bool frame = false;  // a box of width x height (a line when height is 0)
    ContentKind content = ContentKind::None;
    QString text;      // the fixed text, or the formula as written
    int dataSet = -1;  // index among the data sets; -1 for none
    int column = -1;   // the field, 0-based, for ContentKind::Field
    // ContentKind::Formula; kept apart so that the many elements without one stay small.
    std::shared_ptr<const CompiledFormula> formula;
};

struct Section {
    QString name;
    int line = 0;
    int dataSet = -1;  // the rows a repeated section prints
    int step = 50;     // from one row to the next, 0.1 mm
    bool repeated = false;
    std::vector<Element> elements;
};

struct Document {
    QString name;
    int line = 0;
    QSizeF pageMm{210.0, 297.0};
    int topMargin = 100;     // where a continued section starts on a new page, 0.1 mm
    int bottomMargin = 100;  // rows and moved sections stay above it, 0.1 mm
    std::vector<Section> sections;
};

struct Template {
    QString file;
    QString title;                    // the root's numeDocument
    std::vector<Document> documents;  // the documents to print, in order
    // A document whose `implicit` is no boolean stops the walk there: the documents before it
    // print, then the print is reported incomplete.
    bool stopsEarly = false;
    int stopLine = 0;
    QString stopReason;
    // Per data set: the columns whose running sums some formula reads.
    std::vector<std::vector<int>> summedColumns;
};

// The prefix that makes a column's running sum a formula variable: suma_total for `total`.
inline constexpr const char* kSumPrefix = "suma_";
// Variables every formula may read (a column of the same name wins).
inline constexpr const char* kRowNumberVar = "nrRand";
inline constexpr const char* kPageNumberVar = "pagina";

// Reads and checks the template file. Data sets not yet open are opened. Throws TemplateError
// naming the file and the line; db::DatabaseError when a data set cannot be opened.
Template prepareTemplate(const QString& file, const std::vector<DataSetRef>& dataSets,
                         TFormulaEngine& engine);

// The same for a template already in memory (file only names it in messages).
Template prepareTemplate(const QByteArray& xml, const QString& file, const std::vector<DataSetRef>& dataSets,
                         TFormulaEngine& engine);

// The value of `implicit` and the like: true/false in any letter case, or an integer (non-zero
// is true). Empty optional for anything else.
std::optional<bool> parseBoolean(QStringView text);

}  // namespace templateprint
