/*
 * Turns the text of macros.txt into a linked list of CMacro and back, and plays one macro of that
 * list at a time. LoadMacros fills the skill and key names first, since ParseMacros looks names up
 * in them to get indices. RunMacro just sets up the shared macroRunner; UpdateMacro then does the
 * work tick by tick, at most one action a call, through RunMacroAction. The runner keeps a bare
 * pointer into the list, so it must be reset before the list is freed.
 */
#include "gump/CMacro.h"
#include "gump/WriteThenRename.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Files.h"
#include "platform/KeyMap.h"
#include "windows/Skills.h"
#include "windows/SpellTable.h"

// Stays -1 until the first request; RunMacro sets it even when the index finds no macro or another
// macro is still running.
int lastMacroRun = -1;
int macroRuns = 0;
MacroRunner macroRunner;
std::string keyNames[kKeyNameCount];

// The order must match MacroActionType, because the position found here is stored as the type. A
// name may hold no blank: the parser compares just the first word of a line.
const char* const macroActionNames[32] = {
    "NULL",       "Say",        "Emote",    "Whisper",   "Yell",        "Walk",      "War/Peace",  "Paste",
    "Open",       "Close",      "Minimize", "Maximize",  "OpenDoor",    "UseSkill",  "LastSkill",  "CastSpell",
    "LastSpell",  "LastObject", "Bow",      "Salute",    "QuitGame",    "AllNames",  "LastTarget", "TargetSelf",
    "Arm/Disarm", "WaitForTarg", "TargetNext", "AttackLast", "Delay",    "CircleTrans", "Command",  "CloseGumps"};
const char* const macroDirectionNames[8] = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};
const char* const macroWindowNames[10] = {"Configuration", "Paperdoll", "Status", "Journal",  "Skills",
                                          "Spellbook",     "Chat",      "Backpack", "Overview", "Mail"};

namespace {
constexpr const char* kMacroFile = "macros.txt";
constexpr const char* kHands[3] = {"", "LeftHand", "RightHand"};

// Delay belongs here because its length is kept as text and turned into a number when the action
// runs.
bool TakesText(int type) {
    return type == kMacroSay || type == kMacroEmote || type == kMacroWhisper || type == kMacroYell || type == kMacroDelay;
}

// Words of a line joined by single blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        // Blanks at the end of the line leave j equal to i, so they add no empty word.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The match is exact, case included. The -1 of a failed search becomes 0 in ParseMacros, so an
// unknown direction is read as NW.
int IndexIn(const char* const* names, int count, const std::string& word) {
    for (int i = 0; i < count; ++i)
        if (word == names[i]) return i;
    return -1;
}

// A spell by the name the spellbook gives it (the text of its entry before " (").
int SpellIndex(const std::string& name) {
    for (int i = 0; i < kSpellCount; ++i)
        if (name == SpellName(i)) return i;
    return -1;
}

// Bounded by the loaded count and by the array size; before the skill names are loaded it finds
// nothing.
int SkillIndex(const std::string& name) {
    for (int i = 0; i < std::min(numSkills, int(kMaxSkills)); ++i)
        if (name == skillNames[i]) return i;
    return -1;
}

// The reverse of the argument parsing in ParseMacros. Directions and windows are clamped to the
// nearest valid name, while a skill or spell out of range gives an empty argument.
std::string ArgumentText(const MacroAction& a) {
    if (TakesText(a.type)) return a.text;
    switch (a.type) {
    case kMacroWalk: return macroDirectionNames[std::clamp(a.index, 0, 7)];
    case kMacroOpen:
    case kMacroClose:
    case kMacroMinimize:
    case kMacroMaximize: return macroWindowNames[std::clamp(a.index, 0, 9)];
    case kMacroUseSkill: return a.index >= 0 && a.index < numSkills ? skillNames[a.index] : "";
    case kMacroCastSpell: return a.index >= 0 && a.index < kSpellCount ? SpellName(a.index) : "";
    case kMacroArmDisarm: return kHands[a.index == 2 ? 2 : 1];
    default: return "";
    }
}

// False means the file could not be opened, and then *out is untouched; an empty file gives true
// and an empty text.
bool ReadWhole(const std::string& path, std::string* out) {
    std::FILE* f = nvplatform::OpenFile(path, "rb");
    if (!f) return false;
    out->clear();
    char buffer[4096];
    size_t n;
    // Far more than any macro list; a larger file is not a macro list.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && out->size() < (1u << 20)) out->append(buffer, n);
    std::fclose(f);
    return true;
}

}  // namespace

