// What a screen reader hears of our windows: controls named after the captions
// beside them, a tab strip whose tabs say they have the focus only while the strip
// has it, and item views whose current item does the same.
#pragma once

#include <QString>

class QAbstractItemView;
class QLabel;
class QModelIndex;
class QWidget;

namespace ui {

// A caption as a spoken name: without the accelerator's "&" ("&&" stays one "&"),
// without the ":" after it and without the "[ ]" around a frame's title.
QString accessibleCaption(const QString& caption);

// Names `control` after the caption `label` shows beside it (or `name`, when the caption
// alone does not say which control it is) and makes the label its buddy, so the reader
// also knows which label describes it.
void nameAfterLabel(QLabel* label, QWidget* control, const QString& name = QString());

// Qt's tab strip tells the desktop that its current tab has the focus at all times, even
// while the strip is hidden or the user types elsewhere; from this call on every tab strip
// of the program says so only while it has the keyboard focus. Once per process is enough;
// calling it again does nothing.
void installAccessibleTabBars();

// Qt reports an item view's current item as focused whether or not the view has the focus.
// From this call on, `view` keeps a current item only while it has the focus: without it,
// the highlighted line is only selected, and it becomes the current one again when the
// focus comes back. A current item the program sets meanwhile is kept as the selection.
void currentItemOnlyWithFocus(QAbstractItemView* view);

// Makes `index` the highlighted line of `view`: its current line while the view has the focus,
// otherwise only its selected one. Qt announces a view's new current line to a screen reader as
// the focused control, whether or not the view has the focus; a highlight the program moves
// while the user types elsewhere must not be.
void highlightItem(QAbstractItemView* view, const QModelIndex& index);

}  // namespace ui
