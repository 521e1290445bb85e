/*
 * Replaces Qt's accessible interface for objects whose class name is QTabBar and keeps an item
 * view's current index tied to its focus. tabBarFactory, once installed, hands each such strip an
 * AccessibleTabBar, which creates an AccessibleTab per index on first request, registers it with
 * QAccessible and caches its id. Every tab reads its name, state and geometry live from the bar
 * through a QPointer, so it reports itself invalid once the bar is gone or the index is past the
 * count. CurrentWithFocus is an event filter owned by its view; it clears and restores the current
 * index with the selection model's signals blocked.
 */
#include "framework/ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <utility>

namespace ui {

namespace {

// "&x" reads "x", "&&" reads "&".
QString withoutAccelerator(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An "&" that ends the text is kept as it is: "a&" reads "a&", "&&x" reads "&x".
        if (text[i] == u'&' && i + 1 < text.size()) ++i;  // the letter after it, taken as it is
        out += text[i];
    }
    return out;
}

// One tab of a strip. Qt's own says the current tab has the focus whether or not the strip
// has it; this one says so only while the strip has the keyboard focus.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    AccessibleTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    // Cached tabs outlive removed tabs, so an index at or past the count, or a destroyed bar,
    // makes the tab invalid.
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    // A tab has no QObject; the strip's indexOfChild tells tabs from its widget children by this
    // null object together with the PageTab role.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* strip = parent();
        return strip ? strip->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Hidden, disabled, focusable as the strip is.
        s = parent()->state();
        const bool current = bar_->currentIndex() == index_;
        s.selectable = true;
        s.selected = current;
        s.focused = current && bar_->hasFocus();
        return s;
    }

    QRect rect() const override {
        if (!isValid()) return QRect();
        // tabRect is in the bar's coordinates, and an accessible rect is in screen coordinates, so
        // only the corner is mapped.
        return QRect(bar_->mapToGlobal(bar_->tabRect(index_).topLeft()), bar_->tabRect(index_).size());
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        switch (t) {
            case QAccessible::Name: {
                const QString name = bar_->accessibleTabName(index_);
                // A name set with setAccessibleTabName wins over the caption.
                return name.isEmpty() ? withoutAccelerator(bar_->tabText(index_)) : name;
            }
            case QAccessible::Description:
                return bar_->tabToolTip(index_);
            default:
                return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Pressing a tab makes it the strip's current one, as a click would.
        if (isValid() && action == pressAction()) bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return index_; }

  private:
    QPointer<QTabBar> bar_;
    int index_;
};

