// The option tables the options window reads and changes settings through, and the savers that
// write every option back below the separator line of nv.cfg.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "platform/Files.h"

namespace {

// The tables below store addresses of members reached through this reference, so the object behind
// it must stay at one address while the tables are in use.
ConfigValues& cv() { return configValues(); }

// A row ties an option's name to the byte that holds its live value. Tables of these rows end with
// a row whose name is null, which is what stops the loops.
struct BoolOption {
    const char* name;
    uint8_t* value;
    uint8_t defaultValue;
};
// The setter never touches `value`; it records the choice in `pending` and sets `pendingSet`.
// While `pendingSet` is 1, the getter and the savers use `pending` in place of the running value.
struct DeferredOption {
    const char* name;
    uint8_t* value;
    uint8_t pendingSet;
    uint8_t pending;
    uint8_t defaultValue;
};
// `isHue` decides the form in the file: a hue is written as a decimal number, other colours
// through FormatConfigColor.
struct ColorOption {
    const char* name;
    int* value;
    int defaultValue;
    bool isHue;
};
// Used for both the sliders and the font numbers, so the saver can walk the two tables with one
// loop.
struct IntOption {
    const char* name;
    int* value;
    int defaultValue;
};
// The setter writes up to 512 bytes through `value`, so a buffer added to the table must be at
// least that large.
struct TextOption {
    const char* name;
    char* value;  // 512 bytes
    const char* defaultValue;
};

// Row order matters because findOption returns the first name that begins with the text asked for.
// "TranslationServer" must stay above "TranslationServerAutomatic", or asking for the shorter name
// would reach the longer one's row.
BoolOption boolOptions[] = {
    {"Sound", &CApp::sound, 1},
    {"Music", &CApp::music, 1},
    {"Footsteps", &CApp::footsteps, 1},
    {"AllowPathfind", &CApp::allowPathfind, 1},
    {"HoldTabForCombat", &cv().holdTabForCombat, 1},
    {"OffsetGumps", &CApp::offsetGumps, 1},
    {"AutoArrangeMinimized", &CApp::autoArrangeMinimized, 1},
    {"AssumePlayAsGhost", &CApp::assumePlayAsGhost, 0},
    {"UseCircleTrans", &CApp::useCircleTrans, 0},
    {"ScaleBarkTimes", &CApp::scaleBarkTimes, 1},
    {"FrameSkipping", &cv().frameSkipping, 0},
    {"NotorietyQuery", &CApp::notorietyQuery, 1},
    {"ShowIntroAnim", &cv().showIntroAnim, 0},
    {"OrderCacheOnStartup", &cv().orderCacheOnStartup, 0},
    {"SaveJournal", &CApp::saveJournal, 0},
    {"JournalSaveUnicode", &CApp::journalSaveUnicode, 0},
    {"RememberAcctPW", &CApp::rememberAcctPW, 0},
    {"FilterPWOn", &CApp::filterPWOn, 0},
    {"ObscenityFilter", &CApp::obscenityFilter, 1},
    {"FullScreen", &CApp::fullScreen, 0},
    {"UseToolTips", &CApp::useToolTips, 1},
    {"PopupHelpEnabled", &CApp::popupHelpEnabled, 1},
    {"PopupHelpSticky", &CApp::popupHelpSticky, 0},
    {"PopupHelpPersistant", &CApp::popupHelpPersistant, 1},
    {"TranslationServer", &cv().translationServer, 0},
    {"TranslationServerAutomatic", &CApp::translationServerAutomatic, 1},
    {"ColoredLighting", &CApp::coloredLighting, 0},
    {"ShadedFonts", &CApp::shadedFonts, 0},
    {"ShowIncomingNames", &CApp::showIncomingNames, 1},
    {"StatReport", &CApp::statReport, 1},
    {nullptr, nullptr, 0},
};

// Names stand here as they appear in the file, without the '$' that callers add when they ask for
// one of these options (see findDeferred).
DeferredOption deferredOptions[] = {
    {"Sound8Bit", &cv().sound8Bit, 0, 0, 0},
    {"ReverseSpeakers", &CApp::reverseSpeakers, 0, 0, 0},
    {"UnicodeSpeech", &CApp::unicodeSpeech, 0, 0, 0},
    {"MouseThread", &CApp::mouseThread, 0, 0, 1},
    {"PageFlip", &cv().pageFlip, 0, 0, 1},
    {"GDIFullScreen", &cv().gdiFullScreen, 0, 0, 0},
    {"Use565", &CApp::use565, 0, 0, 0},
    {"EnableMessenger", &CApp::enableMessenger, 0, 0, 1},
    {"NVMessengerPing", &CApp::nvMessengerPing, 0, 0, 1},
    {nullptr, nullptr, 0, 0, 0},
};

// The shorter of two names with a common start must come first here too: "ChatColorText" before
// "ChatColorTextBackground", "ChatColorInput" before "ChatColorInputBackground". %SpeechHue and
// %EmoteHue have no row, since they are also kept per character; the colour functions test for
// them by name.
ColorOption colorOptions[] = {
    {"ChatColorInput", &CApp::chatColorInput, 0x7BDE, false},
    {"ChatColorMenuOption", &CApp::chatColorMenuOption, 0x7FE0, false},
    {"ChatColorName", &CApp::chatColorName, 0x3DE0, false},
    {"ChatColorText", &CApp::chatColorText, 0x7FE0, false},
    {"ChatColorMutedName", &CApp::chatColorMutedName, 0x000F, false},
    {"ChatColorMutedText", &CApp::chatColorMutedText, 0x001F, false},
    {"ChatColorOpsName", &CApp::chatColorOpsName, 0x3C0F, false},
    {"ChatColorOpsText", &CApp::chatColorOpsText, 0x7C1F, false},
    {"ChatColorSelfName", &CApp::chatColorSelfName, 0x3DEF, false},
    {"ChatColorSelfText", &CApp::chatColorSelfText, 0x7FFF, false},
    {"ChatColorSystemMessage", &CApp::chatColorSystemMessage, 0x03E0, false},
    {"ChatColorTextBackground", &CApp::chatColorTextBackground, 0, false},
    {"ChatColorInputBackground", &CApp::chatColorInputBackground, 0, false},
    {"ChatColorUserListBackground", &CApp::chatColorUserListBackground, 0, false},
    {"ChatColorConferenceMenuBackground", &CApp::chatColorConferenceMenuBackground, 0x0C63, false},
    {"ChatColorCommandMenuBackground", &CApp::chatColorCommandMenuBackground, 0x0C63, false},
    {"ChatColorDialogBackground", &CApp::chatColorDialogBackground, 0, false},
    {"ToolTipTextColor", &CApp::toolTipTextColor, 0x7FFF, false},
    {"HighlightColorInnocent", &cv().highlightColors[0], 89, true},
    {"HighlightColorFriend", &cv().highlightColors[1], 63, true},
    {"HighlightColorCanAttack", &cv().highlightColors[2], 946, true},
    {"HighlightColorCriminal", &cv().highlightColors[3], 946, true},
    {"HighlightColorEnemy", &cv().highlightColors[4], 144, true},
    {"HighlightColorMurderer", &cv().highlightColors[5], 34, true},
    {"PopupHelpTextColor", &CApp::popupHelpTextColor, 0x7FFF, false},
    {nullptr, nullptr, 0, false},
};

// A value equal to its default here is left out of the saved file, so changing a default also
// changes what a file without that line stands for.
IntOption sliderOptions[] = {
    {"SkillReportDiff", &CApp::skillReportDiff, 1},
    {"SoundVol", &CApp::soundVol, 255},
    {"MusicVol", &CApp::musicVol, 255},
    {"BarkTimeModifier", &CApp::barkTimeModifier, 100},
    {"CircleTransRadius", &cv().circleTransRadius, 64},
    {"ToolTipPreDelay", &CApp::toolTipPreDelay, 1000},
    {"PopupHelpPreDelay", &CApp::popupHelpPreDelay, 1000},
    {nullptr, nullptr, 0},
};

IntOption fontOptions[] = {
    {"ChatFontNumber", &CApp::chatFontNumber, 2},
    {"BarkFontNumber", &CApp::barkFontNumber, 0},
    {"PopupHelpTextFont", &CApp::popupHelpTextFont, 1},
    {"ToolTipFont", &cv().toolTipFont, 1},
    {nullptr, nullptr, 0},
};

// The defaults are compared without regard to case when saving, so "english" counts as the default
// language and gets no line.
TextOption textOptions[] = {
    {"FullScreenRes", cv().fullScreenRes, "640x480"},
    {"GamePlayWindowSize", cv().gamePlayWindowSize, "640x480"},
    {"Language", cv().language, "English"},
    {nullptr, nullptr, nullptr},
};

// Must equal the separator that saveOptionsInto writes. IsConfigOptionLine recognises the old one
// by this text and drops it; with a mismatch, each save would leave one more separator in the
// file.
const char* kSeparator = ";------------------------------";

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The first entry whose name begins with the given name (exact case). An empty name matches
// nothing.
template <typename T>
T* findOption(T* table, const std::string& name) {
    // An empty prefix compares equal to everything, so without this test an empty name would
    // select the first row.
    if (name.empty()) return nullptr;
    for (T* e = table; e->name; ++e) {
        if (startsWith(e->name, name.c_str())) return e;
    }
    return nullptr;
}

// The entry whose whole name is `name` (exact case), as the savers write it.
template <typename T>
bool namedOption(T* table, const std::string& name) {
    for (T* e = table; e->name; ++e) {
        if (name == e->name) return true;
    }
    return false;
}

// "PageFlip$" loses its last character and is looked up as "PageFlip". A name without '$' is
// refused, and so is "$" alone, which would leave nothing to look up. The prefix rule still holds:
// "Page$" also finds PageFlip.
DeferredOption* findDeferred(const std::string& name) {
    if (name.size() < 2 || name.back() != '$') return nullptr;
    return findOption(deferredOptions, name.substr(0, name.size() - 1));
}

// Units below 0x100 become one byte each and the rest become '?'. A null pointer gives an empty
// string, which matches no option.
std::string narrow(const uint16_t* s) {
    std::string out;
    for (; s && *s; ++s) out += *s < 0x100 ? static_cast<char>(*s) : '?';
    return out;
}

bool equalNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        // The casts are needed because tolower is defined for unsigned char values and EOF, while
        // a plain char above 0x7F may be negative.
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // The loop ends as soon as either text ends, so the two are equal only if both stand at their
    // terminator: "640x48" and "640x480" differ here.
    return *a == *b;
}

