/*
 * Holds the mail messages and the address book in two sorted tables, fills them from the
 * messenger's text, and sends commands back. ParseMessageList and ParseAddressList split the text
 * into lines, cut out the delimited fields and insert each record at its sorted place;
 * SetMessageBody later adds a body to a message found by its id. The tables are shared under
 * messengerLock, and windows refer to records by index, so an insertion or removal shifts the
 * indices after it. After a change, RefreshMessengerViews or RelayoutMailWindow brings the open
 * windows up to date.
 */
#include "comms/MessengerStore.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "comms/HTMLGump.h"
#include "core/MemoryManager.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"
#include "windows/CPaperdollGump.h"

int messengerState = 0;
// Recursive because functions here lock it again while holding it: ForgetCardSender calls
// FindAddress under the lock, and ParseAddressList lays out windows under it.
std::recursive_mutex messengerLock;
std::vector<MessengerMessage> messengerMessages;
std::vector<MessengerAddress> addressBook;
int messengerViewRefreshes = 0;

namespace {
// A null pointer gives an empty string, so the parsers accept null as a text without lines.
std::u16string Text(const uint16_t* t) {
    std::u16string s;
    if (t)
        for (; *t; ++t) s.push_back(static_cast<char16_t>(*t));
    return s;
}

std::u16string Cut(std::u16string s) {
    if (s.size() > kMessengerFieldUnits) s.resize(kMessengerFieldUnits);
    return s;
}

// The positive decimal number a line begins with, else 0 (also when it passes 32 bits).
int32_t LeadingNumber(const std::u16string& line) {
    // Wider than the result, so the limit can be tested after each digit before anything
    // overflows: "12 x" gives 12, "2147483648" gives 0. ParseMessageList takes 0 to mean that the
    // line starts no record.
    int64_t v = 0;
    size_t i = 0;
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
        v = v * 10 + (line[i] - u'0');
        if (v > INT32_MAX) return 0;
    }
    return i ? static_cast<int32_t>(v) : 0;
}

// Changes only a to z; other letters compare as they stand.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

bool StartsWithIgnoringCase(const std::u16string& line, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= line.size() || Upper(line[i]) != Upper(static_cast<char16_t>(prefix[i]))) return false;
    return true;
}

