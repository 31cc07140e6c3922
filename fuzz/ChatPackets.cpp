// The chat packets from the server (0xB2 numbered messages, 0xB3 texts, 0xB5) into an open chat
// window and with none open: any number, inside and outside the "chat" section, parameters
// without their zero characters, any length and odd byte counts. No read may pass the packet;
// the window's lines and lists stay within their bounds; a closing message (1004) or a closed
// window in the middle of a run is survived.
// Input: packets of {id byte (index into the table), big-endian u16 body length, body}.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "comms/ChatGump.h"
#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "tools/datagen/lib/LanguageWriter.h"

#include "FuzzSupport.h"

namespace {
const uint8_t kIds[] = {0xB2, 0xB3, 0xB5};

void Setup() {
    const std::string folder = nvfuzz::StartDrawingInstall("chat");
    if (!datagen::WriteLanguageFiles(folder)) std::abort();
    nvfuzz::FatalReportsToStderr();
    CApp::showTips = CApp::enableMessenger = 0;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterForwardedHandlers();
}

void Check(const ChatGump* chat) {
    if (!chat) return;
    if (chat->conversation->lineCount > chat->conversation->maxLines) __builtin_trap();
    if (chat->userList->lineCount > chat->userList->maxLines) __builtin_trap();
    if (chat->conferences.empty() || chat->commands.size() != size_t(ChatGump::kCommandCount)) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    const uint16_t name[] = {'T', 'e', 's', 't', 'e', 'r', 0};
    // The first byte: whether the window is open from the start.
    if (size > 0 && (data[0] & 1)) OpenChatGump(name);
    nvfuzz::PacketRun run;
    run.framing = nvfuzz::TableFraming(kIds, 1, SIZE_MAX);
    run.withPlayer = false;
    run.afterEach = [] { Check(dynamic_cast<ChatGump*>(CGumpManager::chatGump)); };
    nvfuzz::RoutePackets(data, size, run);
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    CGumpManager::modalGump = nullptr;
    CGumpManager::savedChatX = -1;
    nvfuzz::ResetSession();
    return 0;
}
