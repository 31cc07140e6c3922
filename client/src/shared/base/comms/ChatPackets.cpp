// The chat packets from the server: numbered messages (0xB2), conversation texts (0xB3) and the
// one-byte 0xB5.
#include <cstdio>
#include <string>
#include <vector>

#include "comms/ChatDialog.h"
#include "comms/ChatGump.h"
#include "comms/ChatProtocol.h"
#include "comms/ChatTextBox.h"
#include "comms/LanguageTranslationServer.h"
#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/ForwardedHandlers.h"
#include "net/PacketManagerRecvWorld.h"

using recvworld::Fields;
using recvworld::Need;

namespace {
// A big-endian UTF-16 text from at, up to its zero character or the packet's end; `at` moves
// past the zero.
std::vector<uint16_t> ReadText(const Fields& f, size_t& at) {
    // The result is zero-terminated even when the packet ends early, so callers may read element 0
    // and pass data() on as a string. An odd last byte is left unread.
    std::vector<uint16_t> text;
    while (f.Has(at, 2)) {
        const uint16_t c = f.U16(at);
        at += 2;
        if (!c) break;
        text.push_back(c);
    }
    text.push_back(0);
    return text;
}

bool Same(const uint16_t* a, const uint16_t* b) {
    if (!a || !b) return false;
    for (; *a && *a == *b; ++a, ++b) {}
    // Both texts must end together: "Al" against "Ala" stops at zero against 'a' and differs.
    return *a == *b;
}

// Gives null unless a live chat window is open. The pointer is checked for being live before magic
// is read through it, since the window may have been deleted.
ChatGump* OpenChat() {
    CGump* g = CGumpManager::chatGump;
    if (!g || !MemoryManager::isLive(g) || g->magic != MemoryManager::VALID_OBJECT_BIT_PATTERN) return nullptr;
    return dynamic_cast<ChatGump*>(g);
}

// Adds the zero that the chat window's functions expect. Where the result is a temporary, its
// data() lasts only until the end of that call.
std::vector<uint16_t> Units(const std::u16string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

// Here entry is already the "chat" section's number; the packet handler adds 20 to the message
// number before calling.
void SystemLine(ChatGump* chat, int entry, const uint16_t* first, const uint16_t* second) {
    std::u16string line;
    int start = -1, end = -1;
    FormatChatMessage(entry, line, first, second, &start, &end);
    chat->AddSystemLine(Units(line).data(), start, end);
}

// A conversation message held back for its translation, kept whole so that it can still be shown
// as it came when the request is given up.
struct HeldChatLine {
    // Both pointers are only borrowed. Either object may be deleted while the translation is under
    // way, so the callbacks ask whether they are live before using them.
    ChatGump* chat = nullptr;
    ChatTextBox* conversation = nullptr;
    std::vector<uint16_t> line;
    int status = 0, start = -1, end = -1;
    char language[5] = {};
};

// The translation of a conversation message goes into the conversation that asked.
void AddTranslatedMessage(int, uint32_t, void* held, const char16_t* text) {
    auto* h = static_cast<HeldChatLine*>(held);
    if (text && h->conversation && MemoryManager::isLive(h->conversation))
        AddTranslatedLine(h->conversation, nullptr, reinterpret_cast<const uint16_t*>(text));
    // The callback owns the held line and frees it on every path, with or without a text. Only one
    // of the two callbacks may run for a request.
    delete h;
}

// The request was given up: the message as it came, if its window is still open.
void AddMessageAsItCame(int, uint32_t, void* held, const char16_t* text) {
    auto* h = static_cast<HeldChatLine*>(held);
    // The conversation is checked as well as the window, because the line is to go back only where
    // it was first meant to appear.
    if (text && h->chat && MemoryManager::isLive(h->chat) && h->conversation && MemoryManager::isLive(h->conversation))
        h->chat->AddChatLine(h->line.data(), h->status, h->start, h->end, h->language);
    delete h;
}

// The first character of first is the sender's status as a digit and the rest is the name: "2Bob"
// gives status 2 and "Bob". When the name is the user's own, status 4 takes the digit's place.
// Messages 37 to 39 use entries 57 to 59.
void Message(ChatGump* chat, int number, const uint16_t* first, const uint16_t* second, const char* language) {
    if (!first[0]) {
        NVReport::warning("HandleChatMessagePacket: message %d names no sender; dropped.\n", number);
        return;
    }
    if (number == 39) chat->Alert();
    int status = first[0] - '0';
    const uint16_t* sender = first + 1;
    if (Same(sender, chat->ChatName())) status = 4;
    std::u16string line;
    int start = -1, end = -1;
    FormatChatMessage(number + 20, line, sender, second, &start, &end);
    if (CApp::translationServerAutomatic && language[0] && LanguageTranslationServer::needsTranslation(language)) {
        std::u16string prefix(reinterpret_cast<const char16_t*>(sender));
        std::u16string text(reinterpret_cast<const char16_t*>(second));
        // The finished line is copied, since the packet's texts are gone by the time an answer
        // comes.
        auto* held = new HeldChatLine{chat, chat->conversation, Units(line), status, start, end, {}};
        std::snprintf(held->language, sizeof held->language, "%.4s", language);
        // Any result but -1 hands held over to the callbacks, and nothing is shown yet. On -1 no
        // callback will free it, so it is deleted below and the line is shown at once,
        // untranslated.
        if (LanguageTranslationServer::requestTranslation(prefix.c_str(), text.c_str(), AddTranslatedMessage, held, 0,
                                                          AddMessageAsItCame) != -1)
            return;
        delete held;
    }
    chat->AddChatLine(Units(line).data(), status, start, end, language);
}
} // namespace

// Reads the number at 3, a four-byte language code at 5 and two texts from 9 on, then picks the
// action by number. A text the packet does not hold comes out empty, so every branch can use both.
void HandleChatMessagePacket(uint8_t* packet, int length) {
    if (!Need(packet, length, 9, "HandleChatMessagePacket")) return;
    Fields f(packet, length);
    const int number = f.U16(3);
    char language[5];
    f.Text(5, 4, language, sizeof language);
    size_t at = 9;
    const std::vector<uint16_t> first = ReadText(f, at);
    const std::vector<uint16_t> second = ReadText(f, at);
    const uint16_t none[1] = {0};

    // Numbers 1003 and 1005 come before the check for an open window because they work without
    // one: the first puts up a dialog, the second opens the chat.
    if (number == 1003) {
        const std::vector<uint16_t> prompt = Units(std::u16string()), label = Units(std::u16string());
        const uint16_t* p = GetChatString(16);
        const uint16_t* l = GetChatString(17);
        new ChatDialog(nullptr, -1, p ? p : prompt.data(), l ? l : label.data(), nullptr);
        return;
    }
    if (number == 1005) {
        OpenChatGump(first.data());
        return;
    }
    ChatGump* chat = OpenChat();
    if (!chat) return;
    // Number 3 is left out here because its line is followed by taking the user off the list. The
    // entry is the number plus 20, so 40 uses entry 60.
    if ((number >= 1 && number <= 36 && number != 3) || number == 40 || number == 41) {
        SystemLine(chat, number + 20, first.data(), second.data());
    } else if (number == 3) {
        SystemLine(chat, 23, first.data(), second.data());
        chat->RemoveUser(first.data());
    } else if (number >= 37 && number <= 39) {
        Message(chat, number, first.data(), second.data(), language);
    } else if (number == 1000) {
        // The second text is a flag here: it counts as set when it begins with '1'.
        chat->UpdateConference(first.data(), second[0] == '1');
    } else if (number == 1001) {
        chat->RemoveConference(first.data());
    } else if (number == 1004) {
        // chat is dangling from here on, so nothing after the chain of branches may use it.
        delete chat;
    } else if (number == 1006) {
        chat->UpdateUser(first.data());
    } else if (number == 1007) {
        chat->RemoveUser(first.data());
    } else if (number == 1008) {
        // The user list is emptied and the header goes back to entry 1, or to an empty text when
        // that entry is missing.
        chat->ClearUsers();
        const uint16_t* header = GetChatString(1);
        chat->SetConferenceHeader(header ? header : none);
    } else if (number == 1009) {
        chat->SetConferenceHeader(first.data());
        SystemLine(chat, 95, first.data(), none);
    } else {
        const std::vector<uint16_t> error = Units(u"Error");
        chat->AddChatLine(error.data(), 0, -1, -1, nullptr);
    }
}

// The fields stand in another order than in HandleChatMessagePacket: the language comes first, at
// 3, and the type follows at 7. The text is shown as it is, without an entry to format it and
// without a marked name.
void HandleChatTextPacket(uint8_t* packet, int length) {
    if (!Need(packet, length, 9, "HandleChatTextPacket")) return;
    Fields f(packet, length);
    char language[5];
    f.Text(3, 4, language, sizeof language);
    const int type = f.U16(7);
    size_t at = 9;
    const std::vector<uint16_t> text = ReadText(f, at);
    if (ChatGump* chat = OpenChat()) chat->AddChatLine(text.data(), type, -1, -1, language);
}

void HandleChatPacketB5(uint8_t* packet, int length) {
    // Its one body byte asks nothing of this client.
    if (!Need(packet, length, 2, "HandleChatPacketB5")) return;
    (void)Fields(packet, length).U8(1);
}
