// Key presses and typed text as the backends queue them: the key event, and for keys that type
// no text of their own the character the original platform's translation gives them.
#include "platform/InputEvents.h"
#include "platform/null/NullBackend.h"

#include <gtest/gtest.h>

namespace {
using namespace nvplatform;

// With Ctrl a letter types its code minus 64: 'V' is 86, so 86 - 64 = 22. Ctrl and Alt together
// type nothing here, and neither does a plain letter, whose character comes as text instead.
TEST(InputEvents, KeysWithoutTextTypeTheirControlCharacter) {
    struct Row {
        int usage;
        uint32_t mods;
        uint32_t vk;
        uint16_t ch;  // 0: no character follows
    } rows[] = {
        {42, 0, vk::Back, 8},        {43, 0, vk::Tab, 9},        {40, 0, vk::Return, 13}, {88, 0, vk::Return, 13},
        {41, 0, vk::Escape, 27},     {4, kModCtrl, 'A', 1},      {25, kModCtrl, 'V', 22}, {29, kModCtrl, 'Z', 26},
        {4, 0, 'A', 0},              {43, kModAlt, vk::Tab, 0},  {79, 0, vk::Right, 0},   {76, 0, vk::Delete, 0},
        {58, 0, vk::F1, 0},          {4, kModCtrl | kModAlt, 'A', 0},
    };
    for (const Row& r : rows) {
        std::deque<Event> q;
        ASSERT_TRUE(AppendKeyEvents(r.usage, true, false, r.mods, q)) << r.usage;
        // The expected character doubles as the switch: the key event comes first, and a second
        // event follows only when ch is not 0.
        ASSERT_EQ(q.size(), r.ch ? 2u : 1u) << r.usage;
        EXPECT_EQ(q[0].type, EventType::KeyDown);
        EXPECT_EQ(q[0].vk, r.vk);
        EXPECT_EQ(q[0].mods, r.mods);
        if (r.ch) {
            EXPECT_EQ(q[1].type, EventType::Char);
            EXPECT_EQ(q[1].ch, r.ch) << r.usage;
        }
        // Events are appended to what the queue holds, so the press has to go before the release
        // is counted.
        q.clear();
        ASSERT_TRUE(AppendKeyEvents(r.usage, false, false, r.mods, q));
        ASSERT_EQ(q.size(), 1u) << "a release types nothing";
        EXPECT_EQ(q[0].type, EventType::KeyUp);
        EXPECT_TRUE(q[0].keyData & kKeyDataUpBit);
    }
    std::deque<Event> q;
    // A usage without a key returns false and leaves the queue as it was.
    EXPECT_FALSE(AppendKeyEvents(0, true, false, 0, q));
    EXPECT_TRUE(q.empty());
    // An auto-repeat carries bit 30 and types again.
    ASSERT_TRUE(AppendKeyEvents(42, true, true, 0, q));
    EXPECT_TRUE(q[0].keyData & kKeyDataRepeatBit);
    EXPECT_EQ(q.size(), 2u);
}

TEST(InputEvents, TextBecomesUtf16Units) {
    std::deque<Event> q;
    AppendTextEvents("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF", q);
    std::vector<uint16_t> units;
    for (const Event& e : q) {
        EXPECT_EQ(e.type, EventType::Char);
        units.push_back(e.ch);
    }
    // Two and three byte sequences become one unit each. The four byte one is U+1F600: less
    // 0x10000 that is 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give
    // 0xDE00. The stray byte 0xFF becomes the replacement character.
    EXPECT_EQ(units, (std::vector<uint16_t>{'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xFFFD}));
}

TEST(InputEvents, NullPointerFollowsTheMouseEventsTaken) {
    NullDisplay d;
    NullEvents e;
    e.pointerOf = &d;
    Event m;
    m.type = EventType::MouseMove;
    m.x = 40;
    m.y = 30;
    // Injecting only queues the event; the display's pointer moves when poll hands it out.
    e.inject(m);
    int x = -1, y = -1;
    d.pointerPosition(x, y);
    EXPECT_EQ(x, 0) << "not before the program takes the event";
    Event got;
    ASSERT_TRUE(e.poll(got));
    d.pointerPosition(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
}
} // namespace