// The flag is set before the hook is called, so the hook already sees it. The hook is optional.
void setResolutionChanged() {
    cv().resolutionChanged = 1;
    if (configHooks().resolutionChanged) configHooks().resolutionChanged();
}

}  // namespace

// Values are written straight into place, not through the setters, so no volume, full-screen or
// hook call happens here.
void ConfigResetOptionState() {
    // Every option back to its initial value (the table's default, except the two check boxes
    // whose initial value is on while their default is off).
    for (BoolOption* o = boolOptions; o->name; ++o) *o->value = o->defaultValue;
    // Has to come after the loop, which has just stored the table's 0 here.
    CApp::assumePlayAsGhost = 1;
    for (DeferredOption* d = deferredOptions; d->name; ++d) {
        // Clearing `pendingSet` matters as much as the value below: an old pending choice would
        // otherwise still be reported and saved in place of the default.
        d->pendingSet = d->pending = 0;
        *d->value = d->defaultValue;
    }
    for (ColorOption* c = colorOptions; c->name; ++c) *c->value = c->defaultValue;
    for (IntOption* o = sliderOptions; o->name; ++o) *o->value = o->defaultValue;
    for (IntOption* o = fontOptions; o->name; ++o) *o->value = o->defaultValue;
}

// ---- boolean options

