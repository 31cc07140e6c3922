#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "net/PacketManager.h"

class CDrawItem;
class CMacro;

// One line of speech held back by the spam throttle until the budget lets it out.
struct QueuedSpeech {
    int kind = 0;                  // 0 = 8-bit text, 1 = UTF-16 text
    uint16_t* unicodeText = nullptr;
    char* asciiText = nullptr;
    int length = 0;                // the sender's length argument
    int mode = 0;                  // the sender's speech mode
    QueuedSpeech* next = nullptr;
    QueuedSpeech() = default;
    QueuedSpeech(const QueuedSpeech&) = delete;
    QueuedSpeech& operator=(const QueuedSpeech&) = delete;
    ~QueuedSpeech();
    // Units of the held text, by kind.
    int TextLength() const;
};

// The throttle's queue: lines leave from the head in the order they came in.
struct SpeechQueue {
    QueuedSpeech* head = nullptr;
    QueuedSpeech* tail = nullptr;
    int count = 0;
    SpeechQueue() = default;
    SpeechQueue(const SpeechQueue&) = delete;
    SpeechQueue& operator=(const SpeechQueue&) = delete;
    ~SpeechQueue() { Clear(); }
    void PushBack(QueuedSpeech* line);
    QueuedSpeech* PopFront();  // the caller deletes it
    void Clear();
};

// One entry of a login server list of login.cfg: a numeric IPv4 address (0 when the entry is
// a host name, resolved at connection time) with its port, or the host text "name,port".
struct LoginServerEntry {
    uint32_t address = 0;
    uint16_t port = 0;
    std::string host;
};

// The shard list of the last server list: with CApp::shardAddrs (IPv4, host order) seven
// parallel arrays of numShards + 1 entries each.
struct ShardInfoArrays {
    uint16_t* pingScores = nullptr;  // first array: the latency probe writes here
    uint16_t* ids = nullptr;
    char** names = nullptr;          // heap texts of at most 15 characters, or null
    uint8_t* sortValues = nullptr;
    int8_t* timeZones = nullptr;     // 50 marks a shard the sorts leave out
    uint8_t* timeZoneDistances = nullptr;
};

// The starting cities of the last list: parallel arrays of numCities + 1 entries.
struct CityInfoArrays {
    int32_t* indices = nullptr;      // the record's index byte
    char** texts = nullptr;          // heap texts "%s: %s", or null for an empty place
};

// The client's play state and the per-frame work: static globals and free functions, no
// instances.
class CApp {
public:
    CApp() = delete;

    using TargetCallback = void (*)(CDrawItem* target);
    using TickSource = uint32_t (*)();
    using ClockSource = uint32_t (*)();

    static constexpr int kMaxLoginServers = 8;
    static constexpr int kMaxObsceneWords = 80;
    static constexpr int kObsceneWordUnits = 30;     // 29 characters and the terminator
    static constexpr int kMaxIgnored = 20;
    static constexpr int kIgnoreNameBytes = 30;
    static constexpr int kIgnoreRecordBytes = 34;
    static constexpr int kMaxQueuedSpeech = 64;      // lines held back by the throttle
    static constexpr uint32_t kMinTickGap = 76;      // ms between two frame ticks
    static constexpr int kCharSlots = 5;

    // ---- life cycle and the frame tick
    static void startup();
    static void shutdown();
    static void GameTick(int catchUp);
    static void HandleChar(int code);

    // ---- login
    static int ConnectToLoginServer();
    static void VerifyAccount(const char* account, const char* password, uint8_t loginKey);
    static void EnterWorld(const char* character, const char* password, int slot);
    static void CreateCharacter();
    // Adds an entry to list 0 (LoginServer) or 1 (BackupLoginServer); entries past the
    // table's 8 are reported and dropped (returns false).
    static bool AddLoginServerEntry(int list, uint32_t address, uint16_t port, const char* host);
    static void ClearLoginServerLists();
    // Replace the shard or city arrays by count + 1 cleared entries (a count below 0 is taken
    // as 0); the list handlers fill them. The texts are new[] blocks that the free calls delete.
    static void AllocShardList(int count);
    static void AllocCityList(int count);
    static void FreeShardList();
    static void FreeCityList();

