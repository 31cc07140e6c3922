// The desktop: which game windows were open, where, minimised or not, their sizes, the open
// containers and the main window's place, written when the player leaves the world and read
// back when the world is entered again.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "comms/ChatGump.h"
#include "comms/OpenChatPacket.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/WriteThenRename.h"
#include "gump/DesktopFile.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "net/CGMSSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Files.h"
#include "windows/CRadarGump.h"
#include "windows/CFightingGump.h"
#include "windows/CSkillGump.h"
#include "windows/CSpellIconGump.h"
#include "windows/CSpellbookGump.h"
#include "windows/CStatusGump.h"
#include "windows/Skills.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
constexpr uint32_t kPaperdollBit = 0x80000000u;
constexpr size_t kMaxDesktopBytes = 1u << 20;  // far beyond any real desktop
constexpr int kBackpackLayer = 21;

// Compares object pointers, not serials, and answers false for every gump while there is no player
// object.
bool IsPlayers(const CGump* g) { return pPlayerObject && g->object == static_cast<const CDrawItem*>(pPlayerObject); }

// A GM chat, web page or message list window: its placement (also kept for its next opening)
// and the open flag.
DesktopRecord Kept(uint8_t kind, const CGump* g, int32_t* kept) {
    DesktopRecord r;
    r.kind = kind;
    // A minimised window gives its normal place here, not the icon's, so its next opening uses the
    // restored position. With normal place 120, 90 and size 400 x 400, minimised, the words are
    // 120, 90, 400, 400, 1, 1.
    const int32_t words[6] = {g->minimized ? g->normalX : g->x, g->minimized ? g->normalY : g->y, g->width, g->height,
                              g->minimized ? 1 : 0, 1};
    std::copy(words, words + 6, r.words);
    // Only five words are kept in memory. The sixth, the open flag, goes to the file alone, where
    // Apply reads it as words[5].
    std::copy(words, words + 5, kept);
    return r;
}

// Unlike Kept, this takes the current x and y even when the gump is minimised, so the icon's own
// place is what gets saved. Size, value, serial and page are left for the caller to fill in.
DesktopRecord Placed(uint8_t kind, const CGump* g) {
    DesktopRecord r;
    r.kind = kind;
    r.x = g->x;
    r.y = g->y;
    r.minimized = g->minimized ? 1 : 0;
    return r;
}

// The number of containers the object lies in (1 for the backpack: the player holds it).
int Depth(const CDynamicObj* o) {
    int d = 0;
    // A bag in the backpack counts 2: one step to the backpack, one to the player. The limit of 64
    // ends the walk even if the parent links were to form a loop.
    for (const CDynamicObj* p = o ? o->parent : nullptr; p && d < 64; p = p->parent) ++d;
    return d;
}

void SendDoubleClick(uint32_t serial) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildDoubleClick(packet, serial);
    PacketManager::Send(packet);
}

// Apply sends kind 4 after making the status window and kind 5 when the skill window is to come
// back. Without a player there is no serial to ask about, so nothing is sent.
void SendStatusRequest(uint8_t kind) {
    if (!pPlayerObject) return;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildStatusRequest(packet, kind, pPlayerObject->serial);
    PacketManager::Send(packet);
}

void AddSaved(const CGumpManager::SavedGump& s) {
    // A longer list than the table holds: the first ones keep their places, the rest open where
    // the server puts them.
    if (CGumpManager::numSavedGumps >= CGumpManager::kMaxSavedGumps) return;
    CGumpManager::savedGumps[CGumpManager::numSavedGumps++] = s;
}

// A full queue drops the serial without a word. Otherwise noContainerPlaces goes to 0 because
// something now waits, and backpackReopened is cleared so that RequestNextSavedContainer does not
// discard entries before the backpack has been opened again.
void QueueContainer(uint32_t serial) {
    if (CGumpManager::numSavedContainers >= CGumpManager::kMaxSavedGumps) return;
    CGumpManager::savedContainerQueue[CGumpManager::numSavedContainers++] = serial;
    CGumpManager::noContainerPlaces = 0;
    CGumpManager::backpackReopened = 0;
}

