/*
 * Turns server packets into windows, prompts and small state changes. Each handler first checks
 * the minimum length with Need, then reads fixed fields and, where the packet has a variable part,
 * checks the announced text length before using it. Most windows are handed to
 * CGumpManager::AddGump once built. Some state outlasts a packet: the current combatant, the
 * pending prompt in CInputWindow, the field waiting for a name, and the tip and version numbers,
 * which are also saved to the configuration.
 */
#include <algorithm>
// Windows the server asks for by packet: paperdoll, sign, name answer, prompts, web page, tip
// and notice, combatant, string query, death display and server-described gumps.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CInputWindow.h"
#include "gump/CSignGump.h"
#include "gump/CStringQueryGump.h"
#include "gump/GenericGump.h"
#include "gump/GumpArt.h"
#include "login/CTipsGump.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvLogin.h"
#include "net/PacketManagerRecvWorld.h"
#include "render/FontManager.h"
#include "windows/CPaperdollGump.h"
#include "windows/LastTargetGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"

using recvworld::Fields;
using recvworld::Need;

uint32_t currentCombatant = 0;

namespace {

// The longest web address and text field taken from a packet.
constexpr size_t kMaxUrl = 2048;

// Bytes from..to of the packet as text, ending at the first NUL.
std::string TextRange(const Fields& f, size_t from, size_t to) {
    // Also stops at the end of the packet, so a range that starts or ends past it gives a shorter
    // or empty text and no read outside. Callers rely on this for optional last texts.
    std::string out;
    for (size_t i = from; i < to && f.Has(i, 1) && f.Data()[i]; ++i) out.push_back(char(f.Data()[i]));
    return out;
}

// Searches depth first: the loop goes along the siblings and the recursion down into the children,
// so a sign nested in another gump is found too. The caller passes a real object, since signs
// without one would all match null.
CGump* FindSignGump(CGump* head, CDrawItem* object) {
    for (CGump* g = head; g; g = g->next) {
        if (g->IsSignGump() && g->object == object) return g;
        if (CGump* c = FindSignGump(g->firstChild, object)) return c;
    }
    return nullptr;
}

void SaveDecimal(int id, long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    saveConfigDirective(id, text);
}

// Both prompt packets have the serial at 3 and the id at 7; only the unicode flag differs. There
// is a single prompt state, so a new prompt replaces one that is still pending.
void SetPrompt(const Fields& f, int unicode) {
    CInputWindow::promptSerial = f.U32(3);
    CInputWindow::promptId = f.U32(7);
    CInputWindow::promptPending = 1;
    CInputWindow::promptUnicode = unicode;
}

}  // namespace

