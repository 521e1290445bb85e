// An XML file read into a flat tree of elements (no text, no comments), each with its
// attributes and the line it starts on. Nodes live in one array and link to their first
// child and next sibling, so even a pathological file is read and freed without recursion.
//
// Limits, so that no file can make a print hang or exhaust memory: the file at most
// kMaxFileBytes, elements nested at most kMaxDepth deep, at most kMaxAttributes attributes on an
// element, no DTD of its own (<!DOCTYPE ... [ ... ]>). Beyond them the file is refused.
//
// The tree is compact, so that its memory stays a small multiple of the file: a node is six
// integers, an attribute four, and every name and value is a stretch of one of two shared texts
// (a name that comes again is stored once).
#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace templateprint {

class XmlTree {
  public:
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxAttributes = 256;  // on one element

    // Reads the file; throws TemplateError naming the file and the line at fault.
    static XmlTree load(const QString& file);
    static XmlTree parse(const QByteArray& bytes, const QString& file);

    int root() const { return nodes_.empty() ? -1 : 0; }
    int size() const { return int(nodes_.size()); }
    int firstChild(int i) const { return nodes_[std::size_t(i)].firstChild; }
    int nextSibling(int i) const { return nodes_[std::size_t(i)].nextSibling; }
    // The element's name, as written, and the line its start tag begins on.
    QString name(int i) const { return span(names_, nodes_[std::size_t(i)].name); }
    int line(int i) const { return nodes_[std::size_t(i)].line; }

    bool hasAttribute(int i, QStringView name) const { return findAttribute(i, name).has_value(); }
    // The attribute's value; the empty text when it is missing.
    QString attribute(int i, QStringView name) const {
        const std::optional<QStringView> v = findAttribute(i, name);
        return v ? v->toString() : QString();
    }
    // The attribute's value, valid while the tree lives; empty optional when it is missing.
    std::optional<QStringView> findAttribute(int i, QStringView name) const;

    // What the check before parsing counted: start tags and attributes (upper bounds of what the
    // tree holds, reserved in advance so that its arrays never stand twice in memory).
    struct Counts {
        qint64 tags = 0;
        qint64 attributes = 0;
    };

  private:
    // A stretch of names_ or values_.
    struct Span {
        int start = 0;
        int length = 0;
    };
    struct Node {
        Span name;
        int line = 0;
        int firstChild = -1;
        int nextSibling = -1;
        // Its attributes are attributes_[firstAttribute] up to the next node's first one.
        int firstAttribute = 0;
    };
    struct Attribute {
        Span name;   // in names_
        Span value;  // in values_
    };
    static QString span(const QString& text, Span s) { return text.mid(s.start, s.length); }
    static Span append(QString& text, QStringView s);

    std::vector<Node> nodes_;
    std::vector<Attribute> attributes_;
    QString names_;   // element and attribute names, one after the other
    QString values_;  // attribute values, one after the other
};

}  // namespace templateprint
