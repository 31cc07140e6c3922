// The messenger link's lines: the commands the client sends and what it does with each line
// the messenger program sends back.
#include <cstring>
#include <string>
#include <vector>

#include "comms/ComposeMessageGump.h"
#include "comms/GMChatGump.h"
#include "comms/HTMLOkGump.h"
#include "comms/HTMLPageGump.h"
#include "comms/HTMLYesNoGump.h"
#include "comms/MessengerStore.h"
#include "comms/ReadMessageGump.h"
#include "comms/TextManager.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"
#include "platform/Settings.h"

namespace {
const char* CommandPrefix(int code) {
    switch (code) {
    case 1: return "/g ";
    case 2: return "/b ";
    case 3: return "/a ";
    case 4: return "/d ";
    case 5: return "/v ";
    case 6: return "/r ";
    case 7: return "/x\r\n";
    case 8: return "/o ";
    case 9: return "/s ";
    case 10: return "/i ";
    case 11: return "/e ";
    case 12: return "/m ";
    case 13: return "/y ";
    case 14: return "/j ";
    case 15: return "/q ";
    default: return "ECHO: ";
    }
}

// Codes 2, 9 and 13 go out as the bare prefix; an argument passed with them is dropped.
bool CommandTakesArgument(int code) { return code != 2 && code != 9 && code != 13; }

// Turns each byte into one unit, going through uint8_t so that bytes above 0x7F are not
// sign-extended. Null gives just the terminator, so data() is a zero-ended string in every case.
std::vector<uint16_t> Widen(const char* s) {
    std::vector<uint16_t> out;
    if (s)
        for (; *s; ++s) out.push_back(static_cast<uint8_t>(*s));
    out.push_back(0);
    return out;
}

uint16_t Lower(uint16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c; }

// The one open question box of a GM chat request, if any.
HTMLYesNoGump* OpenChatRequestBox() {
    // Only a box without an owner counts, which is how OnChatRequest creates its own.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* box = dynamic_cast<HTMLYesNoGump*>(g); box && box->dialogId == HTMLYesNoGump::kGMChatRequest && !box->owner)
            return box;
    return nullptr;
}

// Does nothing while a chat is open. Otherwise the session number and name are stored before the
// check for an open box, so a repeated request still updates them.
void OnChatRequest(const uint16_t* arg) {
    if (CGumpManager::gmChatGump) return;
    // The session number at the front of the argument, then the GM's name after the next blank.
    const uint16_t* p = arg;
    bool negative = *p == '-';
    if (negative) ++p;
    int64_t id = 0;
    // Digits past the limit are read but no longer added. The 64-bit id has room for the one step
    // that may pass 0x7FFFFFFF, and the clamp below brings it back into int range.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (id < 0x7FFFFFFF) id = id * 10 + (*p - '0');
    if (id > 0x7FFFFFFF) id = 0x7FFFFFFF;
    CGumpManager::gmChatSessionId = static_cast<int>(negative ? -id : id);
    // The scan starts again from the front, so whatever stands between the digits and the first
    // blank is skipped. "-12 Red Fox" gives session -12 and the name "Red Fox"; without a blank
    // the name is empty.
    const uint16_t* name = arg;
    while (*name && *name != ' ') ++name;
    if (*name) ++name;
    size_t n = 0;
    constexpr size_t kNameUnits = sizeof CGumpManager::gmChatGMName / sizeof CGumpManager::gmChatGMName[0];
    // A longer name is cut to leave one unit for the terminator.
    for (; name[n] && n + 1 < kNameUnits; ++n) CGumpManager::gmChatGMName[n] = name[n];
    CGumpManager::gmChatGMName[n] = 0;
    // A peer that repeats the request gets the one box that is already asking.
    if (OpenChatRequestBox()) return;
    std::vector<uint16_t> text = Widen("A GM is requesting a chat session.");
    new HTMLYesNoGump(nullptr, (screenWidth - 150) / 2, (screenHeight - 100) / 2, 150, 100,
                      HTMLYesNoGump::kGMChatRequest, text.data());
}

void OnChatEnded() {
    CGump* chat = CGumpManager::gmChatGump;
    if (!chat) return;
    std::vector<uint16_t> text = Widen("The GM has ended this chat session.");
    // Centres the box over the chat window: a chat at x 100 and 350 wide puts it at x 200. The box
    // has no owner, and the chat is deleted last because its position is read here.
    new HTMLOkGump(nullptr, chat->x + (chat->width - 150) / 2, chat->y + (chat->height - 100) / 2, 150, 100, 0,
                   text.data());
    delete chat;
}

// Stores the body through SetMessageBody, then opens the window that the pending request asked
// for. Without a message list, or with a negative index, it returns before the request is cleared,
// so the request stays pending.
void OnMessageBody(const uint16_t* arg) {
    CGump* list = CGumpManager::messagesGump;
    if (!list) return;
    int index = SetMessageBody(arg);
    if (index < 0) return;
    // Copied before the clearing below, because the choice of window still needs them.
    const int action = CGumpManager::pendingBodyAction;
    const bool fromList = CGumpManager::bodyRequestFromList != 0;
    const bool fromRead = CGumpManager::bodyRequestFromRead != 0;
    // The request is answered once; a body nobody asked for opens nothing.
    CGumpManager::pendingBodyAction = 0;
    CGumpManager::bodyRequestFromList = CGumpManager::bodyRequestFromRead = 0;
    if (action == 49) {
        if (!fromList) return;
        new ReadMessageGump(list, 0, 0, list->width, list->height, index);
    } else if (action == 7 || action == 10) {
        CGump* owner = nullptr;
        // The reading window is preferred as owner. If it has closed in the meantime, the list
        // serves only when the request was also flagged as coming from it.
        if (fromRead && CGumpManager::readMessageGump) owner = CGumpManager::readMessageGump;
        else if (fromList) owner = list;
        if (!owner) return;
        // The message index goes into one of the last two arguments, the first for action 7 and
        // the second for action 10; the other gets -1.
        new ComposeMessageGump(owner, 5, 5, owner->width, owner->height, -1, action == 7 ? index : -1,
                               action == 10 ? index : -1);
    }
}

// The shipped value; the setting Messenger/MailDomain names the real one of a shard network.
std::string DefaultMailDomain() { return "messenger.norvane.invalid"; }

// Accepts 1 to 253 ASCII letters, digits, dots, hyphens and underscores. Blanks and '@' are
// refused, as the name becomes part of a program argument in BuildMessengerArguments.
bool IsSafeDomain(const std::string& d) {
    if (d.empty() || d.size() > 253) return false;
    for (char c : d)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}
} // namespace

