// Interaction packets: target requests, secure trade, vendors, menus and pickers, course map
// pins, popup help, the guide arrow and greeting cards.
#include "net/PacketManagerRecvInteract.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CHelpTextGump.h"
#include "gump/CObjPickerGump.h"
#include "gump/CStringPickerGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CGMSSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "render/CHueGump.h"
#include "windows/CCourseGump.h"
#include "windows/CShopGump.h"
#include "windows/CTradeGump.h"
#include "world/CMobile.h"
#include "world/CMultiPreview.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

using recvinteract::Reader;
using recvinteract::Truncated;

// Turns server packets for targeting, trade, vendors, menus, map pins, help and greeting cards
// into client state and gumps. RegisterInteractionHandlers binds packet ids to the handlers, and
// PacketDispatch then routes packets to them. A handler reads fields through a Reader, checks that
// cursor, and only then looks up objects and changes CApp, CGumpManager or world state. A packet
// cut short ends in Truncated, whose false result is cast to void so that the log call and the
// early return fit in one statement.
bool recvinteract::Truncated(const char* handler, int length) {
    NVReport::warning("PacketManager::%s: packet of %d bytes ends inside its fields; dropped.\n", handler, length);
    return false;
}

namespace {

CObj* Find(uint32_t serial) { return CObjectManager::GetObjectBySerial(serial); }

// Compares with both the stored serial and the serial of the live player object, so either match
// counts. The null test lets it run while there is no player object.
bool IsPlayerSerial(uint32_t serial) {
    return serial == CApp::playerSerial || (pPlayerObject && serial == pPlayerObject->serial);
}

// The IsContainer test is what makes the static_cast valid. Unknown serials and objects of other
// kinds both give null, so callers need one check.
CContainerObj* FindContainer(uint32_t serial) {
    CObj* o = Find(serial);
    return o && o->IsContainer() ? static_cast<CContainerObj*>(o) : nullptr;
}

// Steps shared by the three target requests; the flag is echoed only from the plain request.
void BeginTarget(int type, uint32_t cursorId) {
    CApp::StartTargeting();
    CApp::targetCursorId = cursorId;
    CApp::targetType = type;
    // Whichever of the three requests started the targeting, a picked object is answered through
    // this one callback.
    CApp::targetCallback = &PacketManager::SendTargetForObject;
}

// The trade gump whose container gump shows the container, or null.
CTradeGump* TradeGumpOf(uint32_t containerSerial) {
    CContainerObj* c = FindContainer(containerSerial);
    // A container can exist without being shown, so its gump is tested before the parent is
    // followed.
    if (!c || !c->containerGump) return nullptr;
    CGump* g = c->containerGump->parent;
    return g && g->IsTradeGump() ? static_cast<CTradeGump*>(g) : nullptr;
}

// Widens each byte to one UTF-16 unit. Reading through unsigned char keeps high bytes positive:
// 0xE9 becomes 0x00E9, where a signed char would give 0xFFE9. The text must not be null, which is
// why callers pass "" for a missing domain.
void AppendAscii(std::u16string& out, const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) out.push_back(char16_t(*p));
}

}  // namespace

// ---- target requests

void PacketManager::HandleTarget(uint8_t* packet, int length) {
    // Fields start at offset 1 here and at offset 3 in handlers such as HandleTargetObjectList.
    // With 1 + 4 + 1 bytes of fields, a packet under 7 bytes is refused before targeting starts.
    Reader r(packet, length, 1);
    uint8_t type = r.U8();
    uint32_t cursor = r.U32();
    uint8_t flag = r.U8();
    if (!r.ok()) return void(Truncated("HandleTarget", length));
    BeginTarget(type, cursor);
    CApp::targetFlag = flag;
}

void PacketManager::HandleMultiPlacement(uint8_t* packet, int length) {
    Reader r(packet, length, 1);
    uint8_t type = r.U8();
    uint32_t cursor = r.U32();
    // These 12 bytes are not used, but they must be stepped over for the next four words to be
    // read from the right place.
    r.Skip(12);
    int multi = r.U16(), dx = r.U16(), dy = r.U16(), dz = r.U16();
    if (!r.ok()) return void(Truncated("HandleMultiPlacement", length));
    BeginTarget(type, cursor);
    // Targeting starts even when there is no preview object; only the picture under the cursor is
    // then left out.
    if (CMultiPreview::instance) CMultiPreview::instance->LoadMulti(multi, dx, dy, dz);
}

