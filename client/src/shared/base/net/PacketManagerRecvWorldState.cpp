// World packets about the player's state and the mobiles' attributes: status, hits, mana,
// stamina, skills, vendors, fights, light, maps, general information, dragging and death.
#include <cstdio>
#include <cstring>

#include "comms/SpeechDisplay.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "media/MusicManager.h"
#include "net/MessengerMail.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvWorld.h"
#include "render/GraphicManager.h"
#include "render/LightLevels.h"
#include "render/ViewRender.h"
#include "windows/CCourseGump.h"
#include "windows/CRadarGump.h"
#include "windows/CShopGump.h"
#include "windows/CSkillGump.h"
#include "windows/CStatusGump.h"
#include "windows/StatusInfo.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MovingEffects.h"
#include "world/ObjectCreation.h"
#include "world/ObjectPools.h"
#include "world/TileData.h"

using namespace recvworld;

// ---- 0x11
void PacketManager::HandleStatusInfo(uint8_t* packet, int length) {
    // The fixed part ends with byte 42, which says whether the extended part follows in bytes 43
    // to 65, so a packet announcing that part needs 66 bytes. Both length checks come before the
    // first write to statusInfo, so a dropped packet leaves the earlier record whole.
    if (!Need(packet, length, 43, "HandleStatusInfo")) return;
    Fields f(packet, length);
    // An extended part announced but cut short: the packet is not taken at all.
    if (f.U8(42) != 0 && !f.Has(43, 23)) {
        NVReport::warning("PacketManager::HandleStatusInfo: extended part cut short (%d bytes); dropped.\n", length);
        return;
    }
    uint32_t serial = f.U32(3);
    // The record is filled for whichever mobile the packet names, before that mobile is looked up.
    // After a packet for an unknown serial it therefore still holds that packet's values.
    f.Text(7, 30, statusInfo.name, sizeof statusInfo.name);
    statusInfo.hits = f.U16(37);
    statusInfo.maxHits = f.U16(39);
    int renaming = f.U8(41);
    const bool extended = f.U8(42) != 0;
    // Without the extended part these fields are set to 0 rather than skipped, or the numbers of
    // the mobile described before would stay in the record and be copied into this one's gump.
    statusInfo.sex = extended ? f.U8(43) : 0;
    statusInfo.strength = extended ? f.U16(44) : 0;
    statusInfo.dexterity = extended ? f.U16(46) : 0;
    statusInfo.intelligence = extended ? f.U16(48) : 0;
    statusInfo.stamina = extended ? f.U16(50) : 0;
    statusInfo.maxStamina = extended ? f.U16(52) : 0;
    statusInfo.mana = extended ? f.U16(54) : 0;
    statusInfo.maxMana = extended ? f.U16(56) : 0;
    statusInfo.gold = extended ? f.U32(58) : 0;
    statusInfo.armor = extended ? f.U16(62) : 0;
    statusInfo.weight = extended ? f.U16(64) : 0;

    CPlayerMobile* player = Player();
    // Changes are announced for the player alone, and only from extended packets, because the
    // zeros filled in for a short one would read as a loss of every stat.
    if (extended && player && IsPlayerSerial(serial)) {
        static const char* const kFormats[3] = {"Your strength has changed by %d.  It is now %d.",
                                                "Your dexterity has changed by %d.  It is now %d.",
                                                "Your intelligence has changed by %d.  It is now %d."};
        const int now[3] = {statusInfo.strength, statusInfo.dexterity, statusInfo.intelligence};
        for (int i = 0; i < 3; ++i) {
            int old = player->statusCompare[i];
            // A stored -1 means there is nothing to compare with yet, so the first value arrives
            // silently. Going from 50 to 47 strength prints a change of -3 and a new value of 47.
            if (old != -1 && old != now[i] && CApp::statReport) {
                char line[128];
                std::snprintf(line, sizeof line, kFormats[i], now[i] - old, now[i]);
                AddSystemMessage(368, 3, line);
            }
            // Stored even when reporting is off, so switching it on later does not announce
            // changes that built up in the meantime.
            player->statusCompare[i] = now[i];
        }
    }
    CObj* obj = Find(serial);
    if (!obj) return;
    SetTargetBars(serial, statusInfo.hits, statusInfo.maxHits);
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (g->IsStatusGump() && g->object == obj) {
            CStatusGump* s = static_cast<CStatusGump*>(g);
            // The whole record is copied, so a packet without the extended part also zeroes the
            // stats this gump held. ApplyPairs, in contrast, touches only the pairs it was given.
            s->info = statusInfo;
            if (renaming) s->CreateNameField();
            s->Redraw(1, 1, 1, 1);
        } else if (g->IsShopGump() && obj == player) {
            // obj is not null here, so a missing player can never match, and the status of another
            // mobile leaves the shop gumps alone.
            CShopGump* shop = static_cast<CShopGump*>(g);
            shop->playerGold = uint16_t(statusInfo.gold);
            if (shop->bill) shop->bill->Redraw();
        }
    }
}

