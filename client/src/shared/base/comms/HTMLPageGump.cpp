/*
 * Runs the single web page window. Opening it sends the start address to the messenger with
 * command 1, and a page handed to SetPage then replaces the loading text and renames the window.
 * Button 5 sends the address at the current position of the shared HTMLHistory and afterwards
 * moves that position. Closing stores the placement, from which the next opening rebuilds the
 * window.
 */
#include "comms/HTMLPageGump.h"

#include <string>

#include "comms/HTMLBox.h"
#include "comms/HTMLDocument.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"
#include "platform/Settings.h"

namespace {
constexpr const char16_t* kLoading = u"<TITLE>LOADING</TITLE><BODY>Loading page, please wait...</BODY>";

bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

void TitleFromDocument(HTMLGump* g) {
    if (g->bodyBox && g->bodyBox->document) HTMLGump::SetText(g->title, g->bodyBox->document->title);
}
} // namespace

const char* WebStartPage() {
    static std::string page;
    // The string is static, so the returned pointer outlives the call, but the next call rewrites
    // it: a caller that keeps the address must copy it, as the constructor does.
    page = nvplatform::Settings::getOr("Messenger/StartPage", "start");
    // An address travels in a command line: no line breaks in it.
    if (page.empty() || page.find_first_of("\r\n") != std::string::npos) page = "start";
    return page.c_str();
}

HTMLPageGump::HTMLPageGump(int gx, int gy, int w, int h) {
    name = "HTMLPageGump";
    CGumpManager::htmlPageGump = this;
    centreTitle = 1;
    bodyBox = new HTMLBox(this, 0, 0, 0);
    bodyBox->SetText(reinterpret_cast<const uint16_t*>(kLoading));
    TitleFromDocument(this);
    // An empty history is seeded with the start page at position 0, so button 5 has an address to
    // send from the beginning.
    if (HTMLHistory::historyCount == 0) {
        const char* start = WebStartPage();
        HTMLHistory::history[0] = std::u16string(start, start + std::char_traits<char>::length(start));
        HTMLHistory::historyPos = 0;
        HTMLHistory::historyCount = 1;
    }
    AddFrameButton(kClose, 0);
    AddFrameButton(kResize, 0);
    AddFrameButton(5, 5);
    Finish(nullptr, gx, gy, w, h);
}

HTMLPageGump::~HTMLPageGump() {
    if (CGumpManager::htmlPageGump == this) CGumpManager::htmlPageGump = nullptr;
    KeepPlacement(CGumpManager::savedWebPagePlacement);
    if (CApp::inGame) SendMessengerCommandAscii(0, "leaving");
}

void HTMLPageGump::SetPage(const uint16_t* text) {
    if (!Live(bodyBox)) return;
    bodyBox->SetText(text);
    TitleFromDocument(this);
    Relayout(0, 0);
}

void HTMLPageGump::HandleButtonPress(int id) {
    if (id != 5 || HTMLHistory::historyPos < 0) return;
    const std::u16string& address = HTMLHistory::history[HTMLHistory::historyPos % HTMLHistory::kSize];
    std::vector<uint16_t> line(address.begin(), address.end());
    line.push_back(0);
    SendMessengerCommand(1, line.data());
    // With a single entry the position goes from 0 to -1, and UpdateFrameButtons then greys button
    // 5.
    if (HTMLHistory::historyPos + 1 == HTMLHistory::historyCount) --HTMLHistory::historyPos;
    else ++HTMLHistory::historyPos;
}

void HTMLPageGump::UpdateFrameButtons() {
    for (int type = 0; type < kButtonTypes; ++type)
        if (buttons[type]) buttons[type]->disabled = type == 5 && HTMLHistory::historyPos < 0 ? 1 : 0;
}

void CGumpManager::OpenWebPageGump() {
    if (Live(htmlPageGump)) {
        htmlPageGump->BringToFront(0);
        return;
    }
    const int32_t* p = savedWebPagePlacement;
    // A first value of -1 means that no placement is stored; otherwise the values are x, y, width,
    // height and the minimised flag.
    auto* page = p[0] != -1 ? new HTMLPageGump(p[0], p[1], p[2], p[3]) : new HTMLPageGump(0, 0, 640, 480);
    if (p[0] != -1 && p[4]) page->Minimize();
    SendMessengerCommandAscii(1, WebStartPage());
}
