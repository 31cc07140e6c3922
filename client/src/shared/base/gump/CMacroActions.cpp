// What each macro action does. A macro acts only through what the player's own keys and clicks
// use: the speech throttle, the walk requests, the target cursor and the windows' openers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comms/OpenChatPacket.h"
#include "comms/SpeechSenders.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/MainWindow.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CMacro.h"
#include "gump/CYesNoGump.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/ViewRender.h"
#include "windows/CSkillGump.h"
#include "windows/LastTargetGump.h"
#include "windows/Skills.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

// Carries out single macro actions: RunMacroAction switches on the type and either acts at once or
// calls a helper, many of which build a packet in a local buffer and send it. Its result steers
// UpdateMacro: false asks for another try, and only LastTarget without a target cursor gives it;
// the other actions count as done even when they could do nothing. Delay and WaitForTarg do not
// wait here but set fields of macroRunner that UpdateMacro counts. The serials in armedWeapons
// outlast a macro, so a later Arm/Disarm can put a weapon back; 0 means none is remembered.
uint32_t armedWeapons[3] = {};

namespace {
constexpr int kSpeechLimit = 128;  // what the speech line lets the player type
// Set on top of the player's serial in a double click to ask for the paperdoll.
constexpr uint32_t kPaperdollBit = 0x80000000u;
constexpr int kBackpackLayer = 21;

void Send(uint8_t* packet) { PacketManager::Send(packet); }

void SendDoubleClick(uint32_t serial) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildDoubleClick(packet, serial);
    Send(packet);
}

// OpenWindow sends kind 4 with the status window and kind 5 for the skill window. Without a player
// there is no serial to ask about, so nothing is sent.
void SendStatusRequest(uint8_t kind) {
    if (!pPlayerObject) return;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildStatusRequest(packet, kind, pPlayerObject->serial);
    Send(packet);
}

// A text of 150 bytes is cut to its first 128 and an empty one sends nothing. The modes are those
// of CInputWindow::speechMode.
void Say(const std::string& text, int mode) {
    std::string line = text.substr(0, kSpeechLimit);
    if (line.empty()) return;
    SendSpeech(line.c_str(), int(line.size()), mode);
}

void Message(const char* text) { AddSystemMessage(text, 0, 3); }

// The quit question of the macro: yes ends the program, no closes the question.
class CQuitGameQuestion : public CYesNoGump {
public:
    CQuitGameQuestion()
        : CYesNoGump("Quit         Norvane Online?", static_cast<GumpButtonCallback>(&CQuitGameQuestion::OnYes),
                     static_cast<GumpButtonCallback>(&CGump::CloseSelf), nullptr) {}
    void OnYes() {
        // The gump frees itself before the main window goes, so nothing after this line may touch
        // a member.
        delete this;
        DestroyMainWindow();
    }
};

// The window an Open, Close, Minimize or Maximize action names, when it is open.
CGump* FindWindow(int index) {
    // index is the position in macroWindowNames; the first gump of the list that fits is returned.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        // Paperdolls and status windows can belong to other mobiles, and a macro means the
        // player's own. The cast makes both sides pointers to the same base class.
        const bool mine = g->object && pPlayerObject && g->object == static_cast<CDrawItem*>(pPlayerObject);
        switch (index) {
        case 0:
            // Two kinds of gump answer to the name Configuration.
            if (g->IsClientConfigGump() || g->IsOptionsGump()) return g;
            break;
        case 1:
            if (g->IsPaperdollGump() && mine) return g;
            break;
        case 2:
            if (g->IsStatusGump() && mine) return g;
            break;
        case 3:
            if (g->IsTextGump()) return g;
            break;
        case 4:
            if (g->IsSkillGump()) return g;
            break;
        case 5:
            if (g->IsSpellbookGump()) return g;
            break;
        case 6:
            if (g->IsChatGump()) return g;
            break;
        case 7:
            // Other open containers are passed over: the gump must show the object on the player's
            // backpack layer. g->object is tested first so that a player without a backpack does
            // not match a gump without an object.
            if (g->IsContainerGump() && pPlayerObject && g->object &&
                g->object == static_cast<CDrawItem*>(pPlayerObject->GetLayer(kBackpackLayer)))
                return g;
            break;
        case 8:
            if (g->IsRadarGump()) return g;
            break;
        case 9:
            if (g->IsMessageListGump()) return g;
            break;
        default: break;
        }
    }
    return nullptr;
}