bool IsCheckboxConfigOption(const char* name) {
    // The name is turned into a std::string, so it must not be null. Plain options are searched
    // first, then the deferred ones, which need the '$' ending.
    return findOption(boolOptions, name) || findDeferred(name);
}
int GetSavedCheckboxConfigOption(const char* name) {
    if (BoolOption* o = findOption(boolOptions, name)) return *o->value;
    // A choice not yet in force is reported as the current one, so the check box shows what was
    // last picked.
    if (DeferredOption* d = findDeferred(name)) return d->pendingSet ? d->pending : *d->value;
    // An unknown name reads the same as an option that is off; IsCheckboxConfigOption tells the
    // two apart.
    return 0;
}
int GetDefaultCheckboxConfigOption(const char* name) {
    if (BoolOption* o = findOption(boolOptions, name)) return o->defaultValue;
    if (DeferredOption* d = findDeferred(name)) return d->defaultValue;
    return 0;
}
void SetSavedCheckboxConfigOption(const char* name, int value) {
    // Any nonzero value becomes 1, so the comparison with the earlier choice below works on 0 and
    // 1.
    uint8_t v = value ? 1 : 0;
    if (BoolOption* o = findOption(boolOptions, name)) {
        // Rows are recognised by the address of their value, not by the name passed in, because
        // that name may be just the beginning of the option's name. The matching call runs before
        // the store below, so the stored value ends up as the one asked for.
        if (o->value == &CApp::fullScreen)
            SetFullScreenMode(v);
        else if (o->value == &CApp::sound)
            SoundManager::Enable(v);
        else if (o->value == &CApp::music)
            MusicManager::Enable(v);
        *o->value = v;
        return;
    }
    if (DeferredOption* d = findDeferred(name)) {
        // The comparison is with the last choice, not the running value. With PageFlip running at
        // 1, setting 0 signals a change, setting 0 again does not, and going back to 1 signals
        // once more.
        uint8_t before = d->pendingSet ? d->pending : *d->value;
        if (before != v) setResolutionChanged();
        d->pendingSet = 1;
        d->pending = v;
    }
}

