// The row position collector as a screen reader finds it through Qt's accessibility
// interface: each position edit named after its row and its column, and only the focused one
// saying it has the focus.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTest>

#include "AccessibleTree.h"
#include "TempDir.h"
#include "templateprint/TfCulegereRanduri.h"

namespace {

using templateprint::culegereRanduriState;
using templateprint::TfCulegereRanduri;
using testsupport::accessibleTree;
using testsupport::focusedNodes;
using testsupport::unnamedOrMiscast;
using Lines = std::vector<std::string>;

// Builds the row position collector over a one-company template whose two positioned elements give
// four position edits, then reads those edits back through QAccessible as assistive technology
// would. Each edit's accessible name must join its element's tag to the column heading above it,
// and the whole tree must have no unnamed or wrongly typed node. Focus must be reported on exactly
// one edit: first the initial one, then the one the test moves it to.
const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<lista numeDocument="Lista">
  <firme implicit="true">
    <titlu><denumireLista tip="static" x="150" y="205" text="LISTA"/></titlu>
    <randuri date="qryFirme" pas="50"><cod tip="repetitiv" y="400" x="270" camp="cui"/></randuri>
  </firme>
</lista>
)";

TEST(CulegereRanduriAccessibility, PositionEditsAreNamedAfterTheirRowAndColumn) {
    testsupport::TempDir dir;
    const QString file = QString::fromStdString(dir.file("sablon.xml"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
    }
    TfCulegereRanduri form;
    form.XMLDataFile = file;
    form.show();
    form.activateWindow();
    // Waiting for the window to become active lets the first edit take focus before focusedNodes
    // reads the tree.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const auto& edits = culegereRanduriState().edits;
    // Two elements with both x and y, taken row by row with x before y, give these four edits in
    // this order.
    ASSERT_EQ(edits.size(), 4u);

    const char* const names[] = {"denumireLista - Pozitie x (mm)", "denumireLista - Pozitie y (mm)",
                                 "cod - Pozitie x (mm)", "cod - Pozitie y (mm)"};
    for (std::size_t i = 0; i < edits.size(); ++i)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(edits[i])->text(QAccessible::Name).toStdString(),
                  names[i])
            << i;
    EXPECT_EQ(unnamedOrMiscast(accessibleTree(&form)), Lines());
    EXPECT_EQ(focusedNodes(accessibleTree(&form)), Lines({"edit 'denumireLista - Pozitie x (mm)'"}));
    // processEvents lets the focus change reach the accessibility layer before the tree is read
    // again.
    edits[3]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(focusedNodes(accessibleTree(&form)), Lines({"edit 'cod - Pozitie y (mm)'"}));
    form.close();
}

}  // namespace
