// The two page layouts of the printed declaration, as report data: rLun with the liquidator's
// section (an organisation in bankruptcy) and rLunff without it. Positions are millimetres
// from the band's top left corner, which lies on the page's margins (12.7 mm, 10.0 mm).
#pragma once

#include <QString>

#include "framework/report/Report.h"

namespace itmprint {

// The parts of the page, top to bottom; rLunff moves them by group.
enum class Group { Header, Title, SectionA, Faliment, Lichidator, SectionB, Notes, Signature };

// Fresh reports holding every element (placeholders "densus" and "den" as the name captions),
// not bound to any record set.
report::Report layoutRLun();
report::Report layoutRLunff();

// The group of a named element of rLun (lines, which have no names of their own, and unknown
// names: Header).
Group groupOf(const QString& elementName);

}  // namespace itmprint
