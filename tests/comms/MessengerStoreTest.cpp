// The client's copy of the messenger's mail: the message list read field by field and kept in
// order of addressee and date, the dates read with their zones, notices of new addresses turned
// into requests, the tables' limits, bodies and their "DEAD" answer, and the address book with
// its flagged entries first.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <ctime>
#include <string>
#include <vector>

#include "comms/MessengerStore.h"
#include "net/CGMSSock.h"

namespace {

// The parsers get a bare pointer with no length, so the ending zero added here is what stops them.
// The vector owns the buffer: a pointer taken from Units(...).data() lives until the end of the
// full expression, long enough for the call it is passed to, but it must not be stored.
std::vector<uint16_t> Units(const std::u16string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

// What the store queued on the messenger link, as text.
std::u16string Queued() {
    // Reading does not empty the queue, so a second call in one test gives the earlier commands
    // again with the newer ones after them. Units are joined low byte first, and zeros in the
    // queue stay in the text.
    std::u16string out;
    const uint8_t* q = pGMSSock->SendQueue();
    for (int i = 0; i + 1 < pGMSSock->SendCount(); i += 2) out.push_back(char16_t(q[i] | (q[i + 1] << 8)));
    return out;
}
// The expected text is built by FormatMessengerCommand itself, so a comparison with Queued()
// checks which codes and arguments were queued and in what order, not the wording of a command.
std::u16string Command(int code, const std::u16string& argument) {
    std::vector<uint16_t> line(1024);
    const std::vector<uint16_t> arg = Units(argument);
    const int n = FormatMessengerCommand(line.data(), int(line.size()), 0, code, arg.data());
    return n > 0 ? std::u16string(line.begin(), line.begin() + n) : std::u16string();  // the zero goes too
}

// The message table, the address book and the link are globals that outlive a test, so they are
// cleared both before and after it.
class MessengerStore : public ::testing::Test {
protected:
    // sortTime comes out in local time, so the zone is fixed to UTC to make the sums below hold on
    // any machine. TZ has to be set before tzset, which reads it.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        ClearMessages();
        ClearAddressBook();
        // Deleting a null pointer does nothing, so this works whether or not an earlier test left
        // a link behind. The new link gives the exact comparisons with Queued() an empty queue to
        // start from.
        delete pGMSSock;
        pGMSSock = new CGMSSock;
    }
    void TearDown() override {
        ClearMessages();
        ClearAddressBook();
        delete pGMSSock;
        // Without the null the next SetUp would delete the same link a second time.
        pGMSSock = nullptr;
    }
    static void List(const std::u16string& text) { ParseMessageList(Units(text).data()); }
    static void Book(const std::u16string& text) { ParseAddressList(Units(text).data()); }
};

TEST_F(MessengerStore, ARecordsLinesFillItsFields) {
    // The labels match whatever their case, as "from:" shows. The name is taken from the quotes
    // and the address from the angle brackets, and a label the store does not know leaves the
    // record as it was.
    List(u"12\r\n"
         u"To: \"Tester\" <tester@prime>\r\n"
         u"from: \"Mira of Prime\" <mira@prime> (friend)\r\n"
         u"Date: Mon, Jan 5 10:20:30 2026 GMT\r\n"
         u"Subject: Supper at the inn\r\n"
         u"Read: 1\r\n"
         u"X-Other: ignored\r\n");
    ASSERT_EQ(messengerMessages.size(), 1u);
    const MessengerMessage& m = messengerMessages[0];
    EXPECT_EQ(m.id, 12);
    EXPECT_EQ(m.toName, u"Tester");
    EXPECT_EQ(m.toAddress, u"tester@prime");
    EXPECT_EQ(m.fromName, u"Mira of Prime");
    EXPECT_EQ(m.fromAddress, u"mira@prime");
    EXPECT_EQ(m.subject, u"Supper at the inn");
    EXPECT_EQ(m.date, u"1/5/26");
    // 30 s + 20 min + 10 h + day 4 of the year + 126 years of 365 days.
    EXPECT_EQ(m.sortTime, 30 + 60 * 20 + 3600 * 10 + 86400 * 4 + 31536000LL * 126);
    EXPECT_EQ(m.read, 1);
    EXPECT_EQ(m.bodyLoaded, 0);
}

TEST_F(MessengerStore, MessagesStandByAddresseeThenOldestFirst) {
    // An empty addressee sorts before any name, so 4 leads, then Arlo's 3. Among Bren's, 2 and 5
    // share January 5 and keep their order of arrival, and 1 from January 6 comes last. The lines
    // here end in a bare LF, which is accepted as well as CR LF.
    List(u"1\nTo: \"Bren\"\nDate: Tue, Jan 6 09:00:00 2026 GMT\n"
         u"2\nTo: \"Bren\"\nDate: Mon, Jan 5 09:00:00 2026 GMT\n"
         u"3\nTo: \"Arlo\"\nDate: Wed, Jan 7 09:00:00 2026 GMT\n"
         u"4\nDate: Thu, Jan 8 09:00:00 2026 GMT\n"              // to the account
         u"5\nTo: \"Bren\"\nDate: Mon, Jan 5 09:00:00 2026 GMT\n");  // equal to 2: after it
    std::vector<int> ids;
    for (const MessengerMessage& m : messengerMessages) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<int>{4, 3, 2, 5, 1}));
}

