#include "templateprint/XmlTree.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cstring>

#include "templateprint/TemplateError.h"

namespace templateprint {

XmlTree XmlTree::load(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(file, 0,
                            QStringLiteral("fisierul nu poate fi deschis (%1)").arg(f.errorString()));
    if (f.size() > kMaxFileBytes)
        throw TemplateError(file, 0,
                            QStringLiteral("fisierul are %1 octeti, mai mult decat cei %2 acceptati")
                                .arg(f.size())
                                .arg(kMaxFileBytes));
    return parse(f.readAll(), file);
}

namespace {

// Qt's reader checks an element's attributes against each other, which takes the square of
// their number: a tag with hundreds of thousands of them would hang the print. Tags are counted
// here first (comments, CDATA sections, processing instructions and quoted values skipped), and
// a document type declaration with an internal subset is refused; whatever is not well formed
// is left for the reader to report.
void checkAttributeCounts(const QByteArray& bytes, const QString& file) {
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    int line = 1;
    auto skipTo = [&](const char* what) {
        const qsizetype n = qsizetype(std::strlen(what));
        for (; p < end; ++p) {
            if (*p == '\n') ++line;
            if (end - p >= n && std::memcmp(p, what, std::size_t(n)) == 0) {
                p += n;
                return;
            }
        }
    };
    while (p < end) {
        if (*p == '\n') ++line;
        if (*p != '<') {
            ++p;
            continue;
        }
        const qsizetype left = end - p;
        if (left >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            p += 4;
            skipTo("-->");
        } else if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            p += 9;
            skipTo("]]>");
        } else if (left >= 9 && std::memcmp(p, "<!DOCTYPE", 9) == 0) {
            // A template needs no DTD. Its internal subset would bring default attributes that
            // escape the count below and that Qt's reader checks in quadratic time, and entities
            // that expand: refused whole. A bare <!DOCTYPE name SYSTEM "..."> reads nothing.
            const int doctypeLine = line;
            char quote = 0;
            for (p += 9; p < end; ++p) {
                if (*p == '\n') ++line;
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '[') {
                    throw TemplateError(file, doctypeLine,
                                        QStringLiteral("declaratia <!DOCTYPE> cu definitii intre [ ] nu este "
                                                       "acceptata: un sablon nu are nevoie de DTD"));
                } else if (*p == '>') {
                    ++p;
                    break;
                }
            }
        } else if (left >= 2 && (p[1] == '?' || p[1] == '!')) {
            p += 2;
            skipTo(">");
        } else {
            const int tagLine = line;
            int attributes = 0;
            char quote = 0;
            for (++p; p < end; ++p) {
                if (*p == '\n') ++line;
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '=') {
                    if (++attributes > XmlTree::kMaxAttributes)
                        throw TemplateError(file, tagLine,
                                            QStringLiteral("un element are mai mult de %1 de atribute")
                                                .arg(XmlTree::kMaxAttributes));
                } else if (*p == '>') {
                    ++p;
                    break;
                }
            }
        }
    }
}

}  // namespace

XmlTree XmlTree::parse(const QByteArray& bytes, const QString& file) {
    checkAttributeCounts(bytes, file);
    XmlTree tree;
    QXmlStreamReader reader(bytes);
    std::vector<int> open;       // the elements not yet closed, outermost first
    std::vector<int> lastChild;  // the last child read of each of them
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (int(open.size()) >= kMaxDepth)
                throw TemplateError(
                    file, int(reader.lineNumber()),
                    QStringLiteral("elementele sunt imbricate pe mai mult de %1 niveluri").arg(kMaxDepth));
            const int index = int(tree.nodes_.size());
            XmlNode node;
            node.name = reader.name().toString();
            node.line = int(reader.lineNumber());
            const QXmlStreamAttributes attrs = reader.attributes();
            node.attributes.reserve(std::size_t(attrs.size()));
            for (const QXmlStreamAttribute& a : attrs)
                node.attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            tree.nodes_.push_back(std::move(node));
            if (!open.empty()) {
                const int parent = open.back();
                if (lastChild.back() < 0)
                    tree.nodes_[std::size_t(parent)].firstChild = index;
                else
                    tree.nodes_[std::size_t(lastChild.back())].nextSibling = index;
                lastChild.back() = index;
            }
            open.push_back(index);
            lastChild.push_back(-1);
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
            lastChild.pop_back();
        }
    }
    if (reader.hasError())
        throw TemplateError(file, int(reader.lineNumber()),
                            QStringLiteral("nu este un document XML corect (%1)").arg(reader.errorString()));
    if (tree.nodes_.empty())
        throw TemplateError(file, 0, QStringLiteral("documentul XML nu are niciun element"));
    return tree;
}

const QString* XmlTree::findAttribute(int i, QStringView name) const {
    for (const auto& [key, value] : nodes_[std::size_t(i)].attributes)
        if (key == name) return &value;
    return nullptr;
}

}  // namespace templateprint