// Lines end with a line feed, a carriage return before it allowed.
std::vector<std::u16string> Lines(const std::u16string& s) {
    // A final line feed adds no empty line: "a\r\nb\n" gives "a" and "b". Blank lines in between
    // are kept as empty strings.
    std::vector<std::u16string> out;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find(u'\n', start);
        if (end == std::u16string::npos) end = s.size();
        std::u16string line = s.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

std::u16string Decimal(int32_t v) { return MailDecimal(v); }

void Send(int code, const std::u16string& argument) { SendMailCommand(code, argument); }

// ---- the date reader

// A little scanner in the manner of "%4c %3c %d %d:%d:%d %d %s" on an 8-bit text.
struct Scan {
    // The position in a zero-terminated text. A failed read consumes nothing but the blanks that
    // Number skips first, and no read goes past the terminator.
    const char* p;
    static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void Skip() {
        while (*p && Blank(*p)) ++p;
    }
    // Takes exactly n characters, blanks included, or none when the text ends sooner. The result
    // gets no terminator.
    bool Chars(char* out, int n) {
        for (int i = 0; i < n; ++i)
            if (!p[i]) return false;
        std::memcpy(out, p, size_t(n));
        p += n;
        return true;
    }
    // A decimal number with an optional sign; values past an int are held at its ends.
    bool Number(int* out) {
        Skip();
        const char* q = p;
        bool negative = false;
        if (*q == '+' || *q == '-') negative = *q++ == '-';
        if (*q < '0' || *q > '9') return false;
        int64_t v = 0;
        // Held at INT_MAX + 1 after each digit, so a long row of digits cannot overflow 64 bits.
        // The extra 1 lets "-2147483648" come out exactly.
        for (; *q >= '0' && *q <= '9'; ++q) v = std::min<int64_t>(v * 10 + (*q - '0'), int64_t(INT_MAX) + 1);
        v = negative ? -v : v;
        *out = int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
        p = q;
        return true;
    }
    bool Literal(char c) {
        if (*p != c) return false;
        ++p;
        return true;
    }
    // A word of non-blank characters: its length (the first `room` of them are kept).
    size_t Word(char* out, size_t room) {
        Skip();
        size_t n = 0;
        // Counting goes on past the room, so the caller can tell a word that was cut from one that
        // fitted.
        for (; *p && !Blank(*p); ++p, ++n)
            if (n < room) out[n] = *p;
        return n;
    }
};

char Up(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// The month (0-11) of its three letters, or -1.
int Month(const char m[3]) {
    // Looks at no more letters than it needs to tell the months apart, so the spelling is not
    // checked: any A word without P second is August. For J, a second A gives January, then a
    // third N June, else July.
    const char a = Up(m[0]), b = Up(m[1]), c = Up(m[2]);
    switch (a) {
    case 'A': return b == 'P' ? 3 : 7;
    case 'D': return 11;
    case 'F': return 1;
    case 'J': return b == 'A' ? 0 : c == 'N' ? 5 : 6;
    case 'M': return c == 'R' ? 2 : 4;
    case 'N': return 10;
    case 'O': return 9;
    case 'S': return 8;
    default: return -1;
    }
}

bool Letter(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The zone's offset in minutes east, or false for a zone it does not know.
bool ZoneOffset(const std::string& z, int* minutes) {
    *minutes = 0;
    // One letter other than J and any two letters count as offset 0. Letters must be capitals here
    // and below.
    if (z.size() == 1) return Letter(z[0]) && z[0] != 'J';
    if (z.size() == 2) return Letter(z[0]) && Letter(z[1]);
    if (z.size() == 3) {
        if (!Letter(z[0]) || !Letter(z[1]) || !Letter(z[2])) return false;
        // The middle letter picks standard or daylight time: EST is -300 minutes, EDT -240.
        const bool standard = z[1] == 'S';
        switch (z[0]) {
        case 'C': *minutes = standard ? -360 : -300; return true;
        case 'E': *minutes = standard ? -300 : -240; return true;
        case 'G': return true;
        case 'M': *minutes = standard ? -420 : -360; return true;
        case 'P': *minutes = standard ? -480 : -420; return true;
        default: return false;
        }
    }
    if (z.size() == 5 && (z[0] == '+' || z[0] == '-') && Digit(z[1]) && Digit(z[2]) && Digit(z[3]) && Digit(z[4])) {
        // Hours and minutes are two digits each: "+0530" gives 5 * 60 + 30 = 330, "-0800" gives
        // -480.
        const int v = ((z[1] - '0') * 10 + (z[2] - '0')) * 60 + (z[3] - '0') * 10 + (z[4] - '0');
        *minutes = z[0] == '-' ? -v : v;
        return true;
    }
    return false;
}
} // namespace

// Returns 0 with the date moved to universal time. Otherwise it returns -1 for a null argument or
// blank text, -2 for a missing field or an unknown month or zone, -3 when mktime fails and -4 when
// localtime_r fails. When out is given it is filled even on failure, with the fields read so far,
// and ParseMessageList relies on that.
int ParseMailDate(std::tm* out, const char* text) {
    std::tm t{};
    if (out) *out = t;
    if (!out || !text) return -1;
    Scan s{text};
    s.Skip();
    if (!*s.p) return -1;
    char day[4], month[3];
    int items = 0;
    int mday = 0, hour = 0, minute = 0, second = 0, year = 0;
    // Each field is kept as it is read: a failure leaves those read so far.
    if (s.Chars(day, 4)) {
        ++items;
        s.Skip();
        if (s.Chars(month, 3)) {
            ++items;
            if (s.Number(&mday)) {
                ++items, t.tm_mday = mday;
                if (s.Number(&hour)) {
                    ++items, t.tm_hour = hour;
                    if (s.Literal(':') && s.Number(&minute)) {
                        ++items, t.tm_min = minute;
                        if (s.Literal(':') && s.Number(&second)) {
                            ++items, t.tm_sec = second;
                            if (s.Number(&year)) {
                                ++items;
                                // tm_year counts from 1900, so 2001 becomes 101. The subtraction
                                // is done in 64 bits because a year held at INT_MIN would
                                // overflow.
                                t.tm_year = int(std::clamp<int64_t>(int64_t(year) - 1900, INT_MIN, INT_MAX));
                            }
                        }
                    }
                }
            }
        }
    }
    *out = t;
    // Seven items are the day, month, day of the month, hour, minute, second and year. The zone is
    // not counted, since it may be absent.
    if (items < 7) return -2;
    // The zone word has room for 7 characters; a longer one is not taken.
    char word[8] = {};
    // Stands when the text has no zone word; as two capitals it gives offset 0.
    std::string zone = "UT";
    if (const size_t n = s.Word(word, 7); n > 7) return -2;
    else if (n > 0) zone.assign(word, n);
    const int m = Month(month);
    if (m < 0) return -2;
    t.tm_mon = m;
    *out = t;
    int offset = 0;
    if (!ZoneOffset(zone, &offset)) return -2;
    t.tm_isdst = 0;
    // mktime rewrites its argument, so it works on a copy and t keeps the fields as read.
    std::tm local = t;
    const time_t when = std::mktime(&local);
    if (when == time_t(-1)) return -3;
    // An offset east is subtracted, one west added: 10:00 EST has offset -300, so 300 minutes are
    // added and the result is 15:00 where no daylight saving applies.
    const time_t shifted = when - time_t(offset) * 60;
    std::tm back{};
    // Also fills tm_yday, which MailSortTime needs and the text does not give.
    if (!localtime_r(&shifted, &back)) return -4;
    *out = back;
    return 0;
}

// Returns what lies between the first opening character and its partner, within the first line of
// the text. From "Ann"<5@2> a quote gives Ann and < gives 5@2. Without an opening character the
// result is empty; without a closing one it runs to the end of the line.
std::u16string ExtractDelimited(const std::u16string& line, char16_t open, size_t maximum) {
    size_t end = line.find_first_of(u"\r\n");
    if (end == std::u16string::npos) end = line.size();
    const size_t start = line.find(open);
    if (start == std::u16string::npos || start >= end) return {};
    // A character that is not a bracket, such as the quote, closes itself.
    const char16_t close = open == u'(' ? u')' : open == u'<' ? u'>' : open == u'{' ? u'}' : open == u'[' ? u']' : open;
    size_t stop = line.find(close, start + 1);
    if (stop == std::u16string::npos || stop > end) stop = end;
    std::u16string value = line.substr(start + 1, stop - start - 1);
    // The maximum counts a terminator, so callers pass kMessengerFieldUnits + 1 to keep
    // kMessengerFieldUnits units.
    const size_t room = maximum > 0 ? maximum - 1 : 0;
    if (value.size() > room) value.resize(room);
    return value;
}

std::u16string MailDateText(const std::tm& t) {
    // The second remainder keeps the year in 0 to 99 for negative values as well: 101 gives 1,
    // shown as 01, and -1 gives 99.
    const int year = ((t.tm_year % 100) + 100) % 100;
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d/%02d", t.tm_mon + 1, t.tm_mday, year);
    std::u16string out;
    for (const char* c = text; *c; ++c) out.push_back(static_cast<char16_t>(*c));
    return out;
}

// A key for ordering messages, not a time_t: it counts 365-day years from tm_year 0, so it may be
// compared only with other keys from here. It needs 64 bits, since for tm_year 101 the year part
// alone is 3185136000.
int64_t MailSortTime(const std::tm& t) {
    return int64_t(t.tm_sec) + 60 * int64_t(t.tm_min) + 3600 * int64_t(t.tm_hour) + 86400 * int64_t(t.tm_yday) +
           31536000 * int64_t(t.tm_year);
}

std::u16string AddressLine(const MessengerAddress& a) {
    // Uses the delimiters that ParseAddressList reads, as in <5@2> "Ann" (text).
    return u"<" + a.address + u"> \"" + a.name + u"\" (" + a.description + u")";
}

// Unlike ClearMessages, this also sets messengerState.
void ResetMessages() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    messengerState = 3;
    messengerMessages.clear();
}

void ResetAddressBook() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    addressBook.clear();
}