// ---- colour options

namespace {
// Follows the same rule as findOption: `n` may be a beginning of the full name, and an empty one
// matches nothing. For a bare "%" the speech hue wins, as callers test it first.
bool isHueName(const std::string& n, const char* full) { return !n.empty() && startsWith(full, n.c_str()); }
}  // namespace

bool IsColorConfigOption(const char* name) {
    std::string n = name;
    return findOption(colorOptions, n) || isHueName(n, "%SpeechHue") || isHueName(n, "%EmoteHue");
}
int GetSavedColorConfigOption(const char* name) {
    std::string n = name;
    if (ColorOption* o = findOption(colorOptions, n)) return *o->value;
    if (isHueName(n, "%SpeechHue")) return CApp::speechHue;
    if (isHueName(n, "%EmoteHue")) return CApp::emoteHue;
    return 0;
}
int GetDefaultColorConfigOption(const char* name) {
    std::string n = name;
    if (ColorOption* o = findOption(colorOptions, n)) return o->defaultValue;
    // These two have no fixed default: each call draws a new hue, and adding 1 keeps a draw of 0
    // from giving hue 0. Two calls in a row may therefore differ.
    if (isHueName(n, "%SpeechHue") || isHueName(n, "%EmoteHue")) return CApp::Random(1000) + 1;
    return 0;
}
void SetSavedColorConfigOption(const char* name, int value) {
    std::string n = name;
    if (ColorOption* o = findOption(colorOptions, n)) {
        *o->value = value;  // PopupHelpTextColor's table value is CApp::popupHelpTextColor itself
        return;
    }
    // The hue is kept both as the live value and in the selected character's slot. With an index
    // outside 0 to kCharSlots - 1, the live value alone changes, so the arrays are not indexed out
    // of bounds.
    int slot = CApp::defaultChar;
    bool slotOk = slot >= 0 && slot < CApp::kCharSlots;
    if (isHueName(n, "%SpeechHue")) {
        // The hue is held in 16 bits, so the cast drops anything above 0xFFFF.
        CApp::speechHue = static_cast<uint16_t>(value);
        if (slotOk) CApp::charSpeechHues[slot] = static_cast<uint16_t>(value);
    } else if (isHueName(n, "%EmoteHue")) {
        CApp::emoteHue = static_cast<uint16_t>(value);
        if (slotOk) CApp::charEmoteHues[slot] = static_cast<uint16_t>(value);
    }
}

// ---- integer and font options

int GetSavedSliderConfigOption(const char* name) {
    IntOption* o = findOption(sliderOptions, name);
    // An unknown name gives 0, which is also a possible setting.
    return o ? *o->value : 0;
}
int GetDefaultSliderConfigOption(const char* name) {
    IntOption* o = findOption(sliderOptions, name);
    return o ? o->defaultValue : 0;
}
void SetSavedSliderConfigOption(const char* name, int value) {
    IntOption* o = findOption(sliderOptions, name);
    if (!o) return;
    const ConfigHooks& h = configHooks();
    // The hook may be absent, in which case the radius is just stored. The volumes below go to
    // their managers at once, so a slider is heard while it moves.
    if (o->value == &cv().circleTransRadius && h.circleTransSetRadius) h.circleTransSetRadius(value);
    if (o->value == &CApp::soundVol) SoundManager::SetVolume(value);
    if (o->value == &CApp::musicVol) MusicManager::SetVolume(value);
    *o->value = value;  // PopupHelpPreDelay's table value is CApp::popupHelpPreDelay itself
}