TEST_F(MessengerStore, ARecordWithoutADateIsTheFirstOfJanuaryOfNothing) {
    List(u"7\nSubject: no date\n");
    ASSERT_EQ(messengerMessages.size(), 1u);
    // The date fields stay zero: month 0 is shown as 1, while day 0 and year 0 are shown as they
    // are.
    EXPECT_EQ(messengerMessages[0].date, u"1/0/00");
    EXPECT_EQ(messengerMessages[0].sortTime, 0);
}

TEST_F(MessengerStore, LinesBeforeTheFirstRecordAndUnknownLinesAreSkipped) {
    // Only a line that starts with a positive number opens a record, so -3 and 0 do not, and the
    // stray subject has no record to go to. The 9 opens the first one.
    List(u"Subject: stray\n-3 not a record\n0 nor this\n9\nSubject: kept\n");
    ASSERT_EQ(messengerMessages.size(), 1u);
    EXPECT_EQ(messengerMessages[0].id, 9);
    EXPECT_EQ(messengerMessages[0].subject, u"kept");
}

TEST_F(MessengerStore, ZonesByNameAndByNumberGiveTheSameTime) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
    };
    const Case cases[] = {
        {u"Mon, Jan 5 10:00:00 2026 EST", u"Mon, Jan 5 10:00:00 2026 -0500"},
        {u"Mon, Jan 5 10:00:00 2026 GMT", u"Mon, Jan 5 10:00:00 2026"},
        {u"Mon, Jan 5 10:00:00 2026 PDT", u"Mon, Jan 5 10:00:00 2026 -0700"},
        {u"Mon, Jan 5 10:00:00 2026 Z", u"Mon, Jan 5 10:00:00 2026 +0000"},
    };
    for (const Case& c : cases) {
        ClearMessages();
        // Both spellings go through one list as two records, and the addressees "a" and "b" keep
        // them apart in a known order.
        List(u"1\nTo: \"a\"\nDate: " + std::u16string(c.a) + u"\n2\nTo: \"b\"\nDate: " + std::u16string(c.b) + u"\n");
        ASSERT_EQ(messengerMessages.size(), 2u);
        EXPECT_EQ(messengerMessages[0].sortTime, messengerMessages[1].sortTime) << std::string(c.a, c.a + 3);
    }
    // EST is five hours behind: 10:00 there is 15:00 here (the test's own clock is UTC).
    ClearMessages();
    List(u"1\nDate: Mon, Jan 5 10:00:00 2026 EST\n");
    EXPECT_EQ(messengerMessages[0].sortTime, 3600 * 15 + 86400 * 4 + 31536000LL * 126);
}