// Some windows are opened here directly. For others, such as the paperdoll, the skills and the
// backpack, only a request goes out, so FindWindow may not find them straight after this call.
void OpenWindow(int index) {
    switch (index) {
    case 0: CGumpManager::OpenGump(nullptr, 5000, nullptr, 0); break;
    case 1:
        if (pPlayerObject) SendDoubleClick(pPlayerObject->serial | kPaperdollBit);
        break;
    case 2:
        if (pPlayerObject) CGumpManager::OpenGump(pPlayerObject, 8, nullptr, 0);
        SendStatusRequest(4);
        break;
    case 3: CGumpManager::OpenGump(nullptr, 7, nullptr, 0); break;
    case 4:
        SendStatusRequest(5);
        // No skill gump is made here; the flag records that one was asked for along with the
        // request.
        SetSkillGumpRequested(1);
        break;
    case 5: CApp::SendTextCommand(0x43, ""); break;
    case 6:
        // A chat window that is already open is brought forward instead of sending a second
        // request.
        if (CGump* chat = FindWindow(6)) {
            chat->BringToFront(0);
        } else {
            // Just the terminating zero: the request carries an empty name.
            const uint16_t noName[1] = {0};
            SendOpenChatRequest(noName);
        }
        break;
    case 7:
        if (pPlayerObject)
            if (CDynamicObj* pack = pPlayerObject->GetLayer(kBackpackLayer)) SendDoubleClick(pack->serial);
        break;
    case 8: CGumpManager::OpenGump(nullptr, 5010, nullptr, 0); break;
    case 9: CGumpManager::OpenMessengerGump(); break;
    default: break;
    }
}

bool LastTarget() {
    // The one retry case: the cursor may still be on its way from the server, so UpdateMacro asks
    // again, up to eleven times in all.
    if (!CApp::targeting) return false;
    uint8_t packet[PacketBuffer::kMaxPacket];
    const int* pos = CApp::lastTargetPos;
    // Kind 1 answers with the serial and leaves the position zero. Kinds 2 and 3 answer with a
    // position and serial 0, and kind 3 adds pos[3] where TargetSelf passes a graphic.
    switch (CApp::lastTargetKind) {
    case 1:
        PacketManager::BuildTargetResponse(packet, 0, CApp::targetCursorId, CApp::targetFlag, CApp::lastTarget, 0, 0,
                                           0, 0);
        Send(packet);
        break;
    case 2:
    case 3:
        PacketManager::BuildTargetResponse(packet, 1, CApp::targetCursorId, CApp::targetFlag, 0, uint16_t(pos[0]),
                                           uint16_t(pos[1]), uint16_t(pos[2]),
                                           CApp::lastTargetKind == 3 ? uint16_t(pos[3]) : 0);
        Send(packet);
        break;
    default: break;
    }
    // Runs after the response is built, which needs the cursor's id and flag. With a kind other
    // than 1 to 3 the cursor ends without a response from here.
    CApp::EndTargeting();
    return true;
}

void TargetSelf() {
    // Unlike LastTarget, this is not tried again: without a cursor the action is simply over, so a
    // macro needs WaitForTarg before it.
    if (!CApp::targeting || !pPlayerObject) return;
    const CPlayerMobile* p = pPlayerObject;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildTargetResponse(packet, 0, CApp::targetCursorId, CApp::targetFlag, p->serial, uint16_t(p->locX),
                                       uint16_t(p->locY), uint16_t(p->z), p->graphic);
    Send(packet);
    CApp::EndTargeting();
}

void TargetNext() {
    // Kept between runs so that repeated use steps through the list. The serial is stored and not
    // the pointer, as the mobile may be gone by the next run.
    static uint32_t selected = 0;
    CMobile* first = nullptr;
    CMobile* pick = nullptr;
    bool afterSelected = false;
    for (CMobile* m = CObjectManager::mobiles.head; m; m = LiveLink(m->mobileLinks.next)) {
        if (m == pPlayerObject) continue;
        if (!first) first = m;
        // With mobiles A, B and C and B selected, the pass over B sets afterSelected and C is
        // picked.
        if (afterSelected) {
            pick = m;
            break;
        }
        if (m->serial == selected) afterSelected = true;
    }
    // Wraps around: when the selected mobile was the last one or is no longer in the list, the
    // choice starts again at the first.
    if (!pick) pick = first;
    if (!pick) {
        Message("There are no mobiles on screen to select.");
        return;
    }
    selected = pick->serial;
    CApp::lastTarget = pick->serial;
    // Kind 1 makes a later LastTarget answer with this serial. No target response is sent here, so
    // no cursor is needed.
    CApp::lastTargetKind = 1;
    OpenLastTargetGump(pick);
}