    // ---- files of the character
    static void LoadCharData();
    static void SaveCharData();
    static void LoadPlayerFile();
    static void LoadFilterLists();
    static void SaveFilterList(int which);
    // Reads one line of the word list (unscrambled, at most maxUnits - 1 units kept, the rest of
    // a longer line skipped); false at the end of the file with nothing read.
    static bool ReadWordListLine(std::FILE* file, uint16_t* out, int maxUnits);
    static bool IsIgnoredSerial(uint32_t serial);
    static bool AddIgnored(const char* name, uint32_t serial);
    static bool AddObsceneWord(const uint16_t* word);
    static uint16_t ScrambleWordUnit(uint16_t unit);
    static uint16_t UnscrambleWordUnit(uint16_t unit);

    // ---- names and passwords
    static int IsInvalidCharacterName(const char* name);
    static bool IsNameSeparatorChar(int c);
    static bool IsIllegalNameChar(int c);
    static void ScramblePassword(char* text);
    static void UnscramblePassword(char* text);

    // ---- speech throttle
    static bool IsSpeechAllowed();
    static void AddSpeechCost(int n);
    static void QueueSpeech(const char* text, int length, int mode);
    static void QueueSpeech(const uint16_t* text, int length, int mode);
    static void ReleaseQueuedSpeech();
    static void ReportSpamQueued();
    static int EffectiveSpamLimit();
    // Lowers the throttle count by the time since the last decay at SpamLimit a second.
    static void DecaySpeechCost(uint32_t now);

    // ---- war mode, commands and targets
    static void RequestWarMode(int mode);
    static void SetWarMode(int mode);
    static void SendTextCommand(int type, const char* text);
    static void RequestTargetForCommand(const char* name, int kind, int number);
    static void SendCommandTarget(CDrawItem* target);
    static void StartTargeting();
    static void EndTargeting();
    static void RequestSpellbook();

    // ---- macros (built with the macro list of the gump framework)
    static void LoadMacros();
    static void SaveMacros();
    static void RunMacro(int index);
    static void UpdateMacro();

    // ---- world and view
    static void ResetWorld();
    static void ClearViewBuffer();
    static void ClearGameArea();
    static void RedrawInputLine();

    // ---- small services
    static int Random(int n);
    static const char* get_HDpath(const char* file);
    static const char* get_CDpath(const char* file);
    static void OutOfMemoryHandler();
    // Sets every field back to its start value (tests walk the life cycle more than once).
    static void resetForTests();

    // Time sources of the tick (ms tick count, calendar seconds); tests replace them.
    static inline TickSource tickSource = nullptr;
    static inline ClockSource clockSource = nullptr;
    static uint32_t TickCount();
    static uint32_t CalendarSeconds();

