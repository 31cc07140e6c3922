#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// One action of a macro: its type (the index of its name in macroActionNames), the index
// argument (direction, window, skill or spell index, or hand 1 left / 2 right) and the text
// argument of the speech actions and Delay.
struct MacroAction {
    int32_t type = 0;
    int32_t index = 0;
    std::string text;
};

// One macro of the list that starts at CApp::firstMacro: the key that runs it with its Ctrl,
// Alt and Shift settings and at most ten actions.
class CMacro {
public:
    static constexpr int kMaxActions = 10;
    uint32_t key = 0;       // virtual-key code, from the scan code
    int32_t scanCode = 0;   // the line of keynames.txt that names the key
    uint8_t ctrl = 0;
    uint8_t alt = 0;
    uint8_t shift = 0;
    int32_t numActions = 0;
    MacroAction actions[kMaxActions];
    CMacro* next = nullptr;
};

// The action words of macros.txt (index = type; 0 is "NULL") and how many follow "NULL".
extern const char* const macroActionNames[32];
constexpr int numMacroActions = 31;
enum MacroActionType : int32_t {
    kMacroNull, kMacroSay, kMacroEmote, kMacroWhisper, kMacroYell, kMacroWalk, kMacroWarPeace, kMacroPaste,
    kMacroOpen, kMacroClose, kMacroMinimize, kMacroMaximize, kMacroOpenDoor, kMacroUseSkill, kMacroLastSkill,
    kMacroCastSpell, kMacroLastSpell, kMacroLastObject, kMacroBow, kMacroSalute, kMacroQuitGame, kMacroAllNames,
    kMacroLastTarget, kMacroTargetSelf, kMacroArmDisarm, kMacroWaitForTarg, kMacroTargetNext, kMacroAttackLast,
    kMacroDelay, kMacroCircleTrans, kMacroCommand, kMacroCloseGumps
};
extern const char* const macroDirectionNames[8];
extern const char* const macroWindowNames[10];

// keynames.txt: line i names the key of scan code i.
constexpr int kKeyNameCount = 89;
extern std::string keyNames[kKeyNameCount];
// Reads keynames.txt through the file manager (a missing file leaves every name empty).
void LoadKeyNames();
// The virtual-key code of a set-1 scan code (0 when no key has it).
uint32_t VirtualKeyOfScanCode(int scan);

// The next line of the file without its end (CR, LF, CR LF or LF CR count as one end); false
// at the end of the file with nothing read.
bool ReadTextLine(std::FILE* file, std::string& line);

// The macro list from the text of macros.txt, and the text of a list (the file's own format).
CMacro* ParseMacros(const std::string& text, int* count);
std::string FormatMacros(const CMacro* first);
void FreeMacros(CMacro* first);

// The runner's state (the current macro, its next action, the delay and the target wait).
struct MacroRunner {
    CMacro* current = nullptr;
    int32_t nextAction = 0;
    int32_t running = 0;
    int32_t delaying = 0;
    int32_t delayLength = 0;
    int32_t delayCounter = 0;
    int32_t targetWait = 0;
    int32_t failures = 0;
};
extern MacroRunner macroRunner;
// Runs one action; false when it cannot run yet (it is tried again on the next tick).
bool RunMacroAction(const MacroAction& action);

// The macro run last (index from 0) and how many runs were asked for, for tests.
extern int lastMacroRun;
extern int macroRuns;
// The serial remembered per hand by Arm/Disarm (index 1 left, 2 right).
extern uint32_t armedWeapons[3];