// Writes prefix, argument, CR, LF and a zero at buffer + used and returns the new used count, zero
// included. Code 4 with argument "12" at used 0 takes 3 + 2 + 3 units and returns 8. All lengths
// are checked before the first write, so -1 leaves the buffer unchanged.
int FormatMessengerCommand(uint16_t* buffer, int capacity, int used, int code, const uint16_t* argument) {
    if (!buffer || used < 0 || capacity <= used) return -1;
    const char* prefix = CommandPrefix(code);
    const size_t prefixUnits = std::strlen(prefix);
    size_t argUnits = 0;
    // The count stops at the limit, which is already enough for the total to fail the test below.
    if (argument && CommandTakesArgument(code))
        while (argument[argUnits] && argUnits < static_cast<size_t>(kMaxMessengerCommandUnits)) ++argUnits;
    const size_t total = prefixUnits + argUnits + 3; // CR, LF, zero
    if (total > static_cast<size_t>(kMaxMessengerCommandUnits) || total > static_cast<size_t>(capacity - used))
        return -1;
    uint16_t* out = buffer + used;
    for (size_t i = 0; i < prefixUnits; ++i) *out++ = static_cast<uint8_t>(prefix[i]);
    for (size_t i = 0; i < argUnits; ++i) *out++ = argument[i];
    *out++ = '\r';
    *out++ = '\n';
    *out = 0;
    return used + static_cast<int>(total);
}

int SendMessengerCommand(int code, const uint16_t* argument) {
    if (!pGMSSock) return 0;
    // Set before the line is built, so the state becomes 1 even if nothing is sent; an 's' line
    // later moves it to 2.
    if (code == 9) messengerState = 1;
    std::vector<uint16_t> line(static_cast<size_t>(kMaxMessengerCommandUnits));
    if (FormatMessengerCommand(line.data(), kMaxMessengerCommandUnits, 0, code, argument) < 0) {
        NVReport::warning("SendMessengerCommand: command %d is longer than %d units; not sent.\n", code,
                          kMaxMessengerCommandUnits);
        return 0;
    }
    return pGMSSock->AppendLine(line.data());
}

int SendMessengerCommandAscii(int code, const char* argument) {
    std::vector<uint16_t> wide = Widen(argument);
    return SendMessengerCommand(code, wide.data());
}

