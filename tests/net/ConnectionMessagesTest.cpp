// The connection's own texts, word for word: the constructor lines, the socket library's box,
// the socket creation failure, the reasons of the loss path and its "Connection lost" box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "net/CClientSock.h"
#include "net/CNetInfo.h"
#include "net/GameCipher.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "support/NetTestSupport.h"
#include "world/CObjectManager.h"

using nvtest::NetRecord;

namespace {
// Records each report line with its level, in arrival order, so a test can compare whole texts for
// one level. The list grows until a test clears it, which is why tests clear it right before the
// step they measure.
class ConnectionMessages : public nvtest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // Installed after the base set-up so that this sink is the one in force during the test
        // body. It captures this, and errors and warnings are also copied to problems, so
        // replacing the sink does not lose them.
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            lines.push_back({l, t});
            if (l == NVREPORT_ERROR || l == NVREPORT_WARNING) problems.push_back(t);
        });
    }
    // Matches the level exactly, not "this level or worse", and keeps the order of arrival.
    std::vector<std::string> texts(NVReportLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, t] : lines)
            if (l == level) out.push_back(t);
        return out;
    }
    std::vector<std::pair<NVReportLevel, std::string>> lines;
};
} // namespace

TEST_F(ConnectionMessages, ConstructorLinesInTheOrderThePartsStart) {
    NVReport::message("warm-up\n"); // the log's own start-up lines come first
    lines.clear();
    CClientSock s;
    const std::vector<std::string> expected = {"CSocket::CSocket() begin.\n",
                                               "GroupedPackets::GroupedPackets(): begin.\n",
                                               "CClientSock::CClientSock(): begin.\n"};
    // Comparing whole vectors makes an extra, missing or reordered message fail, not just a
    // changed word.
    EXPECT_EQ(texts(NVREPORT_MESSAGE), expected);
    EXPECT_EQ(s.handle, -1);
    EXPECT_EQ(s.cipher->keyIndex, 1);
}

TEST_F(ConnectionMessages, SocketLibraryFailureShowsItsBoxAndCarriesOn) {
    auto p = nvplatform::CreatePlatform(nvplatform::BackendKind::Null);
    // The raw pointer is taken before p is moved into Install, since p is empty afterwards.
    // Install hands back the previous platform, which the last line of the test puts back.
    auto* display = static_cast<nvplatform::NullDisplay*>(p->display.get());
    display->boxesToStderr = false;
    auto old = nvplatform::Install(std::move(p));

    fake.startupOk = false;
    { CNetInfo failing; EXPECT_FALSE(failing.started); }
    fake.startupOk = true;
    { CNetInfo fine; EXPECT_TRUE(fine.started); }
    // One box after two constructions: the failed start-up showed it, and the successful one added
    // none.
    ASSERT_EQ(display->boxes.size(), 1u);
    EXPECT_EQ(display->boxes[0].text, "\r\nCNetInfo::CNetInfo()  WSAStartup failed.");
    EXPECT_EQ(display->boxes[0].caption, "SockLib Error");
    nvplatform::Install(std::move(old));
}

TEST_F(ConnectionMessages, SocketCreationFailureGoesToTheDebugOutput) {
    fake.openFails = true;
    CClientSock s;
    lines.clear();
    EXPECT_EQ(s.Connect(0x7F000001u, 7775), 0);
    EXPECT_EQ(s.handle, -1);
    // No connect was attempted, so Connect gives up as soon as it has no socket.
    EXPECT_EQ(fake.connects, 0);
    EXPECT_EQ(texts(NVREPORT_OUTPUT), std::vector<std::string>{"socket creation failed\n"});
}