void ClearMessages() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    messengerMessages.clear();
}

void ClearAddressBook() { ResetAddressBook(); }

// An index out of range is ignored. The messages behind the removed one move down by one, so a
// loop over a range must stay at its lowest index.
void RemoveMessage(int index) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    if (index < 0 || index >= int(messengerMessages.size())) return;
    messengerMessages.erase(messengerMessages.begin() + index);
}

void RemoveAddress(int index) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    if (index < 0 || index >= int(addressBook.size())) return;
    addressBook.erase(addressBook.begin() + index);
}

// A line that begins with a positive number opens a record, and the field lines after it fill that
// record until the next number. Records join those already stored; the table is not emptied and
// ids are not compared.
void ParseMessageList(const uint16_t* text) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    struct Record {
        MessengerMessage m;
        std::u16string dateText;
        bool notice = false;
    };
    bool askForBook = false;
    // Stores a finished record; false when the table is full (the rest of the text is dropped).
    auto finish = [&](Record& r) {
        // Such a notice is no mail to show: it is not stored, command 8 is sent with its id, and
        // the address book is asked for after the last line.
        if (r.notice && r.m.subject.compare(0, 11, u"NEW_ADDRESS") == 0) {
            Send(8, Decimal(r.m.id));
            askForBook = true;
            return true;
        }
        if (int(messengerMessages.size()) >= kMaxMessengerRecords) return false;
        std::string narrow;
        // The date scanner works on 8-bit text, so units outside ASCII are dropped.
        for (char16_t c : r.dateText)
            if (c < 128) narrow.push_back(static_cast<char>(c));
        std::tm when{};
        // The result is ignored on purpose of showing the message anyway: a date that cannot be
        // read at all leaves zeros, shown as 1/0/00 with sort key 0.
        ParseMailDate(&when, narrow.c_str());
        r.m.date = MailDateText(when);
        r.m.sortTime = MailSortTime(when);
        // Sorting by recipient first keeps each recipient's messages together. The upper bound
        // puts a message after those with an equal key, so equal ones stay in order of arrival.
        auto at = std::upper_bound(messengerMessages.begin(), messengerMessages.end(), r.m,
                                   [](const MessengerMessage& a, const MessengerMessage& b) {
                                       if (a.toName != b.toName) return a.toName < b.toName;
                                       return a.sortTime < b.sortTime;
                                   });
        messengerMessages.insert(at, std::move(r.m));
        return true;
    };
    Record record;
    bool open = false;
    for (const std::u16string& line : Lines(Text(text))) {
        if (const int32_t id = LeadingNumber(line); id > 0) {
            if (open && !finish(record)) return;
            // finish may have moved the strings out, and no field of the last message may carry
            // over into the next.
            record = Record{};
            record.m.id = id;
            open = true;
            continue;
        }
        // Lines before the first number belong to no record.
        if (!open) continue;
        if (StartsWithIgnoringCase(line, "To: ")) {
            record.m.toName = ExtractDelimited(line, u'"', kMessengerFieldUnits + 1);
            record.m.toAddress = ExtractDelimited(line, u'<', kMessengerFieldUnits + 1);
        } else if (StartsWithIgnoringCase(line, "From: ")) {
            record.m.fromName = ExtractDelimited(line, u'"', kMessengerFieldUnits + 1);
            record.m.fromAddress = ExtractDelimited(line, u'<', kMessengerFieldUnits + 1);
            // The sender must match to the end of the line, not just at its start; 6 is the length
            // of "From: ".
            record.notice = line.compare(6, std::u16string::npos, u"\"0\"<0@0>(0)") == 0;
        } else if (StartsWithIgnoringCase(line, "Date: ")) {
            record.dateText = Cut(line.substr(6));
        } else if (StartsWithIgnoringCase(line, "Subject: ")) {
            record.m.subject = Cut(line.substr(9));
        } else if (StartsWithIgnoringCase(line, "Read: ")) {
            // Only the first character counts, so "Read: 1" gives 1; with nothing after the blank
            // the message is unread.
            record.m.read = line.size() > 6 ? int32_t(line[6]) - '0' : 0;
        }
    }
    // No number line follows the last record, so it is stored here.
    if (open && !finish(record)) return;
    if (askForBook) Send(2, u"");
}

