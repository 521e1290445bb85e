#include "templateprint/XmlTree.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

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
XmlTree::Counts checkAttributeCounts(const QByteArray& bytes, const QString& file) {
    XmlTree::Counts counts;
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
            if (left >= 2 && p[1] != '/') ++counts.tags;
            char quote = 0;
            for (++p; p < end; ++p) {
                if (*p == '\n') ++line;
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '=') {
                    ++counts.attributes;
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
    return counts;
}

}  // namespace

XmlTree::Span XmlTree::append(QString& text, QStringView s) {
    const Span span{int(text.size()), int(s.size())};
    text.append(s);
    return span;
}

XmlTree XmlTree::parse(const QByteArray& bytes, const QString& file) {
    const Counts counts = checkAttributeCounts(bytes, file);
    XmlTree tree;
    tree.nodes_.reserve(std::size_t(counts.tags));
    tree.attributes_.reserve(std::size_t(counts.attributes));

    // Names come again and again (every element of a list, every `x`): each is stored once, up
    // to a bound, beyond which a file of ever new names just appends them.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>{}(v); }
    };
    std::unordered_map<std::u16string, Span, ViewHash, std::equal_to<>> known;
    constexpr std::size_t kMaxKnownNames = 4096;
    auto nameSpan = [&](QStringView name) {
        const std::u16string_view key(reinterpret_cast<const char16_t*>(name.utf16()),
                                      std::size_t(name.size()));
        if (const auto it = known.find(key); it != known.end()) return it->second;
        const Span span = append(tree.names_, name);
        if (known.size() < kMaxKnownNames) known.emplace(std::u16string(key), span);
        return span;
    };

    // Decoded a piece at a time from the buffer rather than all at once, which would hold the
    // whole file a second time, in UTF-16.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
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
            Node node;
            node.name = nameSpan(reader.name());
            node.line = int(reader.lineNumber());
            node.firstAttribute = int(tree.attributes_.size());
            for (const QXmlStreamAttribute& a : reader.attributes())
                tree.attributes_.push_back({nameSpan(a.qualifiedName()), append(tree.values_, a.value())});
            tree.nodes_.push_back(node);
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

std::optional<QStringView> XmlTree::findAttribute(int i, QStringView name) const {
    const std::size_t from = std::size_t(nodes_[std::size_t(i)].firstAttribute);
    const std::size_t to = std::size_t(i) + 1 < nodes_.size()
                               ? std::size_t(nodes_[std::size_t(i) + 1].firstAttribute)
                               : attributes_.size();
    for (std::size_t a = from; a < to; ++a) {
        const Attribute& at = attributes_[a];
        if (QStringView(names_).mid(at.name.start, at.name.length) == name)
            return QStringView(values_).mid(at.value.start, at.value.length);
    }
    return std::nullopt;
}

}  // namespace templateprint
