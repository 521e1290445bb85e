// The row position collector: its layout, a row per positioned element, editing a position as a
// user types it, and the round trip through the saved template.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "TempDir.h"
#include "framework/ui/Application.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "templateprint/TemplatePositions.h"
#include "templateprint/TfCulegereRanduri.h"
#include "templateprint/XmlTree.h"

namespace {

using templateprint::culegereRanduriState;
using templateprint::TfCulegereRanduri;
using templateprint::xmlEdit;

// Writes a template with positions in tenths of a millimetre to a temporary file before each test,
// opens the collector form on it, and drives its edits with simulated keystrokes. The form builds
// one label plus an x edit and a y edit for each element that has both coordinates, shown in
// millimetres. It keeps them in the shared culegereRanduriState until it closes, and on close it
// writes changed positions back to the file. The tests check the layout, the keystroke filter of a
// single edit, the saved file after editing, and that an unreadable template is reported and left
// untouched.
const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- pozitii in zecimi de milimetru -->
<lista numeDocument="Lista">
  <firme implicit="true">
    <titlu>
      <denumireLista tip="static" x="150" y="205" bold="true" text="LISTA &amp; CO"/>
    </titlu>
    <randuri date="qryFirme" pas="50">
      <cod tip="repetitiv" y="400" x="270" camp="cui"/>
      <fara tip="static" text="fara pozitie"/>
    </randuri>
  </firme>
  <peisaj implicit="false" orientare="peisaj">
    <s><lat tip="static" x="2800" y="100" text="lat"/></s>
  </peisaj>
</lista>
)";