void AllNames() {
    uint8_t packet[PacketBuffer::kMaxPacket];
    for (CMobile* m = CObjectManager::mobiles.head; m; m = LiveLink(m->mobileLinks.next)) {
        // Leaves out the player and whatever is not being drawn, so names are asked for just the
        // mobiles in view.
        if (m == pPlayerObject || m->IsHidden() || m->graphic == 0 || !m->inDrawList) continue;
        PacketManager::BuildSingleClick(packet, m->serial);
        Send(packet);
    }
    // Corpses are not in the mobile list, so they need a second pass over all objects.
    for (CDynamicObj* o = CObjectManager::allObjects.head; o; o = LiveLink(o->allLinks.next)) {
        if (!o->IsCorpse() || !o->inDrawList) continue;
        PacketManager::BuildSingleClick(packet, o->serial);
        Send(packet);
    }
}

void ArmDisarm(int hand) {
    // A refused action still counts as done, so the macro goes on to its next line and does not
    // try again.
    if (CApp::macroWaitTicks != 0) {
        Message("You must wait to perform another action.");
        return;
    }
    // Set before anything is looked up, so the pause applies even when there turns out to be
    // nothing to arm or disarm.
    CApp::macroWaitTicks = 22;
    CPlayerMobile* p = pPlayerObject;
    if (!p) return;
    const int slot = hand == 2 ? 2 : 1;
    // Hands and layers run crosswise: hand 1 (left) is layer 2 and hand 2 (right) is layer 1.
    const int layer = slot == 1 ? 2 : 1;
    CDynamicObj* held = p->GetLayer(layer);
    uint8_t packet[PacketBuffer::kMaxPacket];
    if (held) {
        // Disarming is a pick-up followed by a drop, in that order, since the drop places the item
        // that was picked up.
        PacketManager::BuildPickUpItem(packet, held->serial, held->amount);
        Send(packet);
        const CDynamicObj* pack = p->GetLayer(kBackpackLayer);
        PacketManager::BuildDropItem(packet, held->serial, 0xFFFF, 0xFFFF, 0, pack ? pack->serial : 0);
        Send(packet);
        // Remembered for this hand alone; the next run with the hand empty wears it again. Arming
        // leaves the serial in place until another disarm replaces it.
        armedWeapons[slot] = held->serial;
    } else if (armedWeapons[slot]) {
        PacketManager::BuildPickUpItem(packet, armedWeapons[slot], 0);
        Send(packet);
        PacketManager::BuildWearItem(packet, armedWeapons[slot], uint8_t(layer), p->serial);
        Send(packet);
    } else {
        Message("You must first disarm a weapon in order to arm one.");
    }
}
}  // namespace

