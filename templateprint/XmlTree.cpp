#include "templateprint/XmlTree.h"

#include <QFile>
#include <QXmlStreamReader>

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

XmlTree XmlTree::parse(const QByteArray& bytes, const QString& file) {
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
