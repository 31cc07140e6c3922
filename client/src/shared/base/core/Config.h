#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// nv.cfg and login.cfg: the directive table, the reader that applies each line, the writers that
// rewrite one directive in place, the option tables the options window works through, and the
// parsing of login server addresses.

enum ConfigDirectiveId : int {
    CFG_CdRomDataPath = 0,
    CFG_CacheSize = 1,
    CFG_HdUsage = 2,
    CFG_PlayerName = 3,
    CFG_Password = 4,
    CFG_Sound = 5,
    CFG_SoundVol = 6,
    CFG_Music = 7,
    CFG_MusicVol = 8,
    CFG_ObscenityFilter = 9,
    CFG_ObsceneWord = 10,
    CFG_FilterPassword = 11,
    CFG_PageFlip = 12,
    CFG_GDIFullScreen = 13,
    CFG_FrameCounter = 14,
    CFG_SavePassword = 15,
    CFG_FullScreen = 16,
    CFG_FullScreenRes = 17,
    CFG_GamePlayWindowSize = 18,
    CFG_UserLanguageCodeString = 19,
    CFG_UserCentral = 20,
    CFG_ShowIntroAnim = 22,
    CFG_use565 = 23,
    CFG_EnableMessenger = 24,
    CFG_NVMessengerPing = 25,
    CFG_autoLogIn = 26,
    CFG_OrderCacheOnStartup = 27,
    CFG_OrderCache = 28,
    CFG_RememberAcctPW = 29,
    CFG_LoginServerFile = 30,
    CFG_LoginServer = 31,
    CFG_BackupLoginServer = 32,
    CFG_AcctID = 33,
    CFG_AcctLastName = 34,
    CFG_AcctPassword = 35,
    CFG_NextLoginKey = 36,
    CFG_DefaultChar = 37,
    CFG_MouseThread = 38,
    CFG_Mouse = 39,
    CFG_UseVerData = 40,
    CFG_SaveJournal = 41,
    CFG_JournalSaveFile = 42,
    CFG_JournalSaveUnicode = 43,
    CFG_NotorietyQuery = 44,
    CFG_UseCircleTrans = 45,
    CFG_CircleTransRadius = 46,
    CFG_CircleTransPos = 47,
    CFG_FilterPWOn = 48,
    CFG_Footsteps = 49,
    CFG_ShowTips = 50,
    CFG_LastTip = 51,
    CFG_CurrentVer = 52,
    CFG_BarkTimeModifier = 53,
    CFG_ScaleBarkTimes = 54,
    CFG_CombatHueColor = 55,
    CFG_FrameSkipping = 56,
    CFG_AllowPathfind = 57,
    CFG_HoldTabForCombat = 58,
    CFG_OffsetGumps = 59,
    CFG_AutoArrangeMinimized = 60,
    CFG_UnicodeSpeech = 61,
    CFG_AltKeyModNum = 62,
    CFG_Sound8Bit = 63,
    CFG_ReverseSpeakers = 64,
    CFG_ChatColorSelfText = 65,
    CFG_ChatColorSelfName = 66,
    CFG_ChatColorOpsText = 67,
    CFG_ChatColorOpsName = 68,
    CFG_ChatColorMutedText = 69,
    CFG_ChatColorMutedName = 70,
    CFG_ChatColorText = 71,
    CFG_ChatColorName = 72,
    CFG_ChatColorMenuOption = 73,
    CFG_ChatColorInput = 74,
    CFG_ChatColorSystemMessage = 75,
    CFG_ChatColorConferenceMenuBackground = 76,
    CFG_ChatColorCommandMenuBackground = 77,
    CFG_ChatColorUserListBackground = 78,
    CFG_ChatColorTextBackground = 79,
    CFG_ChatColorInputBackground = 80,
    CFG_ChatColorDialogBackground = 81,
    CFG_ChatFontNumber = 82,
    CFG_ChatSpaceWidth = 83,
    CFG_ChatAntiAlias = 84,
    CFG_BarkFontNumber = 85,
    CFG_ProfileColor1 = 86,
    CFG_ProfileColor2 = 87,
    CFG_HighlightColorInnocent = 88,
    CFG_HighlightColorFriend = 89,
    CFG_HighlightColorCanAttack = 90,
    CFG_HighlightColorCriminal = 91,
    CFG_HighlightColorEnemy = 92,
    CFG_HighlightColorMurderer = 93,
    CFG_AssumePlayAsGhost = 94,
    CFG_UseToolTips = 95,
    CFG_ToolTipFont = 96,
    CFG_ToolTipPreDelay = 97,
    CFG_ToolTipTextColor = 98,
    CFG_PopupHelpEnabled = 99,
    CFG_PopupHelpPreDelay = 100,
    CFG_PopupHelpTextColor = 101,
    CFG_PopupHelpTextFont = 102,
    CFG_PopupHelpSticky = 103,
    CFG_PopupHelpPersistant = 104,
    CFG_CensorFlesh = 105,
    CFG_CensorBlood = 106,
    CFG_CensoredBloodColor = 107,
    CFG_TranslationServer = 108,
    CFG_TranslationServerIPAddress = 109,
    CFG_TranslationServerTranslatorName = 110,
    CFG_TranslationServerLexicaNFWMarker = 111,
    CFG_TranslationServerLexicaTopicalGlossaries = 112,
    CFG_TranslationServerLexicaDocumentType = 113,
    CFG_TranslationServerAutomatic = 114,
    CFG_SpamLimit = 115,
    CFG_AllowWindowResize = 116,
    CFG_FileManagerAddSearchPath = 117,
    CFG_GMHelpQueueLinesPerRequest = 118,
    CFG_GMHelpQueueMaxCharactersPerLine = 119,
    CFG_ColoredLighting = 120,
    CFG_ShadedFonts = 121,
    CFG_ClientFirstLaunch = 122,
    CFG_SkillReportDiff = 123,
    CFG_ShowIncomingNames = 124,
    CFG_StatReport = 125,
    CFG_LastServerID = 126,
    CFG_FilterWeather = 127,
    CFG_NumPassTries = 128,
    CFG_END = 129,
};