bool RunMacroAction(const MacroAction& a) {
    const int type = a.type;
    // The types that may run outside the world. The last test covers Command, CloseGumps and any
    // number above them.
    const bool anywhere = type == kMacroPaste || type == kMacroWaitForTarg || type == kMacroTargetNext ||
                          type == kMacroAttackLast || type == kMacroDelay || type == kMacroCircleTrans ||
                          type == kMacroCloseGumps || type == kMacroNull || type >= kMacroCommand;
    // Reported as done, not as failed: the runner skips the action at once instead of trying it
    // eleven times and dropping the macro.
    if (!CApp::inGame && !anywhere) return true;
    uint8_t packet[PacketBuffer::kMaxPacket];
    char text[32];
    switch (type) {
    case kMacroSay: Say(a.text, 0); break;
    case kMacroEmote: Say(a.text, 2); break;
    case kMacroWhisper: Say(a.text, 8); break;
    case kMacroYell: Say(a.text, 9); break;
    case kMacroWalk:
        // A walk macro takes over from following, so following ends before the step is requested.
        if (pPlayerObject && pPlayerObject->following) {
            pPlayerObject->AddBark("Stopped following.", 0, 3, nullptr, 0);
            pPlayerObject->following = 0;
        }
        // Running or walking by the pointer's distance from the centre, as the mouse walks.
        RequestWalk(a.index & 7, -1);
        break;
    case kMacroWarPeace: CApp::RequestWarMode(-1); break;
    case kMacroPaste: PasteClipboardText(); break;
    case kMacroOpen: OpenWindow(a.index); break;
    case kMacroClose:
        if (CGump* g = FindWindow(a.index)) delete g;
        break;
    case kMacroMinimize:
        // Mail is reached through messagesGump here and in Maximize, while Close looks for it with
        // FindWindow.
        if (CGump* g = a.index == 9 ? CGumpManager::messagesGump : FindWindow(a.index)) g->Minimize();
        break;
    case kMacroMaximize:
        if (CGump* g = a.index == 9 ? CGumpManager::messagesGump : FindWindow(a.index)) g->Restore();
        break;
    case kMacroOpenDoor: CApp::SendTextCommand('X', ""); break;
    case kMacroUseSkill:
    case kMacroLastSkill: {
        const int skill = type == kMacroUseSkill ? a.index : CApp::lastSkill;
        // Also covers a lastSkill outside the table: nothing is sent and the action is over. Skill
        // 21 would go out as "21 0".
        if (skill < 0 || skill >= kMaxSkills) break;
        std::snprintf(text, sizeof text, "%d %d", skill, 0);
        PacketManager::BuildTextCommand(packet, 0x24, text);
        Send(packet);
        break;
    }
    case kMacroCastSpell:
    case kMacroLastSpell: {
        const int spell = type == kMacroCastSpell ? a.index : CApp::lastSpell;
        if (spell < 0 || spell >= 64) break;
        // The command counts spells from 1: index 0 is sent as "1" and index 63, the highest let
        // through, as "64".
        std::snprintf(text, sizeof text, "%d", spell + 1);
        CApp::SendTextCommand('V', text);
        break;
    }
    case kMacroLastObject:
        // The object is looked up again by serial, so one that has gone since its last use is
        // passed over.
        if (CObj* o = CObjectManager::GetObjectBySerial(CApp::lastObject)) CObjectManager::UseObject(o);
        break;
    case kMacroBow: CApp::SendTextCommand(0xC7, "bow"); break;
    case kMacroSalute: CApp::SendTextCommand(0xC7, "salute"); break;
    case kMacroQuitGame:
        // An open modal gump, such as this question from an earlier run, keeps a second one from
        // being stacked on it.
        if (!CGumpManager::modalGump) CGumpManager::AddGump(new CQuitGameQuestion, nullptr, 0);
        break;
    case kMacroAllNames: AllNames(); break;
    case kMacroLastTarget: return LastTarget();
    case kMacroTargetSelf: TargetSelf(); break;
    case kMacroArmDisarm: ArmDisarm(a.index); break;
    // The field is both flag and counter, so it starts at 1; 0 would mean no wait.
    case kMacroWaitForTarg: macroRunner.targetWait = 1; break;
    case kMacroTargetNext: TargetNext(); break;
    case kMacroAttackLast:
        // All bits set stands for no last target, so no attack is sent with it.
        if (CApp::lastTarget == 0xFFFFFFFFu) {
            Message("You have no last target set.");
        } else {
            PacketManager::BuildAttackRequest(packet, CApp::lastTarget);
            Send(packet);
        }
        break;
    case kMacroDelay:
        macroRunner.delaying = 1;
        // An earlier Delay of the same macro leaves the counter above its length, which would end
        // this one on its first tick.
        macroRunner.delayCounter = 0;
        // A text without a leading number gives 0 and a negative one is raised to 0; even then the
        // delay takes one call of UpdateMacro.
        macroRunner.delayLength = std::max(std::atoi(a.text.c_str()), 0);
        break;
    case kMacroCircleTrans:
        CApp::useCircleTrans = !CApp::useCircleTrans;
        // The setting changes how the view is drawn, so all of it is marked for redrawing.
        DirtyWholeView();
        break;
    case kMacroCloseGumps: CGumpManager::CloseAllGumps(); break;
    default: break;  // NULL and Command do nothing
    }
    return true;
}
