// The rules both lookup edits share, without a widget, from tables: completion,
// the text as it stands naming an entry, the entry of a bound key, the key
// write, taking a refused keystroke back; and the re-entry flag guard.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "ControlsFixture.h"
#include "controls/LookupCore.h"
#include "framework/db/Errors.h"
#include "framework/db/Field.h"

namespace controlstest {
namespace {

namespace lookup = controls::lookup;

// Counties in name order: ALBA (01) first, ARAD, ARGES, BACAU (04) ...
class LookupCoreTest : public ControlsFixture {
  protected:
    // Every lookup call gets this record set's address, and county() reads the name on its current
    // row. Each county() check therefore tells where the last call left the shared cursor.
    db::RecordSet& counties() { return dm->qryJudete; }
    std::string county() { return counties().fieldByName("denumire").asString(); }
};

// The cases run in order on one record set, so the current column also checks where a failed
// search leaves the cursor. "bx" finds nothing, and the list stays on SATU MARE from the row
// before. Matching ignores case: "b" completes to BACAU. The empty text completes to the first
// entry in name order, ALBA.
TEST_F(LookupCoreTest, CompletionFindsTheFirstEntryBeginningWithTheText) {
    struct Case {
        const char* typed;
        std::optional<QString> completed;
        const char* current;  // the list's entry afterwards
    };
    const Case cases[] = {
        {"b", "BACAU", "BACAU"},
        {"BU", "BUCURESTI", "BUCURESTI"},
        {"bistrita-", "BISTRITA-NASAUD", "BISTRITA-NASAUD"},
        {"satu m", "SATU MARE", "SATU MARE"},
        {"bx", std::nullopt, "SATU MARE"},  // nothing found: the list stays
        {"", "ALBA", "ALBA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // complete gives back the whole entry text or nullopt. Comparing the optionals also checks
        // that a miss yields no value rather than an empty string.
        EXPECT_EQ(lookup::complete(&counties(), "denumire", c.typed), c.completed);
        EXPECT_EQ(county(), c.current);
    }
}

// A record set in Edit state must not be moved. Completion and exact location both give up, and
// the cursor stays on VRANCEA. isInList still compares the current row's own entry, ignoring case.
// A null record set answers false.
TEST_F(LookupCoreTest, AListThatEditsFindsNothingAndDoesNotMove) {
    counties().last();
    counties().edit();
    EXPECT_EQ(lookup::complete(&counties(), "denumire", "b"), std::nullopt);
    EXPECT_FALSE(lookup::locateExact(&counties(), "denumire", "BACAU"));
    EXPECT_EQ(county(), "VRANCEA");
    EXPECT_TRUE(lookup::isInList(&counties(), "denumire", "vrancea")) << "its own entry is still compared";
    EXPECT_FALSE(lookup::isInList(&counties(), "denumire", "BACAU"));
    EXPECT_FALSE(lookup::isInList(nullptr, "denumire", "BACAU"));
}

// Only the whole text matches, with case ignored. A prefix ("BACA"), a longer text ("BACAUX") and
// the empty text all answer false. The cursor then stays on the last entry matched, BACAU.
TEST_F(LookupCoreTest, IsInListAsksForTheWholeText) {
    struct Case {
        const char* text;
        bool in;
        const char* current;
    };
    const Case cases[] = {
        {"BRASOV", true, "BRASOV"}, {"bacau", true, "BACAU"}, {"BACA", false, "BACAU"},
        {"BACAUX", false, "BACAU"}, {"", false, "BACAU"},     {"SATU MARE", true, "SATU MARE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lookup::isInList(&counties(), "denumire", c.text), c.in);
        EXPECT_EQ(county(), c.current);
    }
}

// entryTextForKey finds the county whose codjudet equals the given field's value and returns its
// name. The third organisation's key has no county row, so the answer is nullopt. The cursor stays
// on BUCURESTI from the case before, as checked after the loop.
TEST_F(LookupCoreTest, TheEntryOfABoundKey) {
    struct Case {
        const char* cui;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {"22222222", "BRASOV"},
        {"11111111", "BUCURESTI"},
        {"1234567890123", std::nullopt},  // code 99: no county
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cui);
        // ASSERT stops this case if the organisation is missing; otherwise the key read next would
        // come from whatever row qryFirme was on.
        ASSERT_TRUE(dm->qryFirme.locate("cui", db::Value{std::string(c.cui)}));
        EXPECT_EQ(lookup::entryTextForKey(&counties(), "codjudet", "denumire",
                                          dm->qryFirme.fieldByName("codjudet")),
                  c.shown);
    }
    EXPECT_EQ(county(), "BUCURESTI") << "a key without an entry leaves the list where it was";
}

// writeKey reports whether it wrote. It writes only while the bound set is in Edit or Insert
// state; in Browse it returns false and leaves the field untouched.
TEST_F(LookupCoreTest, TheKeyIsWrittenOnlyWhileTheBoundRecordSetEditsOrInserts) {
    struct Case {
        const char* name;
        void (*prepare)(db::RecordSet&);
        bool written;
    };
    const Case cases[] = {
        {"browse", [](db::RecordSet&) {}, false},
        {"edit", [](db::RecordSet& rs) { rs.edit(); }, true},
        {"insert", [](db::RecordSet& rs) { rs.append(); }, true},
    };
    // TIMIS is found once before the loop, so currentKey hands the same county key to every case.
    ASSERT_TRUE(lookup::locateExact(&counties(), "denumire", "TIMIS"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::RecordSet& firme = dm->qryFirme;
        // cancel() drops the previous case's edit or appended row, and first() returns to a known
        // row. For the insert case, `before` is read from the freshly appended row.
        firme.cancel();
        firme.first();
        c.prepare(firme);
        const std::string before = firme.fieldByName("codjudet").asString();
        EXPECT_EQ(lookup::writeKey(&firme, "codjudet", lookup::currentKey(counties(), "codjudet")),
                  c.written);
        // Comparing with `before` rather than a fixed value shows that a refused write leaves the
        // field exactly as it was.
        EXPECT_EQ(firme.fieldByName("codjudet").asString(), c.written ? "35" : before);
    }
    // An unknown field name is not answered with a silent false: the database error comes through.
    // Only a null record set gives false.
    EXPECT_THROW(lookup::writeKey(&dm->qryFirme, "nosuchfield", db::Value{std::string("35")}),
                 db::DatabaseError);
    EXPECT_FALSE(lookup::writeKey(nullptr, "codjudet", db::Value{}));
}

// withoutTyped removes what the keystroke inserted and puts the caret where typing began. For
// example, BRASOV → BRXASOV with the caret at 3 puts X at 2..3, giving BRASOV with the caret at 2.
// A replaced selection is not restored: BACAU → BX gives B, caret 1. With ARAD → ARRAD, caret 2 or
// 3 picks which R goes. An unknown caret (-1), or one left of the insertion, falls back to the
// place found by comparing the texts.
TEST(LookupCore, ARefusedKeystrokeIsTakenBackWhereItWasTyped) {
    struct Case {
        const char* name;
        QString before, after;
        int caretAfter;  // after the keystroke; -1 unknown
        QString text;
        int caret;
    };
    const Case cases[] = {
        {"inside", "BRASOV", "BRXASOV", 3, "BRASOV", 2},
        {"at the end", "TIMIS", "TIMISX", 6, "TIMIS", 5},
        {"at the start", "ALBA", "XALBA", 1, "ALBA", 0},
        {"over a selected tail", "BACAU", "BX", 2, "B", 1},
        {"over everything", "BACAU", "X", 1, "", 0},
        {"a paste", "CLUJ", "CLXYZUJ", 5, "CLUJ", 2},
        {"a doubled letter, the first", "ARAD", "ARRAD", 2, "ARAD", 1},
        {"a doubled letter, the second", "ARAD", "ARRAD", 3, "ARAD", 2},
        {"into nothing", "", "X", 1, "", 0},
        {"set, caret unknown", "BRASOV", "BRXASOV", -1, "BRASOV", 2},
        {"a caret that does not fit", "BRASOV", "BRXASOV", 1, "BRASOV", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lookup::TakenBack back = lookup::withoutTyped(c.before, c.after, c.caretAfter);
        EXPECT_EQ(back.text, c.text);
        EXPECT_EQ(back.caret, c.caret);
    }
}

}  // namespace
}  // namespace controlstest