// Closes the gap by shifting the later serials down, which keeps the outermost-first order. The
// index must be below numSavedContainers. Removing index 0 of three leaves the old second and
// third at 0 and 1.
void RemoveQueued(int i) {
    std::copy(CGumpManager::savedContainerQueue + i + 1, CGumpManager::savedContainerQueue + CGumpManager::numSavedContainers,
              CGumpManager::savedContainerQueue + i);
    if (--CGumpManager::numSavedContainers == 0) CGumpManager::noContainerPlaces = 1;
}

// MoveBy takes a distance, so the target is turned into a difference from the present place. A
// null gump is accepted, which lets the result of OpenGump be passed straight in.
void MoveTo(CGump* g, int x, int y) {
    if (g) g->MoveBy(x - g->x, y - g->y, 1);
}


// Replays one record in one of three ways: a window the client can build is made and placed at
// once; one that needs the server's answer has its place put in savedGumps and a request sent or
// queued; the rest only set the placement used at a later opening.
void Apply(const DesktopRecord& r) {
    CPlayerMobile* player = pPlayerObject;
    const bool dead = player && player->IsDead();
    CGumpManager::SavedGump s;
    s.kind = r.kind;
    s.x = r.x;
    s.y = r.y;
    s.minimized = r.minimized;
    switch (r.kind) {
    case DSK_PAPERDOLL:
        if (dead || !player) return;
        // The place is stored before the request goes out, so that it is already waiting for
        // TakeSavedGump when the answer arrives.
        AddSaved(s);
        SendDoubleClick(player->serial | kPaperdollBit);
        return;
    case DSK_STATUS: {
        if (!player) return;
        auto* status = new CStatusGump(player, r.minimized);
        // The current and the normal position both take the saved place, and this is done before
        // the gump is linked into the top-level list.
        status->x = status->normalX = r.x;
        status->y = status->normalY = r.y;
        CGumpManager::AddGump(status, nullptr, 0);
        SendStatusRequest(4);
        return;
    }
    case DSK_TEXT: {
        CGump* journal = CGumpManager::OpenGump(nullptr, 7, nullptr, 0);
        if (!journal) {
            NVReport::message("CGumpManager::LoadDesktop, case 'DSK_TEXT': Prevented client crash by testing for return "
                              "value from 'CGumpManager::OpenGump(NULL,7,NULL,FALSE);'. It is NULL!\n");
            return;
        }
        // The size is set while the window is still in its normal state. The move comes last
        // because minimising can put the icon in the minimised row, and the saved place has to win
        // over that.
        journal->Resize(r.width, r.height, 0);
        if (r.minimized) journal->Minimize();
        MoveTo(journal, r.x, r.y);
        return;
    }
    case DSK_CONTAINER:
    case DSK_SPELLBOOK:
        s.serial = r.serial;
        s.page = r.page;
        AddSaved(s);
        // For a dead player the place is still stored, but the container is not queued, so it is
        // never asked for from here.
        if (!dead) QueueContainer(r.serial);
        return;
    case DSK_SKILLS:
        // The skill list comes from the server, so the size travels with the saved place until the
        // window is made. The requested flag is set along with the request.
        s.width = r.width;
        s.height = r.height;
        AddSaved(s);
        SendStatusRequest(5);
        SetSkillGumpRequested(1);
        return;
    case DSK_CLIENTCFG: {
        CGump* options = CGumpManager::OpenGump(nullptr, 5000, nullptr, 0);
        if (!options) {
            NVReport::message("CGumpManager::LoadDesktop, case 'DSK_CLIENTCFG': Prevented client crash by testing for "
                              "return value from 'CGumpManager::OpenGump(NULL,5000,NULL,FALSE);'. It is NULL!\n");
            return;
        }
        if (r.minimized) options->Minimize();
        MoveTo(options, r.x, r.y);
        return;
    }
    case DSK_HELP:
        CGumpManager::savedHelpX = r.x;
        CGumpManager::savedHelpY = r.y;
        return;
    case DSK_CHAT:
        // The x is held apart from the other seven words. Words 1 to 7 fill savedChatPlacement, so
        // its last entry receives the open flag that SaveDesktop wrote into word 7.
        CGumpManager::savedChatX = r.words[0];
        std::copy(r.words + 1, r.words + 8, CGumpManager::savedChatPlacement);
        // Chat was open: the server is asked to open it again (it knows the chat name).
        if (r.words[7] && !CGumpManager::chatGump) {
            const uint16_t noName[1] = {0};
            SendOpenChatRequest(noName);
        }
        return;
    case DSK_GMCHAT:
    case DSK_WEBPAGE:
    case DSK_MESSAGES: {
        int32_t* kept = r.kind == DSK_GMCHAT    ? CGumpManager::savedGMChatPlacement
                        : r.kind == DSK_WEBPAGE ? CGumpManager::savedWebPagePlacement
                                                : CGumpManager::savedMessagesPlacement;
        // Copies the placement and the minimised state but not words[5], the open flag, which is
        // tested below for the page and the message list. A GM chat window is not reopened; only
        // its placement is kept.
        std::copy(r.words, r.words + 5, kept);
        // The page window comes back when it was open (at once when the messenger link is up,
        // else as soon as it comes up: it is started only now, at the entry into the world).
        if (r.kind == DSK_WEBPAGE && r.words[5] && !CGumpManager::htmlPageGump) {
            if (pGMSSock && pGMSSock->IsOpen()) CGumpManager::OpenWebPageGump();
            else CGumpManager::webPageWaitsForLink = 1;
        }
        if (r.kind == DSK_MESSAGES && r.words[5] && !CGumpManager::messagesGump) {
            if (pGMSSock && pGMSSock->IsOpen()) CGumpManager::OpenMessengerGump();
            else CGumpManager::messagesWaitForLink = 1;
        }
        return;
    }
    case DSK_RADAR:
        // Mirrors SaveDesktop, which writes value 1 for radar art 5010 and 0 for anything else.
        MoveTo(CGumpManager::OpenGump(nullptr, r.value == 1 ? 5010 : 5011, nullptr, 0), r.x, r.y);
        return;
    case DSK_OLDWINDOW:
    case DSK_WINDOW:
        screenWidth = r.words[4];
        screenHeight = r.words[5];
        // In full screen only the view size is taken from the record: the gump offsets become
        // zero, the main window is not moved, and windowStateDefault keeps the 1 that LoadDesktop
        // gave it.
        if (fullScreenActive) {
            gumpOffsetX = gumpOffsetY = 0;
            return;
        }
        // Negative offsets are raised to zero, so a saved -8 becomes 0.
        gumpOffsetX = std::max(r.words[0], 0);
        gumpOffsetY = std::max(r.words[1], 0);
        SetMainWindowPos(r.words[2], r.words[3], r.words[4], r.words[5]);
        // The window's new size reaches the window procedure as the system's size message does.
        if (hMainWindow) SendMessage(hMainWindow, WM_SIZE, 0, MakeLParam(r.words[4], r.words[5]));
        // Maximising follows the normal place and size, so those are set first. Only a DSK_WINDOW
        // record is looked at for this; DSK_OLDWINDOW is not.
        if (r.kind == DSK_WINDOW && r.maximized == 1) MaximizeMainWindow();
        CGumpManager::windowStateDefault = 0;
        return;
    case DSK_FIGHTING: {
        // Minimised: made at the corner, minimised there and then moved, so the icon stands at
        // its saved place (not in a slot of the minimised row).
        auto* fighting = r.minimized ? new CFightingGump(0, 0) : new CFightingGump(r.x, r.y);
        CGumpManager::AddGump(fighting, nullptr, 0);
        if (r.minimized) {
            fighting->Minimize();
            MoveTo(fighting, r.x, r.y);
        }
        return;
    }
    case DSK_SPELLICON:
        if (r.value >= 64) {
            NVReport::warning("CGumpManager::LoadDesktop: a spell icon of spell index %u (0-63) is not made.\n",
                              unsigned(r.value));
            return;
        }
        CGumpManager::AddGump(new CSpellIconGump(r.x, r.y, r.value), nullptr, 0);
        return;
    default:
        return;
    }
}
}  // namespace