bool ReadTextLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::fgetc(file);
    if (c == EOF) return false;
    while (c != EOF && c != '\r' && c != '\n') {
        line.push_back(char(c));
        c = std::fgetc(file);
    }
    if (c != EOF) {
        const int other = c == '\r' ? '\n' : '\r';
        // One character is read ahead to join CR LF or LF CR. In "\n\n" the second one is put
        // back, so the next call returns an empty line.
        const int d = std::fgetc(file);
        if (d != other && d != EOF) std::ungetc(d, file);
    }
    return true;
}

// Tries the 256 HID usages, since the key map goes from usage to scan code and not back. An
// extended key is kept as a fallback for when no plain key has the code.
uint32_t VirtualKeyOfScanCode(int scan) {
    if (scan <= 0) return 0;
    uint32_t found = 0;
    for (int usage = 0; usage < 256; ++usage) {
        nvplatform::KeyCodes k;
        if (!nvplatform::MapHidUsage(usage, k) || k.scan != uint32_t(scan)) continue;
        if (!k.extended) return k.vk;  // the key's own code, not the extended key sharing it
        if (!found) found = k.vk;
    }
    return found;
}

void LoadKeyNames() {
    // Cleared first so that a missing or shorter file leaves no names from an earlier load.
    for (std::string& n : keyNames) n.clear();
    std::FILE* f = FileManager::isStarted() ? FileManager::open("keynames.txt", "r") : nullptr;
    if (!f) return;
    std::string line;
    for (int i = 0; i < kKeyNameCount && ReadTextLine(f, line); ++i) keyNames[i] = line;
    FileManager::close(f);
}

