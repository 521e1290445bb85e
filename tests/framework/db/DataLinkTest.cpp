// Notifications from a record set to the links of its data sources.
#include <gtest/gtest.h>

#include <vector>

#include "framework/db/Connection.h"
#include "framework/db/DataSource.h"
#include "framework/db/RecordSet.h"

namespace {

// Records each event it hears, in arrival order. `during` runs after the event is stored, so a
// test can act from inside a notification.
struct RecordingLink : db::DataLink {
    std::vector<db::DataEvent> events;
    std::function<void()> during;
    void dataEvent(db::DataEvent e, const db::Field*) override {
        events.push_back(e);
        if (during) during();
    }
};

class DataLinkTest : public ::testing::Test {
  protected:
    // Links are attached only after open, and their events are cleared, so a test sees just the
    // events its own calls cause. The update statements name the key as :OLD_id.
    DataLinkTest() : con(":memory:", db::Connection::OpenMode::CreateIfMissing) {
        con.exec(
            "create table t (id INTEGER PRIMARY KEY, v TEXT); insert into t (v) values ('a'), ('b'), ('c');");
        rs.setUpdateSql("INSERT INTO t (v) VALUES (:v)", "UPDATE t SET v = :v WHERE (id = :OLD_id)",
                        "DELETE FROM t WHERE (id = :OLD_id)");
        rs.open();
        link.setDataSource(&src);
        link.events.clear();
    }
    db::Connection con;
    // These members are built in declaration order: con, then rs on con, then src on rs, then the
    // link. Reordering them would build an object on one not yet constructed.
    db::RecordSet rs{con, "select * from t order by v"};
    db::DataSource src{&rs};
    RecordingLink link;
};

TEST_F(DataLinkTest, HearsMovesStatesAndPosts) {
    using E = db::DataEvent;
    // The expected trace is: next gives RecordMoved, edit gives StateChanged, the write gives
    // FieldChanged, and post gives UpdateRecord, then StateChanged back to browse, then
    // DataSetChanged.
    rs.next();
    rs.edit();
    rs.fieldByName("v").setAsString("z");
    rs.post();
    EXPECT_EQ(link.events, (std::vector<E>{E::RecordMoved, E::StateChanged, E::FieldChanged, E::UpdateRecord,
                                           E::StateChanged, E::DataSetChanged}));
}

TEST_F(DataLinkTest, SuspendedNotificationsResumeWithOneChange) {
    // While controls are disabled, the two moves notify nothing. Enabling them sends a single
    // DataSetChanged instead of replaying the moves.
    rs.disableControls();
    rs.next();
    rs.last();
    EXPECT_TRUE(link.events.empty());
    rs.enableControls();
    EXPECT_EQ(link.events, std::vector<db::DataEvent>{db::DataEvent::DataSetChanged});
}

TEST_F(DataLinkTest, PostAsksBoundControlsToWriteBackBeforeTheHook) {
    db::FieldDataLink fl;
    fl.setFieldName("v");
    fl.setDataSource(&src);
    std::vector<std::string> order;
    // The control's flush writes into the field, and the beforePost hook must already see that
    // text. So post asks links to write back first, and runs the hook second.
    fl.onUpdateData = [&] {
        order.push_back("flush");
        fl.field()->setAsString("from control");
    };
    rs.beforePost = [&](db::RecordSet& ds) { order.push_back("hook:" + ds.fieldByName("v").asString()); };
    rs.edit();
    rs.post();
    EXPECT_EQ(order, (std::vector<std::string>{"flush", "hook:from control"}));
}

TEST_F(DataLinkTest, LinkDetachedDuringANotificationIsNotCalled) {
    auto second = std::make_unique<RecordingLink>();
    second->setDataSource(&src);
    // The first link's handler destroys the second link in the middle of the notification loop.
    link.during = [&] { second.reset(); };
    rs.next();  // must not call the destroyed link
    EXPECT_EQ(link.events.size(), 1u);
}

TEST_F(DataLinkTest, FieldLinkFollowsItsFieldOnly) {
    // A link names its field as findField finds it: letter case ignored.
    for (const char* bound : {"v", "V"}) {
        db::FieldDataLink fl;
        fl.setFieldName(bound);
        fl.setDataSource(&src);
        int changes = 0;
        fl.onDataChange = [&] { ++changes; };
        rs.edit();
        // The counter is reset after edit, so only the two field writes below are measured.
        // Writing id must not reach a link bound to v, and writing v must reach it exactly once.
        changes = 0;
        rs.fieldByName("id").setAsInteger(99);
        EXPECT_EQ(changes, 0) << bound;
        rs.fieldByName("v").setAsString("q");
        EXPECT_EQ(changes, 1) << bound;
        // cancel returns to browse, so the next spelling can start its own edit.
        rs.cancel();
    }
}

}  // namespace