void ParseAddressList(const uint16_t* text) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    for (const std::u16string& line : Lines(Text(text))) {
        // A line starting with a full stop ends the list, and anything behind it is ignored.
        if (!line.empty() && line[0] == u'.') break;
        if (line.empty() || int(addressBook.size()) >= kMaxMessengerRecords) continue;
        MessengerAddress a;
        a.name = ExtractDelimited(line, u'"', kMessengerFieldUnits + 1);
        a.address = ExtractDelimited(line, u'<', kMessengerFieldUnits + 1);
        a.description = ExtractDelimited(line, u'(', kMessengerFieldUnits + 1);
        // Tests the unit's value, not a digit: the character '1' is 49 and does not flag the
        // entry.
        a.flagged = !a.description.empty() && a.description[0] >= 1 && a.description[0] <= 5;
        auto at = std::upper_bound(addressBook.begin(), addressBook.end(), a,
                                   [](const MessengerAddress& x, const MessengerAddress& y) {
                                       // Flagged entries come first, then names and descriptions
                                       // in rising order.
                                       if (x.flagged != y.flagged) return x.flagged > y.flagged;
                                       if (x.name != y.name) return x.name < y.name;
                                       return x.description < y.description;
                                   });
        addressBook.insert(at, std::move(a));
    }
    RelayoutMailWindow(CGumpManager::addressBookGump);
    RelayoutMailWindow(CGumpManager::recipientPickerGump);
}