// A macro is a key line, its action lines and a line starting with '#'. The caller owns the
// returned list and releases it with FreeMacros; count may be null.
CMacro* ParseMacros(const std::string& text, int* count) {
    std::vector<std::string> lines;
    {
        std::string cur;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(cur);
                cur.clear();
                // Two different end characters count as one line end, two equal ones as two, as in
                // ReadTextLine.
                if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
            } else {
                cur.push_back(c);
            }
        }
        if (!cur.empty()) lines.push_back(cur);
    }
    CMacro* first = nullptr;
    // tail points at the link to fill next, so macros keep the order of the file, which is what
    // the index of RunMacro counts.
    CMacro** tail = &first;
    int n = 0;
    size_t i = 0;
    // Leaves i just behind the next '#' line, or past the end when there is none, which the loops
    // test for.
    auto skipToTerminator = [&] {
        while (i < lines.size() && (lines[i].empty() || lines[i][0] != '#')) ++i;
        ++i;
    };
    while (i < lines.size()) {
        const std::string& keyLine = lines[i];
        if (keyLine.empty()) {
            ++i;
            continue;
        }
        // The key name may hold blanks: the last three 0/1 characters are Ctrl, Alt and Shift.
        size_t marks[3];
        int found = 0;
        // Searched from the end, so digits in the name do no harm: "F1 1 0 0" gives marks 7, 5 and
        // 3, the name "F1" and Ctrl alone set.
        for (size_t p = keyLine.size(); p-- > 0 && found < 3;)
            if (keyLine[p] == '0' || keyLine[p] == '1') marks[found++] = p;
        int scan = -1;
        if (found == 3) {
            const size_t start = marks[2];
            std::string name = keyLine.substr(0, start);
            if (!name.empty() && name.back() == ' ') name.pop_back();
            // Unused entries of keyNames are empty, so an empty name must not be looked up. With a
            // repeated name the first line wins.
            for (int k = 0; k < kKeyNameCount && !name.empty(); ++k)
                if (keyNames[k] == name) {
                    scan = k;
                    break;
                }
        }
        if (scan < 0) {
            NVReport::warning("CApp::LoadMacros: key line '%.60s' names no key of keynames.txt; macro skipped.\n",
                              keyLine.c_str());
            // The action lines go too; otherwise they would be taken for key lines.
            skipToTerminator();
            continue;
        }
        auto* m = new CMacro;
        m->scanCode = scan;
        m->key = VirtualKeyOfScanCode(scan);
        m->ctrl = keyLine[marks[2]] == '1';
        m->alt = keyLine[marks[1]] == '1';
        m->shift = keyLine[marks[0]] == '1';
        ++i;
        int extra = 0;
        // The end of the text also closes a macro, so a last one without its '#' line is kept.
        for (; i < lines.size() && (lines[i].empty() || lines[i][0] != '#'); ++i) {
            const std::vector<std::string> words = Words(lines[i]);
            if (words.empty()) continue;
            if (m->numActions >= CMacro::kMaxActions) {
                ++extra;
                continue;
            }
            MacroAction& a = m->actions[m->numActions++];
            // An unknown word becomes NULL and still takes one of the ten places.
            a.type = std::max(IndexIn(macroActionNames, 32, words[0]), 0);
            std::string arg;
            // The words are joined again with single blanks: "Say  hail   friend" stores "hail
            // friend".
            for (size_t w = 1; w < words.size(); ++w) arg += (w > 1 ? " " : "") + words[w];
            if (TakesText(a.type)) a.text = arg;
            else if (a.type == kMacroWalk) a.index = std::max(IndexIn(macroDirectionNames, 8, arg), 0);
            else if (a.type >= kMacroOpen && a.type <= kMacroMaximize) a.index = std::max(IndexIn(macroWindowNames, 10, arg), 0);
            else if (a.type == kMacroUseSkill) a.index = std::max(SkillIndex(arg), 0);
            else if (a.type == kMacroCastSpell) a.index = std::max(SpellIndex(arg), 0);
            else if (a.type == kMacroArmDisarm) a.index = arg == "RightHand" ? 2 : 1;
        }
        ++i;  // the terminator
        if (extra)
            NVReport::warning("CApp::LoadMacros: a macro holds ten actions; %d more lines ignored.\n", extra);
        *tail = m;
        tail = &m->next;
        ++n;
    }
    if (count) *count = n;
    return first;
}

// Writes what ParseMacros reads, for example "F1 1 0 0", "Say hail" and "########". An action
// without argument ends in a blank, which Words drops on reading.
std::string FormatMacros(const CMacro* first) {
    std::string out;
    for (const CMacro* m = first; m; m = m->next) {
        // A scan code outside the table falls back to entry 0, which keeps the read inside the
        // array.
        const std::string& name = m->scanCode >= 0 && m->scanCode < kKeyNameCount ? keyNames[m->scanCode] : keyNames[0];
        out += name + " " + std::to_string(m->ctrl ? 1 : 0) + " " + std::to_string(m->alt ? 1 : 0) + " " +
               std::to_string(m->shift ? 1 : 0) + "\n";
        for (int i = 0; i < std::min(m->numActions, int(CMacro::kMaxActions)); ++i) {
            const MacroAction& a = m->actions[i];
            const int type = a.type >= 0 && a.type <= numMacroActions ? a.type : 0;
            std::string arg = ArgumentText(a);
            // one action a line: a line end inside a text would make a second action of it
            std::replace(arg.begin(), arg.end(), '\r', ' ');
            std::replace(arg.begin(), arg.end(), '\n', ' ');
            out += std::string(macroActionNames[type]) + " " + arg + "\n";
        }
        out += "########\n";
    }
    return out;
}