// ---- 0x2D and 0xA1-0xA3
namespace {
// The values index the rows of values and present in ApplyPairs. Their order is also the order of
// the pairs in the 0x2D packet, which HandleMobileAttributes relies on when it fills the rows by
// position.
enum Pair { kHits, kMana, kStamina };

// Each row holds the maximum at [0] and the current value at [1], as in the packets. Rows whose
// present entry is false are not read. The callers pass a non-null mobile, so the comparison with
// a null player fails and the player's fields are not touched.
void ApplyPairs(CMobile* m, const int (&values)[3][2], const bool (&present)[3]) {
    CPlayerMobile* player = Player();
    if (m == player) {
        if (present[kHits]) player->maxHits = values[kHits][0], player->hits = values[kHits][1];
        if (present[kMana]) player->maxMana = values[kMana][0], player->mana = values[kMana][1];
        if (present[kStamina]) player->maxStamina = values[kStamina][0], player->stamina = values[kStamina][1];
    }
    // The arguments are current first, then maximum, the reverse of the row order.
    if (present[kHits]) SetTargetBars(m->serial, values[kHits][1], values[kHits][0]);
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (!g->IsStatusGump() || g->object != m) continue;
        StatusInfo& s = static_cast<CStatusGump*>(g)->info;
        if (present[kHits]) s.maxHits = uint16_t(values[kHits][0]), s.hits = uint16_t(values[kHits][1]);
        if (present[kMana]) s.maxMana = uint16_t(values[kMana][0]), s.mana = uint16_t(values[kMana][1]);
        if (present[kStamina]) s.maxStamina = uint16_t(values[kStamina][0]), s.stamina = uint16_t(values[kStamina][1]);
        static_cast<CStatusGump*>(g)->Redraw(1, 1, 1, 1);
        break;
    }
}

// Shared body of the three single-pair packets: serial at 1, maximum at 5, current value at 7. It
// places the pair in the row named by which and leaves the rest to ApplyPairs.
void HandleOnePair(uint8_t* packet, int length, Pair which, const char* name) {
    if (!Need(packet, length, 9, name)) return;
    Fields f(packet, length);
    CMobile* m = FindMobile(f.U32(1));
    if (!m) return;
    // The two unused rows stay zero, and their false present entries keep those zeros from
    // reaching the player or a gump.
    int values[3][2] = {};
    bool present[3] = {};
    values[which][0] = f.U16(5);
    values[which][1] = f.U16(7);
    present[which] = true;
    ApplyPairs(m, values, present);
}
}  // namespace

void PacketManager::HandleMobileAttributes(uint8_t* packet, int length) {
    // One id byte, a four-byte serial and three pairs of four bytes make 17.
    if (!Need(packet, length, 17, "HandleMobileAttributes")) return;
    Fields f(packet, length);
    CMobile* m = FindMobile(f.U32(1));
    if (!m) return;
    int values[3][2] = {{f.U16(5), f.U16(7)}, {f.U16(9), f.U16(11)}, {f.U16(13), f.U16(15)}};
    bool present[3] = {true, true, true};
    ApplyPairs(m, values, present);
}
void PacketManager::HandleUpdateHits(uint8_t* p, int n) { HandleOnePair(p, n, kHits, "HandleUpdateHits"); }
void PacketManager::HandleUpdateMana(uint8_t* p, int n) { HandleOnePair(p, n, kMana, "HandleUpdateMana"); }
void PacketManager::HandleUpdateStamina(uint8_t* p, int n) { HandleOnePair(p, n, kStamina, "HandleUpdateStamina"); }

