// The bulletin board through the whole program: a double click on the board in the world
// opens it with its threaded messages, a double click on a line asks for the message, its
// reply button opens a compose window, typed text and the post button send the reply to the
// shard, and the shard's new message comes back as a line in the thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldInput.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/TextWindowScript.h"
#include "windows/CBBGump.h"

namespace {
using namespace nvtest;

std::vector<std::vector<uint8_t>> BoardPackets(const testshard::ShardRecord& r, uint8_t sub) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (p.size() >= 4 && p[0] == 0x71 && p[3] == sub) out.push_back(p);
    return out;
}

TEST(BoardE2E, ReadAMessageAndPostAReply) {
    ProgramDriver program(DemoShardRun());
    ASSERT_TRUE(StartInWorld(program));

    int bx = 0, by = 0;
    ASSERT_TRUE(ScreenPointOf(testshard::kBoardSerial, &bx, &by));
    DoubleClickAt(program, bx, by);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CBBGump>() && FindGump<CBBGump>()->lines.size() == 3; }, 150));
    CBBGump* board = FindGump<CBBGump>();
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("board"));
    // Two threads show; the reply waits in the closed thread of the first.
    EXPECT_EQ(board->ShownLines().size(), 2u);
    EXPECT_EQ(board->lines[0]->threadState, 0);

    // A double click on the first line asks for it and shows it.
    CBBLineGump* first = board->lines[0];
    const ClipRect r = first->ScreenRect();
    DoubleClickAt(program, r.left + 80, (r.top + r.bottom) / 2);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CBBMsgGump>() != nullptr; }, 100));
    const auto asked = BoardPackets(program.ShardSeen(), 3);
    ASSERT_EQ(asked.size(), 1u);
    CBBMsgGump* read = FindGump<CBBMsgGump>();
    EXPECT_FALSE(read->composing);
    EXPECT_EQ(read->body, (std::vector<std::string>{"The fair opens at noon.", "Bring apples."}));
    program.WaitTicks(8);
    ASSERT_TRUE(program.SaveFrame("message"));

    // Its reply button: a compose window with "RE: " before the subject.
    CButtonGump* reply = nullptr;
    for (CGump* c = read->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->artId == 2180) reply = b;
    ASSERT_NE(reply, nullptr);
    ClickCentre(program, reply);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CBBMsgGump>([](CBBMsgGump* m) { return m->composing != 0; }); }));
    CBBMsgGump* compose = FindGump<CBBMsgGump>([](CBBMsgGump* m) { return m->composing != 0; });
    ClickAt(program, compose->x + 40, compose->y + 125);
    program.Run({InputStep::Text("Count me in."), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("compose"));
    CButtonGump* post = nullptr;
    for (CGump* c = compose->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->artId == 2182) post = b;
    ASSERT_NE(post, nullptr);
    ClickCentre(program, post);
    ASSERT_TRUE(program.WaitUntil([&] { return !BoardPackets(program.ShardSeen(), 5).empty(); }, 100));
    const std::vector<uint8_t> posted = BoardPackets(program.ShardSeen(), 5).back();
    // 0x71, length, 5, board, reply-to (the thread's first message), subject, one line.
    const std::string subject = "RE: Harvest fair";
    std::vector<uint8_t> want = {0x71, 0, 0, 5};
    for (uint32_t v : {testshard::kBoardSerial, testshard::kFirstMessageSerial})
        for (int s = 24; s >= 0; s -= 8) want.push_back(uint8_t(v >> s));
    want.push_back(uint8_t(subject.size() + 1));
    want.insert(want.end(), subject.begin(), subject.end());
    want.push_back(0);
    want.push_back(1);
    const std::string line = "Count me in.";
    want.push_back(uint8_t(line.size() + 1));
    want.insert(want.end(), line.begin(), line.end());
    want.push_back(0);
    want[2] = uint8_t(want.size());
    EXPECT_EQ(posted, want);
    // The shard's new message joins the thread.
    ASSERT_TRUE(program.WaitUntil([&] { return board->lines.size() == 4; }, 150));
    EXPECT_EQ(board->lines[2]->parentSerial, testshard::kFirstMessageSerial);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("replied"));
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