struct ConfigDirective {
    const char* name; // null ends the table
    int id;
};

// The table in its stored order (ended by {nullptr, CFG_END}).
extern const ConfigDirective configDirectives[];
// "nv.cfg"
extern const char* nvCfgFileName;

// Case-insensitive lookup of a whole name; CFG_END when unknown.
int LookupConfigDirective(const char* name);
int LookupConfigDirective(const char* name, size_t length);
// The name as the table spells it, or null.
const char* ConfigDirectiveName(int id);

// Splits one nv.cfg line into its directive id and value (see the reader). Returns false when the
// line names no directive or its value is empty.
bool ParseConfigLine(const char* line, size_t length, int* id, std::string* value);

// Applies one directive; mainFile set ignores LoginServer and BackupLoginServer.
void ApplyConfigDirective(int id, const char* value, int mainFile);
// The last value of a directive in the per-character nv.cfg when it exists, else in the global
// one (ending at the first blank). Returns whether one was found.
bool getNVCfgDirective(int id, char* out, size_t outSize);
bool getNVCfgDirective(int id, std::string* out);

// Rewrites the first line of the directive (or appends one).
void saveConfigDirective(int id, const char* value);
void saveGlobalConfigDirective(int id, const char* value);

void SaveConfigOptions();
void SaveConfigOptionsOldWay();
bool IsConfigOptionLine(const char* line);

// Options by name, as the options window asks for them; a name matches the first entry that begins
// with it (exact case); a deferred option is named with a trailing "$".
bool IsCheckboxConfigOption(const uint16_t* name);
int GetSavedCheckboxConfigOption(const uint16_t* name);
int GetDefaultCheckboxConfigOption(const uint16_t* name);
void SetSavedCheckboxConfigOption(const uint16_t* name, int value);

bool IsColorConfigOption(const uint16_t* name);
int GetSavedColorConfigOption(const uint16_t* name);
int GetDefaultColorConfigOption(const uint16_t* name);
void SetSavedColorConfigOption(const uint16_t* name, int value);

int GetSavedSliderConfigOption(const uint16_t* name);
int GetDefaultSliderConfigOption(const uint16_t* name);
void SetSavedSliderConfigOption(const uint16_t* name, int value);

int GetSavedUnifontConfigOption(const uint16_t* name);
int GetDefaultUnifontConfigOption(const uint16_t* name);
void SetSavedUnifontConfigOption(const uint16_t* name, int value);

std::string GetSavedRadioConfigOption(const uint16_t* name);
std::string GetDefaultRadioConfigOption(const uint16_t* name);
void SetSavedRadioConfigOption(const uint16_t* name, const uint16_t* value);