void PacketManager::HandleTargetObjectList(uint8_t* packet, int length) {
    Reader r(packet, length, 3);
    uint8_t type = r.U8();
    uint32_t cursor = r.U32();
    int x = r.U16(), y = r.U16(), z = r.U16();
    int count = r.U16();
    // The count is checked against the bytes left before the vector is sized, so an oversized
    // count allocates nothing. Each entry is five 16-bit words: 3 entries need 30 more bytes and
    // fill 15 list elements.
    if (!r.ok() || !r.Has(size_t(count) * 10)) return void(Truncated("HandleTargetObjectList", length));
    std::vector<uint32_t> list(size_t(count) * 5);
    // Each 16-bit word is widened into its own 32-bit element, which is the form LoadObjectList
    // takes.
    for (uint32_t& v : list) v = r.U16();
    BeginTarget(type, cursor);
    if (CMultiPreview::instance) CMultiPreview::instance->LoadObjectList(count, list.data(), x, y, z);
}

// ---- secure trade

void PacketManager::HandleSecureTrade(uint8_t* packet, int length) {
    Reader r(packet, length, 3);
    uint8_t action = r.U8();
    uint32_t serial = r.U32();
    if (!r.ok()) return void(Truncated("HandleSecureTrade", length));
    // The meaning of serial depends on the action. Here it names the other party and must be a
    // mobile, while actions 1 and 2 use it as a container serial to find an open trade gump.
    if (action == 0) {
        uint32_t mine = r.U32(), theirs = r.U32();
        uint8_t hasName = r.U8();
        if (!r.ok()) return void(Truncated("HandleSecureTrade", length));
        std::string name = hasName ? r.CString() : std::string();
        CObj* o = Find(serial);
        if (!o || !o->IsMobile()) return;
        if (CApp::IsIgnoredSerial(serial)) {
            // refused: close the trade for the player's container, open nothing
            uint8_t answer[PacketBuffer::kMaxPacket];
            BuildTradeAction(answer, 1, mine, 0);
            Send(answer);
            return;
        }
        CGumpManager::AddGump(new CTradeGump(o, mine, theirs, name.c_str()), nullptr, 1);
        return;
    }
    if (action == 1) {
        // Closing is driven by the gump lookup, so a close for a trade that is no longer shown
        // does nothing.
        if (CTradeGump* g = TradeGumpOf(serial)) delete g;
        return;
    }
    if (action == 2) {
        uint32_t mine = r.U32(), theirs = r.U32();
        if (!r.ok()) return void(Truncated("HandleSecureTrade", length));
        CTradeGump* g = TradeGumpOf(serial);
        if (!g) return;
        // The order matches acceptBoxes: index 0 takes the first state and index 1 the second. Any
        // nonzero value ticks the box.
        const uint32_t states[2] = {mine, theirs};
        for (int i = 0; i < 2; ++i)
            if (CToggleControlGump* box = g->acceptBoxes[i]) {
                box->isChecked = states[i] != 0;
                box->Redraw();
            }
    }
}

// ---- vendors

