#pragma once
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

// The client's copy of the messenger program's mail: the headers of every message (bodies come
// on demand), the address book, and the state of the mail link as the windows show it. The
// windows refer to messages and entries by their index in these tables.
struct MessengerMessage {
    std::u16string toName, toAddress;      // empty name: mail to the account
    std::u16string fromName, fromAddress;
    std::u16string subject;
    std::u16string date;                   // "M/D/YY"
    // second + 60 minute + 3600 hour + 86400 day of the year + 31536000 (year - 1900), local
    // date; 64 bits, as the years since 1900 alone pass 32 bits' seconds.
    int64_t sortTime = 0;
    int32_t id = 0;                        // the messenger program's number of the message
    uint8_t bodyLoaded = 0;
    std::u16string body;
    int32_t read = 0;                      // 0 unread
};

struct MessengerAddress {
    std::u16string address, name, description;
    uint8_t flagged = 0;  // the description begins with a code unit from 1 to 5 (never shown)
};

// Each table holds at most this many records; more are dropped.
constexpr int kMaxMessengerRecords = 1999;
// A text field holds at most this many code units; longer values are cut.
constexpr size_t kMessengerFieldUnits = 255;

// 0 no link, 1 list requested, 2 list received, 3 list being parsed.
extern int messengerState;
// Taken by every operation on the tables and by the lists while they build their rows.
extern std::recursive_mutex messengerLock;
extern std::vector<MessengerMessage> messengerMessages;
extern std::vector<MessengerAddress> addressBook;
// How often the views were asked to refresh (tests read it).
extern int messengerViewRefreshes;

// Empties the message table and shows "Processing..." (state 3).
void ResetMessages();
void ResetAddressBook();
// At logout: both tables emptied.
void ClearMessages();
void ClearAddressBook();
// A message list (the text after "/s "): records from a line beginning with a positive number
// (the id) up to the next one, with their To, From, Date, Subject and Read lines; in order of
// addressee, then date. A "NEW_ADDRESS" notice is not stored: the messenger is told to delete it
// (command 8) and, once, asked for the address book (command 2).
void ParseMessageList(const uint16_t* text);
// An address list (the text after "/b "): one entry a line, name in double quotes, address in
// angle brackets, description in round ones, up to a line beginning with '.'.
void ParseAddressList(const uint16_t* text);
int CountUnreadMessages();
// A body reply (the text after "/r "): the index of the message whose body was stored, or -1
// (no such message, or "DEAD", which asks for a fresh list).
int SetMessageBody(const uint16_t* text);
// Indices outside the table are ignored.
void RemoveMessage(int index);
void RemoveAddress(int index);
// The paperdolls (their mail button) and the open mail windows show the tables again.
void RefreshMessengerViews();
// A mail date "Www, Mmm D hh:mm:ss YYYY zone" (leading blanks skipped) into local broken-down
// time: 0, or -1 for an empty text, -2 for a text it cannot read, -3 and -4 when the calendar
// conversions fail. On a failure `out` holds the fields read so far, the others 0.
int ParseMailDate(std::tm* out, const char* text);
// The value between the first `open` delimiter on the line (up to a line end) and its partner
// (")" for "(", ">" for "<", "}" for "{", "]" for "[", else the same character), or to the line's
// end; at most maximum - 1 code units. No opening delimiter gives an empty value.
std::u16string ExtractDelimited(const std::u16string& line, char16_t open, size_t maximum);
// "M/D/YY" and the sort time of a broken-down time.
std::u16string MailDateText(const std::tm& t);
int64_t MailSortTime(const std::tm& t);
// The address line the client writes for an entry: <address> "name" (description).
std::u16string AddressLine(const MessengerAddress& a);
// A messenger command with a UTF-16 argument.
void SendMailCommand(int code, const std::u16string& argument);
// The address-book entry with the address (and, when given, the name), else -1.
int FindAddress(const std::u16string& address, const std::u16string* name = nullptr);
// The decimal text of a number.
std::u16string MailDecimal(int64_t v);
// The open mail window laid out again at its size (nothing when it is not open).
class CGump;
void RelayoutMailWindow(CGump* window);
// A message opened, replied to or forwarded: read, the messenger told (command 14), the views
// refreshed. An index outside the table is ignored.
void MarkMessageRead(int index);
// A greeting card's sender taken out of the address book: the entry with the address, when
// there is one, goes to the messenger (command 5) and is removed.
void ForgetCardSender(const std::u16string& fromAddress);
