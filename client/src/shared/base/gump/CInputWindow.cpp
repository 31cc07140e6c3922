#include "gump/CInputWindow.h"

#include "comms/LanguageTranslationServer.h"
#include "core/Globals.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"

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
    } else if (code == 13) {
        text.clear();
    } else if (code >= 32 && code < 256 && text.size() < 255) {
        text += static_cast<char>(code);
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