void PacketManager::HandleBuyList(uint8_t* packet, int length) {
    Reader r(packet, length, 3);
    uint32_t serial = r.U32();
    int count = r.U8();
    if (!r.ok()) return void(Truncated("HandleBuyList", length));
    if (serial == 0) return;
    CContainerObj* c = FindContainer(serial);
    if (!c) return;
    // the whole list is read first, so a cut packet changes no price
    struct Entry {
        uint32_t price;
        std::string name;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        // An entry is a 4-byte price, a length byte and the name. A length of 5 means 4 characters
        // of text and 1 closing byte; a length of 0 means no name and no closing byte.
        uint32_t price = r.U32();
        size_t len = r.U8();
        // the name's last byte is its end
        std::string name = len ? r.Text(len - 1) : std::string();
        if (len) r.Skip(1);
        if (!r.ok()) return void(Truncated("HandleBuyList", length));
        entries.push_back(Entry{price, std::move(name)});
    }
    // Old offers are cleared over the whole container first, so items beyond the end of a shorter
    // new list keep no price or name from an earlier one.
    for (CObj* o = c->contents.head; o; o = LiveLink(o->worldLinks.next)) {
        if (!o->IsDynamic()) continue;
        auto* d = static_cast<CDynamicObj*>(o);
        d->shopPrice = 0;
        // shopName is owned by the object and comes from strdup below, so it is released with free
        // and not delete.
        std::free(d->shopName);
        d->shopName = nullptr;
    }
    size_t i = 0;
    // Entries are matched to items purely by position in the contents list. The walk stops at
    // whichever of the two runs out first.
    for (CObj* item = c->contents.head; item && i < entries.size(); item = LiveLink(item->worldLinks.next), ++i) {
        // The step in the loop header still advances i, so a skipped item uses up its entry. With
        // a non-dynamic item in second place, the third item takes entries[2], not entries[1].
        if (!item->IsDynamic()) continue;
        auto* d = static_cast<CDynamicObj*>(item);
        d->shopPrice = entries[i].price;
        // An empty name leaves shopName null, as the clearing pass set it.
        if (!entries[i].name.empty()) d->shopName = strdup(entries[i].name.c_str());
    }
}

void PacketManager::HandleSellList(uint8_t* packet, int length) {
    Reader r(packet, length, 3);
    uint32_t vendor = r.U32();
    int count = r.U16();
    if (!r.ok()) return void(Truncated("HandleSellList", length));
    // An empty offer opens no window and leaves an already open shop gump alone.
    if (vendor == 0 || count == 0) return;
    std::vector<ShopSellItem> items(static_cast<size_t>(count));
    // The strings live beside the items because ShopSellItem holds only a pointer to its name.
    // This vector must outlive the CShopGump constructor call.
    std::vector<std::string> names(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ShopSellItem& it = items[size_t(i)];
        it.serial = r.U32();
        it.graphic = r.U16();
        it.hue = r.U16();
        it.amount = r.U16();
        it.price = r.U16();
        size_t len = r.U16();
        names[size_t(i)] = r.Text(len);
        if (!r.ok()) return void(Truncated("HandleSellList", length));
    }
    // Pointers are taken in a second pass, once all names are stored and none will be reassigned.
    for (int i = 0; i < count; ++i) items[size_t(i)].name = names[size_t(i)].data();
    CObj* o = Find(vendor);
    if (!o || !o->IsMobile()) return;
    // A vendor has at most one shop gump opened from here: the old one is deleted before the new
    // is made. The break is required, since the loop step would otherwise read next from the
    // deleted gump.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (g->IsShopGump() && g->object == o) {
            delete g;
            break;
        }
    auto* shop = new CShopGump(100, 0, o, count, items.data());
    CGumpManager::AddGump(shop, nullptr, 1);
    if (shop->bill) shop->bill->BringToFront(0);
}

// ---- menus and pickers

void PacketManager::HandleObjectMenu(uint8_t* packet, int length) {
    Reader r(packet, length, 3);
    uint32_t serial = r.U32();
    uint16_t menuId = r.U16();
    // The inner read takes the length byte and the outer one that many characters. If the length
    // byte is missing, the cursor is already bad and the text comes back empty, so one ok() check
    // covers both.
    std::string title = r.Text(r.U8());
    int count = r.U8();
    if (!r.ok()) return void(Truncated("HandleObjectMenu", length));
    std::vector<uint16_t> graphics(static_cast<size_t>(count)), hues(static_cast<size_t>(count));
    std::vector<std::string> names(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        graphics[size_t(i)] = r.U16();
        hues[size_t(i)] = r.U16();
        names[size_t(i)] = r.Text(r.U8());
        if (!r.ok()) return void(Truncated("HandleObjectMenu", length));
    }
    std::vector<const char*> namePtrs;
    // These pointers refer to strings in names, which is complete by now and stays unchanged until
    // the function ends.
    for (const std::string& s : names) namePtrs.push_back(s.c_str());
    // The first entry's graphic decides for the whole menu: nonzero gives the picture picker, zero
    // the text picker. The count test must come first, as graphics[0] does not exist in an empty
    // menu, which goes to the text picker.
    if (count > 0 && graphics[0] != 0) {
        CGumpManager::AddGump(new CObjPickerGump(0, 0, title.c_str(), serial, menuId, count, graphics.data(),
                                                 hues.data(), namePtrs.data()),
                              nullptr, 1);
    } else {
        auto* menu = new CStringPickerGump(title.c_str(), serial, menuId, count, graphics.data(), namePtrs.data());
        CGumpManager::AddGump(menu, nullptr, 1);
        // Only the text picker is made modal; the picture picker is added as an ordinary gump.
        CGumpManager::modalGump = menu;
    }
}