// ---- 0x3A
void PacketManager::HandleSkills(uint8_t* packet, int length) {
    // Byte 3 selects the form: 254 is a list of skill names, 255 a single changed skill, and other
    // values a list of seven-byte records, of which types 0 and 1 are used.
    if (!Need(packet, length, 4, "HandleSkills")) return;
    Fields f(packet, length);
    int type = f.U8(3);
    if (type == 254) {
        // A packet too short for the count reads as 0 here, which leaves the loop unentered and
        // numSkills at 0.
        int count = f.U16(4);
        size_t at = 6;
        int stored = 0;
        // Each entry is a usable byte, a length byte and the name without a fixed width. A
        // 7-character name moves the offset from 6 to 15.
        for (int i = 0; i < count && f.Has(at, 2); ++i) {
            int usable = f.U8(at);
            size_t len = f.U8(at + 1);
            if (!f.Has(at + 2, len)) {
                NVReport::warning("PacketManager::HandleSkills: skill name %d runs past the packet; list cut.\n", i);
                break;
            }
            // At most 49 named skills; a name is cut to its 80-byte slot.
            if (stored < kMaxSkills - 1) {
                skillUsable[stored] = uint8_t(usable);
                f.Text(at + 2, len, skillNames[stored], sizeof skillNames[stored]);
                ++stored;
            }
            // Entries beyond the table are still stepped over, but only stored ones are counted in
            // numSkills.
            at += 2 + len;
        }
        numSkills = stored;
        return;
    }
    CSkillGump* open = static_cast<CSkillGump*>(CGumpManager::skillGump);
    if (type == 255) {
        if (!Need(packet, length, 11, "HandleSkills")) return;
        int index = f.U16(4);
        // The index counts from 0 here, while the numbers in the record list below count from 1.
        if (index >= kMaxSkills) {
            NVReport::warning("PacketManager::HandleSkills: skill index %d is out of range; dropped.\n", index);
            return;
        }
        int value = f.U16(6), real = f.U16(8), lock = f.U8(10);
        // Called before the tables are written, while skillBaseValues still holds the previous
        // value.
        ReportSkillChange(index, value);
        // The first number goes to skillBaseValues and the second to skillValues, the same pairing
        // as in the list below.
        skillBaseValues[index] = value;
        skillValues[index] = real;
        skillLocks[index] = uint8_t(lock);
        if (open) {
            open->SetSkill(index, value, real, lock);
            open->Redraw(-1);
        }
        return;
    }
    // A list opens or raises the main skill gump only if one was requested, and the request is
    // then used up. Otherwise the list just refreshes what is already open.
    if (IsSkillGumpRequested()) {
        if (open) {
            open->BringToFront(0);
            if (open->minimized) open->Restore();
        } else {
            // Assigned to open as well as to the manager, so the record loop below fills the new
            // gump too.
            open = new CSkillGump(100, 100);
            CGumpManager::skillGump = open;
            CGumpManager::AddGump(open, nullptr, 0);
        }
        SetSkillGumpRequested(0);
    }
    CSkillGump* further = nullptr;
    // Type 1 fills a separate gump that is not stored in CGumpManager::skillGump, and it leaves
    // the skill tables unchanged. Type 0 replaces the tables, so they are cleared first and a
    // skill absent from the list ends at 0.
    if (type == 1) {
        further = new CSkillGump(100, 100);
        CGumpManager::AddGump(further, nullptr, 0);
        for (int i = 0; i < kMaxSkills; ++i) further->SetSkill(i, 0, 0, 0);
        further->UseGlobalValues();
    } else if (type == 0) {
        std::memset(skillLocks, 0, sizeof skillLocks);
        std::memset(skillValues, 0, sizeof skillValues);
        std::memset(skillBaseValues, 0, sizeof skillBaseValues);
    }
    size_t at = 4;
    // The list ends at a zero number, after 50 records, or when fewer than 7 bytes remain. The
    // offset advances in the loop header so that the continue below also moves to the next record.
    for (int i = 0; i < 50 && f.Has(at, 7); ++i, at += 7) {
        int number = f.U16(at);
        if (number == 0) break;
        if (number > kMaxSkills) continue;  // outside the tables: read and dropped
        int value = f.U16(at + 2), real = f.U16(at + 4), lock = f.U8(at + 6);
        if (type == 0) {
            if (open) {
                open->UseGlobalValues();
                // Numbers start at 1 because 0 ends the list, so number 1 goes to slot 0 and
                // number kMaxSkills to the last slot.
                open->SetSkill(number - 1, value, real, lock);
            }
            skillBaseValues[number - 1] = value;
            skillValues[number - 1] = real;
            skillLocks[number - 1] = uint8_t(lock);
        } else if (type == 1) {
            further->SetSkill(number - 1, value, real, lock);
        }
    }
    // Redrawn once after the whole list, not per record.
    if (open) open->Redraw(-1);
    if (further) further->Redraw(-1);
}