namespace recvlogin {

// Splits at carriage returns first and wraps each part on its own. Even an empty text gives one
// empty line, so HandleTipWindow always has a block to pass on, and two returns in a row keep the
// blank line between them.
std::vector<std::string> WrapTipText(const std::string& text) {
    constexpr int kFont = 6, kWidth = 214;
    constexpr size_t kMaxLines = 100, kMaxChars = 79;
    std::vector<std::string> lines;
    size_t start = 0;
    while (lines.size() < kMaxLines) {
        size_t end = text.find('\r', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        std::string part = text.substr(start, end - start);
        size_t at = 0;
        do {
            const char* rest = part.c_str() + at;
            const int cut = FontManager::FindWrapPos(kFont, rest, kWidth);
            const size_t restLength = part.size() - at;
            // Either no wrap position was found or the rest ends at the cut, so this is the last
            // line of the part. An empty part also ends here.
            if (cut < 0 || size_t(cut) + 1 >= restLength) {
                lines.push_back(part.substr(at, kMaxChars));
                break;
            }
            // The cut is the index of the last character kept. With cut = 9, characters 0 to 9
            // form the line, character 10 is dropped and the next line starts at 11. The step is
            // at least 2 for a cut of 0 or more, so the loop always moves on.
            lines.push_back(part.substr(at, std::min(size_t(cut) + 1, kMaxChars)));
            at += size_t(cut) + 2;  // the character after the cut is dropped
        } while (at < part.size() && lines.size() < kMaxLines);
        if (last) break;
        start = end + 1;
    }
    if (lines.size() > kMaxLines) lines.resize(kMaxLines);
    return lines;
}

}  // namespace recvlogin

// ---- 0x88
void PacketManager::HandleOpenPaperdoll(uint8_t* packet, int length) {
    if (!Need(packet, length, 66, "HandleOpenPaperdoll")) return;
    Fields f(packet, length);
    const uint32_t serial = f.U32(1);
    CMobile* mobile = recvworld::FindMobile(serial);
    if (!mobile) return;
    // One paperdoll per mobile: an open one is restored if minimized and brought to the front. The
    // title and the last byte of the new packet are not applied to it.
    if (CGump* open = CGumpManager::FindGumpForObject(mobile, 1, 0, CGumpManager::firstGump)) {
        if (open->minimized) open->Restore();
        open->BringToFront(0);
        return;
    }
    char title[61];
    f.Text(5, 60, title, sizeof title);
    int width = 0, height = 0;
    // The art number depends on whether the serial is a player's. The size is needed before the
    // window is built, because its width places it against the right edge of the screen.
    GetGumpArtSize(recvworld::IsPlayerSerial(serial) ? 10 : 11, &width, &height);
    auto* doll = new CPaperdollGump(screenWidth - width, 0, nullptr, mobile, 0, width, height, title, f.U8(65));
    CGumpManager::AddGump(doll, nullptr, 0);
}

// ---- 0x8B
void PacketManager::HandleObjectTextGump(uint8_t* packet, int length) {
    if (!Need(packet, length, 11, "HandleObjectTextGump")) return;
    Fields f(packet, length);
    const uint32_t serial = f.U32(3);
    const uint16_t art = f.U16(7);
    const size_t firstLength = f.U16(9);
    if (!f.Has(11, firstLength)) {
        NVReport::warning("PacketManager::HandleObjectTextGump: text of %u bytes past the packet's %d; dropped.\n",
                          unsigned(firstLength), length);
        return;
    }
    // Serial 0 or an unknown object gives a sign without an object, and that one is opened every
    // time. For a known object a second packet does nothing while its sign is open.
    CObj* object = serial ? recvworld::Find(serial) : nullptr;
    if (object && FindSignGump(CGumpManager::firstGump, object)) return;
    const std::string first = TextRange(f, 11, 11 + firstLength);
    // Two bytes after the first text are skipped, and the second text runs to the end of the
    // packet. With a first text of 4 bytes at 11 it starts at 17; if the packet ends earlier it is
    // empty.
    const std::string second = TextRange(f, 13 + firstLength, f.Length());
    auto* sign = new CSignGump(100, 100, art, first.c_str(), second.c_str(), object);
    CGumpManager::AddGump(sign, nullptr, 0);
}

// ---- 0x98
void PacketManager::HandleNameAnswer(uint8_t* packet, int length) {
    if (!Need(packet, length, 7, "HandleNameAnswer")) return;
    // Only the input field that asked for a name takes the answer. The pointer is cleared at the
    // end, so a second answer without a new request is ignored.
    auto* field = dynamic_cast<CInputControlGump*>(CInputControlGump::targetRequester);
    if (!field) return;
    Fields f(packet, length);
    field->SetText(TextRange(f, 7, f.Length()).c_str());
    field->Repaint();
    CInputControlGump::targetRequester = nullptr;
}

// ---- 0x9A
void PacketManager::HandleAsciiPrompt(uint8_t* packet, int length) {
    if (!Need(packet, length, 15, "HandleAsciiPrompt")) return;
    SetPrompt(Fields(packet, length), 0);
}

// ---- 0xC2
void PacketManager::HandleUnicodePrompt(uint8_t* packet, int length) {
    if (!Need(packet, length, 19, "HandleUnicodePrompt")) return;
    SetPrompt(Fields(packet, length), 1);
}

// ---- 0xA5
void PacketManager::HandleOpenWebPage(uint8_t* packet, int length) {
    if (!Need(packet, length, 3, "HandleOpenWebPage")) return;
    Fields f(packet, length);
    // Need has made sure of at least 3 bytes, so the unsigned subtraction cannot wrap. An address
    // that is too long is dropped whole and not cut, since a shortened one would lead elsewhere.
    if (f.Length() - 3 > kMaxUrl) {
        NVReport::warning("PacketManager::HandleOpenWebPage: address of %d bytes; dropped.\n", length - 3);
        return;
    }
    const std::string url = TextRange(f, 3, f.Length());
    if (url.empty()) return;
    // Full screen is left before the page opens, so the page does not come up behind the game. An
    // empty address returns earlier and leaves the screen mode alone.
    LeaveFullScreenMode();
    if (recvlogin::hooks().openWebPage) recvlogin::hooks().openWebPage(url.c_str());
}

// ---- 0xA6
void PacketManager::HandleTipWindow(uint8_t* packet, int length) {
    if (!Need(packet, length, 10, "HandleTipWindow")) return;
    Fields f(packet, length);
    const int kind = f.U8(3);
    const uint32_t number = f.U32(4);
    size_t textLength = f.U16(8);
    if (!f.Has(10, textLength)) {
        NVReport::warning("PacketManager::HandleTipWindow: text of %u bytes past the packet's %d; cut.\n",
                          unsigned(textLength), length);
        // A text that is too short for its announced length is still shown as far as it goes; the
        // other windows with a length field drop such a packet.
        textLength = f.Length() - 10;
    }
    const std::vector<std::string> lines = recvlogin::WrapTipText(TextRange(f, 10, 10 + textLength));

    // A notice is shown only when its number is above the stored one: with currentVer 5, number 5
    // is just saved and number 6 opens the window. The 64-bit comparison keeps a large unsigned
    // number from turning negative.
    if (kind == 1 && int64_t(number) <= int64_t(CApp::currentVer)) {
        CApp::currentVer = int(number);
        SaveDecimal(CFG_CurrentVer, CApp::currentVer);
        return;
    }
    // Lines of 80 bytes each, as the window takes them; it places itself (a tip at 320,180, a
    // notice at 20,20).
    std::vector<char> block(lines.size() * 80, 0);
    // At most 79 bytes are copied into each zeroed record of 80, so every line ends with a NUL.
    for (size_t i = 0; i < lines.size(); ++i) std::memcpy(&block[i * 80], lines[i].data(), std::min<size_t>(lines[i].size(), 79));
    auto* tips = new CTipsGump(int(lines.size()), block.data(), kind == 0 ? 1 : 0);
    CGumpManager::AddGump(tips, nullptr, 0);
    if (kind == 0) {
        CApp::lastTip = int(number);
        SaveDecimal(CFG_LastTip, CApp::lastTip);
    } else if (kind == 1) {
        CApp::currentVer = int(number);
        SaveDecimal(CFG_CurrentVer, CApp::currentVer);
    }
}

// ---- 0xAA
void PacketManager::HandleCombatantChange(uint8_t* packet, int length) {
    if (!Need(packet, length, 5, "HandleCombatantChange")) return;
    const uint32_t serial = Fields(packet, length).U32(1);
    // The old serial is kept because the global is changed before either object is marked for
    // redrawing. The former combatant is redrawn as well, even when the new serial is 0 and the
    // fight has ended.
    const uint32_t old = currentCombatant;
    currentCombatant = serial;
    if (old)
        if (CObj* o = recvworld::Find(old)) o->DirtyItemRect();
    if (!serial) return;
    if (CObj* o = recvworld::Find(serial)) {
        o->DirtyItemRect();
        if (o->IsMobile()) OpenCombatantGump(static_cast<CMobile*>(o));
    }
}

// ---- 0xAB
void PacketManager::HandleStringQuery(uint8_t* packet, int length) {
    if (!Need(packet, length, 11, "HandleStringQuery")) return;
    Fields f(packet, length);
    const size_t promptLength = f.U16(9);
    // The 8 bytes after the prompt are part of the check because fixed fields lie there. For a
    // prompt of 5 bytes, after is 16: single bytes at 16 and 17, a 32-bit value at 18, two bytes
    // skipped, and the second text from 24.
    if (!f.Has(11, promptLength + 8)) {
        NVReport::warning("PacketManager::HandleStringQuery: prompt of %u bytes past the packet's %d; dropped.\n",
                          unsigned(promptLength), length);
        return;
    }
    const size_t after = 11 + promptLength;
    const std::string prompt = TextRange(f, 11, after);
    const std::string sub = TextRange(f, after + 8, f.Length());
    auto* query = new CStringQueryGump(f.U32(3), f.U16(7), prompt.c_str(), f.U8(after), f.U8(after + 1),
                                       f.U32(after + 2), sub.c_str());
    CGumpManager::AddGump(query, nullptr, 0);
}

// ---- 0xAF
void PacketManager::HandleDisplayDeath(uint8_t* packet, int length) {
    if (!Need(packet, length, 13, "HandleDisplayDeath")) return;
    Fields f(packet, length);
    // The last argument is 1 when the third number of the packet is zero and 0 otherwise. A mobile
    // that is not known gets no death display.
    if (CMobile* m = recvworld::FindMobile(f.U32(1))) m->PlayDeath(f.U32(5), f.U32(9) == 0 ? 1 : 0);
}

// ---- 0xB0
void PacketManager::HandleGenericGump(uint8_t* packet, int length) {
    if (!Need(packet, length, 21, "HandleGenericGump")) return;
    Fields f(packet, length);
    const size_t layoutLength = f.U16(19);
    if (!f.Has(21, layoutLength)) {
        NVReport::warning("PacketManager::HandleGenericGump: layout of %u bytes past the packet's %d; dropped.\n",
                          unsigned(layoutLength), length);
        return;
    }
    const std::string layout = TextRange(f, 21, 21 + layoutLength);
    size_t at = 21 + layoutLength;
    // The text lines are optional: a packet that ends with the layout counts as having none.
    int count = f.Has(at, 2) ? f.U16(at) : 0;
    at += 2;
    std::vector<std::vector<uint16_t>> lines;
    for (int i = 0; i < count; ++i) {
        if (!f.Has(at, 2)) break;
        const size_t units = f.U16(at);
        at += 2;
        if (!f.Has(at, units * 2)) {
            NVReport::warning("PacketManager::HandleGenericGump: text line %d runs past the packet; dropped.\n", i);
            return;
        }
        std::vector<uint16_t> line;
        for (size_t u = 0; u < units; ++u) line.push_back(f.U16(at + u * 2));
        // Each line gets a closing zero, because only pointers are passed on and the unit counts
        // are not. A line of 0 units becomes a lone zero and keeps its number.
        line.push_back(0);
        lines.push_back(std::move(line));
        at += units * 2;
    }
    // The layout can refer to lines by number, so a partly filled list is not used: with 4
    // announced and 3 present no window opens.
    if (int(lines.size()) < count) {
        NVReport::warning("PacketManager::HandleGenericGump: %d text lines announced, %d present; dropped.\n", count,
                          int(lines.size()));
        return;
    }
    // The pointers lead into lines, so they are collected once that list is complete, and they are
    // good only until this function returns.
    std::vector<const uint16_t*> pointers;
    for (const auto& l : lines) pointers.push_back(l.data());
    new GenericGump(int(f.U32(11)), int(f.U32(15)), layout.c_str(), pointers.data(), int(pointers.size()), f.U32(3),
                    f.U32(7));
}