// The slot name counts from one: defaultChar 0 gives "desktop.nv1". An empty result means there is
// neither a per-character path nor a valid slot, and both SaveDesktop and LoadDesktop then leave
// the file alone.
std::string CGumpManager::DesktopFileName() {
    const std::string own = PerCharacterPath("desktop.nvs");
    if (!own.empty()) return own;
    if (CApp::defaultChar < 0 || CApp::defaultChar >= CApp::kCharSlots) return {};
    return "desktop.nv" + std::to_string(CApp::defaultChar + 1);
}

// Answers only while loadingDesktop is set. The record is removed even when out is null, later
// ones move down in order, and taking the last one clears loadingDesktop, so windows opened
// afterwards get no saved place.
bool CGumpManager::TakeSavedGump(uint8_t kind, SavedGump* out) {
    if (!loadingDesktop) return false;
    for (int i = 0; i < numSavedGumps; ++i) {
        if (savedGumps[i].kind != kind) continue;
        if (out) *out = savedGumps[i];
        std::copy(savedGumps + i + 1, savedGumps + numSavedGumps, savedGumps + i);
        if (--numSavedGumps == 0) loadingDesktop = 0;
        return true;
    }
    return false;
}

void CGumpManager::SaveDesktop() {
    ++desktopSaves;
    // Before the login is confirmed nothing is written, though the call has been counted. Macros,
    // skill groups and options are saved ahead of the name check, so they are stored even when no
    // desktop file name can be formed.
    if (!CApp::loginConfirmed) return;
    CApp::SaveMacros();
    SaveSkillGroups();
    SaveConfigOptions();
    const std::string name = DesktopFileName();
    if (name.empty()) return;
    DesktopFile file;
    chatWasOpen = 0;
    // The player object may already be gone when the world is left; the serial remembered by CApp
    // then stands in. LoadDesktop ignores a file whose serial does not match the player.
    file.playerSerial = pPlayerObject ? pPlayerObject->serial : CApp::playerSerial;
    // The first matching test decides, so a gump yields at most one record in this walk.
    // Paperdolls and status windows of other mobiles are passed over, and container windows wait
    // for the depth walk below.
    for (CGump* g = firstGump; g; g = g->next) {
        if (g->IsPaperdollGump() && IsPlayers(g)) {
            file.records.push_back(Placed(DSK_PAPERDOLL, g));
        } else if (g->IsStatusGump() && IsPlayers(g)) {
            file.records.push_back(Placed(DSK_STATUS, g));
        } else if (g->IsTextGump() || g == skillGump) {
            DesktopRecord r = Placed(g->IsTextGump() ? DSK_TEXT : DSK_SKILLS, g);
            // The record holds 16-bit sizes. Clamping keeps the cast from wrapping: -5 becomes 0
            // and 9000 becomes 8192.
            r.width = uint16_t(std::clamp(g->width, 0, 8192));
            r.height = uint16_t(std::clamp(g->height, 0, 8192));
            file.records.push_back(r);
        } else if (g->IsSpellIconGump()) {
            DesktopRecord r = Placed(DSK_SPELLICON, g);
            r.value = uint8_t(static_cast<CSpellIconGump*>(g)->spell);
            file.records.push_back(r);
        } else if (g->IsFightingGump()) {
            file.records.push_back(Placed(DSK_FIGHTING, g));
        } else if (g->IsOptionsGump() || g->IsClientConfigGump()) {
            file.records.push_back(Placed(DSK_CLIENTCFG, g));
        } else if (g->IsChatGump()) {
            // An open chat window only refreshes the kept values here. Its record is written once
            // after the walk, so the placement survives in the file even when chat is closed.
            KeepChatPlacement(static_cast<const ChatGump*>(g));
            chatWasOpen = 1;
        } else if (g->IsGMChatGump()) {
            file.records.push_back(Kept(DSK_GMCHAT, g, savedGMChatPlacement));
        } else if (g == htmlPageGump) {
            file.records.push_back(Kept(DSK_WEBPAGE, g, savedWebPagePlacement));
        } else if (g == messagesGump) {
            file.records.push_back(Kept(DSK_MESSAGES, g, savedMessagesPlacement));
        } else if (g->IsRadarGump()) {
            DesktopRecord r = Placed(DSK_RADAR, g);
            r.value = static_cast<CRadarGump*>(g)->radarArt == 5010 ? 1 : 0;
            file.records.push_back(r);
        }
    }
    DesktopRecord chat;
    chat.kind = DSK_CHAT;
    chat.words[0] = savedChatX;
    std::copy(savedChatPlacement, savedChatPlacement + 7, chat.words + 1);
    // Overwrites the last word just copied from savedChatPlacement with whether chat is open now.
    chat.words[7] = chatWasOpen;
    file.records.push_back(chat);
    DesktopRecord window;
    window.kind = DSK_WINDOW;
    int wx = 0, wy = 0;
    GetMainWindowPos(&wx, &wy);
    // The order has to agree with the window case in Apply: gump offsets, window position, then
    // screen size.
    const int32_t words[6] = {gumpOffsetX, gumpOffsetY, wx, wy, screenWidth, screenHeight};
    std::copy(words, words + 6, window.words);
    window.maximized = IsMainWindowMaximized() ? 1 : 0;
    file.records.push_back(window);
    // Containers outermost first, so that each opens after the one it lies in.
    for (int depth = 1; pPlayerObject && depth < 64; ++depth) {
        bool wrote = false;
        for (CGump* g = firstGump; g; g = g->next) {
            if (!g->IsContainerGump() && !g->IsSpellbookGump()) continue;
            const auto* o = g->object ? dynamic_cast<const CDynamicObj*>(g->object) : nullptr;
            // Only objects carried by the player are saved, each in the pass that equals its
            // depth.
            if (!o || !o->IsInside(pPlayerObject) || Depth(o) != depth) continue;
            DesktopRecord r = Placed(g->IsContainerGump() ? DSK_CONTAINER : DSK_SPELLBOOK, g);
            r.serial = o->serial;
            r.page = g->IsSpellbookGump() ? uint8_t(std::clamp(static_cast<CSpellbookGump*>(g)->leftPage, 0, 255)) : g->page;
            file.records.push_back(r);
            wrote = wrote || g->IsContainerGump();
        }
        // A depth without an open container window ends the walk, so anything deeper is not
        // written; a spellbook alone does not keep it going. With the backpack at 1 and a bag at 2
        // open, the third pass finds nothing and stops.
        if (!wrote) break;
    }
    DesktopRecord help;
    help.kind = DSK_HELP;
    help.x = savedHelpX;
    help.y = savedHelpY;
    file.records.push_back(help);
    const std::string path = nvplatform::ToHostPath(ClientDataFolder() + name);
    const std::vector<uint8_t> bytes = FormatDesktopFile(file);
    if (!WriteThenRename(path, bytes.data(), bytes.size()))
        NVReport::error("CGumpManager::SaveDesktop: Could not open file for writing: %s\n", path.c_str());
}