// The same by an 8-bit name (tests and callers that hold ASCII names).
bool IsCheckboxConfigOption(const char* name);
int GetSavedCheckboxConfigOption(const char* name);
int GetDefaultCheckboxConfigOption(const char* name);
void SetSavedCheckboxConfigOption(const char* name, int value);
bool IsColorConfigOption(const char* name);
int GetSavedColorConfigOption(const char* name);
int GetDefaultColorConfigOption(const char* name);
void SetSavedColorConfigOption(const char* name, int value);
int GetSavedSliderConfigOption(const char* name);
int GetDefaultSliderConfigOption(const char* name);
void SetSavedSliderConfigOption(const char* name, int value);
int GetSavedUnifontConfigOption(const char* name);
int GetDefaultUnifontConfigOption(const char* name);
void SetSavedUnifontConfigOption(const char* name, int value);
std::string GetSavedRadioConfigOption(const char* name);
std::string GetDefaultRadioConfigOption(const char* name);
void SetSavedRadioConfigOption(const char* name, const char* value);

// Colour values: "#rrggbb" or a decimal 0xRRGGBB becomes 5-5-5; a leading minus keeps the number.
int ParseConfigColor(const char* text);
// The "#rrggbb" text the savers write for a 5-5-5 colour.
std::string FormatConfigColor(int value);

// Login server addresses.
bool IsNumericAddress(const char* text);
void ResolveServerAddress(const char* text, int* a, int* b, int* c, int* d, int* port);
// Resets the rotating index ResolveServerAddress shares between host names (tests).
void ResetResolveServerAddressIndex();

// Makes an account, shard or character name safe as one path component: no separators, no "..",
// no control characters; never empty.
std::string MakeSafePathComponent(const char* name);
// "Desktop\<account>\<shard>\<character>\<file>" from CApp::acctID, CApp::serverName and
// CApp::name, each made safe; empty when the shard or character name is empty.
std::string PerCharacterPath(const char* fileName);
// The per-character nv.cfg, as a name relative to the install folder (empty when unknown).
std::string PerCharacterConfigPath();

// The filter password is never held or stored readable: only a salted hash of it.
void SetFilterPassword(const char* plain);
bool CheckFilterPassword(const char* typed);
bool HasFilterPassword();
// The stored form (what FilterPassword= holds): empty or "$nvpw1$...".
const std::string& FilterPasswordHash();

// The account password lives only in the credential store, under CApp::acctID. Reads it into
// CApp::acctPassword when remembered; stores or erases it. Return false when unavailable.
bool LoadStoredAccountPassword();
bool StoreAccountPassword(const char* plain);
bool EraseStoredAccountPassword();

// The folder nv.cfg, login.cfg and the desktop folders live in ("" = the FileManager's install
// folder). Tests point it at a temporary folder.
void SetConfigFolderForTests(const std::string& folder);
// Returns every value of this file to its default (tests).
void ResetConfigForTests();

// Values that the directive table sets and no other part's header holds yet.
struct ConfigValues {
    char cdRomDataPath[260] = {};
    uint8_t pageFlip = 1;
    uint8_t gdiFullScreen = 0;
    uint8_t gdiFullScreenGiven = 0;
    char fullScreenRes[512] = "640x480";
    char gamePlayWindowSize[512] = "640x480";
    char language[512] = "English";
    uint8_t showIntroAnim = 0;
    uint8_t orderCacheOnStartup = 0;
    int circleTransRadius = 64;
    int altKeyModNum = -1;
    uint8_t sound8Bit = 0;
    uint8_t frameSkipping = 0;
    uint8_t holdTabForCombat = 1;
    int highlightColors[6] = {89, 63, 946, 946, 144, 34};
    int toolTipFont = 1;
    uint8_t translationServer = 1;
    uint32_t translationServerAddr = 0x7F000001;
    int translationServerPort = 28888;
    std::string translationServerTranslatorName;
    std::string translationServerNFWMarker;
    std::string translationServerTopicalGlossaries;
    std::string translationServerDocumentType;
    uint8_t clientFirstLaunch = 1;
    int circleTransPosX = 0, circleTransPosY = 0;
    uint8_t circleTransPosGiven = 0;
    // Set by a change of a deferred option or of GamePlayWindowSize (the options window reads
    // it as its resolutionChanged flag).
    uint8_t resolutionChanged = 0;
};
ConfigValues& configValues();

// Calls into subsystems that are built elsewhere; each is optional (unset: nothing happens).
struct ConfigHooks {
    void (*circleTransSetRadius)(int radius) = nullptr;
    void (*circleTransSetPos)(int x, int y) = nullptr;
    void (*setToolTipFont)(int font) = nullptr;
    void (*translationServerEnable)() = nullptr;
    void (*translationServerSetIPAddress)(uint32_t address) = nullptr;
    void (*translationServerSetPort)(int port) = nullptr;
    void (*translationServerSetText)(int directive, const char* text) = nullptr;
    void (*resolutionChanged)() = nullptr;
};
ConfigHooks& configHooks();

// CApp::readConfig (declared in CApp.h) is defined with the reader in Config.cpp.