TEST_F(MessengerStore, TheDateReaderTable) {
    struct Case {
        const char* text;
        int result;
        int year, month, day, hour, minute, second;  // tm fields: years since 1900, month 0-11
    };
    // A result of 0 means the time was moved to the local zone: 08:15 CST is six hours behind and
    // becomes 14:15, and midnight on February 1 at +0130 becomes 22:30 on January 31. With -2 the
    // fields read so far stay unshifted, and an unknown month stays 0. The weekday is not compared
    // with the date, since June 3, 2026 is not a Friday, and month names match in lower case too.
    const Case cases[] = {
        {"Sat, Dec 31 23:59:59 2022 GMT", 0, 122, 11, 31, 23, 59, 59},
        {"   Sun, Feb 1 00:00:00 2026 +0130", 0, 126, 0, 31, 22, 30, 0},  // an hour and a half east
        {"Fri, Apr 3 08:15:00 2026 CST", 0, 126, 3, 3, 14, 15, 0},
        {"Fri, Aug 3 08:15:00 2026 A", 0, 126, 7, 3, 8, 15, 0},
        {"Fri, Jun 3 08:15:00 2026 UT", 0, 126, 5, 3, 8, 15, 0},
        {"Fri, Jul 3 08:15:00 2026 GMT", 0, 126, 6, 3, 8, 15, 0},
        {"Fri, Mar 3 08:15:00 2026 GMT", 0, 126, 2, 3, 8, 15, 0},
        {"Fri, may 3 08:15:00 2026 GMT", 0, 126, 4, 3, 8, 15, 0},
        {"", -1, 0, 0, 0, 0, 0, 0},
        {"    ", -1, 0, 0, 0, 0, 0, 0},
        // Too few fields: what was read stays.
        {"Mon, Jan 5 10:20 2026", -2, 0, 0, 5, 10, 20, 0},
        {"Mon, Xyz 5 10:20:30 2026 GMT", -2, 126, 0, 5, 10, 20, 30},
        {"Mon, Jan 5 10:20:30 2026 J", -2, 126, 0, 5, 10, 20, 30},
        {"Mon, Jan 5 10:20:30 2026 ABCDEFGH", -2, 126, 0, 5, 10, 20, 30},  // a zone word of 8
        {"Mon, Jan 5 10:20:30 2026 XST", -2, 126, 0, 5, 10, 20, 30},
        {"Mon, Jan 5 10:20:30 2026 +05", -2, 126, 0, 5, 10, 20, 30},
    };
    for (const Case& c : cases) {
        std::tm t{};
        // A year that no case expects shows that the reader resets the structure itself, even for
        // an empty text, where 0 is wanted.
        t.tm_year = 99;
        EXPECT_EQ(ParseMailDate(&t, c.text), c.result) << c.text;
        EXPECT_EQ(t.tm_year, c.year) << c.text;
        EXPECT_EQ(t.tm_mon, c.month) << c.text;
        EXPECT_EQ(t.tm_mday, c.day) << c.text;
        EXPECT_EQ(t.tm_hour, c.hour) << c.text;
        EXPECT_EQ(t.tm_min, c.minute) << c.text;
        EXPECT_EQ(t.tm_sec, c.second) << c.text;
    }
    // A missing structure gives the same -1 as an empty text.
    EXPECT_EQ(ParseMailDate(nullptr, "Mon, Jan 5 10:20:30 2026 GMT"), -1);
}

