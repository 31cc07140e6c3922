#include "gump/CInputWindow.h"

#include "core/Globals.h"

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

void CInputWindow::SendPromptReply(int, const char*) {
    promptPending = 0;
    promptUnicode = 0;
    promptSerial = promptId = 0;
    if (pInputWindow) pInputWindow->text.clear();
}