// ---- 0x3B
void PacketManager::HandleBuyItems(uint8_t* packet, int length) {
    if (!Need(packet, length, 8, "HandleBuyItems")) return;
    Fields f(packet, length);
    CObj* vendor = Find(f.U32(3));
    if (!vendor) return;
    int flag = f.U8(7);
    // Flag 1 keeps the vendor's shop gumps open and ends their wait for a reply. Flag 0 deletes
    // them, and any other value changes nothing.
    if (flag == 1) {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (g->IsShopGump() && g->object == vendor) {
                CShopGump* shop = static_cast<CShopGump*>(g);
                shop->awaitingReply = 0;
                shop->Redraw();
                if (shop->bill) shop->bill->Redraw();
            }
    } else if (flag == 0) {
        CGump* saved = CGumpManager::iterNext;
        for (CGump* g = CGumpManager::firstGump; g; g = CGumpManager::iterNext) {
            // The successor is taken before the delete, since g cannot be read afterwards. It sits
            // in the manager's shared iterNext, not in a local, so that a deletion can move it.
            CGumpManager::iterNext = g->next;
            if (!g->IsShopGump() || g->object != vendor) continue;
            CShopGump* shop = static_cast<CShopGump*>(g);
            // The earlier value is put back rather than 0, so a suspension already in force
            // outlasts this deletion.
            int oldSuspend = suspendDrawing;
            suspendDrawing = 1;
            // The bill goes with its shop; deleting a gump that the walk would visit next moves
            // the walk past it.
            delete shop;
            suspendDrawing = oldSuspend;
        }
        CGumpManager::iterNext = saved;
    }
}

// ---- 0x2F, 0x30, 0x31
void PacketManager::HandleFightOccurring(uint8_t* packet, int length) {
    if (!Need(packet, length, 10, "HandleFightOccurring")) return;
    CObjectManager::moveSerial = Fields(packet, length).U32(6);
}

void PacketManager::HandleAttackGranted(uint8_t* packet, int length) {
    if (!Need(packet, length, 5, "HandleAttackGranted")) return;
    // An unknown serial makes FindMobile return null, which clears the combatant.
    if (CPlayerMobile* p = Player()) p->combatant = FindMobile(Fields(packet, length).U32(1));
}

void PacketManager::HandleAttackEnded(uint8_t*, int) {
    if (CPlayerMobile* p = Player()) p->combatant = nullptr;
}

// ---- 0x4F
void PacketManager::HandleGlobalLight(uint8_t* packet, int length) {
    if (!Need(packet, length, 2, "HandleGlobalLight")) return;
    int level = packet[1];
    // A repeated level stops here, so the radar map and the view are redone only after a real
    // change.
    if (level == globalLightLevel) return;
    globalLightLevel = level;
    if (CGumpManager::radarGump) CRadarGump::RenderMap(CGumpManager::radarGump);
    DirtyWholeView();
}

// ---- 0x90
void PacketManager::HandleMapDisplay(uint8_t* packet, int length) {
    if (!Need(packet, length, 19, "HandleMapDisplay")) return;
    Fields f(packet, length);
    CObj* obj = Find(f.U32(1));
    int art = f.U16(5);
    // The course map test must precede the cast below, which checks nothing itself.
    if (!obj || !obj->IsCourseMap() || art < 5021) return;
    auto* map = static_cast<CCourseMapObj*>(obj);
    // One window per map item: a second display brings the open one forward.
    if (map->courseGump) return map->courseGump->BringToFront(0);
    // Both image dimensions are checked before the gump is constructed with them.
    if (f.U16(15) > CCourseGump::kMaxImage || f.U16(17) > CCourseGump::kMaxImage) {
        NVReport::warning("HandleMapDisplay: a map image of %u x %u is dropped\n", unsigned(f.U16(15)), unsigned(f.U16(17)));
        return;
    }
    CGumpManager::AddGump(new CCourseGump(0, 0, art, obj, f.U16(7), f.U16(9), f.U16(11), f.U16(13), f.U16(15),
                                          f.U16(17)),
                          nullptr, 0);
}

