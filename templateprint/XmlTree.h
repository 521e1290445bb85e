// An XML file read into a flat tree of elements (no text, no comments), each with its
// attributes and the line it starts on. Nodes live in one array and link to their first
// child and next sibling, so even a pathological file is read and freed without recursion.
//
// Limits, so that no file can make a print hang or exhaust memory: the file at most
// kMaxFileBytes, elements nested at most kMaxDepth deep, at most kMaxAttributes attributes on an
// element, no DTD of its own (<!DOCTYPE ... [ ... ]>). Beyond them the file is refused.
#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace templateprint {

struct XmlNode {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;  // in document order
    int line = 0;
    int firstChild = -1;
    int nextSibling = -1;
};

class XmlTree {
  public:
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxAttributes = 256;  // on one element

    // Reads the file; throws TemplateError naming the file and the line at fault.
    static XmlTree load(const QString& file);
    static XmlTree parse(const QByteArray& bytes, const QString& file);

    int root() const { return nodes_.empty() ? -1 : 0; }
    const XmlNode& node(int i) const { return nodes_[std::size_t(i)]; }
    int size() const { return int(nodes_.size()); }
    int firstChild(int i) const { return nodes_[std::size_t(i)].firstChild; }
    int nextSibling(int i) const { return nodes_[std::size_t(i)].nextSibling; }

    bool hasAttribute(int i, QStringView name) const { return findAttribute(i, name) != nullptr; }
    // The attribute's value; the empty text when it is missing.
    QString attribute(int i, QStringView name) const {
        const QString* v = findAttribute(i, name);
        return v ? *v : QString();
    }
    const QString* findAttribute(int i, QStringView name) const;

  private:
    std::vector<XmlNode> nodes_;
};

}  // namespace templateprint
