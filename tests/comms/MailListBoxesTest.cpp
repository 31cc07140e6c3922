// The message and address lists' logic: groups and their headings, the open group's rows, the
// selection by clicks, the scroll range and positions, all worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/MailListBoxes.h"

namespace {

MessengerMessage Mail(const std::u16string& to, const std::u16string& from, int read) {
    MessengerMessage m;
    m.toName = to;
    m.fromName = from;
    m.read = read;
    return m;
}

// Slots as short texts: "H<first>x<count>r<read>[+]" for a heading (+ when open), "M<index>".
std::vector<std::string> Describe(const std::vector<MessageListSlot>& slots) {
    std::vector<std::string> out;
    for (const MessageListSlot& s : slots)
        out.push_back(s.heading ? "H" + std::to_string(s.index) + "x" + std::to_string(s.count) + "r" +
                                      std::to_string(s.read) + (s.expanded ? "+" : "")
                                : "M" + std::to_string(s.index));
    return out;
}

// The store's order: account mail (empty to names) first, then by character.
const std::vector<MessengerMessage> kStore = {
    Mail(u"", u"Support", 1), Mail(u"", u"Support", 1), Mail(u"", u"Guild", 0),
    Mail(u"Ann", u"Greta", 1), Mail(u"Ann", u"Mira", 0), Mail(u"Ann", u"Greta", 1), Mail(u"Bob", u"Greta", 1),
};

TEST(MailLists, MessagesGroupByCharacterAndAccountMailBySender) {
    // Nothing selected: one heading a group, none open. Account mail from Support twice, from
    // Guild once (unread), Ann's three (one unread), Bob's one.
    EXPECT_EQ(Describe(MessageListSlots(kStore, -1)),
              (std::vector<std::string>{"H0x2r1", "H2x1r0", "H3x3r0", "H6x1r1"}));
    // The selection start in Ann's group opens it: one row a message under its heading.
    EXPECT_EQ(Describe(MessageListSlots(kStore, 4)),
              (std::vector<std::string>{"H0x2r1", "H2x1r0", "H3x3r0+", "M3", "M4", "M5", "H6x1r1"}));
    EXPECT_EQ(Describe(MessageListSlots(kStore, 0)),
              (std::vector<std::string>{"H0x2r1+", "M0", "M1", "H2x1r0", "H3x3r0", "H6x1r1"}));
    // The same sender for a character and for the account are different groups.
    const std::vector<MessengerMessage> mixed = {Mail(u"", u"Greta", 1), Mail(u"Greta", u"Greta", 1)};
    EXPECT_EQ(Describe(MessageListSlots(mixed, -1)), (std::vector<std::string>{"H0x1r1", "H1x1r1"}));
    EXPECT_TRUE(MessageListSlots({}, 0).empty());
}

TEST(MailLists, GroupHeadings) {
    EXPECT_EQ(MessageGroupHeading(3, kStore[3]), u"3 Messages for Ann");
    EXPECT_EQ(MessageGroupHeading(1, kStore[6]), u"1 Message for Bob");
    EXPECT_EQ(MessageGroupHeading(2, kStore[0]), u"2 Messages from Support");
    EXPECT_EQ(MessageGroupHeading(1, kStore[2]), u"1 Message from Guild");
}

TEST(MailLists, ClicksSelectOpenAndExtend) {
    struct Case {
        int start, end, index, count;
        bool shift;
        int wantStart, wantEnd;
        bool opens;
    } cases[] = {
        {-1, -1, 4, 7, false, 4, 4, false},  // a first click selects the row
        {4, 4, 4, 7, false, 4, 4, true},     // a click on the selected row opens it
        {4, 6, 4, 7, false, 4, 4, false},    // a range is not one row: the click narrows it
        {4, 4, 6, 7, true, 4, 6, false},     // Shift below the start extends down
        {4, 6, 2, 7, true, 2, 4, false},     // Shift above the start: the old start is the end
        {-1, -1, 3, 7, true, -1, -1, false}, // Shift without a selection does nothing
        {4, 4, 7, 7, true, 4, 4, false},     // an index past the table is not taken
    };
    for (const Case& c : cases) {
        int s = c.start, e = c.end;
        EXPECT_EQ(MessageRowClick(&s, &e, c.index, c.count, c.shift), c.opens) << c.start << "," << c.index;
        EXPECT_EQ(s, c.wantStart) << c.start << "," << c.index;
        EXPECT_EQ(e, c.wantEnd) << c.start << "," << c.index;
    }
}

TEST(MailLists, ScrollRangeAndPositionsAreWholeRows) {
    // A text rectangle from 4 to 100 (96 pixels). The message list keeps a heading line of 18.
    // 10 rows: 180 + 4 - 100 + 18 = 102, up to 108.
    EXPECT_EQ(MailListScrollRange(10, 4, 100, 18), 108);
    // 4 rows fit (72 + 4 - 100 + 18 = -6): a range of 1 that does not move.
    EXPECT_EQ(MailListScrollRange(4, 4, 100, 18), 1);
    EXPECT_EQ(MailListScrollTo(18, 1), 0);
    // The address list has no heading line: 10 rows give 180 + 4 - 100 = 84, up to 90; 5 rows
    // give 90 - 96 = -6: 1.
    EXPECT_EQ(MailListScrollRange(10, 4, 100, 0), 90);
    EXPECT_EQ(MailListScrollRange(5, 4, 100, 0), 1);
    // 12 rows: 216 + 4 - 100 = 120, up to 126.
    EXPECT_EQ(MailListScrollRange(12, 4, 100, 0), 126);
    // Positions: rounded down to rows, clamped to the range.
    EXPECT_EQ(MailListScrollTo(50, 108), 36);
    EXPECT_EQ(MailListScrollTo(-18, 108), 0);
    EXPECT_EQ(MailListScrollTo(500, 108), 108);
    EXPECT_EQ(MailListScrollTo(500, 100), 90);
}

} // namespace