class CulegereRanduri : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    // dir is declared before file, so the temporary folder exists when file's path is taken from
    // it.
    QString file = QString::fromStdString(dir.file("sablon.xml"));
    void SetUp() override {
        QFile f(file);
        // A failed open ends SetUp and fails the test before any form reads the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
    }
    QByteArray contents() const {
        QFile f(file);
        // An unreadable file gives an empty array, so comparisons against the expected content
        // fail instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Edits are indexed row by row, x then y, so edit(2) and edit(3) are the second row's x and y.
    static xmlEdit* edit(int i) { return culegereRanduriState().edits[std::size_t(i)]; }
    static void retype(xmlEdit* e, const QString& text) {
        // Select all, then Backspace, empties the edit through a key event. The new text then
        // passes the edit's filter one keystroke at a time, as a user's would.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
};

TEST_F(CulegereRanduri, Layout) {
    TfCulegereRanduri form;
    EXPECT_EQ(form.objectName(), "fCulegereRanduri");
    EXPECT_EQ(form.windowTitle(), "Culegere randuri");
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.sb->objectName(), "sb");
    EXPECT_EQ(form.Label1->text(), "Pozitie x (mm)");
    EXPECT_EQ(form.Label2->text(), "Pozitie y (mm)");
    EXPECT_FALSE(form.Label1->geometry().intersects(form.Label2->geometry())) << "the headings stand apart";
    EXPECT_TRUE(form.Label1->font().bold());
    EXPECT_LE(form.Label1->font().pixelSize(), 16);
    for (QLabel* heading : {form.Label1, form.Label2})
        EXPECT_LE(QFontMetrics(heading->font()).horizontalAdvance(heading->text()), heading->width())
            << "fits its place";
    EXPECT_EQ(form.Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The form is never shown here, so no rows exist and no document is loaded.
    EXPECT_TRUE(culegereRanduriState().labels.empty());
    EXPECT_FALSE(culegereRanduriState().document) << "no document until a form shows";
}

TEST_F(CulegereRanduri, RoundTrip) {
    {
        TfCulegereRanduri form;
        form.XMLDataFile = file;
        form.show();
        auto& state = culegereRanduriState();
        // The element with neither x nor y gets no row, so only three of the four elements appear.
        ASSERT_EQ(state.labels.size(), 3u) << "one row per element with x and y";
        ASSERT_EQ(state.edits.size(), 6u);
        EXPECT_EQ(state.labels[0]->text(), "denumireLista");
        EXPECT_EQ(state.labels[1]->text(), "cod");
        EXPECT_EQ(state.labels[2]->text(), "lat");
        // x=150 tenths shows as 15 and y=205 as 20.5: the stored value divided by ten, with a
        // decimal only when one is needed.
        EXPECT_EQ(edit(0)->text(), "15");
        EXPECT_EQ(edit(1)->text(), "20.5");
        EXPECT_EQ(edit(2)->text(), "27");
        EXPECT_EQ(edit(3)->text(), "40");
        EXPECT_EQ(edit(0)->geometry().left(), form.Label1->geometry().left()) << "x under its heading";
        EXPECT_EQ(edit(1)->geometry().left(), form.Label2->geometry().left()) << "y under its heading";
        EXPECT_EQ(edit(2)->geometry().top(), TfCulegereRanduri::kFirstRowTop + TfCulegereRanduri::kRowStep);
        // edit(4) is the third row's x, and its element sits in the section whose orientare is
        // peisaj.
        EXPECT_EQ(edit(4)->maxTenths(), 2970) << "a landscape page is 297 mm wide";

        retype(edit(2), QStringLiteral("31.5"));
        retype(edit(3), QStringLiteral("42"));
        // An emptied edit has no position, so the element keeps y=205 instead of losing the
        // attribute.
        retype(edit(1), QString());  // emptied: the position stays
        form.close();
        EXPECT_TRUE(state.labels.empty()) << "closing releases the rows";
        EXPECT_TRUE(state.edits.empty());
    }
    const QByteArray saved = contents();
    // 31.5 and 42 are saved as 315 and 420 tenths, in place, with the attribute order and the
    // other attributes kept.
    EXPECT_TRUE(saved.contains(R"(<cod tip="repetitiv" y="420" x="315" camp="cui"/>)"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(R"(x="150" y="205")")) << "unchanged positions stay";
    EXPECT_TRUE(saved.contains("<!-- pozitii in zecimi de milimetru -->")) << "comments stay";
    EXPECT_TRUE(saved.contains("LISTA &amp; CO"));
    EXPECT_NO_THROW(templateprint::XmlTree::parse(saved, file));

    {
        TfCulegereRanduri again;
        again.XMLDataFile = file;
        again.show();
        EXPECT_EQ(edit(2)->text(), "31.5");
        EXPECT_EQ(edit(3)->text(), "42");
        EXPECT_EQ(edit(1)->text(), "20.5");
        const std::filesystem::path path = file.toStdString();
        // The file's time is set back an hour, so any write on close would move it forward and
        // show up.
        const auto earlier = std::filesystem::last_write_time(path) - std::chrono::hours(1);
        std::filesystem::last_write_time(path, earlier);
        again.close();
        EXPECT_EQ(std::filesystem::last_write_time(path), earlier) << "nothing changed: nothing written";
        // Showing again and letting the destructor run while the form is open must still release
        // the rows.
        again.show();
    }
    EXPECT_TRUE(culegereRanduriState().edits.empty()) << "a form destroyed while open leaves no row behind";
}

TEST_F(CulegereRanduri, PositionEditRefusesOtherTextAsItIsTyped) {
    xmlEdit e;
    // A cap of 2100 tenths limits input to 210 mm.
    e.setMaxTenths(2100);
    // Each keystroke that would make the text something other than a position within the cap is
    // dropped. In '211' the last 1 would give 211 mm, leaving 21. '99999' stops at 99 because 999
    // exceeds 210. A second decimal, a sign, a comma, a space, a letter and a leading point are
    // all refused.
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"12.5", "12.5"}, {"12.55", "12.5"}, {"1a2", "12"},     {"-5", "5"},    {"12,5", "125"},
        {"210", "210"},   {"211", "21"},     {"210.1", "210."}, {"0.0", "0.0"}, {".5", "5"},
        {"99999", "99"},  {"1 2", "12"},     {"", ""},
    };
    for (const Case& c : cases) {
        e.clear();
        QTest::keyClicks(&e, QString::fromLatin1(c.typed));
        EXPECT_EQ(e.text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    e.setText(QStringLiteral("20.5"));
    EXPECT_EQ(e.positionTenths(), 205);
    // A trailing point counts as .0, so '7.' is 70 tenths.
    e.setText(QStringLiteral("7."));
    EXPECT_EQ(e.positionTenths(), 70);
    e.clear();
    // Empty text means no position at all, not zero.
    EXPECT_EQ(e.positionTenths(), std::nullopt);
}

TEST_F(CulegereRanduri, AnUnreadableTemplateIsReportedAndNothingIsWritten) {
    // Scripted dialogs replace message boxes so the error text can be checked; they are detached
    // again at the end.
    ui::ScriptedDialogs dialogs;
    ui::Application::instance()->setDialogs(&dialogs);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<lista>\n<nu-inchis>");
    }
    // The expected error names the file, the line where parsing stopped, and the parser's own
    // message.
    dialogs.expectError(
        file + QStringLiteral(", linia 2: nu este un document XML corect (Premature end of document.)"));
    TfCulegereRanduri form;
    form.XMLDataFile = file;
    form.show();
    EXPECT_TRUE(culegereRanduriState().labels.empty());
    form.close();
    // The broken file is read but never rewritten.
    EXPECT_EQ(contents(), "<lista>\n<nu-inchis>");
    dialogs.verify();
    ui::Application::instance()->setDialogs(nullptr);
}

}  // namespace