// The strip: its tabs first, then its own child widgets (the scroll arrows).
class AccessibleTabBar : public QAccessibleWidget {
  public:
    explicit AccessibleTabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // The cached interfaces are held by QAccessible's registry under their ids, so they are
    // deleted here with the strip.
    ~AccessibleTabBar() override {
        for (QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    // Tabs take the first indices and the widget children follow: with 3 tabs and 2 arrows,
    // childCount is 5 and child(3) is the first arrow.
    int childCount() const override { return bar()->count() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0) return nullptr;
        if (index >= bar()->count()) return QAccessibleWidget::child(index - bar()->count());
        // value() yields 0 for an index not cached yet, which falls through to creating and
        // registering the tab.
        if (const QAccessible::Id id = tabs_.value(index)) return QAccessible::accessibleInterface(id);
        auto* tab = new AccessibleTab(bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->role() == QAccessible::PageTab && !child->object()) {
            for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it)
                if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
            return -1;
        }
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : bar()->count() + widgetIndex;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // x and y are screen coordinates; outside every tab the widget children (the arrows) are
        // searched.
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface* focusChild() const override {
        const int current = bar()->currentIndex();
        // No focus child while the strip lacks the focus, matching what each tab's state says.
        return bar()->hasFocus() && current >= 0 ? child(current) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        // Unnamed, the strip reads as its current tab, as Qt's own does.
        if (t == QAccessible::Name && bar()->accessibleName().isEmpty()) {
            const int current = bar()->currentIndex();
            // current is below the count here, so child() always returns a tab.
            return current >= 0 ? child(current)->text(t) : QString();
        }
        return QAccessibleWidget::text(t);
    }

  private:
    // Filled lazily by the const child(), hence mutable.
    mutable QHash<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* tabBarFactory(const QString& className, QObject* object) {
    // The widget check comes before the static cast.
    if (className == QLatin1String("QTabBar") && object && object->isWidgetType())
        return new AccessibleTabBar(static_cast<QTabBar*>(object));
    return nullptr;
}

// Drops the current item while the view is without the focus and takes it back from the
// selection when the focus returns. The selection model's signals stay quiet meanwhile:
// the view and its owner must not take either move for the user's choice.
class CurrentWithFocus : public QObject {
  public:
    // Parented to the view, so it is deleted with it.
    explicit CurrentWithFocus(QAbstractItemView* view) : QObject(view), view_(view) {
        view->installEventFilter(this);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current) {
                    // A current item the program sets while the view is unfocused is dropped again
                    // at once; the selection it made stays.
                    if (current.isValid() && !view_->hasFocus()) dropCurrent();
                });
        // A view that starts without the focus loses its current item right away.
        if (!view->hasFocus()) dropCurrent();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_) {
            if (event->type() == QEvent::FocusIn)
                restoreCurrent();
            else if (event->type() == QEvent::FocusOut)
                dropCurrent();
        }
        // Focus events still reach the view.
        return false;
    }

  private:
    void dropCurrent() {
        QItemSelectionModel* model = view_->selectionModel();
        if (!model || !model->currentIndex().isValid()) return;
        {
            const QSignalBlocker quiet(model);
            // NoUpdate leaves the selection as it is; the blocked signals keep the lambda above,
            // the view and its owner from reacting.
            model->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        // The view would repaint on currentChanged, which is blocked, so the repaint is asked for
        // here.
        view_->viewport()->update();
    }

    void restoreCurrent() {
        QItemSelectionModel* model = view_->selectionModel();
        if (!model || model->currentIndex().isValid()) return;
        // The first index selectedIndexes lists becomes current; without a selection nothing is
        // restored.
        const QModelIndexList selected = model->selectedIndexes();
        if (selected.isEmpty()) return;
        {
            const QSignalBlocker quiet(model);
            model->setCurrentIndex(selected.front(), QItemSelectionModel::NoUpdate);
        }
        view_->viewport()->update();
    }

    QAbstractItemView* view_;
};

}  // namespace

QString accessibleCaption(const QString& caption) {
    QString name = withoutAccelerator(caption).trimmed();
    // "[ &Name: ]" becomes "[ Name: ]", then "Name:" inside the brackets, then "Name" once the
    // colon is chopped.
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2).trimmed();
    while (name.endsWith(u':'))
        name.chop(1);
    // The trim after chopping removes a blank before a colon, as in "Name :".
    return name.trimmed();
}

void nameAfterLabel(QLabel* label, QWidget* control, const QString& name) {
    label->setBuddy(control);
    control->setAccessibleName(name.isEmpty() ? accessibleCaption(label->text()) : name);
}

void installAccessibleTabBars() {
    // Installed factories are asked before Qt's own; installing twice keeps one.
    QAccessible::installFactory(tabBarFactory);
}

void currentItemOnlyWithFocus(QAbstractItemView* view) {
    // Owned by the view as its parent, so nothing leaks.
    new CurrentWithFocus(view);
}

void highlightItem(QAbstractItemView* view, const QModelIndex& index) {
    if (view->hasFocus()) {
        // Focused, the normal path applies: current and selected together.
        view->setCurrentIndex(index);
        return;
    }
    QItemSelectionModel* model = view->selectionModel();
    // The current item is cleared quietly first, so that no current line is announced; select()
    // then moves only the selection.
    if (model->currentIndex().isValid()) {
        const QSignalBlocker quiet(model);
        model->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    // ClearAndSelect leaves `index` as the only selected item.
    model->select(index, QItemSelectionModel::ClearAndSelect);
}

}  // namespace ui
