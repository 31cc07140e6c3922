// World packets that show text: 8-bit messages, messages by number from the cliloc files,
// follow and group notices.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "LanguageSection.h"
#include "comms/LocalizedArguments.h"
#include "comms/SpeechDisplay.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/CUnicodeString.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvWorld.h"
#include "render/GraphicManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

using namespace recvworld;

namespace {
// Stores the name in shared TextManager state, so callers set it just before they add a bark.
// snprintf cuts a long name to the buffer and ends it with a NUL; a null name is stored as an
// empty one.
void SetSpeaker(const char* name) {
    std::snprintf(TextManager::speakerName, sizeof TextManager::speakerName, "%s", name ? name : "");
}
}  // namespace

// Gives the direction from point 1 to point 2 in units of 256 to the full circle, turned by a
// quarter (64). From (0,0), the point (10,0) gives 0 + 64 = 64, (0,10) gives 64 + 64 = 128 and
// (0,-10) gives -64 + 64 = 0. The result is not wrapped: it runs from -63 to 192, and two equal
// points give 64.
int32_t AngleBetweenPoints(int x1, int y1, int x2, int y2) {
    double a = std::atan2(double(y2 - y1), double(x2 - x1));
    return int32_t(a * 128.0 / M_PI) + 64;
}

// ---- 0x1C
void PacketManager::HandleAsciiMessage(uint8_t* packet, int length) {
    // The fixed part is 44 bytes: the name field starts at 14 and takes 30, so the text starts at
    // 44.
    if (!Need(packet, length, 44, "HandleAsciiMessage")) return;
    Fields f(packet, length);
    char name[31];
    f.Text(14, 30, name, sizeof name);
    // The text runs to its NUL or to the packet's end, whichever comes first.
    static char text[PacketBuffer::kMaxPacket + 1];
    // The buffer has one byte more than the largest packet, which leaves room for the NUL. It is
    // static, so each message overwrites the one before.
    size_t n = 0;
    // A packet of exactly 44 bytes never enters the loop and leaves an empty text, which
    // ShowAsciiMessage ignores.
    for (size_t at = 44; at < f.Length() && f.U8(at) && n < PacketBuffer::kMaxPacket; ++at) text[n++] = char(f.U8(at));
    text[n] = 0;
    ShowAsciiMessage(f.U32(3), f.U16(7), f.U8(9), f.U16(10), f.U16(12), name, text);
}

// Routes a message by its type: over the speaking object where one is found, otherwise into the
// system messages. The text must be writable, because the filter masks it in place.
void PacketManager::ShowAsciiMessage(uint32_t serial, int, int type, int hue, int font, const char* name, char* text) {
    // An empty name drops the message even when it comes from the system serial.
    if (!name || !*name || !text || !*text || deathFadeStep != 0) return;
    // Masking comes before the switch, so every type shows the masked text.
    if (CApp::obscenityFilter) MaskObsceneWords(text);
    // This serial stands for no object, so the speaker lookup is skipped.
    const bool system = serial == 0xFFFFFFFFu;
    switch (type) {
    case 0: case 2: case 3: case 4: case 8: case 9: {
        CObj* speaker = system ? nullptr : Find(serial);
        if (!speaker) return void(AddSystemMessage(hue, font, text));
        if (CApp::IsIgnoredSerial(serial)) return;
        SetSpeaker(name);
        // The speaker's name and this mode are shared state for the bark that follows. They are
        // set only after the early returns, so a message without a bark leaves them alone.
        TextManager::barkPrefixMode = 2;
        speaker->AddBark(text, hue, font, nullptr, 0);
        return;
    }
    case 1: {
        // This type goes to the system messages as one line, such as "Guard: Halt". snprintf cuts
        // whatever does not fit in the 1536 bytes.
        char line[1536];
        if (system) std::snprintf(line, sizeof line, "[System]: %s", text);
        else std::snprintf(line, sizeof line, "%s: %s", name, text);
        return void(AddSystemMessage(hue, font, line));
    }
    case 6: {
        CObj* speaker = system ? nullptr : Find(serial);
        if (!speaker) return void(AddSystemMessage(hue, font, text));
        if (CApp::IsIgnoredSerial(serial)) return;
        SetSpeaker(name);
        TextManager::barkPrefixMode = 3;
        // Unlike the speech types above, this bark is given the speaker's parent gump.
        speaker->AddBark(text, hue, font, CGumpManager::FindParentGump(speaker), 0);
        return;
    }
    case 7: case 10: {
        CObj* speaker = system ? nullptr : Find(serial);
        if (!speaker) return void(AddSystemMessage(hue, font, text));
        if (CApp::IsIgnoredSerial(serial)) return;
        SetSpeaker(name);
        TextManager::barkPrefixMode = 2;
        // Type 7 replaces the speaker's barks, while type 10 adds one with a final argument of 1
        // instead of 0.
        if (type == 7) speaker->ReplaceBarks(text, hue, font, nullptr);
        else speaker->AddBark(text, hue, font, nullptr, 1);
        return;
    }
    default:  // 5 and types above 10 show nothing
        return;
    }
}

// ---- 0xC1
namespace {
// The section name and string number of a message number.
void MapMessageNumber(uint32_t n, char* section, size_t size, int& number) {
    // Each section holds 1000 numbers: 1005123 leaves 5123, which gives "cliloc05" and string 123.
    // The %02d is only a minimum width, so 1123456 gives "cliloc123" and string 456.
    if (n >= 1000000u) {
        std::snprintf(section, size, "cliloc%02d", int((n - 1000000u) / 1000u));
        number = int((n - 1000000u) % 1000u);
    } else {
        std::snprintf(section, size, "cliloc-1");
        // 500123 becomes string 123 of "cliloc-1". Numbers below 500000 come out negative, and
        // HandleLocalizedMessage turns those into an error text.
        number = int(n) - 500000;
    }
}
}  // namespace