void CGumpManager::LoadDesktop() {
    // Counting from now makes the first saved container wait more than two ticks after the load.
    lastContainerRequest = CApp::tickClock;
    windowStateDefault = 1;
    LoadSkillGroups();
    LoadSkillNames();
    // A password that is not to be remembered leaves no trace in the character's option file
    // either (forgetting, these lines are taken out rather than written).
    if (CApp::forgetAcctPW) {
        saveConfigDirective(CFG_RememberAcctPW, "no");
        saveConfigDirective(CFG_AcctPassword, "");
        saveConfigDirective(CFG_NumPassTries, "-1");
    }
    // The character's music and sound options take effect as the world opens.
    MusicManager::Enable(CApp::music);
    SoundManager::Enable(CApp::sound);
    if (CApp::sound) SoundManager::SetVolume(CApp::soundVol);
    // The tables are emptied before any of the early returns below, so a character without a
    // usable file does not inherit the places and containers of the one before.
    numSavedGumps = 0;
    numSavedContainers = 0;
    noContainerPlaces = 1;
    loadingDesktop = 0;
    // A window that waited in vain for the last character's link is not this one's.
    webPageWaitsForLink = messagesWaitForLink = 0;
    const std::string name = DesktopFileName();
    if (name.empty()) return;
    const std::string path = nvplatform::ToHostPath(ClientDataFolder() + name);
    std::FILE* f = nvplatform::OpenFile(path, "rb");
    if (!f) return;
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    size_t n;
    // The size is tested after each block of up to 4096 bytes, so the data may pass the limit by
    // less than one block. That excess is what the check below recognises, and an oversized file
    // is never held whole in memory.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() <= kMaxDesktopBytes)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    DesktopFile file;
    std::string why;
    if (bytes.size() > kMaxDesktopBytes) {
        NVReport::warning("CGumpManager::LoadDesktop: '%s' is not used: the file is larger than any desktop.\n",
                          name.c_str());
        return;
    }
    // A damaged file is read up to the damage: what came before it is restored.
    if (!ParseDesktopFile(bytes.data(), bytes.size(), &file, &why))
        NVReport::warning("CGumpManager::LoadDesktop: '%s' is read only up to its damage: %s.\n", name.c_str(),
                          why.c_str());
    // A slot's file name is not tied to one character, so a file saved under another serial is
    // ignored.
    if (!pPlayerObject || file.playerSerial != pPlayerObject->serial) return;
    // Set before the first record is applied so that TakeSavedGump can answer throughout the
    // replay. If no place is left waiting afterwards, it is cleared again.
    loadingDesktop = 1;
    for (const DesktopRecord& r : file.records) Apply(r);
    if (numSavedGumps == 0) loadingDesktop = 0;
}

