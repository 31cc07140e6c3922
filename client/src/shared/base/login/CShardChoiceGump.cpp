#include "login/CShardChoiceGump.h"

#include <cstdio>
#include <cstring>

#include "core/CApp.h"
#include "core/Config.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/MouseManager.h"
#include "login/CLoginField.h"
#include "login/CLoginSideButtons.h"
#include "login/LoginPaint.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"

namespace {
template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}
// The first shard with the id that has a name; null when none does.
const char* ShardNameOf(int id) {
    for (int i = 0; i < CApp::numShards && CApp::shardInfo.ids; ++i)
        if (CApp::shardInfo.ids[i] == id && CApp::shardInfo.names[i]) return CApp::shardInfo.names[i];
    return nullptr;
}
}  // namespace

CShardChoiceGump::CShardChoiceGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    name = "shard choice gump";
    CGumpManager::KillFocus();
    CGumpManager::SetFocus(this);
    int id = CApp::lastServerID;
    if (!ShardNameOf(id)) id = CApp::numShards > 0 && CApp::shardInfo.ids ? CApp::shardInfo.ids[0] : 0;
    preselectedId = focusId = id;
    const char* known = ShardNameOf(id);
    std::snprintf(shardName, sizeof shardName, "%s", known ? known : "");

    BMP* bmp = loginpaint::MakeFrame(*this);
    list = new CScrollChoiceGump(this, 3500, 150, 90, 400, 316, nullptr, 1, 0);
    list->closeOnRightClick = 0;
    CGumpManager::AddGump(list, this, 0);
    auto* plate = new CButtonGump(150, 390, this, 0, 0, nullptr, 1417, 1417, 0);
    plate->hoverArt = 1417;
    CGumpManager::AddGump(plate, this, 0);
    AddLoginButton(this, 160, 400, 5608, 5609, 5610, Callback(&CShardChoiceGump::OnNextButton), 100015);
    auto* label = new CLoginField(240, 418, 160, 30, 9, 1153, 63, false);
    label->plain = true;
    label->sideInset = 0;
    label->SetText(shardName);
    CGumpManager::AddGump(label, this, 0);
    AddLoginButton(this, 610, 445, 5540, 5541, 5542, Callback(&CShardChoiceGump::OnOkArrow), 100019);
    AddLoginButton(this, 586, 445, 5537, 5538, 5539, Callback(&CShardChoiceGump::OnBackButton), 100018);
    loginpaint::Text(bmp, 9, 1153, "Select which shard to play on:", 230, 60, 300);
}

CShardChoiceGump::~CShardChoiceGump() {
    if (CGumpManager::caldMapGump == this) CGumpManager::caldMapGump = nullptr;
    if (CGumpManager::focusGump == this) CGumpManager::focusGump = nullptr;
    // The list goes first: its destructor decides between "Connecting... " and the main menu,
    // but only when the player closed the screen (a choice or Back); a screen closed by the
    // program (a new list, the world entered, a logout) takes nothing with it.
    CScrollChoiceGump* l = list;
    list = nullptr;
    if (l && !closedByPlayer && l->cancelled) l->shardListMode = 0;
    delete l;
}

bool CShardChoiceGump::HitTest(int px, int py) {
    return visible && px >= 0 && py >= 0 && px < width + 200 && py < height + 150;
}

void CShardChoiceGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

// Enter chooses the preselected shard; Escape goes back as the Back button does.
void CShardChoiceGump::OnChar(int code) {
    if (code == 13) OnEnter();
    else if (code == 27) OnBackButton();
}

void CShardChoiceGump::SelectShard(int id, const char*) {
    const char* known = ShardNameOf(id);
    std::snprintf(CApp::serverName, sizeof CApp::serverName, "%s", known ? known : "");
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%d", id);
    saveConfigDirective(CFG_LastServerID, decimal);
    // 0xA0 names the shard by the id of its server-list record, which the login server knows
    // it by; the list's order is the client's own.
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildSelectServer(packet, static_cast<uint16_t>(id));
    if (pClientSock) pClientSock->SendPacket(packet);
    CApp::newCharacter.serverIndex = static_cast<uint8_t>(id);
    if (list) list->cancelled = 0;
    closedByPlayer = true;
    delete this;
}

void CShardChoiceGump::OnOkArrow() {
    visible = 0;
    SelectShard(preselectedId, shardName);
}

void CShardChoiceGump::OnEnter() { SelectShard(focusId, shardName); }

void CShardChoiceGump::OnNextButton() {
    visible = 0;
    if (ShardNameOf(focusId)) SelectShard(focusId, shardName);
}

void CShardChoiceGump::OnBackButton() {
    closedByPlayer = true;
    delete this;  // the list, still cancelled, closes the connection and builds a new main menu
}