TEST_F(MessengerStore, DelimitedValues) {
    struct Case {
        const char16_t* line;
        char16_t open;
        size_t maximum;
        const char16_t* value;
    };
    // The closing mark follows from the opening one, and the first one found ends the value, so
    // brackets do not nest: "(a (b) c)" gives "a (b". The end of the line ends a value too, and an
    // opening mark on a later line is not looked for. The maximum counts the ending zero, so 4
    // leaves room for "abc".
    const Case cases[] = {
        {u"To: \"Tester\" <t@p>", u'"', 256, u"Tester"},
        {u"To: \"Tester\" <t@p>", u'<', 256, u"t@p"},
        {u"(a (b) c)", u'(', 256, u"a (b"},
        {u"{x} [y]", u'[', 256, u"y"},
        {u"\"open to the end", u'"', 256, u"open to the end"},
        {u"\"cut at the line\r\nend\"", u'"', 256, u"cut at the line"},
        {u"no delimiter", u'<', 256, u""},
        {u"first\n<after the line>", u'<', 256, u""},
        {u"\"abcdef\"", u'"', 4, u"abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractDelimited(c.line, c.open, c.maximum), c.value) << int(c.open);
}

TEST_F(MessengerStore, NewAddressNoticesAreNotKeptAndAskForTheBookOnce) {
    // Records 3 and 5 are dropped because of their NEW_ADDRESS subject. The sender alone is not
    // enough: 6 has the same one and is kept.
    List(u"3\nFrom: \"0\"<0@0>(0)\nSubject: NEW_ADDRESS bren@prime\n"
         u"4\nFrom: \"Mira\" <mira@prime>\nSubject: hello\n"
         u"5\nFrom: \"0\"<0@0>(0)\nSubject: NEW_ADDRESS arlo@prime\n"
         u"6\nFrom: \"0\"<0@0>(0)\nSubject: a notice of another kind\n");
    std::vector<int> ids;
    for (const MessengerMessage& m : messengerMessages) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<int>{4, 6}));
    // Command 8 goes out once for each dropped record with its id, in list order. Command 2
    // follows a single time at the end, however many notices there were.
    EXPECT_EQ(Queued(), Command(8, u"3") + Command(8, u"5") + Command(2, u""));
}

TEST_F(MessengerStore, TheTablesHoldAtMost1999Records) {
    std::u16string list;
    // With no addressee and no date the records compare equal and keep their order of arrival, so
    // the last one kept is 1999 and the two after it are lost.
    for (int i = 1; i <= 2001; ++i) {
        const std::string n = std::to_string(i);
        list += std::u16string(n.begin(), n.end()) + u"\nRead: 0\n";
    }
    List(list);
    ASSERT_EQ(messengerMessages.size(), 1999u);
    EXPECT_EQ(messengerMessages.back().id, 1999);
    EXPECT_EQ(CountUnreadMessages(), 1999);

    std::u16string book;
    for (int i = 0; i < 2001; ++i) {
        // Names of equal length sort as text in the same order as their numbers; with plain
        // numbers "10" would come before "9". The last one kept is 100000 + 1998.
        const std::string n = std::to_string(100000 + i);
        book += u"\"" + std::u16string(n.begin(), n.end()) + u"\" <a@b> (c)\n";
    }
    Book(book);
    ASSERT_EQ(addressBook.size(), 1999u);
    EXPECT_EQ(addressBook.back().name, u"101998");
}

TEST_F(MessengerStore, LongFieldsAreCutTo255Units) {
    const std::u16string subject(300, u's'), name(300, u'n');
    // The limit holds both for a value that runs to the end of its line and for one between
    // quotes: 300 units go in and the first 255 stay.
    List(u"1\nSubject: " + subject + u"\nTo: \"" + name + u"\"\n");
    ASSERT_EQ(messengerMessages.size(), 1u);
    EXPECT_EQ(messengerMessages[0].subject, subject.substr(0, 255));
    EXPECT_EQ(messengerMessages[0].toName, name.substr(0, 255));
}

