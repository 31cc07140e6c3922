// The web page window in the real program, fed by the scripted messenger program installed as the
// install's messenger and started by the client at the entry into the world. The page window of
// the last session comes back from the desktop, asks for the start page and shows it; its links
// are followed by mouse clicks: the internal ones through the messenger, the outside one to the
// browser (a stand-in that writes down the arguments it was started with).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "comms/HTMLBox.h"
#include "comms/HTMLDocument.h"
#include "comms/HTMLPageGump.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/DesktopFile.h"
#include "gump/GumpArt.h"
#include "net/CGMSSock.h"
#include "platform/Settings.h"
#include "support/BrowserStandIn.h"
#include "support/ChatBoxLines.h"
#include "support/FrameContrast.h"
#include "support/LocalPorts.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "tools/messenger/lib/ScriptedMessenger.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
using nvtest::Narrow;
namespace fs = std::filesystem;

constexpr uint32_t kPlayer = 0x00001000u;
// Where the page window stood when the last session ended.
constexpr int kPageX = 40, kPageY = 30, kPageW = 520, kPageH = 400;

HTMLPageGump* Page() { return dynamic_cast<HTMLPageGump*>(CGumpManager::htmlPageGump); }
std::string PageTitle() { return Page() ? Narrow(Page()->title) : ""; }