// Takes lines of the form slash, letter, separator, argument, and acts on the letter in either
// case. Lines without a leading slash and unknown letters are ignored.
void HandleMessengerLine(const uint16_t* source, int units) {
    if (!source || units <= 0) return;
    // Own copy, cut to the longest line taken and always zero-ended.
    const int maxUnits = CGMSSock::kMaxLineBytes / 2 - 1;
    int n = 0;
    while (n < units && n < maxUnits && source[n]) ++n;
    std::vector<uint16_t> line(source, source + n);
    line.push_back(0);
    if (n < 2 || line[0] != '/') return;
    // Skips the slash, the letter and one separator, which is not checked. A two-unit line such as
    // "/e" leaves arg on the terminator, so the handlers get an empty string.
    const uint16_t* arg = line.data() + (n >= 3 ? 3 : n);
    switch (Lower(line[1])) {
    case 'h':
        if (auto* page = dynamic_cast<HTMLPageGump*>(CGumpManager::htmlPageGump)) page->SetPage(arg);
        break;
    case 'f':
        if (auto* page = dynamic_cast<HTMLPageGump*>(CGumpManager::htmlPageGump))
            page->SetPage(Widen("Cannot load the requested page.").data());
        break;
    case 'e': OnChatEnded(); break;
    case 'i': OnChatRequest(arg); break;
    case 'm':
        // The GM's text: the line after its command.
        if (auto* chat = dynamic_cast<GMChatGump*>(CGumpManager::gmChatGump)) chat->AddText(arg, 0, -1, -1, nullptr);
        break;
    // Answered with command 9, which sends no argument.
    case 'p':
        messengerState = 1;
        SendMessengerCommand(9, nullptr);
        break;
    case 'b':
        ResetAddressBook();
        ParseAddressList(arg);
        break;
    // The old messages are reset before parsing, and the views refresh only after the new list is
    // in and the state is 2.
    case 's':
        ResetMessages();
        ParseMessageList(arg);
        messengerState = 2;
        RefreshMessengerViews();
        if (CountUnreadMessages() > 0) AddSystemMessage(0, 3, "You have a new message.");
        break;
    case 'k': {
        std::u16string text;
        // Only the text before the first CR or LF is shown; the copy is needed because char16_t
        // and uint16_t are distinct types.
        for (const uint16_t* p = arg; *p && *p != '\r' && *p != '\n'; ++p) text.push_back(static_cast<char16_t>(*p));
        AddUnicodeSystemMessage(43, 3, text.c_str(), nullptr);
        break;
    }
    case 'r': OnMessageBody(arg); break;
    default: break;
    }
}

// The pointer stays valid after the return because the string is static, but the next call
// rewrites it, so callers should copy the text. The setting is read anew on every call.
const char* MessengerMailDomain() {
    static std::string domain;
    std::string value = DefaultMailDomain();
    if (auto v = nvplatform::Settings::get("Messenger/MailDomain")) {
        if (IsSafeDomain(*v)) value = *v;
        else NVReport::warning("MessengerMailDomain: the setting Messenger/MailDomain is not a domain name; using the default.\n");
    }
    domain = value;
    return domain.c_str();
}

// Compares only the first three letters, in lower case: "DEUTSCH" becomes "deu" and gives 8871.
// Null, shorter and unknown codes give 8818.
int MessengerLanguageNumber(const char* code) {
    char l[4] = {};
    for (int i = 0; i < 3 && code && code[i]; ++i) l[i] = static_cast<char>(Lower(static_cast<uint8_t>(code[i])));
    if (!std::strcmp(l, "jpn")) return 8870;
    if (!std::strcmp(l, "deu")) return 8871;
    if (!std::strcmp(l, "fra")) return 8872;
    if (!std::strcmp(l, "kor")) return 8873;
    return 8818;
}

// Each option is its own list element with its value attached. A null password still yields a bare
// "-P:".
std::vector<std::string> BuildMessengerArguments(const std::string& program, int messengerId, const char* password,
                                                 int port, const char* languageCode, bool pingOption) {
    std::vector<std::string> argv;
    argv.push_back(program);
    argv.push_back("-U:" + std::to_string(messengerId) + "@" + MessengerMailDomain());
    argv.push_back(std::string("-P:") + (password ? password : ""));
    argv.push_back("-O:" + std::to_string(port));
    argv.push_back("-D:" + std::to_string(MessengerLanguageNumber(languageCode)));
    // This switch is present when pingOption is false, not when it is true.
    if (!pingOption) argv.push_back("-Q:");
    return argv;
}
