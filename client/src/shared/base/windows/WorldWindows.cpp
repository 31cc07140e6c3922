// Least forms of the game windows the world packets open or refresh.
#include "windows/CSkillGump.h"
#include "windows/StatusInfo.h"

StatusInfo statusInfo;

namespace {
int skillGumpRequested = 0;
}
void SetSkillGumpRequested(int flag) { skillGumpRequested = flag; }
int IsSkillGumpRequested() { return skillGumpRequested; }