// The messenger program is a process of its own: each tick also gives it a moment of real time,
// for at most about 20 seconds.
template <class Done> bool WaitForPeer(nvtest::ProgramDriver& program, Done done) {
    for (int i = 0; i < 4000; ++i) {
        if (done()) return true;
        program.WaitTicks(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The install's messenger is the scripted messenger program, started with the client's own
// switches; the wrapper only keeps its GM from asking for a chat in the middle of the test and
// lets it end soon after the client has gone.
void InstallMessenger(const std::string& dir) {
    const std::string path = dir + "/ktx.exe";
    std::ofstream(path) << "#!/bin/sh\nexec '" NV_BINARY_DIR "/norvane-messenger' --ask-after 0 --linger 10 \"$@\"\n";
    ::chmod(path.c_str(), 0755);
}

// The last session logged out with the page window open.
void WritePageWindowDesktop(const fs::path& install) {
    const fs::path folder = install / "Desktop" / "alice" / "Norvane Prime" / "Tester";
    fs::create_directories(folder);
    DesktopFile file;
    file.playerSerial = kPlayer;
    DesktopRecord page;
    page.kind = DSK_WEBPAGE;
    const int32_t words[6] = {kPageX, kPageY, kPageW, kPageH, 0, 1};
    std::copy(words, words + 6, page.words);
    file.records.push_back(page);
    const std::vector<uint8_t> bytes = FormatDesktopFile(file);
    std::ofstream(folder / "desktop.nvs", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

nvtest::ProgramDriver::Options WithMessengerProgram(uint16_t port) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.shard.messengerId = 77;
    o.prepareInstall = [port](const std::string& dir) {
        InstallMessenger(dir);
        nvplatform::Settings::set("Messenger/Port", std::to_string(port));
        nvtest::InstallBrowserStandIn(dir);
        WritePageWindowDesktop(dir);
    };
    return o;
}

// The screen rectangle of a link of the page (the anchor whose address is given).
bool LinkOnScreen(const std::u16string& address, ClipRect* out) {
    const HTMLBox* box = Page() ? Page()->bodyBox : nullptr;
    if (!box || !box->document) return false;
    const ClipRect r = box->ScreenRect();
    for (int a = 0; a < box->document->anchorCount; ++a) {
        const HTMLAnchor& anchor = box->document->anchors[size_t(a)];
        if (anchor.address != address || anchor.rectCount < 1) continue;
        const HTMLRect& rc = anchor.rects[0];
        *out = ClipRect{r.left + rc.left, r.top + rc.top, r.left + rc.right, r.top + rc.bottom};
        return true;
    }
    return false;
}

// A click on a link: the pointer jumps there from afar, press and release in one tick.
void ClickLink(nvtest::ProgramDriver& program, const std::u16string& address) {
    ClipRect link{};
    ASSERT_TRUE(LinkOnScreen(address, &link));
    program.Run({InputStep::Move((link.left + link.right) / 2, (link.top + link.bottom) / 2), InputStep::Press(),
                 InputStep::Release(), InputStep::Wait(1)});
}

int CountColour(const nvtest::ProgramDriver& program, const ClipRect& r, uint16_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += program.Pixel(x, y) == colour;
    return n;
}

TEST(WebPageE2E, TheMessengersPageShowsAndItsLinksAreFollowedByTheMouse) {
    const uint16_t port = nvtest::FreePort();
    nvtest::ProgramDriver program(WithMessengerProgram(port));
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ASSERT_TRUE(nvtest::WaitUntilListening(port)) << "the messenger program did not open its port";

    // The page window of the desktop opens when the link comes up, where it stood, and the
    // messenger's start page replaces the loading text.
    ASSERT_TRUE(WaitForPeer(program, [] { return PageTitle() == "Norvane News"; })) << PageTitle();
    EXPECT_EQ(messengerLaunchState, 3);
    HTMLPageGump* page = Page();
    EXPECT_EQ(page->x, kPageX);
    EXPECT_EQ(page->y, kPageY);
    EXPECT_EQ(page->width, kPageW);
    EXPECT_EQ(page->height, kPageH);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("start-page"));

    // On the screen: the title in the top strip reads; the page's text and its two links (blue,
    // not yet visited) are drawn in the body.
    int tw = 0, th = 0;
    GetGumpArtSize(HTMLGump::kFrameArt + 2, &tw, &th);
    const ClipRect titleStrip{kPageX + tw, kPageY + 14, kPageX + kPageW - tw, kPageY + 32};
    EXPECT_GE(nvtest::InkContrast(program, titleStrip.left, titleStrip.top, titleStrip.right, titleStrip.bottom), 4.5);
    EXPECT_GT(CountColour(program, titleStrip, 1), 20) << "the title's ink";
    const ClipRect body = page->bodyBox->ScreenRect();
    EXPECT_GT(CountColour(program, body, uint16_t(page->bodyBox->document->textColour)), 200);
    ClipRect rules{}, outside{};
    ASSERT_TRUE(LinkOnScreen(messenger::kSecondPage, &rules));
    ASSERT_TRUE(LinkOnScreen(messenger::Widen(messenger::kOutsideLink), &outside));
    EXPECT_GT(CountColour(program, rules, 0x001F), 20);
    EXPECT_GT(CountColour(program, outside, 0x001F), 20);

    // The internal link goes to the messenger, whose page replaces this one; its own link back
    // brings the start page again.
    ClickLink(program, messenger::kSecondPage);
    ASSERT_TRUE(WaitForPeer(program, [] { return PageTitle() == "Rules"; })) << PageTitle();
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("rules"));
    EXPECT_GT(CountColour(program, page->bodyBox->ScreenRect(), uint16_t(page->bodyBox->document->textColour)), 100);
    ClickLink(program, messenger::kStartPage);
    ASSERT_TRUE(WaitForPeer(program, [] { return PageTitle() == "Norvane News"; })) << PageTitle();

    // The outside link reaches the browser: its registered command with the address as one
    // argument of its own, no shell between.
    ClickLink(program, messenger::Widen(messenger::kOutsideLink));
    const fs::path install = program.InstallDir();
    EXPECT_EQ(nvtest::BrowserOpened(install), (install / "browser").string() + "\n" + messenger::kOutsideLink + "\n");
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("followed"));
    EXPECT_EQ(CountColour(program, outside, 0x001F), 0) << "the link shows as visited";
    EXPECT_EQ(program.Stop(), 0);
}

} // namespace