int GetSavedUnifontConfigOption(const char* name) {
    IntOption* o = findOption(fontOptions, name);
    return o ? *o->value : 0;
}
int GetDefaultUnifontConfigOption(const char* name) {
    IntOption* o = findOption(fontOptions, name);
    return o ? o->defaultValue : 0;
}
void SetSavedUnifontConfigOption(const char* name, int value) {
    IntOption* o = findOption(fontOptions, name);
    if (!o) return;
    // Of the fonts, the tool tip's is the one that has to be passed on through a hook; the others
    // are just stored.
    if (o->value == &cv().toolTipFont && configHooks().setToolTipFont) configHooks().setToolTipFont(value);
    *o->value = value;
}

// ---- text options

std::string GetSavedRadioConfigOption(const char* name) {
    // The result is a copy, so it stays valid when the option's buffer is later overwritten.
    TextOption* o = findOption(textOptions, name);
    return o ? std::string(o->value) : std::string();
}
std::string GetDefaultRadioConfigOption(const char* name) {
    TextOption* o = findOption(textOptions, name);
    return o ? std::string(o->defaultValue) : std::string();
}
void SetSavedRadioConfigOption(const char* name, const char* value) {
    TextOption* o = findOption(textOptions, name);
    // A null value leaves the option as it was.
    if (!o || !value) return;
    bool isGameplay = o->value == cv().gamePlayWindowSize;
    bool isFullRes = o->value == cv().fullScreenRes;
    // Has to be worked out before the buffer is overwritten, since the full-screen restart further
    // down still needs to know whether the text differed.
    bool changed = !equalNoCase(o->value, value);
    if (isGameplay && changed) setResolutionChanged();
    // Text longer than 511 characters is cut, so the buffer stays terminated.
    std::snprintf(o->value, 512, "%s", value);
    if (isFullRes && changed && fullScreenActive) {
        // Leave and enter again at the new resolution.
        SetFullScreenMode(0);
        SetFullScreenMode(1);
    }
    // Runs after a change to any text option, so it catches the pair whichever half was set last.
    // Choosing "800x600" for the window while full screen is "640x480" raises full screen to
    // "800x600"; choosing "640x480" for full screen later is raised back the same way.
    if (equalNoCase(cv().fullScreenRes, "640x480") && equalNoCase(cv().gamePlayWindowSize, "800x600")) {
        NVReport::warning("SetSavedRadioConfigOption: cannot set 'GamePlayWindowSize' to '800x600' unless "
                          "'FullScreenRes' is at least '800x600'. Setting 'FullScreenRes=800x600'\n");
        // The nested call makes the condition above false, so the recursion stops after one level.
        // Going through the setter also restarts full screen if it is active.
        SetSavedRadioConfigOption("FullScreenRes", "800x600");
    }
}

// ---- UTF-16 names (the options window's form)

bool IsCheckboxConfigOption(const uint16_t* n) { return IsCheckboxConfigOption(narrow(n).c_str()); }
// The temporary string from narrow lives until the end of the full expression, so the pointer from
// c_str() is valid throughout the call. The char argument selects the other overload, so these
// forms do not call themselves.
int GetSavedCheckboxConfigOption(const uint16_t* n) { return GetSavedCheckboxConfigOption(narrow(n).c_str()); }
int GetDefaultCheckboxConfigOption(const uint16_t* n) { return GetDefaultCheckboxConfigOption(narrow(n).c_str()); }
void SetSavedCheckboxConfigOption(const uint16_t* n, int v) { SetSavedCheckboxConfigOption(narrow(n).c_str(), v); }
bool IsColorConfigOption(const uint16_t* n) { return IsColorConfigOption(narrow(n).c_str()); }
int GetSavedColorConfigOption(const uint16_t* n) { return GetSavedColorConfigOption(narrow(n).c_str()); }
int GetDefaultColorConfigOption(const uint16_t* n) { return GetDefaultColorConfigOption(narrow(n).c_str()); }
void SetSavedColorConfigOption(const uint16_t* n, int v) { SetSavedColorConfigOption(narrow(n).c_str(), v); }
int GetSavedSliderConfigOption(const uint16_t* n) { return GetSavedSliderConfigOption(narrow(n).c_str()); }
int GetDefaultSliderConfigOption(const uint16_t* n) { return GetDefaultSliderConfigOption(narrow(n).c_str()); }
void SetSavedSliderConfigOption(const uint16_t* n, int v) { SetSavedSliderConfigOption(narrow(n).c_str(), v); }
int GetSavedUnifontConfigOption(const uint16_t* n) { return GetSavedUnifontConfigOption(narrow(n).c_str()); }
int GetDefaultUnifontConfigOption(const uint16_t* n) { return GetDefaultUnifontConfigOption(narrow(n).c_str()); }
void SetSavedUnifontConfigOption(const uint16_t* n, int v) { SetSavedUnifontConfigOption(narrow(n).c_str(), v); }
std::string GetSavedRadioConfigOption(const uint16_t* n) { return GetSavedRadioConfigOption(narrow(n).c_str()); }
std::string GetDefaultRadioConfigOption(const uint16_t* n) { return GetDefaultRadioConfigOption(narrow(n).c_str()); }
// Both strings go through narrow, so a character of 0x100 or above in the value is stored as '?'.
void SetSavedRadioConfigOption(const uint16_t* n, const uint16_t* v) {
    SetSavedRadioConfigOption(narrow(n).c_str(), narrow(v).c_str());
}

