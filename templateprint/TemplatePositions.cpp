/*
 * Loads a template file, keeps its bytes and lists as a row every element that has both an x and a
 * y attribute, with the page size of the depth-1 element it sits under. setPosition changes a row
 * in memory and flags it. text() reads the kept bytes again with a stream reader and copies them
 * through a writer, replacing x and y only on flagged elements. Elements are matched by counting
 * start tags in document order, the same numbering XmlTree gives its nodes. save() writes that
 * text, and only when some row is flagged.
 */
#include "templateprint/TemplatePositions.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

#include "templateprint/TemplateError.h"
#include "templateprint/XmlTree.h"

namespace templateprint {

namespace {

// Base-10 after trimming: "12.5", "abc" or an absent attribute give empty, so such an element is
// still a row but shows no value.
std::optional<int> wholeNumber(std::optional<QStringView> text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const int v = text->trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

// The sign is written once and the digits come from the magnitude: without that, -155 would give
// -155/10 = -15 and -155%10 = -5, that is "-15.-5". With it, -155 gives "-15.5" and -150 gives
// "-15".
QString tenthsToMm(int tenths) {
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    const int a = tenths < 0 ? -tenths : tenths;
    if (a % 10 == 0) return sign + QString::number(a / 10);
    return sign + QStringLiteral("%1.%2").arg(a / 10).arg(a % 10);
}

TemplatePositions TemplatePositions::load(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(file, 0,
                            QStringLiteral("fisierul nu poate fi deschis (%1)").arg(f.errorString()));
    // The size is checked before readAll, so a file over the limit is never read into memory.
    if (f.size() > XmlTree::kMaxFileBytes)
        throw TemplateError(file, 0,
                            QStringLiteral("fisierul are %1 octeti, mai mult decat cei %2 acceptati")
                                .arg(f.size())
                                .arg(XmlTree::kMaxFileBytes));
    TemplatePositions p;
    p.file_ = file;
    // Kept because text() rewrites the file from these bytes, not from the tree.
    p.bytes_ = f.readAll();
    const XmlTree tree = XmlTree::parse(p.bytes_, file);

    // Nodes are numbered in document order; walk them keeping each one's document (level 1).
    struct Pending {
        int node, depth;
        QSizeF page;
    };
    // The root starts at depth 0 with a 210 x 297 mm page; its children, at depth 1, are the
    // documents whose orientation may turn the page.
    std::vector<Pending> stack{{tree.root(), 0, QSizeF(210.0, 297.0)}};
    std::vector<PositionRow> rows;
    while (!stack.empty()) {
        const Pending cur = stack.back();
        stack.pop_back();
        QSizeF page = cur.page;
        // Only a depth-1 element can switch to landscape; deeper elements take whatever page came
        // down through Pending.
        if (cur.depth == 1 && tree.attribute(cur.node, u"orientare") == QLatin1String("peisaj"))
            page = QSizeF(297.0, 210.0);
        const std::optional<QStringView> x = tree.findAttribute(cur.node, u"x");
        const std::optional<QStringView> y = tree.findAttribute(cur.node, u"y");
        if (x && y)
            rows.push_back(
                {tree.name(cur.node), tree.line(cur.node), cur.node, wholeNumber(x), wholeNumber(y), page});
        std::vector<Pending> children;
        for (int c = tree.firstChild(cur.node); c >= 0; c = tree.nextSibling(c))
            children.push_back({c, cur.depth + 1, page});
        // Children are pushed in reverse, so the first child is popped first. The walk is
        // therefore preorder, which keeps rows in node-index order.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    p.rows_ = std::move(rows);
    // One flag per row, all clear after loading.
    p.changed_.assign(p.rows_.size(), false);
    return p;
}

void TemplatePositions::setPosition(int row, int x, int y) {
    PositionRow& r = rows_[std::size_t(row)];
    // Setting the same values again does not flag the row, so save() can still skip the write. row
    // must be a valid index into rows().
    if (r.x == x && r.y == y) return;
    r.x = x;
    r.y = y;
    changed_[std::size_t(row)] = true;
}

QByteArray TemplatePositions::text() const {
    std::vector<int> changedAt;  // row per node, -1 for none
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (changed_[i]) {
            if (changedAt.size() <= std::size_t(rows_[i].node))
                changedAt.resize(std::size_t(rows_[i].node) + 1, -1);
            changedAt[std::size_t(rows_[i].node)] = int(i);
        }
    // With no flagged row the original bytes come back unchanged.
    if (changedAt.empty()) return bytes_;

    QByteArray out;
    QXmlStreamReader reader(bytes_);
    reader.setNamespaceProcessing(false);
    QXmlStreamWriter writer(&out);
    int node = -1;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartDocument:
                // An XML declaration is written only when the source had one.
                if (!reader.documentVersion().isEmpty()) {
                    if (reader.isStandaloneDocument())
                        writer.writeStartDocument(reader.documentVersion().toString(), true);
                    else
                        writer.writeStartDocument(reader.documentVersion().toString());
                }
                break;
            case QXmlStreamReader::DTD:
                writer.writeDTD(reader.text().toString());
                break;
            case QXmlStreamReader::StartElement: {
                ++node;
                writer.writeStartElement(reader.qualifiedName().toString());
                // Nodes beyond the largest flagged node index have no entry and count as
                // unchanged.
                const int row = std::size_t(node) < changedAt.size() ? changedAt[std::size_t(node)] : -1;
                for (const QXmlStreamAttribute& a : reader.attributes()) {
                    QString value = a.value().toString();
                    // A flagged row always got both values through setPosition, so both
                    // dereferences have a value.
                    if (row >= 0 && a.qualifiedName() == QLatin1String("x"))
                        value = QString::number(*rows_[std::size_t(row)].x);
                    else if (row >= 0 && a.qualifiedName() == QLatin1String("y"))
                        value = QString::number(*rows_[std::size_t(row)].y);
                    writer.writeAttribute(a.qualifiedName().toString(), value);
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                writer.writeEndElement();
                break;
            case QXmlStreamReader::Characters:
                if (reader.isCDATA())
                    writer.writeCDATA(reader.text().toString());
                else
                    writer.writeCharacters(reader.text().toString());
                break;
            case QXmlStreamReader::Comment:
                writer.writeComment(reader.text().toString());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                  reader.processingInstructionData().toString());
                break;
            case QXmlStreamReader::EntityReference:
                writer.writeEntityReference(reader.name().toString());
                break;
            default:
                break;
        }
    }
    if (reader.hasError())
        throw TemplateError(file_, int(reader.lineNumber()),
                            QStringLiteral("nu este un document XML corect (%1)").arg(reader.errorString()));
    // The output always ends with a newline.
    if (!out.endsWith('\n')) out.append('\n');
    return out;
}

void TemplatePositions::save() const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so the file is
    // either wholly rewritten or left as it was.
    if (std::find(changed_.begin(), changed_.end(), true) == changed_.end()) return;  // nothing to write
    const QByteArray content = text();
    QSaveFile f(file_);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit())
        throw TemplateError(file_, 0,
                            QStringLiteral("fisierul nu poate fi salvat (%1)").arg(f.errorString()));
}

}  // namespace templateprint