TEST_F(ConnectionMessages, EachWayOfLosingTheConnectionGivesItsReason) {
    // The reason is not shown to the player; the report log names it when the loss path
    // tries again (at its first call).
    struct Row {
        const char* reason;
        // The lambdas capture nothing, which lets them convert to plain function pointers; each
        // gets the socket and the fake as arguments.
        void (*cause)(CClientSock&, nvtest::ScriptedSockets&);
    } rows[] = {
        {"exception state on socket",
         [](CClientSock& s, nvtest::ScriptedSockets& f) {
             // A made-up handle stands for an open socket, so Poll gets past its invalid-handle
             // case without a real connect.
             s.handle = 7;
             f.exception = true;
             s.Poll();
         }},
        {"Exiting due to closed connection.",
         [](CClientSock& s, nvtest::ScriptedSockets& f) {
             s.handle = 7;
             f.QueueCode(nvplatform::kSocketClosed);
             s.Poll();
         }},
        {"socket error in send",
         [](CClientSock& s, nvtest::ScriptedSockets& f) {
             s.handle = 7;
             const uint8_t ping[2] = {0x73, 0};
             // Something has to be queued first, or Flush would have nothing to send and the send
             // failure could not show.
             s.Append(ping, 2);
             f.sendFails = true;
             s.Flush();
         }},
        {"dunno, select with invalid socket", [](CClientSock& s, nvtest::ScriptedSockets&) { s.Poll(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reason);
        // A fresh fake per row keeps one row's failure from leaking into the next; the exception
        // flag of the first row would otherwise still be set in the second.
        fake = nvtest::ScriptedSockets();
        // The countdown is global and outlives each socket, so it is reset to make every row start
        // from the same state.
        connectionLossCountdown = 0;
        CClientSock s;
        lines.clear();
        r.cause(s, fake);
        EXPECT_EQ(s.handle, -1);
        auto said = texts(NVREPORT_MESSAGE);
        std::string expected = std::string("CClientSock::OnConnectionLost: Connection lost (") + r.reason + ").\n";
        EXPECT_NE(std::find(said.begin(), said.end(), expected), said.end());
    }
}

TEST_F(ConnectionMessages, LossShowsConnectionLostOnceAndDropsTheItemOnTheCursor) {
    // Saved by value, because the reset below changes the very object that connectionLossHooks()
    // refers to. Only the five hooks copied back come from the fixture; the others keep their
    // reset state.
    ConnectionLossHooks saved = connectionLossHooks();
    ResetConnectionLossHooks();
    ConnectionLossHooks& h = connectionLossHooks();
    h.reconnect = saved.reconnect;
    h.drawFrame = saved.drawFrame;
    h.sleepMs = saved.sleepMs;
    h.reconnectOnLoss = saved.reconnectOnLoss;
    h.inGame = saved.inGame;

    CGump* drag = new CGump();
    CGumpManager::AddGump(drag, nullptr, 0);
    holdingItem = 1;
    heldItem.serial = 0x40000010u;
    heldItem.dragGump = drag;
    ASSERT_EQ(CGumpManager::waitingGump, nullptr);

    CClientSock s;
    s.Poll(); // handle -1: the loss path
    auto* box = dynamic_cast<CWaitingGump*>(CGumpManager::waitingGump);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Connection lost");
    EXPECT_EQ(box->busy, 0) << "a message box with OK";
    EXPECT_EQ(box->large, 0);
    EXPECT_EQ(holdingItem, 0);
    EXPECT_EQ(heldItem.dragGump, nullptr);
    EXPECT_EQ(heldItem.serial, 0u);
    // The loss path destroys the dragged gump itself, so the test must not delete it, and drag is
    // only good as an address from here on.
    EXPECT_FALSE(MemoryManager::isLive(drag));

    // While the box stands, later calls open no other.
    s.Poll();
    s.Poll();
    EXPECT_EQ(CGumpManager::waitingGump, box);
    int boxes = 0;
    // Walks the whole gump list and adds 1 for each waiting gump, so a second box would be found
    // even if waitingGump still pointed to the first.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) boxes += dynamic_cast<CWaitingGump*>(g) != nullptr;
    EXPECT_EQ(boxes, 1);
    // Three polls on a dead handle, yet a single reconnect.
    EXPECT_EQ(NetRecord::reconnects, 1);
    // Deleting the box also clears waitingGump, so no dangling pointer is left for the next test.
    delete box;
    EXPECT_EQ(CGumpManager::waitingGump, nullptr);
}