void PacketManager::HandleHuePicker(uint8_t* packet, int length) {
    Reader r(packet, length, 1);
    uint32_t serial = r.U32();
    uint16_t word = r.U16();
    uint16_t graphic = r.U16();
    if (!r.ok()) return void(Truncated("HandleHuePicker", length));
    CGumpManager::AddGump(new CHueGump(int(serial), short(word), short(graphic)), nullptr, 1);
}

namespace {
constexpr int kMaxServerPins = 256;
}  // namespace

void PacketManager::HandleMapPlot(uint8_t* packet, int length) {
    Reader r(packet, length, 1);
    uint32_t serial = r.U32();
    int command = r.U8();
    int index = r.U8();
    int x = r.U16(), y = r.U16();
    if (!r.ok()) return void(Truncated("HandleMapPlot", length));
    CObj* o = Find(serial);
    if (!o || !o->IsCourseMap()) return;
    auto* map = static_cast<CCourseMapObj*>(o);
    // The cast gives null both when no gump is open and when it is of another type, so pin
    // commands work only on a map being shown.
    auto* gump = dynamic_cast<CCourseGump*>(map->courseGump);
    if (!gump) return;
    // Only commands 1 and 2 are held to the limit; the other edits still work on a full map.
    if ((command == 1 || command == 2) && map->pinCount >= kMaxServerPins) {
        // A pin index is one byte: a course never needs more pins than it can name.
        NVReport::warning("HandleMapPlot: map %08X already holds %d pins; another is dropped.\n", serial, map->pinCount);
        return;
    }
    // For example, a position of 10, 20 reaches EditPin as 34, 51. The command number is passed on
    // unchanged, so EditPin tells the five edits apart.
    if (command >= 1 && command <= 5) {
        // the offsets turn map positions into the gump's pin coordinates
        map->EditPin(command, index, x + 24, y + 31);
        gump->Redraw();
    } else if (command == 7) {
        // For this command the index byte is a switch: 1 turns edit mode on, any other value turns
        // it off.
        gump->SetEditMode(index == 1);
    } else if (command == 8) {
        AddSystemMessage(0, 3, "Request to edit denied.");
    }
}

// ---- help, arrow and cards

void PacketManager::HandlePopupHelpText(uint8_t* packet, int length) {
    Reader r(packet, length, 3);
    uint32_t serial = r.U32();
    if (!r.ok()) return void(Truncated("HandlePopupHelpText", length));
    // The 7 bytes are the 3 before the serial and the serial itself. The check above ensures
    // length is at least 7, so the unsigned subtraction cannot wrap. A length of 20 gives 13 / 2 =
    // 6 characters.
    size_t chars = (size_t(length) - 7) / 2;  // an odd last byte is dropped
    std::u16string text;
    for (size_t i = 0; i < chars; ++i) text.push_back(char16_t(r.U16()));
    if (!Find(serial)) return;
    // Runs before the popup flags are tested, so the checks below see whatever it sets.
    InitPopupHelpDefault();
    if (!CApp::popupHelpEnabled) return;
    // One help gump exists at a time. A persistent one wins over the new text; otherwise it is
    // deleted and the shared pointer cleared before the replacement is stored.
    if (CGumpManager::helpTextGump) {
        if (CApp::popupHelpPersistant) return;
        delete CGumpManager::helpTextGump;
        CGumpManager::helpTextGump = nullptr;
    }
    int px = 0, py = 0;
    MouseManager::GetPosition(&px, &py);
    auto* help = new CHelpTextGump(px, py, 160, 100, text.c_str());
    CGumpManager::helpTextGump = help;
    // Shifts the gump by half its size so that it is centred on the mouse: 160 by 100 moves by
    // -80, -50.
    if (!CApp::popupHelpSticky) help->MoveBy(-(help->width / 2), -(help->height / 2), 1);
}

