#include "comms/GMChatGump.h"

#include <string>
#include <vector>

#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"

void CGumpManager::OpenGMChatGump() {
    if (gmChatGump && MemoryManager::isLive(gmChatGump)) {
        gmChatGump->BringToFront(0);
        return;
    }
    if (!pGMSSock || !pGMSSock->IsOpen()) return;
    auto* chat = new GMChatGump;
    CGumpManager::AddGump(chat, nullptr, 0);
    const std::string id = std::to_string(gmChatSessionId) + " ";
    std::vector<uint16_t> text(id.begin(), id.end());
    for (const uint16_t* p = gmChatGMName; *p; ++p) text.push_back(*p);
    text.push_back(0);
    SendMessengerCommand(10, text.data());
}