void FreeMacros(CMacro* first) {
    while (first) {
        CMacro* next = first->next;
        delete first;
        first = next;
    }
}

void CApp::LoadMacros() {
    if (numSkills <= 0) LoadSkillNames();
    LoadKeyNames();
    std::string text;
    const std::string own = PerCharacterPath(kMacroFile);
    const std::string folder = ClientDataFolder();
    // The character's own file comes first and the shared one is the fallback; the two are not
    // merged. With neither readable the list ends up empty.
    bool have = !own.empty() && ReadWhole(nvplatform::ToHostPath(folder + own), &text);
    if (!have) have = ReadWhole(nvplatform::ToHostPath(folder + kMacroFile), &text);
    // The runner lets go of the old list before it goes.
    macroRunner = MacroRunner{};
    FreeMacros(firstMacro);
    firstMacro = nullptr;
    numMacros = 0;
    if (have) firstMacro = ParseMacros(text, &numMacros);
}

void CApp::SaveMacros() {
    const std::string text = FormatMacros(firstMacro);
    const std::string own = PerCharacterPath(kMacroFile);
    const std::string folder = ClientDataFolder();
    // The same order as in loading: the shared file is written only when there is no own path or
    // writing to it failed.
    if (!own.empty() && WriteThenRename(nvplatform::ToHostPath(folder + own), text.data(), text.size())) return;
    if (WriteThenRename(nvplatform::ToHostPath(folder + kMacroFile), text.data(), text.size())) return;
    NVReport::error("CApp::SaveMacros: cannot open file 'macros.txt' for writing.\n");
}

void CApp::RunMacro(int index) {
    lastMacroRun = index;
    ++macroRuns;
    MacroRunner& r = macroRunner;
    if (r.running) {
        // A second press lets the running macro go on at once; it never starts another.
        r.delaying = 0;
        r.targetWait = 0;
        return;
    }
    CMacro* m = firstMacro;
    // Counts from 0. An index past the end leaves m null and starts nothing; a negative one leaves
    // it at the first macro.
    for (int i = 0; m && i < index; ++i) m = m->next;
    if (!m) return;
    r = MacroRunner{};
    r.current = m;
    r.running = 1;
}

void CApp::UpdateMacro() {
    // A reference to the global, so the waits that RunMacroAction sets are seen here on the next
    // call.
    MacroRunner& r = macroRunner;
    if (r.delaying) {
        // The call that ends the delay still returns: a length of 3 holds for four calls and the
        // next action runs on the fifth.
        if (++r.delayCounter > r.delayLength) r.delaying = 0;
        return;
    }
    if (!r.running || !r.current) return;
    if (r.targetWait) {
        ++r.targetWait;
        // The wait starts at 1, so it gives up on the 100th call if no target cursor has appeared
        // by then.
        if (r.targetWait > 100 || CApp::targeting) r.targetWait = 0;
        return;
    }
    if (r.nextAction < r.current->numActions && r.nextAction < CMacro::kMaxActions) {
        // An action that returns false is not passed over: nextAction stays and the same action is
        // tried on the next call.
        if (RunMacroAction(r.current->actions[r.nextAction])) {
            ++r.nextAction;
            r.failures = 0;
        } else if (++r.failures > 10) {
            // Reached on the eleventh failure in a row; the rest of the macro is dropped so that
            // it cannot block later ones.
            r = MacroRunner{};
            return;
        }
    }
    // Also ends a macro without actions on its first call. The reset clears the waits too, so a
    // Delay or WaitForTarg in last place holds nothing up.
    if (r.nextAction >= r.current->numActions) r = MacroRunner{};
}