// ---------------------------------------------------------------------------------------------
// Saving

bool IsConfigOptionLine(const char* line) {
    // Decides which lines saveOptionsInto drops because it writes them afresh. The line's first
    // token is compared: "Sound=on" gives "Sound" and is dropped, while ";Sound=on" gives ";Sound"
    // and is kept.
    if (!line) return false;
    if (equalNoCase(line, kSeparator)) return true;
    const char* p = line;
    while (*p == ' ' || *p == '\t' || *p == '=' || *p == '\r' || *p == '\n' || *p == '\f') ++p;
    const char* e = p;
    while (*e && !(*e == ' ' || *e == '\t' || *e == '=' || *e == '\r' || *e == '\n' || *e == '\f')) ++e;
    std::string token(p, e);
    // Blank lines are not option lines, so the spacing between the user's own lines survives a
    // save.
    if (token.empty()) return false;
    // The whole token must name an option: a directive whose name merely begins an option's
    // name ("Mouse" of "MouseThread", "S" of "Sound") is the user's line and is kept.
    return namedOption(boolOptions, token) || namedOption(colorOptions, token) || token == "%SpeechHue" ||
           token == "%EmoteHue" || namedOption(sliderOptions, token) || namedOption(fontOptions, token) ||
           namedOption(textOptions, token) || namedOption(deferredOptions, token);
}

namespace {

// Check boxes get a line whatever their value; the other kinds are written only when they differ
// from their default.
std::string optionLines(bool withRememberAcctPW) {
    std::string out;
    // Large enough for the longest text line: 18 characters of "GamePlayWindowSize", '=', up to
    // 511 of value, the line end and the terminator come to 533 bytes.
    char buf[640];
    const char* eol = "\r\n";
    for (BoolOption* o = boolOptions; o->name; ++o) {
        if (!withRememberAcctPW && o->value == &CApp::rememberAcctPW) continue;
        std::snprintf(buf, sizeof buf, "%s=%s%s", o->name, *o->value ? "on" : "off", eol);
        out += buf;
    }
    for (DeferredOption* d = deferredOptions; d->name; ++d) {
        // The pending choice is what reaches the file, although the running value has not changed.
        // For PageFlip, whose default is 1, a pending 0 gives "PageFlip=off" and a pending 1 gives
        // no line.
        uint8_t v = d->pendingSet ? d->pending : *d->value;
        if (v == d->defaultValue) continue;
        std::snprintf(buf, sizeof buf, "%s=%s%s", d->name, v ? "on" : "off", eol);
        out += buf;
    }
    for (ColorOption* c = colorOptions; c->name; ++c) {
        if (*c->value == c->defaultValue) continue;
        if (c->isHue) std::snprintf(buf, sizeof buf, "%s=%d%s", c->name, *c->value, eol);
        else std::snprintf(buf, sizeof buf, "%s=%s%s", c->name, FormatConfigColor(*c->value).c_str(), eol);
        out += buf;
    }
    // One pass over both integer tables; each inner loop runs to that table's null row.
    for (IntOption* tables[] = {sliderOptions, fontOptions}; IntOption* t : tables) {
        for (IntOption* o = t; o->name; ++o) {
            if (*o->value == o->defaultValue) continue;
            std::snprintf(buf, sizeof buf, "%s=%d%s", o->name, *o->value, eol);
            out += buf;
        }
    }
    for (TextOption* o = textOptions; o->name; ++o) {
        if (equalNoCase(o->value, o->defaultValue)) continue;
        std::string v = o->value;
        // What the reader would cut at never reaches the file.
        size_t cut = v.find_first_of("\t\r\n\f");
        if (cut != std::string::npos) v.resize(cut);
        std::snprintf(buf, sizeof buf, "%s=%s%s", o->name, v.c_str(), eol);
        out += buf;
    }
    return out;
}

// rfind with position 0 can match nowhere but at the start, so these are prefix tests: a line that
// mentions one of the words further in is not caught.
bool lineStartsWithSecret(const std::string& line) {
    return line.rfind("AcctPassword", 0) == 0 || line.rfind("RememberAcctPW", 0) == 0 ||
           line.rfind("NumPassTries", 0) == 0;
}

}  // namespace