void PacketManager::HandleLocalizedMessage(uint8_t* packet, int length) {
    if (!Need(packet, length, 48, "HandleLocalizedMessage")) return;
    Fields f(packet, length);
    uint32_t serial = f.U32(3);
    int graphic = f.U16(7), type = f.U8(9), hue = f.U16(10), font = f.U16(12);
    uint32_t message = f.U32(14);
    char name[31];
    f.Text(18, 30, name, sizeof name);

    char language[4] = "enu";
    // At most three letters are copied, which with the NUL fills the four bytes. Without a user
    // language the code stays "enu".
    if (LanguageCode* code = LanguageManager::getUserLanguageCode()) std::snprintf(language, sizeof language, "%.3s", code->code);
    char section[32];
    int number = 0;
    MapMessageNumber(message, section, sizeof section, number);

    const char* error = nullptr;
    CUnicodeString* found = nullptr;
    if (number < 0) {
        error = "Error (TID): Line number less than zero : ";
    } else {
        // The user's language is tried first. English is the fallback both when the section cannot
        // be loaded and when it lacks the string, and is skipped if it was the language just
        // tried.
        if (LanguageSection* s = LanguageManager::loadSection(section, language, section, false, false, false))
            found = s->getStr(number, true);
        if (!found && std::strcmp(language, "enu") != 0)
            if (LanguageSection* s = LanguageManager::loadSection(section, "enu", section, false, false, true))
                found = s->getStr(number, true);
        if (!found) error = "Error (TID): Null string : ";
        else if (found->Length() > 1023) error = "Error (TID): String too Long : ";
    }
    // Starting from zeros means that a text of any shorter length is already terminated.
    uint16_t text[1024] = {};
    if (error) {
        CUnicodeString e(error);
        // The failing number is appended and the error is shown in place of the message, for
        // example "Error (TID): Null string : 1005123".
        e.AppendUnsigned(message);
        for (int i = 0; i < e.Length() && i < 1023; ++i) text[i] = e.GetBuffer()[i];
    } else {
        const uint16_t* b = found->GetBuffer();
        std::u16string stored;
        for (int i = 0; b && i < found->Length(); ++i) stored += char16_t(b[i]);
        // The arguments follow the name: they fill the places the message names.
        bool odd = false;
        // A packet of exactly 48 bytes has no argument bytes.
        const std::u16string arguments = ReadArgumentList(f.Data() + 48, f.Length() - 48, &odd);
        ArgumentReport r;
        const std::u16string shown = SubstituteArguments(stored, arguments, 1023, &r);
        // A mismatch between arguments and places is only logged; the text is still shown.
        if (odd || r.missing || r.unused || r.clipped)
            NVReport::warning("PacketManager::HandleLocalizedMessage: message %u has %d argument(s) for %d place(s)%s%s; "
                              "shown as far as it goes.\n",
                              message, r.fields, r.used + r.missing, odd ? ", an odd byte" : "",
                              r.clipped ? ", cut to 1023 characters" : "");
        for (size_t i = 0; i < shown.size() && i < 1023; ++i) text[i] = shown[i];
    }
    text[1023] = 0;
    ShowUnicodeSpeech(serial, graphic, type, hue, font, LanguageManager::getUserLanguageCodeString(), name, text);
}

// ---- 0x15
void PacketManager::HandleFollow(uint8_t* packet, int length) {
    if (!Need(packet, length, 9, "HandleFollow")) return;
    Fields f(packet, length);
    uint32_t follower = f.U32(1), followed = f.U32(5);
    CPlayerMobile* player = Player();
    if (follower == 0 || followed == 0) {
        SetSpeaker("YOU");
        if (player) {
            player->AddBark("No longer following.", 0, 3, nullptr, 0);
            player->following = 0;
        }
        // This flag is cleared even when there is no player object.
        walkAnimState.serverFollowing = 0;
    }
    // The notice appears over the followed object, not over the player. If the object is not
    // found, this block changes no flag.
    if (CObj* obj = Find(followed)) {
        SetSpeaker("???");
        obj->AddBark("Now following.", 0, 3, nullptr, 0);
        if (player) player->following = 1;
        walkAnimState.serverFollowing = 1; // steps are animated only once acknowledged
    }
}

// ---- 0x39
void PacketManager::HandleGroupStatus(uint8_t* packet, int length) {
    if (!Need(packet, length, 9, "HandleGroupStatus")) return;
    Fields f(packet, length);
    uint32_t a = f.U32(1), b = f.U32(5);
    CPlayerMobile* player = Player();
    // The pairs (0,0) and (0,1) are status codes. Otherwise the first value must be the player's
    // serial, and the second names the object that shows the notice; other pairs are ignored.
    if (a == 0 && b == 0) {
        if (player) player->AddBark("Illegal group.", 0, 3, nullptr, 0);
    } else if (a == 0 && b == 1) {
        if (player) player->AddBark("Removed from group.", 0, 3, nullptr, 0);
    } else if (IsPlayerSerial(a)) {
        if (CObj* obj = Find(b)) obj->AddBark("Now grouped.", 0, 3, nullptr, 0);
    }
}