void PacketManager::HandleGuideArrow(uint8_t* packet, int length) {
    Reader r(packet, length, 1);
    int on = r.U8();
    int x = r.U16(), y = r.U16();
    if (!r.ok()) return void(Truncated("HandleGuideArrow", length));
    CGumpManager::SetPointerGump(x, y, on);
}

void PacketManager::HandleMessengerId(uint8_t* packet, int length) {
    Reader r(packet, length, 1);
    uint32_t serial = r.U32();
    uint32_t id = r.U32();
    if (!r.ok()) return void(Truncated("HandleMessengerId", length));
    if (!CApp::enableMessenger) return;
    // Both a zero serial and an all-ones id are refused here, before the id is stored or put in a
    // card.
    if (serial == 0 || id == 0xFFFFFFFFu) {
        AddSystemMessage(0, 3, "You cannot give your email address to an NPC.");
        return;
    }
    if (IsPlayerSerial(serial)) {
        // -1 marks an id not yet received. Only the first one is stored and launches the
        // messenger; later packets about the player change nothing.
        if (CApp::messengerId == -1) {
            CApp::messengerId = int(id);
            if (pGMSSock) pGMSSock->LaunchMessenger(MessengerPort());
        }
        return;
    }
    const char* domain = MessengerMailDomain();
    char number[16];
    std::u16string line;
    // Builds a line such as "Unknown"<7@domain> "Ann of Shard"<9@domain>, with the received id
    // first and the player's own id last.
    line += u"\"Unknown\"<";
    std::snprintf(number, sizeof number, "%u", id);
    AppendAscii(line, number);
    line += u"@";
    AppendAscii(line, domain ? domain : "");
    line += u"> \"";
    char player[40] = {};
    int slot = CApp::defaultChar;
    // The slot is range-checked before it indexes charNames. An invalid slot or an empty entry
    // leaves player empty, and CApp::name is used instead.
    if (slot >= 0 && slot < CApp::kCharSlots)
        std::memcpy(player, CApp::charNames[slot], strnlen(CApp::charNames[slot], sizeof CApp::charNames[slot]));
    if (!player[0]) std::snprintf(player, sizeof player, "%.*s", int(sizeof CApp::name), CApp::name);
    AppendAscii(line, player);
    line += u" of ";
    // One byte longer than the field and zeroed, so the copy is terminated even when serverName
    // fills its whole array.
    char shard[sizeof CApp::serverName + 1] = {};
    std::memcpy(shard, CApp::serverName, strnlen(CApp::serverName, sizeof CApp::serverName));
    AppendAscii(line, shard[0] ? shard : "Nowhere");
    line += u"\"<";
    std::snprintf(number, sizeof number, "%d", CApp::messengerId);
    AppendAscii(line, number);
    line += u"@";
    AppendAscii(line, domain ? domain : "");
    line += u">";
    if (pGMSSock) SendMessengerCommand(15, reinterpret_cast<const uint16_t*>(line.c_str()));
    AddSystemMessage(0, 3, "You have given your greeting card to someone.");
}

void PacketManager::RegisterInteractionHandlers() {
    struct Route {
        uint8_t id;
        PacketHandler handler;
    };
    // Ids 0x66, 0x71 and 0x93 lead to the book and bulletin board handlers, which are also
    // PacketManager members. A new interaction packet needs a row here to be routed.
    static const Route routes[] = {
        {0x56, HandleMapPlot},        {0x66, HandleBookPages},     {0x6C, HandleTarget},
        {0x6F, HandleSecureTrade},    {0x71, HandleBulletinBoard}, {0x74, HandleBuyList},
        {0x7C, HandleObjectMenu},     {0x93, HandleBookHeader},    {0x95, HandleHuePicker},
        {0x99, HandleMultiPlacement}, {0x9E, HandleSellList},      {0xB4, HandleTargetObjectList},
        {0xB7, HandlePopupHelpText},  {0xBA, HandleGuideArrow},    {0xBB, HandleMessengerId},
    };
    for (const Route& r : routes) PacketDispatch::Register(r.id, r.handler);
}
