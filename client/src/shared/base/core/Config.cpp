#include "core/Config.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Files.h"
#include "render/GraphicManager.h"

// ---------------------------------------------------------------------------------------------
// The directive table. Four pairs stand swapped against the id order; the first match wins.

const ConfigDirective configDirectives[] = {
    {"CdRomDataPath", 0}, {"CacheSize", 1}, {"HdUsage", 2}, {"PlayerName", 3}, {"Password", 4},
    {"Sound", 5}, {"SoundVol", 6}, {"Music", 7}, {"MusicVol", 8}, {"ObscenityFilter", 9},
    {"ObsceneWord", 10}, {"FilterPassword", 11}, {"PageFlip", 12}, {"GDIFullScreen", 13},
    {"FrameCounter", 14}, {"SavePassword", 15}, {"FullScreen", 16}, {"FullScreenRes", 17},
    {"GamePlayWindowSize", 18}, {"UserLanguageCodeString", 19}, {"UserCentral", 20},
    {"ShowIntroAnim", 22}, {"use565", 23}, {"EnableMessenger", 24}, {"NVMessengerPing", 25},
    {"autoLogIn", 26}, {"OrderCache", 28}, {"OrderCacheOnStartup", 27}, {"RememberAcctPW", 29},
    {"LoginServerFile", 30}, {"LoginServer", 31}, {"BackupLoginServer", 32}, {"AcctID", 33},
    {"AcctLastName", 34}, {"AcctPassword", 35}, {"NextLoginKey", 36}, {"DefaultChar", 37},
    {"Mouse", 39}, {"MouseThread", 38}, {"UseVerData", 40}, {"SaveJournal", 41},
    {"JournalSaveFile", 42}, {"JournalSaveUnicode", 43}, {"NotorietyQuery", 44},
    {"UseCircleTrans", 45}, {"CircleTransRadius", 46}, {"CircleTransPos", 47}, {"FilterPWOn", 48},
    {"Footsteps", 49}, {"ShowTips", 50}, {"LastTip", 51}, {"CurrentVer", 52},
    {"BarkTimeModifier", 53}, {"ScaleBarkTimes", 54}, {"CombatHueColor", 55},
    {"FrameSkipping", 56}, {"AllowPathfind", 57}, {"HoldTabForCombat", 58}, {"OffsetGumps", 59},
    {"AutoArrangeMinimized", 60}, {"UnicodeSpeech", 61}, {"AltKeyModNum", 62},
    {"Sound8Bit", 63}, {"ReverseSpeakers", 64}, {"ChatColorSelfText", 65},
    {"ChatColorSelfName", 66}, {"ChatColorOpsText", 67}, {"ChatColorOpsName", 68},
    {"ChatColorMutedText", 69}, {"ChatColorMutedName", 70}, {"ChatColorText", 71},
    {"ChatColorName", 72}, {"ChatColorMenuOption", 73}, {"ChatColorInput", 74},
    {"ChatColorSystemMessage", 75}, {"ChatColorConferenceMenuBackground", 76},
    {"ChatColorCommandMenuBackground", 77}, {"ChatColorUserListBackground", 78},
    {"ChatColorTextBackground", 79}, {"ChatColorInputBackground", 80},
    {"ChatColorDialogBackground", 81}, {"ChatFontNumber", 82}, {"ChatSpaceWidth", 83},
    {"ChatAntiAlias", 84}, {"BarkFontNumber", 85}, {"ProfileColor1", 86}, {"ProfileColor2", 87},
    {"HighlightColorInnocent", 88}, {"HighlightColorFriend", 89},
    {"HighlightColorCanAttack", 90}, {"HighlightColorCriminal", 91},
    {"HighlightColorEnemy", 92}, {"HighlightColorMurderer", 93}, {"AssumePlayAsGhost", 94},
    {"UseToolTips", 95}, {"ToolTipPreDelay", 97}, {"ToolTipFont", 96},
    {"ToolTipTextColor", 98}, {"PopupHelpEnabled", 99}, {"PopupHelpPreDelay", 100},
    {"PopupHelpTextColor", 101}, {"PopupHelpTextFont", 102}, {"PopupHelpSticky", 103},
    {"PopupHelpPersistant", 104}, {"CensorFlesh", 105}, {"CensorBlood", 106},
    {"CensoredBloodColor", 107}, {"TranslationServer", 108},
    {"TranslationServerIPAddress", 109}, {"TranslationServerTranslatorName", 110},
    {"TranslationServerLexicaNFWMarker", 111}, {"TranslationServerLexicaTopicalGlossaries", 112},
    {"TranslationServerLexicaDocumentType", 113}, {"TranslationServerAutomatic", 114},
    {"AllowWindowResize", 116}, {"SpamLimit", 115}, {"FileManagerAddSearchPath", 117},
    {"GMHelpQueueLinesPerRequest", 118}, {"GMHelpQueueMaxCharactersPerLine", 119},
    {"ColoredLighting", 120}, {"ShadedFonts", 121}, {"ClientFirstLaunch", 122},
    {"SkillReportDiff", 123}, {"ShowIncomingNames", 124}, {"StatReport", 125},
    {"LastServerID", 126}, {"FilterWeather", 127}, {"NumPassTries", 128},
    {nullptr, CFG_END},
};

const char* nvCfgFileName = "nv.cfg";