// ---- 0xBF
void PacketManager::HandleGeneralInfo(uint8_t* packet, int length) {
    // Five bytes cover only the header and the subcommand at 3, so each case checks its own
    // length.
    if (!Need(packet, length, 5, "HandleGeneralInfo")) return;
    Fields f(packet, length);
    CPlayerMobile* player = Player();
    switch (f.U16(3)) {
    case 1:
        // Five 32-bit keys at offsets 5, 9, 13, 17 and 21 end at byte 25.
        if (!Need(packet, length, 25, "HandleGeneralInfo")) return;
        if (player)
            for (int i = 0; i < 5; ++i) player->SetWalkKey(f.U32(5 + size_t(i) * 4), i);
        return;
    case 2:
        if (!Need(packet, length, 9, "HandleGeneralInfo")) return;
        if (player) player->AddWalkKey(f.U32(5));
        return;
    case 3: {
        if (!Need(packet, length, 101, "HandleGeneralInfo")) return;
        // Each buffer has one byte more than the text it can take, for the terminator. The body is
        // cut to 128 characters.
        char address[33], name[33], subject[33], body[129];
        f.Text(5, 32, address, sizeof address);
        f.Text(37, 32, name, sizeof name);
        f.Text(69, 32, subject, sizeof subject);
        // The length check above keeps this subtraction from wrapping; a packet of exactly 101
        // bytes gives an empty body.
        f.Text(101, f.Length() - 101, body, sizeof body);
        uint16_t wa[33], wn[33], ws[33], wb[129];
        auto widen = [](const char* s, uint16_t* out) {
            size_t i = 0;
            // The cast stops a signed char from being sign-extended: byte 0xE9 becomes 0x00E9, not
            // 0xFFE9. The wide buffers match the narrow ones in size, so the terminator always
            // fits.
            for (; s[i]; ++i) out[i] = uint8_t(s[i]);
            out[i] = 0;
        };
        widen(address, wa), widen(name, wn), widen(subject, ws), widen(body, wb);
        SendMessengerMail(wa, wn, ws, wb, "Help Email", wa);
        return;
    }
    default:
        return;
    }
}

// ---- 0x27, 0x28, 0x29
void PacketManager::HandlePickUpReject(uint8_t* packet, int length) {
    if (!Need(packet, length, 2, "HandlePickUpReject")) return;
    int reason = packet[1];
    HeldItem& h = heldItem;
    // The item is rebuilt from the heldItem record only when its serial is no longer found; one
    // that still exists is left where it is.
    if (holdingItem && h.serial && !Find(h.serial)) {
        CDynamicObj* item = NewItemByGraphic(h.serial, h.graphic, h.increment);
        if (item) {
            item->hue = NormalizeHue(h.hue);
            item->amount = h.amount;
            SetObjectStatusFlags(item, h.statusFlags);
            CMobile* mobile = h.mobileSerial ? FindMobile(h.mobileSerial) : nullptr;
            CObj* box = h.containerSerial ? Find(h.containerSerial) : nullptr;
            // Places are tried in order: the former equipment layer if it is valid and still free,
            // then the former container, then the world at the recorded position.
            if (mobile && h.layer > 0 && h.layer < kEquipmentLayers && !mobile->GetLayer(h.layer)) {
                // A mobile that was not in the draw list must not enter it here, so its listing is
                // remembered and restored.
                bool listed = mobile->inDrawList;
                if (listed) mobile->RemoveFromDrawList();
                item->EquipOn(mobile, h.layer);
                if (listed) mobile->AddToDrawList();
            } else if (box && box->IsContainer() && box != item) {
                // The new item already carries the held serial, so the container lookup could
                // return the item itself; the test above keeps it from being put inside itself.
                item->PutInContainer(static_cast<CContainerObj*>(box), h.x, h.y, h.z);
            } else {
                item->AddToWorld(h.x, h.y, h.z);
            }
        }
    }
    if (h.dragGump) {
        CGump* g = h.dragGump;
        // The pointer is cleared before the delete so that nothing run by the destructor finds a
        // half-destroyed gump through it. The liveness test covers a gump that was deleted
        // elsewhere.
        h.dragGump = nullptr;
        if (MemoryManager::isLive(g)) delete g;
    }
    // Cleared only now, because the restoring step above depends on it.
    holdingItem = 0;
    static const char* const kReasons[5] = {"You can not pick that up.", "That is too far away.",
                                            "That is out of sight.",
                                            "That item does not belong to you.  You'll have to steal it.",
                                            "You are already holding an item."};
    // A reason above 4 shows no message, though the item has been put back all the same.
    if (reason <= 4) AddSystemMessage(0, 3, kReasons[reason]);
}

