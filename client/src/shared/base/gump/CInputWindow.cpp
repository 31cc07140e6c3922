#include "gump/CInputWindow.h"

#include "comms/LanguageTranslationServer.h"
#include "comms/SpeechSenders.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"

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
    return 1;
}

void CInputWindow::OnChar(int code) {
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
    } else if (code >= 32 && code < 256 && text.size() < kMaxChars) {
        text += static_cast<char>(code);
    }
    Redraw(this);
}

void CInputWindow::SendLine() {
    lastLine = text;
    lastMode = speechMode;
    if (promptPending) {
        SendPromptReply(1, text.c_str());
        return;
    }
    if (CApp::unicodeSpeech) {
        std::u16string wide;
        for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
        SendUnicodeSpeech(wide.c_str(), static_cast<int>(wide.size()), speechMode);
    } else {
        SendSpeech(text.c_str(), static_cast<int>(text.size()), speechMode);
    }
}

void CInputWindow::Redraw(CInputWindow*) {}

void CInputWindow::SendPromptReply(int type, const char* text) {
    if (!text) text = "";
    uint8_t packet[PacketBuffer::kMaxPacket];
    if (promptUnicode) {
        constexpr size_t kMaxReplyChars = 255;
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
    promptPending = 0;
    promptUnicode = 0;
    promptSerial = promptId = 0;
    if (pInputWindow) {
        pInputWindow->text.clear();
        pInputWindow->speechMode = 0;
        Redraw(pInputWindow);
    }
}
