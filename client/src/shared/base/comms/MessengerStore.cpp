#include "comms/MessengerStore.h"

#include "net/CGMSSock.h"

int messengerState = 0;
std::recursive_mutex messengerLock;
std::vector<MessengerMessage> messengerMessages;
int addressCount = 0;
int messengerViewRefreshes = 0;

namespace {
std::u16string Text(const uint16_t* t) {
    std::u16string s;
    if (t)
        for (; *t; ++t) s.push_back(static_cast<char16_t>(*t));
    return s;
}

// Positive decimal number at the front, else 0.
int32_t LeadingNumber(const std::u16string& line) {
    int64_t v = 0;
    size_t i = 0;
    for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
        v = v * 10 + (line[i] - u'0');
        if (v > INT32_MAX) return 0;
    }
    return i ? static_cast<int32_t>(v) : 0;
}

bool StartsWithIgnoringCase(const std::u16string& line, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= line.size()) return false;
        char16_t a = line[i], b = static_cast<char16_t>(prefix[i]);
        if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
        if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
        if (a != b) return false;
    }
    return true;
}

std::vector<std::u16string> Lines(const std::u16string& s) {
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
} // namespace

void ResetMessages() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    messengerState = 3;
    messengerMessages.clear();
}

void ResetAddressBook() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    addressCount = 0;
}

void ClearMessages() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    messengerMessages.clear();
}

void ClearAddressBook() { ResetAddressBook(); }

void ParseMessageList(const uint16_t* text) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    MessengerMessage* current = nullptr;
    for (const std::u16string& line : Lines(Text(text))) {
        if (int32_t id = LeadingNumber(line); id > 0) {
            if (static_cast<int>(messengerMessages.size()) >= kMaxMessengerRecords) return;
            messengerMessages.push_back({});
            current = &messengerMessages.back();
            current->id = id;
            continue;
        }
        if (current && StartsWithIgnoringCase(line, "Read: "))
            current->read = line.size() > 6 ? static_cast<int32_t>(line[6]) - '0' : 0;
    }
}

void ParseAddressList(const uint16_t* text) {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    for (const std::u16string& line : Lines(Text(text))) {
        if (!line.empty() && line[0] == u'.') break;
        if (addressCount < kMaxMessengerRecords) ++addressCount;
    }
}

int CountUnreadMessages() {
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    int n = 0;
    for (const MessengerMessage& m : messengerMessages) n += m.read == 0;
    return n;
}

int SetMessageBody(const uint16_t* text) {
    std::u16string s = Text(text);
    int32_t id = LeadingNumber(s);
    std::lock_guard<std::recursive_mutex> g(messengerLock);
    int index = -1;
    for (size_t i = 0; i < messengerMessages.size(); ++i)
        if (messengerMessages[i].id == id) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) return -1;
    size_t crlf = s.find(u"\r\n");
    if (crlf != std::u16string::npos && s.compare(crlf, 8, u"\r\nDEAD\r\n") == 0) {
        SendMessengerCommand(9, nullptr);
        return -1;
    }
    std::u16string body;
    size_t blank = s.find(u"\r\n\r\n");
    if (blank != std::u16string::npos) body = s.substr(blank + 4);
    if (body.size() >= 5 && body.compare(body.size() - 5, 5, u"\r\n.\r\n") == 0) body.resize(body.size() - 5);
    MessengerMessage& m = messengerMessages[static_cast<size_t>(index)];
    m.body = std::move(body);
    m.bodyLoaded = 1;
    return index;
}

void RefreshMessengerViews() { ++messengerViewRefreshes; }