// Only the flag changes. With it cleared, a later HandlePickUpReject rebuilds no item.
void PacketManager::HandleDragCancel(uint8_t*, int) { holdingItem = 0; }
void PacketManager::HandleDragComplete(uint8_t*, int) { holdingItem = 0; }

// ---- 0x23
void PacketManager::HandleDragAnimation(uint8_t* packet, int length) {
    if (!Need(packet, length, 26, "HandleDragAnimation")) return;
    Fields f(packet, length);
    // The byte at 3 is an offset added to the base graphic: 1000 with 2 gives 1002.
    int graphic = f.U16(1) + f.U8(3);
    uint32_t fromSerial = f.U32(8), toSerial = f.U32(17);
    // An end with serial 0, or one that is not a known mobile, stays null, and the packet's
    // coordinates for that end are used instead.
    CObj* from = fromSerial ? FindMobile(fromSerial) : nullptr;
    CObj* to = toSerial ? FindMobile(toSerial) : nullptr;
    // Heights are signed bytes, so 0xFB is -5.
    int x1 = f.U16(12), y1 = f.U16(14), z1 = f.I8(16), x2 = f.U16(21), y2 = f.U16(23), z2 = f.I8(25);
    if (from && to) LaunchMovingEffectObjToObj(graphic, from, to, 5, 1, 0);
    else if (from) LaunchMovingEffectObjToLoc(graphic, from, x2, y2, z2, 5, 1, 0);
    else if (to) LaunchMovingEffectLocToObj(graphic, x1, y1, z1, to, 5, 1, 0);
    else LaunchMovingEffectLocToLoc(graphic, x1, y1, z1, x2, y2, z2, 5, 1, 0);
}

// ---- 0x2C
void PacketManager::HandleResurrection(uint8_t* packet, int length) {
    if (!Need(packet, length, 2, "HandleResurrection")) return;
    int action = packet[1];
    // This happens for every action. Action 1 then removes just the modal gump, while any other
    // value runs the full death sequence below.
    CGumpManager::CloseAllGumps();
    if (action == 1) {
        CGump* g = CGumpManager::modalGump;
        CGumpManager::modalGump = nullptr;
        // Deleting null does nothing, so no test is needed when there is no modal gump.
        delete g;
        return;
    }
    if (heldItem.dragGump) {
        CGump* g = heldItem.dragGump;
        heldItem.dragGump = nullptr;
        // CloseAllGumps has already run, so the drag gump may be gone by now; only a live one is
        // deleted.
        if (MemoryManager::isLive(g)) delete g;
    }
    if (CGump* g = CGumpManager::modalGump) {
        CGumpManager::modalGump = nullptr;
        delete g;
    }
    deathFadeStep = 1;
    for (CObj* o = CObjectManager::worldObjects.head; o; o = LiveLink(o->worldLinks.next)) o->DeleteAllBarks();
    // Each deletion moves lastBarkGump to the next remaining speech gump.
    for (int guard = 0; CGumpManager::lastBarkGump && guard < 100000; ++guard) delete CGumpManager::lastBarkGump;
    MusicManager::PlaySong(42, 1, 1);
    CPlayerMobile* player = Player();
    if (player && player->warMode) CApp::RequestWarMode(0);
}