    // ---- play state
    static inline uint8_t started = 0;
    static inline char exePath[261] = {};
    static inline char acctID[32] = {};
    static inline char acctPassword[32] = {};
    static inline char acctLastName[60] = {};
    static inline char name[32] = "NV Player";
    static inline char password[32] = {};
    static inline char filterPassword[32] = {};
    static inline int defaultChar = 0;
    static inline uint8_t nextLoginKey = 0;
    static inline char serverName[80] = {};
    static inline uint32_t serverAddr = 0;
    static inline uint16_t serverPort = 0;
    static inline LoginServerEntry loginServers[kMaxLoginServers];
    static inline int numLoginServers = 0;
    static inline int loginServerIndex = -1;
    static inline LoginServerEntry backupLoginServers[kMaxLoginServers];
    static inline int numBackupLoginServers = 0;
    static inline int backupLoginServerIndex = -1;
    static inline std::string loginServerFile;
    static inline int loginConfirmed = 0;
    static inline int reconnectOnLoss = 0;
    static inline int inGame = 0;
    static inline int loginAction = 0;
    static inline uint32_t playerSerial = 0;
    // The player's messenger user number from the server; -1 until known and after logout.
    static inline int messengerId = -1;
    // The object of the last double click, and its graphic.
    static inline uint32_t lastObject = 0;
    static inline uint16_t lastObjectGraphic = 0;
    // The spell index (0 to 63) cast last and the skill used last, -1 for none (for the macros
    // and the spellbook's first page).
    static inline int lastSpell = -1;
    static inline int lastSkill = -1;
    // The counts change only through AllocShardList / AllocCityList and the free calls.
    static inline int numShards = 0;
    static inline uint32_t* shardAddrs = nullptr;
    static inline ShardInfoArrays shardInfo;
    static inline int numCities = 0;
    static inline CityInfoArrays cityInfo;
    static inline char charNames[kCharSlots][30] = {};
    static inline char charPasswords[kCharSlots][30] = {};
    static inline CharacterCreation newCharacter;  // filled by the creation windows
    static inline uint16_t speechHue = 995, speechFont = 3, emoteHue = 995, emoteFont = 3;
    static inline uint16_t charSpeechHues[kCharSlots] = {690, 690, 690, 690, 690};
    static inline uint16_t charEmoteHues[kCharSlots] = {549, 549, 549, 549, 549};
    static inline int warModeBytes[3] = {0, 0, 4};
    static inline int pendingWarMode = -1;
    static inline int targeting = 0;
    static inline int targetType = 0;
    static inline TargetCallback targetCallback = nullptr;
    static inline uint32_t targetCursorId = 0;
    static inline uint8_t targetFlag = 0;
    static inline uint32_t lastTarget = 0xFFFFFFFFu;
    static inline int lastTargetKind = 0;
    static inline int lastTargetPos[4] = {};  // x, y, z, graphic
    static inline std::string commandName;
    static inline int commandNumber = 0;
    static inline int gameHour = 0, gameMinute = 0, gameSecond = 0;
    static inline int framePeriod = 50;
    static inline uint32_t lastTickTime = 0, lastClockStep = 0, tickTime = 0, tickClock = 0;
    static inline uint32_t lastKeepAlive = 0;
    static inline int speechCost = 0;
    static inline uint32_t speechCostTime = 0;
    static inline uint32_t speechCostCarry = 0;  // thousandths left over from the last decay
    static inline SpeechQueue speechQueue;
    static inline uint16_t obsceneWords[kMaxObsceneWords][kObsceneWordUnits] = {};
    static inline int numObsceneWords = 0;
    static inline char ignoreNames[kMaxIgnored][kIgnoreNameBytes] = {};
    static inline uint32_t ignoreSerials[kMaxIgnored] = {};
    static inline int numIgnored = 0;
    static inline int savePassword = 0;
    static inline int targetClickDisabled = 0;
    static inline int macroWaitTicks = 0;
    static inline CMacro* firstMacro = nullptr;
    static inline int numMacros = 0;