// Does one thing a turn: drops one stale entry or asks for one container. An asked-for serial
// stays queued until ApplySavedContainerPlace takes it out, so an unanswered request is repeated.
void CGumpManager::RequestNextSavedContainer() {
    // After a request at tick 100, ticks 101 and 102 return here and 103 goes on.
    if (CApp::tickClock - lastContainerRequest <= 2) return;
    lastContainerRequest = CApp::tickClock;
    const CPlayerMobile* player = pPlayerObject;
    const CDynamicObj* pack = player ? player->GetLayer(kBackpackLayer) : nullptr;
    for (int i = 0; i < numSavedContainers; ++i) {
        const uint32_t serial = savedContainerQueue[i];
        const CObj* o = CObjectManager::GetObjectBySerial(serial);
        const bool inside = o && player && o->IsInside(player);
        // An object that is not known to lie inside the player is given up only once the backpack
        // has been reopened, since until then its contents may not have arrived. The backpack's
        // own serial is exempt.
        if ((!pack || serial != pack->serial) && backpackReopened && !inside) {
            RemoveQueued(i);
            return;
        }
        if (inside) {
            SendDoubleClick(serial);
            return;
        }
    }
}

void CGumpManager::ApplySavedContainerPlace(uint32_t serial, CGump* gump, CGump* spellbook) {
    int found = -1;
    for (int i = 0; i < numSavedContainers; ++i)
        if (savedContainerQueue[i] == serial) found = i;
    const CDynamicObj* pack = pPlayerObject ? pPlayerObject->GetLayer(kBackpackLayer) : nullptr;
    // This is noted even when the backpack was not queued, because RequestNextSavedContainer
    // relies on it to begin dropping entries.
    if (pack && pack->serial == serial) backpackReopened = 1;
    if (found < 0) return;
    // The serial leaves the queue even if both gumps are null, so it is not requested again. A
    // serial that was not queued has already returned, leaving its window where it opened.
    RemoveQueued(found);
    CGump* target = gump ? gump : spellbook;
    // The records stay in the table and the loop does not stop at a match, so with two records for
    // one serial the later one decides.
    for (int i = 0; target && i < numSavedGumps; ++i) {
        const SavedGump& s = savedGumps[i];
        if ((s.kind != DSK_CONTAINER && s.kind != DSK_SPELLBOOK) || s.serial != serial) continue;
        // The saved place and state are taken as they stand: a minimised one keeps its saved
        // place, not a slot of the minimised row.
        if (s.minimized) {
            target->x = target->minimizedX = s.x;
            target->y = target->minimizedY = s.y;
            target->minimized = 1;
        } else {
            target->x = target->normalX = s.x;
            target->y = target->normalY = s.y;
            target->minimized = 0;
        }
        // Page 0 leaves the spellbook at the page it opened on.
        if (spellbook && spellbook->IsSpellbookGump() && s.page > 0)
            static_cast<CSpellbookGump*>(spellbook)->ShowPage(s.page);
    }
}
