#include "gump/CInputWindow.h"

#include "comms/CInputGump.h"
#include "comms/LanguageTranslationServer.h"
#include "comms/SpeechSenders.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"
#include "world/PlayerWalk.h"

#include <cstring>
#include <vector>

CInputWindow* pInputWindow = nullptr;

CInputWindow::CInputWindow() = default;
CInputWindow::~CInputWindow() = default;

int CInputWindow::OnKeyDown(uint32_t vk, uint32_t keyData) {
    lastKey = vk;
    lastKeyData = keyData;
    // Alt+S and Alt+Tab belong to the system.
    if (altKeyDown && (vk == 'S' || vk == 0x09)) return 0;
    const bool lineEmpty = CApp::unicodeSpeech ? wideText.empty() : text.empty();
    // Outside the world, under a modal window and while a line is typed, the line keeps every key.
    if (!CApp::inGame || CGumpManager::modalGump || !lineEmpty) return 1;
    // The navigation keys walk: Up is screen direction 0, then clockwise.
    static constexpr uint32_t kWalkKeys[8] = {0x26, 0x21, 0x27, 0x22, 0x28, 0x23, 0x25, 0x24};
    for (int dir = 0; dir < 8; ++dir)
        if (kWalkKeys[dir] == vk) {
            KeyWalk(dir, keyData);
            return 1;
        }
    // Ctrl+Q brings the last line back (its control character is no character of the line).
    if (ctrlKeyDown && vk == 'Q') {
        text = lastLine;
        wideText = lastWideLine;
        speechMode = lastMode;
        Redraw(this);
        return 1;
    }
    // Everything else is the window's: Alt+F4 closes it.
    return 0;
}

namespace {
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::string Narrow(const std::u16string& t) {
    std::string out;
    for (char16_t c : t) out += c < 256 ? static_cast<char>(c) : '?';
    return out;
}

// Counted in characters: a surrogate pair is one.
size_t CharCount(const std::u16string& t) {
    size_t n = 0;
    for (char16_t c : t)
        if (!IsLow(c)) ++n;
    return n;
}

struct ModeLook {
    const char* prefix;
    int hue, font;
};
// The line is measured in font 3 (8-bit) or the current Unicode font; past 600 pixels it takes
// no more characters.
constexpr int kLineFont = 3;
constexpr int kMaxLineWidth = 600;

bool RoomFor(const std::string& t) {
    if (t.size() >= CInputWindow::kMaxChars) return false;
    int w = 0;
    FontManager::CalcInfo(kLineFont, t.c_str(), &w, nullptr, nullptr);
    return w < kMaxLineWidth;
}

bool RoomFor(const std::u16string& t) {
    if (CharCount(t) >= CInputWindow::kMaxChars) return false;
    int w = 0;
    UnicodeCalcInfo(reinterpret_cast<const uint16_t*>(t.c_str()), &w, nullptr, nullptr);
    return w < kMaxLineWidth;
}

ModeLook LookOf(int mode) {
    switch (mode) {
    case 2: return {"Emote: ", CApp::emoteHue, CApp::emoteFont};
    case 8: return {"Whisper: ", CApp::speechHue, CApp::speechFont};
    case 9: return {"Yell: ", CApp::speechHue, CApp::speechFont};
    default: return {"", CApp::speechHue, CApp::speechFont};
    }
}
} // namespace

void CInputWindow::OnChar(int code) {
    // Typing on the login screens is no speech.
    if (!CApp::inGame) return;
    if (CApp::unicodeSpeech) {
        OnUnicodeChar(code);
        return;
    }
    if (code == 8) {
        if (!text.empty()) text.pop_back();
        if (text.empty()) speechMode = 0;
    } else if (code == 13 || code == 10) {
        if (!text.empty()) SendLine();
        text.clear();
        speechMode = 0;
    } else if (code == 32 && text.size() == 1 && std::strchr("!':;", text[0])) {
        // A one-character prefix and a space choose the mode.
        const char prefix = text[0];
        speechMode = prefix == '!' ? 9 : prefix == ':' ? 2 : prefix == ';' ? 8 : 0;
        text.clear();
    } else if (code >= 32 && code < 256 && RoomFor(text) &&
               (code == ' ' || code == '.' || FontManager::CharExists(kLineFont, code))) {
        text += static_cast<char>(code);
    }
    Redraw(this);
}

void CInputWindow::OnUnicodeChar(int code) {
    if (code == 8) {
        if (!wideText.empty()) {
            wideText.pop_back();
            // A pair goes as one character.
            if (!wideText.empty() && IsHigh(wideText.back())) wideText.pop_back();
        }
        if (wideText.empty()) speechMode = 0;
    } else if (code == 13 || code == 10) {
        text = Narrow(wideText);
        if (!wideText.empty()) SendLine();
        wideText.clear();
        speechMode = 0;
    } else if (code == 32 && wideText.size() == 1 && wideText[0] < 128 && std::strchr("!':;", char(wideText[0]))) {
        const char prefix = char(wideText[0]);
        speechMode = prefix == '!' ? 9 : prefix == ':' ? 2 : prefix == ';' ? 8 : 0;
        wideText.clear();
    } else if (code >= 32 && code <= 0xFFFF && (code < 0xE000 || code > 0xE0FF)) { // not a key code
        const char16_t c = char16_t(code);
        // A pair is never split: its first half needs room for the whole character, its second
        // half is taken only right after a lone first half; a first half left alone goes.
        const bool pendingHigh = !wideText.empty() && IsHigh(wideText.back());
        if (IsLow(c)) {
            if (pendingHigh) wideText += c;
        } else {
            if (pendingHigh) wideText.pop_back();
            const bool known = c == u' ' || c == u'.' || IsHigh(c) || !UnicodeFontsLoaded || UnicodeCharExists(c);
            if (known && RoomFor(wideText)) wideText += c;
        }
    }
    text = Narrow(wideText);
    Redraw(this);
}