namespace {

ConfigValues g_values;
ConfigHooks g_hooks;
std::string g_folderOverride;
bool g_folderOverrideSet = false;


bool asciiEqualNoCase(const char* a, size_t alen, const char* b) {
    size_t blen = std::strlen(b);
    if (alen != blen) return false;
    for (size_t i = 0; i < alen; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
bool equalNoCase(const char* a, const char* b) { return asciiEqualNoCase(a, std::strlen(a), b); }

bool isNameEnd(char c) { return c == ' ' || c == '\t' || c == '=' || c == '\r' || c == '\n' || c == '\f'; }
bool isValueEnd(char c) { return c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }

// Value kinds.
bool onYes(const char* v) { return equalNoCase(v, "on") || equalNoCase(v, "yes"); }
bool onYesTrue(const char* v) { return onYes(v) || equalNoCase(v, "true"); }
bool onYesTrue1(const char* v) { return onYesTrue(v) || std::strcmp(v, "1") == 0; }
bool offNoFalse0(const char* v) {
    return equalNoCase(v, "off") || equalNoCase(v, "no") || equalNoCase(v, "false") || std::strcmp(v, "0") == 0;
}
// The runtime's atoi, without its undefined overflow: values are saturated to int.
int number(const char* v) {
    long long r = std::strtoll(v, nullptr, 10);
    if (r > 0x7FFFFFFF) r = 0x7FFFFFFF;
    if (r < -0x7FFFFFFFLL - 1) r = -0x7FFFFFFFLL - 1;
    return static_cast<int>(r);
}

void copyField(char* dest, size_t size, const char* value) {
    std::snprintf(dest, size, "%s", value);
}

// ---- files

std::string configFolder() {
    if (g_folderOverrideSet) return g_folderOverride;
    const char* hd = FileManager::getHDPath();
    return hd ? hd : "";
}

// The host path of a name relative to the config folder, found without regard to case when it
// exists.
std::string hostPath(const std::string& rel) {
    std::string folder = configFolder();
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '/';
    std::string p = nvplatform::ToHostPath(folder + rel);
    if (auto found = nvplatform::FindPathIgnoringCase(p)) return *found;
    return p;
}

bool readStream(std::FILE* f, std::string* out) {
    out->clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    return true;
}

bool readFileAt(const std::string& rel, std::string* out) {
    std::FILE* f = nvplatform::OpenFile(hostPath(rel), "rb");
    if (!f) return false;
    readStream(f, out);
    std::fclose(f);
    return true;
}

// The global nv.cfg or the login server file: the config folder first, then the search paths.
bool readGlobalFile(const char* name, std::string* out) {
    if (readFileAt(name, out)) return true;
    if (g_folderOverrideSet) return false;
    std::FILE* f = FileManager::open(name, "rb");
    if (!f) return false;
    readStream(f, out);
    FileManager::close(f);
    return true;
}

// Writes through a temporary file so that a failed write never leaves half a file.
bool writeFileAt(const std::string& rel, const std::string& data) {
    std::string path = hostPath(rel);
    std::string tmp = path + ".tmp";
    std::FILE* f = nvplatform::OpenFile(tmp, "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        nvplatform::RemoveFile(tmp);
        return false;
    }
    return true;
}

bool appendFileAt(const std::string& rel, const std::string& data) {
    std::FILE* f = nvplatform::OpenFile(hostPath(rel), "ab");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

struct Line {
    size_t start;  // first byte of the line
    size_t end;    // one past its last text byte
    size_t next;   // first byte after its line end
};

// Lines ended by LF, CR, CR LF or LF CR.
std::vector<Line> splitLines(const std::string& s) {
    std::vector<Line> lines;
    size_t i = 0;
    while (i < s.size()) {
        size_t start = i;
        while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
        size_t end = i;
        if (i < s.size()) {
            char c = s[i++];
            if (i < s.size() && (s[i] == '\n' || s[i] == '\r') && s[i] != c) ++i;
        }
        lines.push_back({start, end, i});
    }
    return lines;
}

bool bothNamesSet() { return CApp::serverName[0] != '\0' && CApp::name[0] != '\0'; }

bool isAccountSecretLine(int id) {
    return id == CFG_RememberAcctPW || id == CFG_AcctPassword || id == CFG_NumPassTries;
}

// A value never carries a line end (or anything the reader would cut at) into the file.
std::string cleanValue(const char* value) {
    std::string v = value ? value : "";
    size_t cut = 0;
    while (cut < v.size() && !isValueEnd(v[cut])) ++cut;
    if (cut < v.size()) {
        NVReport::warning("saveConfigDirective: value cut at a control character.\n");
        v.resize(cut);
    }
    return v;
}

// ---- the passwords

std::string g_filterHash;

const char* kHashPrefix = "$nvpw1$";

}  // namespace

// Defined in ConfigSecrets.cpp.
std::string ConfigHashPassword(const char* plain);
bool ConfigVerifyPassword(const std::string& stored, const char* typed);
bool ConfigStoreSecret(const std::string& key, const char* plain);
bool ConfigReadSecret(const std::string& key, std::string* out);
bool ConfigEraseSecret(const std::string& key);

namespace {

std::string accountKey() { return CApp::acctID; }
std::string characterPasswordKey() { return std::string(CApp::acctID) + "#Password"; }

// Passwords read from an old file, waiting to be moved into the credential store.
bool g_legacyAcctPassword = false;
bool g_legacyPassword = false;
bool g_legacyFilterPassword = false;

std::string unscrambled(const char* value) {
    char buf[32];
    copyField(buf, sizeof buf, value);
    CApp::UnscramblePassword(buf);
    return buf;
}

// What stands in a kept line of a rewritten file: a password line never carries a readable (or
// scrambled) password; the filter password only as its salted hash.
std::string safeKeptLine(const std::string& line) {
    int id;
    std::string value;
    if (!ParseConfigLine(line.data(), line.size(), &id, &value)) return line;
    if (id == CFG_AcctPassword || id == CFG_Password) return std::string(ConfigDirectiveName(id)) + "=";
    if (id == CFG_FilterPassword && value.compare(0, std::strlen(kHashPrefix), kHashPrefix) != 0)
        return std::string(ConfigDirectiveName(id)) + "=" + g_filterHash;
    return line;
}

}  // namespace

ConfigValues& configValues() { return g_values; }
ConfigHooks& configHooks() { return g_hooks; }

void SetConfigFolderForTests(const std::string& folder) {
    g_folderOverride = folder;
    g_folderOverrideSet = !folder.empty();
}

// ---------------------------------------------------------------------------------------------

int LookupConfigDirective(const char* name, size_t length) {
    for (const ConfigDirective* d = configDirectives; d->name; ++d) {
        if (asciiEqualNoCase(name, length, d->name)) return d->id;
    }
    return CFG_END;
}
int LookupConfigDirective(const char* name) { return LookupConfigDirective(name, std::strlen(name)); }

const char* ConfigDirectiveName(int id) {
    for (const ConfigDirective* d = configDirectives; d->name; ++d) {
        if (d->id == id) return d->name;
    }
    return nullptr;
}

bool ParseConfigLine(const char* line, size_t length, int* id, std::string* value) {
    size_t i = 0;
    while (i < length && isNameEnd(line[i])) ++i;
    size_t nameStart = i;
    while (i < length && !isNameEnd(line[i]) && line[i] != '\0') ++i;
    if (i == nameStart) return false;
    int found = LookupConfigDirective(line + nameStart, i - nameStart);
    if (found == CFG_END) return false;
    if (i < length) ++i;  // the one delimiter after the name
    size_t valueStart = i;
    while (i < length && !isValueEnd(line[i])) ++i;
    if (i == valueStart) return false;
    *id = found;
    value->assign(line + valueStart, i - valueStart);
    return true;
}

int ParseConfigColor(const char* text) {
    if (!text) return 0;
    if (text[0] == '-') return number(text);
    int r, g, b;
    if (text[0] == '#') {
        int digits[6] = {};
        bool ended = false;
        for (int i = 0; i < 6; ++i) {
            char c = ended ? '\0' : text[1 + i];
            if (c == '\0') ended = true;
            if (c >= '0' && c <= '9') digits[i] = c - '0';
            else if (c >= 'a' && c <= 'f') digits[i] = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digits[i] = c - 'A' + 10;
        }
        r = digits[0] * 16 + digits[1];
        g = digits[2] * 16 + digits[3];
        b = digits[4] * 16 + digits[5];
    } else {
        unsigned v = static_cast<unsigned>(number(text));
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
    }
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

std::string FormatConfigColor(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", (v >> 7) & 0xF8, (v >> 2) & 0xF8, (v & 0x1F) << 3);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Server addresses

bool IsNumericAddress(const char* text) {
    if (!text) return false;
    const char* p = text;
    for (int group = 0; group < 4; ++group) {
        int digits = 0;
        while (digits < 3 && std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            ++digits;
        }
        if (digits == 0) return false;
        char expected = group < 3 ? '.' : ',';
        if (*p != expected) return false;
        ++p;
    }
    int portDigits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
        ++portDigits;
    }
    return portDigits == 4 || portDigits == 5;
}

namespace {
// Reads "a.b.c.d,port" of a numeric address; false when a number is out of range.
bool readNumericAddress(const char* text, uint32_t* address, int* port) {
    int a, b, c, d, p;
    if (std::sscanf(text, "%d.%d.%d.%d,%d", &a, &b, &c, &d, &p) != 5) return false;
    if (a > 255 || b > 255 || c > 255 || d > 255 || p > 65535) return false;
    *address = (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
    *port = p;
    return true;
}

void addServerEntry(int list, const char* value) {
    if (IsNumericAddress(value)) {
        uint32_t address;
        int port;
        if (!readNumericAddress(value, &address, &port)) {
            NVReport::error("ApplyConfigDirective: login server address '%s' out of range; ignored.\n", value);
            return;
        }
        CApp::AddLoginServerEntry(list, address, static_cast<uint16_t>(port), nullptr);
    } else {
        CApp::AddLoginServerEntry(list, 0, 0, value);
    }
    if (list == 0 && CApp::loginServerIndex < 0) CApp::loginServerIndex = 0;
}
}  // namespace

// ResolveServerAddress lives in ConfigResolve.cpp (it needs the resolver).

// ---------------------------------------------------------------------------------------------
// Applying one directive

void ApplyConfigDirective(int id, const char* value, int mainFile) {
    if (!value) return;
    ConfigValues& cv = g_values;
    switch (id) {
    case CFG_CdRomDataPath: copyField(cv.cdRomDataPath, sizeof cv.cdRomDataPath, value); break;
    case CFG_CacheSize: CDHDCache::cacheSize = number(value); break;
    case CFG_HdUsage: CApp::hdConfig = equalNoCase(value, "max") ? 1 : 0; break;
    case CFG_PlayerName:
        if (value[0]) copyField(CApp::name, sizeof CApp::name, value);
        break;
    case CFG_Password:
        // Kept in the credential store; a value here is the old scrambled form.
        if (value[0]) {
            copyField(CApp::password, sizeof CApp::password, unscrambled(value).c_str());
            g_legacyPassword = true;
        }
        break;
    case CFG_Sound: CApp::sound = onYes(value); break;
    case CFG_SoundVol: CApp::soundVol = number(value); break;
    case CFG_Music: CApp::music = onYes(value); break;
    case CFG_MusicVol: CApp::musicVol = number(value); break;
    case CFG_ObscenityFilter: CApp::obscenityFilter = onYes(value); break;
    case CFG_FilterPassword:
        if (std::strncmp(value, kHashPrefix, std::strlen(kHashPrefix)) == 0) {
            g_filterHash = value;
        } else if (value[0]) {
            // An earlier version's scrambled text: converted to the hash, never kept readable.
            std::string plain = unscrambled(value);
            g_filterHash = plain.empty() ? std::string() : ConfigHashPassword(plain.c_str());
            g_legacyFilterPassword = true;
        }
        CApp::filterPassword[0] = '\0';
        break;
    case CFG_PageFlip:
        cv.pageFlip = onYes(value);
        if (equalNoCase(value, "gdi") && !cv.gdiFullScreenGiven) cv.gdiFullScreen = 1;
        break;
    case CFG_GDIFullScreen:
        cv.gdiFullScreen = onYes(value);
        cv.gdiFullScreenGiven = 1;
        break;
    case CFG_FrameCounter: CApp::frameCounter = onYes(value); break;
    case CFG_FullScreen: CApp::fullScreen = onYes(value); break;
    case CFG_FullScreenRes: copyField(cv.fullScreenRes, sizeof cv.fullScreenRes, value); break;
    case CFG_GamePlayWindowSize: {
        copyField(cv.gamePlayWindowSize, sizeof cv.gamePlayWindowSize, value);
        int w = 0, h = 0;
        std::sscanf(value, "%dx%d", &w, &h);
        // Only the two sizes the renderer knows; anything else would end the program.
        if ((w == 640 && h == 480) || (w == 800 && h == 600))
            GraphicManager::setGameplayWindowPixelWidthAndHeight(w, h);
        else
            NVReport::error("ApplyConfigDirective: GamePlayWindowSize '%s' is not 640x480 or 800x600; ignored.\n", value);
        break;
    }
    case CFG_UserCentral: {
        int a, b, c, d, p;
        (void)std::sscanf(value, "%d.%d.%d.%d,%d", &a, &b, &c, &d, &p);
        break;
    }
    case CFG_ShowIntroAnim: cv.showIntroAnim = onYes(value); break;
    case CFG_use565:
        ResetPixelFormat();
        CApp::use565 = onYes(value);
        break;
    case CFG_EnableMessenger: CApp::enableMessenger = onYesTrue(value); break;
    case CFG_NVMessengerPing: CApp::nvMessengerPing = onYesTrue(value); break;
    case CFG_autoLogIn: CApp::autoLogIn = onYes(value); break;
    case CFG_OrderCacheOnStartup: cv.orderCacheOnStartup = onYes(value); break;
    case CFG_OrderCache: {
        cv.orderCacheOnStartup = 0;
        std::string words = value;
        size_t pos = 0;
        while (pos <= words.size()) {
            size_t comma = words.find(',', pos);
            if (comma == std::string::npos) comma = words.size();
            std::string w = words.substr(pos, comma - pos);
            if (equalNoCase(w.c_str(), "startup")) cv.orderCacheOnStartup = 1;
            pos = comma + 1;
        }
        break;
    }
    case CFG_RememberAcctPW: CApp::rememberAcctPW = onYes(value); break;
    case CFG_LoginServerFile: CApp::loginServerFile = value; break;
    case CFG_LoginServer:
        if (!mainFile) addServerEntry(0, value);
        break;
    case CFG_BackupLoginServer:
        if (!mainFile) addServerEntry(1, value);
        break;
    case CFG_AcctID:
        if (value[0]) copyField(CApp::acctID, sizeof CApp::acctID, value);
        break;
    case CFG_AcctLastName:
        if (value[0]) copyField(CApp::acctLastName, sizeof CApp::acctLastName, value);
        break;
    case CFG_AcctPassword:
        // The file keeps this line empty; a value is the old scrambled form, moved into the
        // credential store once the file has been read.
        if (CApp::forgetAcctPW || !value[0]) break;
        copyField(CApp::acctPassword, sizeof CApp::acctPassword, unscrambled(value).c_str());
        g_legacyAcctPassword = true;
        break;
    case CFG_NextLoginKey: {
        int k = 0;
        if (std::sscanf(value, "%d", &k) == 1) CApp::nextLoginKey = static_cast<uint8_t>(k & 0xFF);
        break;
    }
    case CFG_DefaultChar: {
        int c = 0;
        if (std::sscanf(value, "%d", &c) == 1 && c >= 0 && c <= 4) CApp::defaultChar = c;
        break;
    }
    case CFG_MouseThread:
        CApp::mouseThread = onYes(value) || equalNoCase(value, "fast");
        break;
    case CFG_Mouse:
        if (equalNoCase(value, "slow")) CApp::mouseThread = 0;
        else if (equalNoCase(value, "fast")) CApp::mouseThread = 1;
        break;
    case CFG_UseVerData: CDHDCache::useVerData = onYes(value); break;
    case CFG_JournalSaveFile: {
        size_t n = std::strlen(value);
        char* copy = new char[n + 1];
        std::memcpy(copy, value, n + 1);
        delete[] CApp::journalSaveFile;
        CApp::journalSaveFile = copy;
        CApp::saveJournal = 1;
        break;
    }
    case CFG_JournalSaveUnicode: CApp::journalSaveUnicode = onYes(value); break;
    case CFG_NotorietyQuery: CApp::notorietyQuery = onYes(value); break;
    case CFG_UseCircleTrans: CApp::useCircleTrans = onYes(value); break;
    case CFG_CircleTransRadius:
        cv.circleTransRadius = number(value);
        if (g_hooks.circleTransSetRadius) g_hooks.circleTransSetRadius(cv.circleTransRadius);
        break;
    case CFG_CircleTransPos: {
        int x, y;
        if (std::sscanf(value, "%d,%d", &x, &y) == 2) {
            cv.circleTransPosX = x;
            cv.circleTransPosY = y;
            cv.circleTransPosGiven = 1;
            if (g_hooks.circleTransSetPos) g_hooks.circleTransSetPos(x, y);
        }
        break;
    }
    case CFG_FilterPWOn: CApp::filterPWOn = onYes(value); break;
    case CFG_Footsteps: CApp::footsteps = onYes(value); break;
    case CFG_ShowTips: CApp::showTips = onYes(value); break;
    case CFG_LastTip: CApp::lastTip = number(value); break;
    case CFG_CurrentVer: CApp::currentVer = number(value); break;
    case CFG_BarkTimeModifier: CApp::barkTimeModifier = number(value); break;
    case CFG_ScaleBarkTimes: CApp::scaleBarkTimes = onYes(value); break;
    case CFG_CombatHueColor: CApp::combatHueColor = ParseConfigColor(value); break;
    case CFG_FrameSkipping: cv.frameSkipping = onYes(value); break;
    case CFG_AllowPathfind: CApp::allowPathfind = onYes(value); break;
    case CFG_HoldTabForCombat: cv.holdTabForCombat = onYes(value); break;
    case CFG_OffsetGumps: CApp::offsetGumps = onYes(value); break;
    case CFG_AutoArrangeMinimized: CApp::autoArrangeMinimized = onYes(value); break;
    case CFG_UnicodeSpeech: CApp::unicodeSpeech = onYes(value); break;
    case CFG_AltKeyModNum: cv.altKeyModNum = number(value); break;
    case CFG_Sound8Bit: cv.sound8Bit = onYes(value); break;
    case CFG_ReverseSpeakers: CApp::reverseSpeakers = onYes(value); break;
    case CFG_ChatColorSelfText: CApp::chatColorSelfText = ParseConfigColor(value); break;
    case CFG_ChatColorSelfName: CApp::chatColorSelfName = ParseConfigColor(value); break;
    case CFG_ChatColorOpsText: CApp::chatColorOpsText = ParseConfigColor(value); break;
    case CFG_ChatColorOpsName: CApp::chatColorOpsName = ParseConfigColor(value); break;
    case CFG_ChatColorMutedText: CApp::chatColorMutedText = ParseConfigColor(value); break;
    case CFG_ChatColorMutedName: CApp::chatColorMutedName = ParseConfigColor(value); break;
    case CFG_ChatColorText: CApp::chatColorText = ParseConfigColor(value); break;
    case CFG_ChatColorName: CApp::chatColorName = ParseConfigColor(value); break;
    case CFG_ChatColorMenuOption: CApp::chatColorMenuOption = ParseConfigColor(value); break;
    case CFG_ChatColorInput: CApp::chatColorInput = ParseConfigColor(value); break;
    case CFG_ChatColorSystemMessage: CApp::chatColorSystemMessage = ParseConfigColor(value); break;
    case CFG_ChatColorConferenceMenuBackground:
        CApp::chatColorConferenceMenuBackground = ParseConfigColor(value);
        break;
    case CFG_ChatColorCommandMenuBackground: CApp::chatColorCommandMenuBackground = ParseConfigColor(value); break;
    case CFG_ChatColorUserListBackground: CApp::chatColorUserListBackground = ParseConfigColor(value); break;
    case CFG_ChatColorTextBackground: CApp::chatColorTextBackground = ParseConfigColor(value); break;
    case CFG_ChatColorInputBackground: CApp::chatColorInputBackground = ParseConfigColor(value); break;
    case CFG_ChatColorDialogBackground: CApp::chatColorDialogBackground = ParseConfigColor(value); break;
    case CFG_ChatFontNumber: CApp::chatFontNumber = number(value); break;
    case CFG_ChatSpaceWidth: CApp::chatSpaceWidth = number(value); break;
    case CFG_ChatAntiAlias: CApp::chatAntiAlias = onYes(value); break;
    case CFG_BarkFontNumber: CApp::barkFontNumber = number(value); break;
    case CFG_ProfileColor1: CApp::profileColor1 = ParseConfigColor(value); break;
    case CFG_ProfileColor2: CApp::profileColor2 = ParseConfigColor(value); break;
    case CFG_HighlightColorInnocent:
    case CFG_HighlightColorFriend:
    case CFG_HighlightColorCanAttack:
    case CFG_HighlightColorCriminal:
    case CFG_HighlightColorEnemy:
    case CFG_HighlightColorMurderer:
        cv.highlightColors[id - CFG_HighlightColorInnocent] = number(value);
        break;
    case CFG_AssumePlayAsGhost: CApp::assumePlayAsGhost = onYes(value); break;
    case CFG_UseToolTips: CApp::useToolTips = onYes(value); break;
    case CFG_ToolTipFont:
        cv.toolTipFont = std::clamp(number(value), 0, 2);
        if (g_hooks.setToolTipFont) g_hooks.setToolTipFont(cv.toolTipFont);
        break;
    case CFG_ToolTipPreDelay: CApp::toolTipPreDelay = std::max(number(value), 100); break;
    case CFG_ToolTipTextColor: CApp::toolTipTextColor = ParseConfigColor(value); break;
    case CFG_PopupHelpEnabled:
        CApp::popupHelpEnabled = onYesTrue1(value);
        CApp::popupHelpOn = 1;
        break;
    case CFG_PopupHelpPreDelay: CApp::popupHelpPreDelay = std::max(number(value), 100); break;
    case CFG_PopupHelpTextColor: CApp::popupHelpTextColor = ParseConfigColor(value); break;
    case CFG_PopupHelpTextFont: CApp::popupHelpTextFont = std::clamp(number(value), 0, 2); break;
    case CFG_PopupHelpSticky: CApp::popupHelpSticky = onYesTrue1(value); break;
    case CFG_PopupHelpPersistant: CApp::popupHelpPersistant = !offNoFalse0(value); break;
    case CFG_CensorFlesh: CApp::censorFlesh = onYes(value); break;
    case CFG_CensorBlood: CApp::censorBlood = onYes(value); break;
    case CFG_CensoredBloodColor: CApp::censoredBloodColor = ParseConfigColor(value); break;
    case CFG_TranslationServer:
        cv.translationServer = onYesTrue1(value);
        if (cv.translationServer && g_hooks.translationServerEnable) g_hooks.translationServerEnable();
        break;
    case CFG_TranslationServerIPAddress: {
        uint32_t address = 0x7F000001;
        int port = 28888;
        if (!IsNumericAddress(value) || !readNumericAddress(value, &address, &port)) {
            address = 0x7F000001;
            port = 28888;
        }
        cv.translationServerAddr = address;
        cv.translationServerPort = port;
        if (g_hooks.translationServerSetIPAddress) g_hooks.translationServerSetIPAddress(address);
        if (g_hooks.translationServerSetPort) g_hooks.translationServerSetPort(port);
        break;
    }
    case CFG_TranslationServerTranslatorName:
    case CFG_TranslationServerLexicaNFWMarker:
    case CFG_TranslationServerLexicaTopicalGlossaries:
    case CFG_TranslationServerLexicaDocumentType: {
        std::string* field = id == CFG_TranslationServerTranslatorName        ? &cv.translationServerTranslatorName
                             : id == CFG_TranslationServerLexicaNFWMarker      ? &cv.translationServerNFWMarker
                             : id == CFG_TranslationServerLexicaTopicalGlossaries ? &cv.translationServerTopicalGlossaries
                                                                                 : &cv.translationServerDocumentType;
        *field = value;
        if (g_hooks.translationServerSetText) g_hooks.translationServerSetText(id, value);
        break;
    }
    case CFG_TranslationServerAutomatic:
        CApp::translationServerAutomatic = onYesTrue1(value);
        CApp::translationServerManual = !CApp::translationServerAutomatic;
        break;
    case CFG_SpamLimit: CApp::spamLimit = number(value); break;
    case CFG_AllowWindowResize:
        if (onYesTrue1(value)) CApp::allowWindowResize = 1;
        else if (offNoFalse0(value)) CApp::allowWindowResize = 0;
        break;
    case CFG_FileManagerAddSearchPath:
        // The file manager ends the program on a path too long or one path too many: such a
        // line is refused here instead.
        if (std::strlen(value) >= static_cast<size_t>(SearchPathInfo::MAX_PATH_LENGTH) ||
            FileManager::getNumSearchPaths() >= FileManager::MAX_SEARCH_PATHS - 1) {
            NVReport::error("ApplyConfigDirective: FileManagerAddSearchPath '%.64s' refused.\n", value);
        } else {
            FileManager::addSearchPath(value);
        }
        break;
    case CFG_ColoredLighting: CApp::coloredLighting = onYes(value); break;
    case CFG_ShadedFonts: CApp::shadedFonts = onYes(value); break;
    case CFG_ClientFirstLaunch: cv.clientFirstLaunch = onYes(value); break;
    case CFG_SkillReportDiff: CApp::skillReportDiff = std::min(number(value), 100); break;
    case CFG_ShowIncomingNames: CApp::showIncomingNames = onYes(value); break;
    case CFG_StatReport: CApp::statReport = onYes(value); break;
    case CFG_LastServerID: CApp::lastServerID = std::max(number(value), 0); break;
    case CFG_FilterWeather: CApp::filterWeather = onYes(value); break;
    default:  // ObsceneWord, SavePassword, UserLanguageCodeString, SaveJournal, GMHelpQueue...,
              // NumPassTries: recognised, no effect
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Paths of the character

std::string MakeSafePathComponent(const char* name) {
    std::string out;
    for (const char* p = name ? name : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') out += '_';
        else out += static_cast<char>(c);
    }
    // No component may climb out of its folder: every dot of a run of two or more goes.
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '.') continue;
        size_t j = i;
        while (j < out.size() && out[j] == '.') ++j;
        if (j - i >= 2)
            for (size_t k = i; k < j; ++k) out[k] = '_';
        i = j;
    }
    if (out.empty() || out == ".") return std::string(1, '_');
    return out;
}

std::string PerCharacterPath(const char* fileName) {
    if (!bothNamesSet()) return {};
    return "Desktop\\" + MakeSafePathComponent(CApp::acctID) + "\\" + MakeSafePathComponent(CApp::serverName) +
           "\\" + MakeSafePathComponent(CApp::name) + "\\" + fileName;
}

std::string PerCharacterConfigPath() { return PerCharacterPath(nvCfgFileName); }

// ---------------------------------------------------------------------------------------------
// Reading

namespace {
bool skippedPerCharacter(int id) {
    switch (id) {
    case CFG_FullScreen:
    case CFG_RememberAcctPW:
    case CFG_AcctPassword:
    case CFG_NextLoginKey:
    case CFG_TranslationServer:
    case CFG_TranslationServerIPAddress:
    case CFG_TranslationServerTranslatorName:
    case CFG_TranslationServerLexicaNFWMarker:
    case CFG_TranslationServerLexicaTopicalGlossaries:
    case CFG_TranslationServerLexicaDocumentType:
    case CFG_NumPassTries: return true;
    default: return false;
    }
}

void applyText(const std::string& text, bool perCharacter, int mainFile) {
    for (const Line& l : splitLines(text)) {
        int id;
        std::string value;
        if (!ParseConfigLine(text.data() + l.start, l.end - l.start, &id, &value)) continue;
        if (perCharacter && skippedPerCharacter(id)) continue;
        ApplyConfigDirective(id, value.c_str(), mainFile);
    }
}

// Moves passwords read in the old form into their protected places and rewrites their lines.
void migrateLegacyPasswords(bool perCharacter) {
    if (g_legacyAcctPassword) {
        g_legacyAcctPassword = false;
        if (CApp::acctID[0] && !ConfigStoreSecret(accountKey(), CApp::acctPassword))
            NVReport::warning("readConfig: the account password cannot be remembered (no credential store).\n");
        saveGlobalConfigDirective(CFG_AcctPassword, "");
    }
    if (g_legacyPassword) {
        g_legacyPassword = false;
        if (CApp::acctID[0]) ConfigStoreSecret(characterPasswordKey(), CApp::password);
        if (perCharacter) saveConfigDirective(CFG_Password, "");
        else saveGlobalConfigDirective(CFG_Password, "");
    }
    if (g_legacyFilterPassword) {
        g_legacyFilterPassword = false;
        if (perCharacter) saveConfigDirective(CFG_FilterPassword, g_filterHash.c_str());
        else saveGlobalConfigDirective(CFG_FilterPassword, g_filterHash.c_str());
    }
}
}  // namespace

void CApp::readConfig(const char* fileName, int mainFile) {
    std::string text;
    bool perCharacter = false;
    if (mainFile && bothNamesSet() && readFileAt(PerCharacterConfigPath(), &text)) perCharacter = true;
    if (!perCharacter) {
        const char* name = mainFile ? nvCfgFileName : fileName;
        if (!name || !readGlobalFile(name, &text)) {
            NVReport::error("File:%s, Function:CApp::readConfig: cannot open file ''.\n", __FILE__);
            return;
        }
    }
    applyText(text, perCharacter, mainFile);
    if (mainFile) {
        migrateLegacyPasswords(perCharacter);
        if (CApp::rememberAcctPW && !CApp::forgetAcctPW && CApp::acctPassword[0] == '\0') LoadStoredAccountPassword();
        std::string pw;
        if (CApp::password[0] == '\0' && CApp::acctID[0] && ConfigReadSecret(characterPasswordKey(), &pw)) {
            copyField(CApp::password, sizeof CApp::password, pw.c_str());
            std::fill(pw.begin(), pw.end(), '\0');
        }
    }
}

bool getNVCfgDirective(int id, std::string* out) {
    std::string text;
    bool have = bothNamesSet() && readFileAt(PerCharacterConfigPath(), &text);
    if (!have) have = readGlobalFile(nvCfgFileName, &text);
    if (!have) return false;
    bool found = false;
    for (const Line& l : splitLines(text)) {
        int id2;
        std::string value;
        if (!ParseConfigLine(text.data() + l.start, l.end - l.start, &id2, &value)) continue;
        NVReport::outputText("getNVCfgDirective: found '%s'.\n", ConfigDirectiveName(id2));
        if (id2 != id) continue;
        size_t blank = value.find(' ');
        if (blank != std::string::npos) value.resize(blank);
        *out = value;
        found = true;
    }
    return found;
}

bool getNVCfgDirective(int id, char* out, size_t outSize) {
    std::string v;
    if (!getNVCfgDirective(id, &v)) return false;
    if (out && outSize) copyField(out, outSize, v.c_str());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rewriting one directive

namespace {

// The value a password directive is written with; the secret itself goes to the credential
// store (account and character passwords) or becomes its salted hash (filter password).
std::string storedPasswordValue(int id, const std::string& value) {
    if (id == CFG_AcctPassword || id == CFG_Password) {
        // While the account password is to be forgotten, it is not remembered anywhere.
        if (!value.empty() && !(id == CFG_AcctPassword && CApp::forgetAcctPW)) {
            std::string plain = unscrambled(value.c_str());
            std::string key = id == CFG_AcctPassword ? accountKey() : characterPasswordKey();
            if (CApp::acctID[0] == '\0') {
                NVReport::warning("saveConfigDirective: no account name; the password is not remembered.\n");
            } else if (plain.empty()) {
                ConfigEraseSecret(key);
            } else if (!ConfigStoreSecret(key, plain.c_str())) {
                NVReport::warning("saveConfigDirective: the password cannot be remembered (no credential store).\n");
            }
        }
        return std::string();
    }
    if (id == CFG_FilterPassword) {
        if (value.empty() || value.compare(0, std::strlen(kHashPrefix), kHashPrefix) == 0) return value;
        std::string plain = unscrambled(value.c_str());
        return plain.empty() ? std::string() : ConfigHashPassword(plain.c_str());
    }
    return value;
}

void rewriteDirective(int id, const char* rawValue, bool globalOnly) {
    const char* name = ConfigDirectiveName(id);
    if (!name) return;
    std::string value = storedPasswordValue(id, cleanValue(rawValue));

    std::string target = nvCfgFileName;
    std::string text;
    bool perCharacter = false;
    if (!globalOnly && bothNamesSet()) {
        std::string pc = PerCharacterConfigPath();
        if (readFileAt(pc, &text)) {
            target = pc;
            perCharacter = true;
        }
    }
    bool leaveOut = (perCharacter || CApp::forgetAcctPW) && isAccountSecretLine(id);

    if (!perCharacter && !readFileAt(target, &text)) {
        // No global file yet: the append below makes one.
        text.clear();
    }

    std::vector<Line> lines = splitLines(text);
    const Line* hit = nullptr;
    for (const Line& l : lines) {
        int id2;
        std::string v;
        if (ParseConfigLine(text.data() + l.start, l.end - l.start, &id2, &v) && id2 == id) {
            hit = &l;
            break;
        }
    }

    std::string newLine = leaveOut ? std::string() : std::string(name) + "=" + value;
    if (hit) {
        std::string out;
        // Kept lines lose any password they still hold in an old form.
        auto keep = [&](size_t from, size_t to) {
            for (const Line& l : splitLines(text.substr(from, to - from))) {
                std::string line = text.substr(from + l.start, l.end - l.start);
                out += safeKeptLine(line);
                out.append(text, from + l.end, l.next - l.end);
            }
        };
        keep(0, hit->start);
        if (!leaveOut) out += newLine + "\r\n";
        keep(hit->next, text.size());
        if (!writeFileAt(target, out))
            NVReport::fatal("saveConfigDirective: cannot open 'nv.cfg'. why? mode is 'wb'.\n");
        return;
    }
    if (leaveOut) return;
    // Append, to the per-character file when both names are set (made when its folder exists).
    std::string line = newLine + "\n";
    bool ok = false;
    if (!globalOnly && bothNamesSet()) {
        std::string pc = PerCharacterConfigPath();
        if (CApp::forgetAcctPW || !isAccountSecretLine(id)) ok = appendFileAt(pc, line);
        else ok = true;  // never into a per-character file
        if (!ok) ok = appendFileAt(nvCfgFileName, line);
    } else {
        ok = appendFileAt(nvCfgFileName, line);
    }
    if (!ok) NVReport::error("saveConfigDirective: cannot open 'nv.cfg'.\n");
}

}  // namespace

void saveConfigDirective(int id, const char* value) { rewriteDirective(id, value, false); }
void saveGlobalConfigDirective(int id, const char* value) { rewriteDirective(id, value, true); }

// ---------------------------------------------------------------------------------------------
// Password helpers

void SetFilterPassword(const char* plain) {
    g_filterHash = (plain && plain[0]) ? ConfigHashPassword(plain) : std::string();
    CApp::filterPassword[0] = '\0';
}
bool CheckFilterPassword(const char* typed) {
    if (g_filterHash.empty()) return typed == nullptr || typed[0] == '\0';
    return ConfigVerifyPassword(g_filterHash, typed ? typed : "");
}
bool HasFilterPassword() { return !g_filterHash.empty(); }
const std::string& FilterPasswordHash() { return g_filterHash; }

bool LoadStoredAccountPassword() {
    if (CApp::acctID[0] == '\0') return false;
    std::string pw;
    if (!ConfigReadSecret(accountKey(), &pw)) return false;
    copyField(CApp::acctPassword, sizeof CApp::acctPassword, pw.c_str());
    std::fill(pw.begin(), pw.end(), '\0');
    return true;
}
bool StoreAccountPassword(const char* plain) {
    if (CApp::acctID[0] == '\0') return false;
    return ConfigStoreSecret(accountKey(), plain ? plain : "");
}
bool EraseStoredAccountPassword() {
    if (CApp::acctID[0] == '\0') return false;
    return ConfigEraseSecret(accountKey());
}

void ConfigResetOptionState();  // ConfigOptions.cpp

void ResetConfigForTests() {
    g_values = ConfigValues();
    ConfigResetOptionState();
    g_values.translationServer = 1;
    CApp::hdConfig = 1;
    CApp::frameCounter = 0;
    CApp::autoLogIn = 0;
    CApp::forgetAcctPW = 0;
    delete[] CApp::journalSaveFile;
    CApp::journalSaveFile = nullptr;
    CApp::showTips = 1;
    CApp::lastTip = -1;
    CApp::currentVer = -1;
    CApp::combatHueColor = 0;
    CApp::chatSpaceWidth = 6;
    CApp::chatAntiAlias = 0;
    CApp::profileColor1 = CApp::profileColor2 = 0x0860;
    CApp::popupHelpOn = 0;
    CApp::censorFlesh = CApp::censorBlood = 0;
    CApp::censoredBloodColor = 0x03E0;
    CApp::translationServerManual = 0;
    CApp::spamLimit = 30;
    CApp::allowWindowResize = 1;
    CApp::lastServerID = 0;
    CApp::filterWeather = 0;
    CDHDCache::cacheSize = 25;
    CDHDCache::useVerData = true;
    g_hooks = ConfigHooks();
    g_filterHash.clear();
    g_legacyAcctPassword = g_legacyPassword = g_legacyFilterPassword = false;
    ResetResolveServerAddressIndex();
}

// Shared with the option savers.
bool ConfigReadFile(const std::string& rel, std::string* out) { return readFileAt(rel, out); }
bool ConfigWriteFile(const std::string& rel, const std::string& data) { return writeFileAt(rel, data); }
std::string ConfigSafeKeptLine(const std::string& line) { return safeKeptLine(line); }