TEST_F(MessengerStore, TheAddressBookPutsFlaggedEntriesFirstThenByNameAndDescription) {
    // A description that starts with the unit 3 flags its entry, which puts Zed before Arlo. The
    // three Miras are then ordered by description. The line with a single dot ends the book, so
    // "After" is not read and five entries remain.
    Book(u"\"Mira\" <mira@prime> (the second)\n"
         u"\"Arlo\" <arlo@prime> (friend)\n"
         u"\"Mira\" <mira2@prime> (the first)\n"
         u"\"Zed\" <zed@prime> (\u0003hidden)\n"
         u"\"Mira\" <mira3@prime> (the first)\n"
         u".\n"
         u"\"After\" <after@end> (x)\n");
    ASSERT_EQ(addressBook.size(), 5u);
    EXPECT_EQ(addressBook[0].name, u"Zed");
    EXPECT_EQ(addressBook[0].flagged, 1);
    EXPECT_EQ(addressBook[1].name, u"Arlo");
    EXPECT_EQ(addressBook[2].address, u"mira2@prime");
    EXPECT_EQ(addressBook[3].address, u"mira3@prime") << "an equal entry goes after";
    EXPECT_EQ(addressBook[4].description, u"the second");
    // The line puts the address before the name, unlike the lines the book is read from.
    EXPECT_EQ(AddressLine(addressBook[1]), u"<arlo@prime> \"Arlo\" (friend)");
    // Indexes below zero and past the end change nothing. Had either removed an entry, fewer than
    // four would be left after the valid call.
    RemoveAddress(-1);
    RemoveAddress(5);
    RemoveAddress(0);
    ASSERT_EQ(addressBook.size(), 4u);
    EXPECT_EQ(addressBook[0].name, u"Arlo");
}

TEST_F(MessengerStore, BodiesAreStoredAndADeadMessageAsksForAFreshList) {
    List(u"21\nSubject: one\n22\nSubject: two\n");
    // The body begins after the first blank line, so the header goes, and the closing dot is cut
    // together with the line break before it. The 1 returned is also the row of message 22, as
    // both records compare equal and stand in order of arrival.
    EXPECT_EQ(SetMessageBody(Units(u"22 header\r\nFrom: x\r\n\r\nDear Tester,\r\nsee you.\r\n.\r\n").data()), 1);
    EXPECT_EQ(messengerMessages[1].body, u"Dear Tester,\r\nsee you.");
    EXPECT_EQ(messengerMessages[1].bodyLoaded, 1);
    // Without a blank line there is no body to take: the text stays empty, yet the result is 0,
    // the row of message 21, and not the -1 given for an unknown id.
    EXPECT_EQ(SetMessageBody(Units(u"21 no blank line\r\nat all").data()), 0);
    EXPECT_EQ(messengerMessages[0].body, u"");
    EXPECT_EQ(SetMessageBody(Units(u"99\r\n\r\nnobody's").data()), -1);
    EXPECT_EQ(Queued(), u"");
    // DEAD in place of a body queues command 9 with no argument. The record itself stays in the
    // table, which is why RemoveMessage(0) below still finds 21 there and leaves only 22.
    EXPECT_EQ(SetMessageBody(Units(u"21\r\nDEAD\r\n").data()), -1);
    EXPECT_EQ(Queued(), Command(9, u""));
    RemoveMessage(7);
    RemoveMessage(0);
    ASSERT_EQ(messengerMessages.size(), 1u);
    EXPECT_EQ(messengerMessages[0].id, 22);
}

TEST_F(MessengerStore, AResetListShowsProcessingAndEmptiesTheTable) {
    List(u"1\n2\n");
    messengerState = 2;
    // The reset empties the table at once and moves the state from 2 to 3, without waiting for an
    // answer from the messenger.
    ResetMessages();
    EXPECT_EQ(messengerState, 3);
    EXPECT_TRUE(messengerMessages.empty());
}

} // namespace