// Shared by both savers (defined in Config.cpp's helpers).
bool ConfigReadFile(const std::string& rel, std::string* out);
bool ConfigWriteFile(const std::string& rel, const std::string& data);
std::string ConfigSafeKeptLine(const std::string& line);

namespace {

// Rewrites one file: its non-option lines in order, then the separator and the option lines.
void saveOptionsInto(const std::string& rel, bool leaveOutSecrets, const char* stripReport) {
    std::string text;
    // A file that cannot be read is left alone: nothing is written, so its contents are not
    // replaced by the options alone.
    if (!ConfigReadFile(rel, &text)) return;
    std::vector<std::string> kept;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
        std::string line = text.substr(start, i - start);
        if (i < text.size()) {
            char c = text[i++];
            // "\r\n" and "\n\r" count as one line end, while "\n\n" is two, because the second
            // character must differ from the first. Without this, every line of a "\r\n" file
            // would be followed by an extra empty one.
            if (i < text.size() && (text[i] == '\n' || text[i] == '\r') && text[i] != c) ++i;
        }
        // Old option lines and the old separator fall out here; fresh ones are added at the end.
        if (!IsConfigOptionLine(line.c_str())) kept.push_back(line);
    }
    // The empty lines at the end are removed next, so the separator follows the last kept line
    // directly. Empty lines further up stay.
    NVReport::outputText("%s", stripReport);
    while (!kept.empty() && kept.back().empty()) kept.pop_back();

    std::string out;
    for (const std::string& line : kept) {
        if (leaveOutSecrets && lineStartsWithSecret(line)) continue;
        out += ConfigSafeKeptLine(line);
        out += "\r\n";
    }
    char sep[64];
    std::snprintf(sep, sizeof sep, ";------------------------------%s", "\r\n");
    out += sep;
    // The same flag that drops the secret lines also drops the RememberAcctPW check box.
    out += optionLines(!leaveOutSecrets);
    if (!ConfigWriteFile(rel, out)) NVReport::error("SaveConfigOptions: cannot write '%s'.\n", rel.c_str());
}

}  // namespace

void SaveConfigOptionsOldWay() {
    // The account lines stay in this file unless forgetAcctPW is set.
    saveOptionsInto(nvCfgFileName, CApp::forgetAcctPW != 0, "SaveConfigOptionsOldWay: strip any trailing empty lines.\n");
}

void SaveConfigOptions() {
    NVReport::outputText("SaveConfigOptionsOldWay Start ---.\n");
    SaveConfigOptionsOldWay();
    NVReport::outputText("SaveConfigOptionsOldWay End ---.\n");
    NVReport::outputText("SaveConfigOptions: save character specific info.\n");
    CApp::SaveCharData();
    NVReport::outputText("SaveConfigOptions: saved character specific info.\n");
    // By now nv.cfg and the character data are saved; without both names, just the per-character
    // file is skipped.
    if (CApp::serverName[0] == '\0' || CApp::name[0] == '\0') {
        NVReport::outputText("Servername or CApp::name no good, returning.\n");
        return;
    }
    // Secrets are left out of the per-character file whatever forgetAcctPW says.
    saveOptionsInto(PerCharacterConfigPath(), true, "SaveConfigOptions: strip any trailing empty lines.\n");
}
