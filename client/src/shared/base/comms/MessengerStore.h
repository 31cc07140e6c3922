#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The client's copy of the messenger program's mail: the message table and the address book.
// Least form until the mail windows are built: records keep their id, read flag and body; the
// address book keeps a count of entries.
struct MessengerMessage {
    int32_t id = 0;
    int32_t read = 0;
    uint8_t bodyLoaded = 0;
    std::u16string body;
};

constexpr int kMaxMessengerRecords = 1999;

// 0 no link, 1 list requested, 2 list received, 3 list being parsed.
extern int messengerState;
extern std::recursive_mutex messengerLock;
extern std::vector<MessengerMessage> messengerMessages;
extern int addressCount;
// How often the views were asked to refresh (tests read it).
extern int messengerViewRefreshes;

void ResetMessages();
void ResetAddressBook();
void ClearMessages();
void ClearAddressBook();
// A message list: records start at a line beginning with a positive number (the id); a
// "Read: " line inside a record gives its read flag. Stops at kMaxMessengerRecords records.
void ParseMessageList(const uint16_t* text);
// An address list: one entry a line up to a line beginning with '.'.
void ParseAddressList(const uint16_t* text);
int CountUnreadMessages();
// A body reply "id ..." : the index of the message whose body was stored, or -1 (no such
// message, or "DEAD", which asks for a fresh list).
int SetMessageBody(const uint16_t* text);
void RefreshMessengerViews();