// Any read value other than 0 counts as read.
int CountUnreadMessages() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    int n = 0;
    for (const MessengerMessage& m : messengerMessages) n += m.read == 0;
    return n;
}

// The text begins with the message's id. Returns the index of the message that got the body, or -1
// when none did.
int SetMessageBody(const uint16_t* text) {
    std::u16string s = Text(text);
    const int32_t id = LeadingNumber(s);
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    int index = -1;
    for (size_t i = 0; i < messengerMessages.size(); ++i)
        if (messengerMessages[i].id == id) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) return -1;
    const size_t crlf = s.find(u"\r\n");
    // This answer brings no body: the stored message stays as it is and command 9 is sent instead.
    if (crlf != std::u16string::npos && s.compare(crlf, 8, u"\r\nDEAD\r\n") == 0) {
        SendMessengerCommand(9, nullptr);
        return -1;
    }
    std::u16string body;
    // The body starts after the first empty line. Without one it is empty, yet still marked as
    // loaded below.
    const size_t blank = s.find(u"\r\n\r\n");
    if (blank != std::u16string::npos) body = s.substr(blank + 4);
    // Drops the closing line with the full stop: "7\r\n\r\nHi\r\n.\r\n" leaves "Hi".
    if (body.size() >= 5 && body.compare(body.size() - 5, 5, u"\r\n.\r\n") == 0) body.resize(body.size() - 5);
    MessengerMessage& m = messengerMessages[static_cast<size_t>(index)];
    m.body = std::move(body);
    // MessagesGump tests this mark to open the message at once instead of requesting the body
    // again.
    m.bodyLoaded = 1;
    return index;
}

void RefreshMessengerViews() {
    ++messengerViewRefreshes;
    // The paperdolls' mail button shows whether mail is unread.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsPaperdollGump())
            if (auto* doll = dynamic_cast<CPaperdollGump*>(g)) doll->Invalidate();
    // The address book and the recipient picker are not among these; ParseAddressList lays them
    // out itself.
    RelayoutMailWindow(CGumpManager::messagesGump);
    RelayoutMailWindow(CGumpManager::readMessageGump);
    RelayoutMailWindow(CGumpManager::composeMessageGump);
}

void SendMailCommand(int code, const std::u16string& argument) {
    std::vector<uint16_t> units(argument.begin(), argument.end());
    // The command takes a zero-terminated text, so an empty argument still sends one unit.
    units.push_back(0);
    SendMessengerCommand(code, units.data());
}

// Without a name the address alone decides. The first match in table order is returned, or -1.
int FindAddress(const std::u16string& address, const std::u16string* name) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    for (size_t i = 0; i < addressBook.size(); ++i)
        if (addressBook[i].address == address && (!name || addressBook[i].name == *name)) return int(i);
    return -1;
}

std::u16string MailDecimal(int64_t v) {
    std::u16string s;
    for (char c : std::to_string(v)) s.push_back(static_cast<char16_t>(c));
    return s;
}

void RelayoutMailWindow(CGump* window) {
    // isLive is asked before the magic value is read, so a pointer to a window already gone is not
    // followed. IsHTMLGump must hold before the static cast below.
    if (!window || !MemoryManager::isLive(window) || window->magic != MemoryManager::VALID_OBJECT_BIT_PATTERN ||
        !window->IsHTMLGump())
        return;
    static_cast<HTMLGump*>(window)->Relayout(0, 0);
}

void MarkMessageRead(int index) {
    int32_t id = 0;
    {
        std::lock_guard<std::recursive_mutex> g(messengerLock);
        if (index < 0 || index >= int(messengerMessages.size())) return;
        messengerMessages[size_t(index)].read = 1;
        id = messengerMessages[size_t(index)].id;
    }
    // The argument is the id and the new read value, as in "42 1". It goes out after the lock is
    // released.
    SendMailCommand(14, MailDecimal(id) + u" 1");
    RefreshMessengerViews();
}

void ForgetCardSender(const std::u16string& fromAddress) {
    std::u16string line;
    int entry = -1;
    {
        std::lock_guard<std::recursive_mutex> g(messengerLock);
        entry = FindAddress(fromAddress);
        if (entry < 0) return;
        // The line is built while the entry still exists, as RemoveAddress erases the strings it
        // is made from. An address that is not in the book sends nothing.
        line = AddressLine(addressBook[size_t(entry)]);
    }
    SendMailCommand(5, line);
    RemoveAddress(entry);
}
