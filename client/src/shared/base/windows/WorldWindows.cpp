// Least forms of the game windows the world packets open or refresh.
#include "core/CApp.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "windows/CSkillGump.h"
#include "windows/StatusInfo.h"

StatusInfo statusInfo;

namespace {
int skillGumpRequested = 0;
}
void SetSkillGumpRequested(int flag) { skillGumpRequested = flag; }
int IsSkillGumpRequested() { return skillGumpRequested; }

void RequestSkillGump() {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildStatusRequest(packet, 5, CApp::playerSerial);
    PacketManager::Send(packet);
    SetSkillGumpRequested(1);
}
