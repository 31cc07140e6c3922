#pragma once
#include "gump/CGump.h"
#include "windows/Skills.h"

// The skill window (least form: its own table and repaint count).
class CSkillGump : public CGump {
public:
    CSkillGump(int gx, int gy) { x = gx; y = gy; name = "skill gump"; }
    void SetSkill(int index, int value, int realValue, int lock) {
        if (index < 0 || index >= kMaxSkills) return;
        values[index] = value;
        realValues[index] = realValue;
        locks[index] = lock;
    }
    void UseGlobalValues() { useGlobal = 1; }
    void Redraw(int) { ++redraws; }
    int values[kMaxSkills] = {};
    int realValues[kMaxSkills] = {};
    int locks[kMaxSkills] = {};
    int useGlobal = 0;
    int redraws = 0;
};

// The request that makes the next full skill list open or raise the skill window.
void SetSkillGumpRequested(int flag);
int IsSkillGumpRequested();
