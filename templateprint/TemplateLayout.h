// The walk of a prepared template: documents, sections and elements in order, laid out into
// display-list pages (millimetres, transparent text). Static elements print once; a section
// with repeated elements prints them once per row of its data set, one row step lower each
// time, and continues on a new page under its repeated static heading when the page is full.
// Sections after a repeated one move down by the room its rows took.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "formula/FormulaEngine.h"
#include "framework/report/DisplayList.h"
#include "templateprint/Template.h"

namespace templateprint {

struct LayoutResult {
    int pages = 0;
    bool complete = true;  // false: the walk stopped at `failure`
    QString failure;       // what stopped it, with the element and its line
};

// Longest text an element may print; a longer one does not fit any page.
inline constexpr int kMaxTextChars = 20000;
// Instructions one evaluation of a formula with jumps may run before it counts as endless.
inline constexpr long kMaxFormulaSteps = 5'000'000;
// A word (an amount, say) wider than its element is never split between letters: the element's
// text is drawn smaller, by half points, down to this size (or its own, when smaller). A word
// that still does not fit stops the walk.
inline constexpr double kMinShrinkPoints = 5.0;

// Walks the template. Every finished page goes to onPage, and so does the page in progress when
// the walk fails (the printer receives what was produced until then). Never throws for faults
// of the data or the template: they end the walk and are described in the result.
LayoutResult layoutTemplate(const Template& tpl, const std::vector<DataSetRef>& dataSets,
                            TFormulaEngine& engine, const std::function<void(const report::Page&)>& onPage);

// The same, keeping the pages (for tests and small documents).
LayoutResult layoutTemplate(const Template& tpl, const std::vector<DataSetRef>& dataSets,
                            TFormulaEngine& engine, std::vector<report::Page>& pages);

}  // namespace templateprint
