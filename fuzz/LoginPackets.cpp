// Every login and server-window packet handler fed arbitrary packets: no handler may read past
// its packet, write past the shard, city or character tables, or leave a dangling gump. The
// install has the data writer's fonts and gump art, so a server-described gump (0xB0) is drawn
// as a player sees it, and then takes a click and a key as a player gives them.
// The input: one byte that chooses the login phase, then packets of one byte (the handler, by
// its position in the table below), a u16 length (big-endian, the packet's bytes after the id)
// and those bytes; a variable id gets its length field filled in.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/HardwareProfile.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/GenericGump.h"
#include "login/CAcctLoginGump.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvLogin.h"
#include "platform/Settings.h"
#include "platform/Sockets.h"

#include "FuzzSupport.h"

namespace {

// Sockets that never reach anything: every connect fails at once.
class NoNetwork : public nvplatform::SocketApi {
public:
    int openTcp() override { return 7; }
    int openUdp() override { return 8; }
    void close(int) override {}
    bool setNonBlocking(int, bool) override { return true; }
    bool setNoDelay(int, bool) override { return true; }
    bool connect(int, uint32_t, uint16_t, int) override { return false; }
    long send(int, const void*, size_t n) override { return long(n); }
    long recv(int, void*, size_t) override { return nvplatform::kSocketWouldBlock; }
    bool select(int, bool, bool, int, nvplatform::SocketReady& out) override {
        out = {};
        return true;
    }
    long sendTo(int, const void*, size_t n, uint32_t, uint16_t) override { return long(n); }
    long recvFrom(int, void*, size_t, uint32_t*, uint16_t*) override { return nvplatform::kSocketWouldBlock; }
    int listenTcp(uint32_t, uint16_t, int) override { return -1; }
    int bindUdp(uint32_t, uint16_t) override { return -1; }
    int accept(int, uint32_t*, uint16_t*) override { return -1; }
    uint16_t localPort(int) override { return 0; }
    uint32_t ownAddress() override { return 0x0A000001u; }
};

NoNetwork gSockets;
CInputControlGump* gField = nullptr;

constexpr uint8_t kIds[] = {0x81, 0x82, 0x85, 0x86, 0x88, 0x8B, 0x8C, 0x98, 0x9A,
                            0xA5, 0xA6, 0xA8, 0xA9, 0xAA, 0xAB, 0xAF, 0xB0, 0xC2};

int FixedProfile(HWProfile& record) {
    record = HWProfile{};
    record.processorType = 3;
    return 1;
}
int NoPage(const char*) { return 1; }

void Setup() {
    SetConfigFolderForTests(nvfuzz::StartDrawingInstall("login"));
    nvplatform::setSocketsForTests(&gSockets);
    nvfuzz::FatalReportsToStderr();
    CApp::showTips = CApp::enableMessenger = 0;
    recvlogin::hooks().collectProfile = FixedProfile;
    recvlogin::hooks().openWebPage = NoPage;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    PacketManager::RegisterLoginHandlers();
}

// The element a player would click first: a text entry (it takes the keys), else a switch or
// a button, else the gump's corner.
void ClickAndType(GenericGump* g, int key) {
    const GenericGumpElement* target = nullptr;
    int rank = 0;
    GenericGumpLayout::ForEachPre(g->parsed.first, [&](GenericGumpElement* e) {
        const int r = e->type == GenericGumpElement::TextEntry ? 3
                      : e->type == GenericGumpElement::CheckBox || e->type == GenericGumpElement::Radio ? 2
                      : e->type == GenericGumpElement::Button ? 1 : 0;
        if (r > rank) rank = r, target = e;
    });
    const int px = target ? target->x + target->width / 2 : 0, py = target ? target->y + target->height / 2 : 0;
    g->OnLButtonDown(px, py);
    g->OnLButtonUp(px, py);  // a reply button closes the gump
    for (CGump* o = CGumpManager::firstGump; o; o = o->next)
        if (o == g) {
            g->OnChar(key);
            return;
        }
}

void ClearAll() {
    if (CGumpManager::playCharGump && !CGumpManager::playCharGump->parent) {
        CGump* g = CGumpManager::playCharGump;
        CGumpManager::playCharGump = nullptr;
        delete g;
    }
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    CInputControlGump::targetRequester = nullptr;
    delete gField;
    gField = nullptr;
    delete pClientSock;
    pClientSock = nullptr;
    delete retiredLoginSock;
    retiredLoginSock = nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 1) return 0;
    CApp::loginAction = data[0] & 1;
    CApp::autoLogIn = (data[0] >> 1) & 1;
    auto* acct = new CAcctLoginGump();
    CGumpManager::AddGump(acct, nullptr, 0);
    CGumpManager::acctLoginGump = acct;
    CGumpManager::mainMenuGump = acct;
    gField = new CInputControlGump();
    CInputControlGump::targetRequester = gField;
    pClientSock = new CClientSock();

    nvfuzz::PacketRun run;
    run.framing = nvfuzz::TableFraming(kIds, 1, SIZE_MAX);
    run.withPlayer = false;
    // At most 128 packets an input: each may open a window that draws itself in full (a
    // waiting box for every empty shard list), and hundreds of them only repeat one another.
    run.maxPackets = 128;
    nvfuzz::RoutePackets(data, size, run);
    // Each server gump open now is clicked and typed into (the key from the phase byte's top bits).
    constexpr int kKeys[8] = {'a', 'W', ' ', 8, 13, 27, 0xE02E, 0x4E00};
    std::vector<GenericGump*> gumps;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsGenericGump()) gumps.push_back(static_cast<GenericGump*>(g));
    for (GenericGump* g : gumps) ClickAndType(g, kKeys[data[0] >> 5]);
    ClearAll();
    return 0;
}