    // ---- values of nv.cfg directives (defaults are the initial values)
    static inline int hdConfig = 1;
    static inline uint8_t sound = 1;
    static inline int soundVol = 255;
    static inline uint8_t music = 1;
    static inline int musicVol = 255;
    static inline uint8_t obscenityFilter = 1;
    static inline uint8_t frameCounter = 0;
    static inline uint8_t fullScreen = 0;
    static inline uint8_t use565 = 0;
    static inline uint8_t enableMessenger = 1;
    static inline uint8_t nvMessengerPing = 1;
    static inline uint8_t autoLogIn = 0;
    static inline uint8_t rememberAcctPW = 0;
    static inline uint8_t forgetAcctPW = 0;
    static inline uint8_t mouseThread = 1;
    static inline char* journalSaveFile = nullptr;
    static inline uint8_t saveJournal = 0;
    static inline uint8_t journalSaveUnicode = 0;
    static inline uint8_t notorietyQuery = 1;
    static inline uint8_t useCircleTrans = 0;
    static inline uint8_t filterPWOn = 0;
    static inline uint8_t footsteps = 1;
    static inline uint8_t showTips = 1;
    static inline int lastTip = -1;
    static inline int currentVer = -1;
    static inline int barkTimeModifier = 100;
    static inline uint8_t scaleBarkTimes = 1;
    static inline int combatHueColor = 0;
    static inline uint8_t allowPathfind = 1;
    static inline uint8_t offsetGumps = 1;
    static inline uint8_t autoArrangeMinimized = 1;
    static inline uint8_t unicodeSpeech = 0;
    static inline uint8_t reverseSpeakers = 0;
    static inline int chatColorSelfText = 0x7FFF, chatColorSelfName = 0x3DEF;
    static inline int chatColorOpsText = 0x7C1F, chatColorOpsName = 0x3C0F;
    static inline int chatColorMutedText = 0x001F, chatColorMutedName = 0x000F;
    static inline int chatColorText = 0x7FE0, chatColorName = 0x3DE0;
    static inline int chatColorMenuOption = 0x7FE0, chatColorInput = 0x7BDE;
    static inline int chatColorSystemMessage = 0x03E0;
    static inline int chatColorConferenceMenuBackground = 0x0C63;
    static inline int chatColorCommandMenuBackground = 0x0C63;
    static inline int chatColorUserListBackground = 0, chatColorTextBackground = 0;
    static inline int chatColorInputBackground = 0, chatColorDialogBackground = 0;
    static inline int chatFontNumber = 2;
    static inline int chatSpaceWidth = 6;
    static inline uint8_t chatAntiAlias = 0;
    static inline int barkFontNumber = 0;
    static inline int profileColor1 = 0x0860, profileColor2 = 0x0860;
    static inline uint8_t assumePlayAsGhost = 1;
    static inline uint8_t useToolTips = 1;
    static inline int toolTipPreDelay = 1000;
    static inline int toolTipTextColor = 0x7FFF;
    static inline uint8_t popupHelpEnabled = 1;
    static inline uint8_t popupHelpOn = 0;
    static inline int popupHelpPreDelay = 1000;
    static inline int popupHelpTextColor = 0x7FFF;
    static inline int popupHelpTextFont = 1;
    static inline uint8_t popupHelpSticky = 0;
    static inline uint8_t popupHelpPersistant = 1;
    static inline uint8_t censorFlesh = 0;
    static inline uint8_t censorBlood = 0;
    static inline int censoredBloodColor = 0x03E0;
    static inline uint8_t translationServerAutomatic = 1;
    static inline uint8_t translationServerManual = 0;
    static inline int spamLimit = 30;  // SpamLimit: speech budget and decay, characters a second
    static inline uint8_t allowWindowResize = 1;
    static inline uint8_t coloredLighting = 0;
    static inline uint8_t shadedFonts = 0;
    static inline int skillReportDiff = 1;
    static inline uint8_t showIncomingNames = 1;
    static inline uint8_t statReport = 1;
    static inline int lastServerID = 0;
    static inline uint8_t filterWeather = 0;
    // Reads and applies a configuration file (defined with the reader in Config.cpp).
    static void readConfig(const char* fileName, int mainFile);
};

// The player's mobile, made by CApp::LoadPlayerFile.
class CPlayerMobile;
extern CPlayerMobile* pPlayerObject;

// Chooses the login server entry in use of list 0 (main) or 1 (backup) into CApp::serverAddr
// and CApp::serverPort.
void ChooseServer(int list);

// Clears width x height pixels of the ring-buffered view that starts at offset in a buffer of
// bufferWidth x bufferHeight pixels, splitting rows that pass the buffer's end.
void ClearRingArea(uint16_t* buffer, int bufferWidth, int bufferHeight, int offset, int width, int height);