void CInputWindow::SendLine() {
    lastLine = text;
    lastWideLine = wideText;
    lastMode = speechMode;
    if (CApp::unicodeSpeech) {
        std::u16string line = wideText;
        // A first half left alone at the end is not sent.
        if (!line.empty() && IsHigh(line.back())) line.pop_back();
        if (promptPending) {
            SendUnicodePromptReply(1, line.c_str());
            return;
        }
        SendUnicodeSpeech(line.c_str(), static_cast<int>(line.size()), speechMode);
        return;
    }
    if (promptPending) {
        SendPromptReply(1, text.c_str());
        return;
    }
    SendSpeech(text.c_str(), static_cast<int>(text.size()), speechMode);
}

void CInputWindow::Redraw(CInputWindow* window) {
    if (!window) return;
    CGump*& gump = window->inputGump;
    if (gump && !MemoryManager::isLive(gump)) gump = nullptr; // closed with the game windows
    if (!CApp::inGame) {
        // Outside the world the line shows nothing (it is made again on entering).
        delete gump;
        gump = nullptr;
        return;
    }
    const ModeLook look = LookOf(window->speechMode);
    const bool cursor = CGumpManager::focusGump == nullptr;
    if (CApp::unicodeSpeech) {
        std::u16string shown;
        for (const char* p = look.prefix; *p; ++p) shown += char16_t(*p);
        shown += window->wideText;
        if (cursor) shown += u'_';
        if (gump) static_cast<CInputGump*>(gump)->RedrawUnicode(shown.c_str(), look.hue);
        else gump = new CInputGump(shown.c_str(), look.hue);
    } else {
        std::string shown = std::string(look.prefix) + window->text;
        if (cursor) shown += '_';
        if (gump) static_cast<CInputGump*>(gump)->Redraw(shown.c_str(), look.hue, look.font);
        else gump = new CInputGump(shown.c_str(), look.hue, look.font, 0);
    }
    gump->visible = 1;
}

namespace {
void FinishPrompt() {
    CInputWindow::promptPending = 0;
    CInputWindow::promptUnicode = 0;
    CInputWindow::promptSerial = CInputWindow::promptId = 0;
    if (pInputWindow) {
        pInputWindow->text.clear();
        pInputWindow->wideText.clear();
        pInputWindow->speechMode = 0;
        CInputWindow::Redraw(pInputWindow);
    }
}
constexpr size_t kMaxReplyChars = 255;
} // namespace

void CInputWindow::SendPromptReply(int type, const char* text) {
    if (!text) text = "";
    uint8_t packet[PacketBuffer::kMaxPacket];
    if (promptUnicode) {
        std::vector<uint16_t> wide;
        for (const char* p = text; *p && wide.size() < kMaxReplyChars; ++p)
            wide.push_back(static_cast<unsigned char>(*p));
        PacketManager::BuildUnicodePromptResponse(
            packet, promptSerial, promptId, static_cast<uint32_t>(type),
            reinterpret_cast<const uint8_t*>(LanguageTranslationServer::userLanguageCode), wide.data(), wide.size());
    } else {
        PacketManager::BuildPromptResponse(packet, promptSerial, promptId, static_cast<uint32_t>(type), text);
    }
    PacketManager::Send(packet);
    FinishPrompt();
}

void CInputWindow::SendUnicodePromptReply(int type, const char16_t* text) {
    if (!text) text = u"";
    uint8_t packet[PacketBuffer::kMaxPacket];
    if (promptUnicode) {
        std::vector<uint16_t> wide;
        for (const char16_t* p = text; *p && wide.size() < kMaxReplyChars; ++p) wide.push_back(*p);
        // The cut never leaves half a pair.
        if (!wide.empty() && IsHigh(char16_t(wide.back()))) wide.pop_back();
        PacketManager::BuildUnicodePromptResponse(
            packet, promptSerial, promptId, static_cast<uint32_t>(type),
            reinterpret_cast<const uint8_t*>(LanguageTranslationServer::userLanguageCode), wide.data(), wide.size());
    } else {
        std::string narrow;
        for (const char16_t* p = text; *p; ++p)
            if (*p < 128) narrow += static_cast<char>(*p);
        PacketManager::BuildPromptResponse(packet, promptSerial, promptId, static_cast<uint32_t>(type), narrow.c_str());
    }
    PacketManager::Send(packet);
    FinishPrompt();
}
