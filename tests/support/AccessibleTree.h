// A window as a screen reader sees it: Qt's accessibility tree walked from the
// window down, child by child, as the desktop's accessibility bridge walks it,
// with each node's role, name and state.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>
#include <vector>

namespace testsupport {

struct AccessibleNode {
    QAccessibleInterface* iface = nullptr;
    QObject* object = nullptr;  // null for parts without an object (a tab of a tab strip)
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QAccessible::State state;
    bool shown = true;  // neither it nor any node above it is invisible
    QString path;       // object names from the window down, for messages
};

inline void collectAccessible(QAccessibleInterface* iface, bool shown, const QString& path,
                              std::vector<AccessibleNode>& out, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 64) return;
    AccessibleNode n;
    n.iface = iface;
    n.object = iface->object();
    n.role = iface->role();
    n.name = iface->text(QAccessible::Name);
    n.state = iface->state();
    n.shown = shown && !n.state.invisible;
    const QString here = n.object && !n.object->objectName().isEmpty()
                             ? n.object->objectName()
                             : QStringLiteral("[%1 '%2']").arg(int(n.role)).arg(n.name);
    n.path = path.isEmpty() ? here : path + QLatin1Char('/') + here;
    out.push_back(n);
    const bool childrenShown = n.shown;
    const QString childPath = n.path;
    for (int i = 0, count = iface->childCount(); i < count; ++i)
        collectAccessible(iface->child(i), childrenShown, childPath, out, depth + 1);
}

// Every node under `window`, the window itself first.
inline std::vector<AccessibleNode> accessibleTree(QWidget* window) {
    std::vector<AccessibleNode> out;
    collectAccessible(QAccessible::queryAccessibleInterface(window), true, QString(), out);
    return out;
}

// The node of a widget, or null when the walk did not reach it.
inline const AccessibleNode* accessibleNodeOf(const std::vector<AccessibleNode>& tree,
                                              const QObject* object) {
    for (const AccessibleNode& n : tree)
        if (n.object == object) return &n;
    return nullptr;
}

// A role as a screen reader names it (the roles our windows use).
inline QString roleName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::EditableText:
            return QStringLiteral("edit");
        case QAccessible::PushButton:
            return QStringLiteral("button");
        case QAccessible::CheckBox:
            return QStringLiteral("check box");
        case QAccessible::RadioButton:
            return QStringLiteral("radio button");
        case QAccessible::PageTab:
            return QStringLiteral("tab");
        case QAccessible::PageTabList:
            return QStringLiteral("tab strip");
        case QAccessible::List:
            return QStringLiteral("list");
        case QAccessible::ListItem:
            return QStringLiteral("list item");
        case QAccessible::Grouping:
            return QStringLiteral("group");
        case QAccessible::Client:
            return QStringLiteral("panel");
        default:
            return QStringLiteral("role %1").arg(int(role));
    }
}

// "edit 'Judet'": what a reader says of a node.
inline QString describe(const AccessibleNode& n) {
    return QStringLiteral("%1 '%2'").arg(roleName(n.role), n.name);
}

// The nodes that say they have the keyboard focus, described (standard strings, which a failed
// test prints as text).
inline std::vector<std::string> focusedNodes(const std::vector<AccessibleNode>& tree) {
    std::vector<std::string> out;
    for (const AccessibleNode& n : tree)
        if (n.state.focused) out.push_back(describe(n).toStdString());
    return out;
}

// What is wrong with the widgets a user can reach with the keyboard and sees: a node
// without a name, a name with the accelerator's "&" or a caption's ":", or a role
// other than the kind of control calls for. One line per finding.
inline std::vector<std::string> unnamedOrMiscast(const std::vector<AccessibleNode>& tree) {
    QStringList out;
    for (const AccessibleNode& n : tree) {
        auto* w = qobject_cast<QWidget*>(n.object);
        if (!w || !n.shown || w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
        if (n.name.trimmed().isEmpty()) out << n.path + QStringLiteral(": no name");
        if (n.name.contains(u'&') || n.name.trimmed().endsWith(u':'))
            out << n.path + QStringLiteral(": name '%1'").arg(n.name);
        QAccessible::Role expected = n.role;
        if (w->inherits("QLineEdit"))
            expected = QAccessible::EditableText;
        else if (w->inherits("QCheckBox"))
            expected = QAccessible::CheckBox;
        else if (w->inherits("QRadioButton"))
            expected = QAccessible::RadioButton;
        else if (w->inherits("QPushButton"))
            expected = QAccessible::Button;
        else if (w->inherits("QTabBar"))
            expected = QAccessible::PageTabList;
        if (n.role != expected)
            out << n.path + QStringLiteral(": %1, not %2").arg(roleName(n.role), roleName(expected));
    }
    std::vector<std::string> lines;
    for (const QString& line : out)
        lines.push_back(line.toStdString());
    return lines;
}

}  // namespace testsupport
