/*
 * Starts and stops the client, runs its frame tick, routes typed characters, and holds back speech
 * that goes over a budget. All state is in static fields, so the functions work together through
 * them rather than through arguments. startup sets defaults, finds the program folder and reads
 * the configuration. After that each GameTick samples the clocks once, lowers the speech cost,
 * sends queued lines that now fit, updates the world and windows, and draws. Queued lines are heap
 * objects: the queue owns them until PopFront hands one over, and then the receiver deletes it.
 */
#include "core/CApp.h"

#include "core/BackBuffer.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "core/UnicodeHelpers.h"
#include "comms/SpeechSenders.h"
#include "comms/TextManager.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "gump/MouseManager.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/InstanceSlots.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "render/GraphicManager.h"
#include "windows/WalkPathStep.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"
#include "world/WeatherManager.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

// ---------------------------------------------------------------- queued speech

QueuedSpeech::~QueuedSpeech() {
    // Each QueueSpeech overload fills just one of the two pointers; the other stays null, and
    // delete[] on null does nothing.
    delete[] unicodeText;
    delete[] asciiText;
}

// Counts the stored text itself and not the length field, which is the sender's argument and is
// passed on unchecked.
int QueuedSpeech::TextLength() const {
    if (kind == 1) return UnicodeStrLen(unicodeText);
    return asciiText ? static_cast<int>(std::strlen(asciiText)) : 0;
}

// Takes ownership of the line, which must not already be in a queue because its next link is
// overwritten.
void SpeechQueue::PushBack(QueuedSpeech* line) {
    line->next = nullptr;
    if (tail) tail->next = line;
    else head = line;
    tail = line;
    ++count;
}

QueuedSpeech* SpeechQueue::PopFront() {
    QueuedSpeech* line = head;
    if (!line) return nullptr;
    head = line->next;
    // Without this, tail would still point at the line just handed out, and the next PushBack
    // would write into memory the caller may have deleted.
    if (!head) tail = nullptr;
    --count;
    line->next = nullptr;
    return line;
}

void SpeechQueue::Clear() {
    while (QueuedSpeech* line = PopFront()) delete line;
}

// ---------------------------------------------------------------- time

uint32_t CApp::TickCount() {
    // A replaced source wins, then the current platform's clock. The local clock serves calls made
    // while no platform is set.
    if (tickSource) return tickSource();
    if (nvplatform::HasCurrent()) return nvplatform::Current().clock->ticks();
    static nvplatform::SystemClock systemClock;
    return systemClock.ticks();
}

uint32_t CApp::CalendarSeconds() {
    if (clockSource) return clockSource();
    if (nvplatform::HasCurrent()) return nvplatform::Current().clock->calendarSeconds();
    return static_cast<uint32_t>(std::time(nullptr));
}

// ---------------------------------------------------------------- life cycle

void CApp::OutOfMemoryHandler() {
    // operator new calls this when an allocation fails and tries again if it returns. The text is
    // a static array, so preparing it needs no heap memory.
    static const char kText[] =
        "There is not enough memory to continue execution.  If you do not have virtual memory enabled, this "
        "could be the problem. Otherwise, you may be low on disk space, or may need to increase the amount of "
        "space allocated for virtual memory.";
    if (fullScreenActive) LeaveFullScreen();  // a box cannot show over an exclusive full screen
    ShowErrorBox(kText, "Out of memory", 1);
}

static void NewHandler() { CApp::OutOfMemoryHandler(); }

void CApp::startup() {
    if (started) return;
    std::set_new_handler(NewHandler);

    // Defaults come before the configuration files are read, so that a directive can override
    // them.
    std::strcpy(name, "NV Player");
    password[0] = filterPassword[0] = acctID[0] = acctLastName[0] = acctPassword[0] = '\0';
    speechFont = emoteFont = 3;
    speechHue = emoteHue = 995;
    hdConfig = 1;
    gameHour = gameMinute = gameSecond = 0;
    targetClickDisabled = 0;
    playerSerial = 0;
    savePassword = 0;
    framePeriod = 50;
    loginServerFile.clear();
    pInputWindow = nullptr;

    auto installed = nvplatform::Settings::get("ExePath");
    // exePath has 261 bytes, which is 260 characters and the terminator.
    if (!installed || installed->size() > 260) {
        static const char kText[] =
            "Norvane Online does not appear to be installed correctly on your system.\n\nPlease re-install NV by "
            "running the setup.exe program located on your NV CD-ROM";
        nvplatform::ShowMessageBox(kText, "ERROR", true);  // the error icon; the program goes on
        // started stays 0 here, so a later call goes through the whole of startup again.
        return;
    }
    // The value names the program (cut after its last separator) or, here, the folder itself.
    std::string folder = *installed;
    // A folder "/opt/nv" becomes "/opt/nv/", while a program "/opt/nv/client" is cut to
    // "/opt/nv/". A value already ending in a separator is kept whole by the cut, and one without
    // any separator gives an empty path.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && nvplatform::IsDirectory(folder)) {
        folder += '/';
    } else {
        size_t cut = folder.find_last_of("\\/");
        folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    }
    std::snprintf(exePath, sizeof exePath, "%s", folder.c_str());

    nextLoginKey = 0;
    defaultChar = 0;
    // The login servers are this run's file's alone, whatever an earlier run in the process read.
    ClearLoginServerLists();
    // Has to be read first: loginServerFile was cleared above, and the next line picks its file by
    // what this one leaves there.
    readConfig("nv.cfg", 1);
    readConfig(loginServerFile.empty() ? "login.cfg" : loginServerFile.c_str(), 0);
    if (numLoginServers == 0)
        NVReport::warning("CApp::startup: the login server file names no LoginServer; cannot connect.\n");

    LoadCharData();
    LoadMacros();

    warModeBytes[0] = 0;
    warModeBytes[1] = 0;
    warModeBytes[2] = 4;
    newCharacter = CharacterCreation{};
    FreeShardList();
    FreeCityList();
    speechCost = 0;
    speechCostCarry = 0;
    // Decay is measured from now. Starting from 0, the first tick would take the whole tick count
    // as elapsed time and wipe out any cost added before it.
    speechCostTime = TickCount();
    started = 1;
}

void CApp::shutdown() {
    NVReport::outputText("CApp::shutdown: begin.\n");
    if (started) {
        FreeShardList();
        FreeCityList();
        started = 0;
    }
    // Outside the started test, so lines queued without a completed startup are deleted too.
    speechQueue.Clear();
}

// ---------------------------------------------------------------- the frame tick

void CApp::GameTick(int catchUp) {
    tickTime = TickCount();
    tickClock = CalendarSeconds();
    // The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x40 is 80
    // ms, which passes the 76 ms gap. A call that comes too early has still refreshed tickTime and
    // tickClock.
    if (static_cast<uint32_t>(tickTime - lastTickTime) < kMinTickGap) return;
    lastTickTime = tickTime;

    bool clockStepped = false;
    // At most one step per tick, and time beyond the 1000 ms is not carried over, so a long pause
    // moves the game clock by a single second. Twenty steps make a game minute, so a game hour
    // takes at least 20 real minutes.
    if (static_cast<uint32_t>(tickTime - lastClockStep) >= 1000) {
        lastClockStep = tickTime;
        clockStepped = true;
        if (++gameSecond >= 20) {
            gameSecond = 0;
            if (++gameMinute >= 60) {
                gameMinute = 0;
                if (++gameHour > 23) gameHour = 0;
            }
        }
    }

    // Decay goes before the release, so that waiting lines are judged by the budget as it is now.
    DecaySpeechCost(TickCount());
    ReleaseQueuedSpeech();

    StepWalkPath();
    MusicManager::Update();
    SoundManager::Update();
    MouseManager::Update();
    UpdatePlayerWalk();
    CObjectManager::UpdateMovement();
    if (clockStepped) AgeSavedBarks();
    WeatherManager::Update();
    CGumpManager::Update();
    UpdateMacro();
    // Counts ticks that passed the gap test, not milliseconds.
    if (macroWaitTicks > 0) --macroWaitTicks;

    // A catch-up tick does all the other work and leaves out the drawing.
    if (!catchUp) GraphicManager::renderFrame();

    if (loginConfirmed || (pClientSock && pClientSock->gameMode)) {
        if (tickClock - lastKeepAlive > 60) {
            lastKeepAlive = tickClock;
            uint8_t packet[PacketBuffer::kMaxPacket];
            PacketManager::BuildPing(packet, 0);
            PacketManager::Send(packet);
        }
    } else {
        // Kept current while not logged in, so the first ping is due more than 60 seconds after
        // login and not at once.
        lastKeepAlive = tickClock;
    }

    if (CGumpManager::noContainerPlaces == 0) CGumpManager::RequestNextSavedContainer();
}

// ---------------------------------------------------------------- keys

void CApp::HandleChar(int code) {
    if (code == 27) {
        // Escape answers one thing at a time: a pending prompt goes first, then an active target.
        // With neither, it carries on as an ordinary character.
        if (CInputWindow::promptPending) {
            CInputWindow::SendPromptReply("");
            return;
        }
        if (targeting) {
            PacketManager::SendTargetCancel();
            return;
        }
    }
    if (CGumpManager::focusGump) {
        CGumpManager::focusGump->OnChar(code);
        return;
    }
    // Escape and Tab reach a focused gump above, but never the input line.
    if (code == 27 || code == 9) return;
    if (pInputWindow) pInputWindow->OnChar(code);
}

// ---------------------------------------------------------------- speech throttle

int CApp::EffectiveSpamLimit() {
    // 0 or less would divide by zero and never let speech out: the default stands in.
    return spamLimit > 0 ? spamLimit : 30;
}

void CApp::DecaySpeechCost(uint32_t now) {
    uint32_t limit = static_cast<uint32_t>(EffectiveSpamLimit());
    // The remainder of the product is carried to the next tick, so a small limit still
    // decays (a tick of 100 ms at 9 characters a second would otherwise always remove 0).
    uint64_t product = static_cast<uint64_t>(static_cast<uint32_t>(now - speechCostTime)) * limit + speechCostCarry;
    // With a limit of 9 and ticks of 100 ms, the first product is 900, which removes 0 and carries
    // 900. The second is 1800, which removes 1 and carries 800.
    uint64_t decay = product / 1000u;
    speechCostCarry = static_cast<uint32_t>(product % 1000u);
    // Stops at 0, so quiet time does not build up credit for later speech.
    speechCost = decay >= static_cast<uint64_t>(speechCost > 0 ? speechCost : 0) ? 0
                                                                               : speechCost - static_cast<int>(decay);
    speechCostTime = now;
}

// Tests the cost before the new line is added, so a single line may overshoot. At limit 30 and
// cost 29, a line charged 100 is allowed and brings the cost to 129, which blocks speech for over
// three seconds.
bool CApp::IsSpeechAllowed() { return speechCost < EffectiveSpamLimit(); }

void CApp::AddSpeechCost(int n) {
    // Compares by subtraction, so the sum cannot overflow before it is capped.
    if (n > 0) speechCost = (speechCost > 0x3FFFFFFF - n) ? 0x3FFFFFFF : speechCost + n;
}

// When the queue is full the newest line is lost; those already waiting keep their places.
static bool QueueHasRoom() {
    if (CApp::speechQueue.count < CApp::kMaxQueuedSpeech) return true;
    NVReport::warning("CApp::QueueSpeech: %d lines already wait; line dropped.\n", CApp::kMaxQueuedSpeech);
    return false;
}

void CApp::QueueSpeech(const char* text, int length, int mode) {
    if (!text || !QueueHasRoom()) return;
    auto* line = new QueuedSpeech;
    line->kind = 0;
    size_t n = std::strlen(text);
    line->asciiText = new char[n + 1];
    // Copies up to the terminator whatever length says, so the caller may reuse its buffer.
    std::memcpy(line->asciiText, text, n + 1);
    line->length = length;
    line->mode = mode;
    speechQueue.PushBack(line);
}

void CApp::QueueSpeech(const uint16_t* text, int length, int mode) {
    if (!text || !QueueHasRoom()) return;
    auto* line = new QueuedSpeech;
    line->kind = 1;
    // The copy must be a new[] block, because the destructor releases it with delete[].
    line->unicodeText = UnicodeStrDup(text);
    line->length = length;
    line->mode = mode;
    speechQueue.PushBack(line);
}

void CApp::ReleaseQueuedSpeech() {
    // The cost is tested again for each line, so when sending one uses up the budget the rest wait
    // for a later tick.
    while (speechQueue.head && speechCost < EffectiveSpamLimit()) {
        QueuedSpeech* line = speechQueue.PopFront();
        if (line->kind == 1) SendUnicodeSpeech(line->unicodeText, line->length, line->mode);
        else SendSpeech(line->asciiText, line->length, line->mode);
        delete line;
    }
}

void CApp::ReportSpamQueued() {
    int limit = EffectiveSpamLimit();
    long long sum = 0;
    for (QueuedSpeech* p = speechQueue.head; p; p = p->next) sum += p->TextLength();
    // Estimates the time until cost and queued text fall to one budget, rounded down: cost 45, 75
    // units queued and limit 30 give (45 + 75 - 30) / 30 = 3 seconds.
    long long seconds = (static_cast<long long>(speechCost) + sum - limit) / limit;
    char text[96];
    std::snprintf(text, sizeof text, "[Spam detected, speech queued for %lld seconds]", seconds);
    AddSystemMessage(0, 3, text);
}

// ---------------------------------------------------------------- small services

int CApp::Random(int n) {
    // Also keeps the modulo from dividing by zero; otherwise the result lies in 0 to n - 1.
    if (n <= 0) return 0;
    return std::rand() % n;
}

namespace {
const char* JoinDataPath(char* out, size_t size, const char* folder, const char* file, const char* who) {
    std::string path = folder ? folder : "";
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += file ? file : "";
    // The extra 1 is the terminator, so a 1024-byte buffer takes up to 1023 characters. On failure
    // the caller gets an empty string, not null.
    if (path.empty() || path.size() + 1 > size) {
        NVReport::fatal("%s: currently no code support for this hardware version of the client.\n", who);
        out[0] = '\0';
        return out;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return out;
}
} // namespace

const char* CApp::get_HDpath(const char* file) {
    // The next call overwrites this buffer, so copy the result to keep it. get_CDpath has its own,
    // and one path of each kind can be held together.
    static char result[1024];
    return JoinDataPath(result, sizeof result, FileManager::getHDPath(), file, "CApp::get_HDpath");
}

const char* CApp::get_CDpath(const char* file) {
    static char result[1024];
    return JoinDataPath(result, sizeof result, FileManager::getCDPath(), file, "CApp::get_CDpath");
}

void CApp::resetForTests() {
    speechQueue.Clear();
    started = 0;
    exePath[0] = '\0';
    acctID[0] = acctPassword[0] = acctLastName[0] = password[0] = filterPassword[0] = '\0';
    std::strcpy(name, "NV Player");
    serverName[0] = '\0';
    defaultChar = 0;
    nextLoginKey = 0;
    serverAddr = 0;
    serverPort = 0;
    ClearLoginServerLists();
    loginServerFile.clear();
    loginConfirmed = reconnectOnLoss = inGame = loginAction = 0;
    playerSerial = 0;
    FreeShardList();
    FreeCityList();
    speechHue = emoteHue = 995;
    speechFont = emoteFont = 3;
    for (int i = 0; i < kCharSlots; ++i) {
        charSpeechHues[i] = 690;
        charEmoteHues[i] = 549;
    }
    warModeBytes[0] = warModeBytes[1] = 0;
    warModeBytes[2] = 4;
    lastSpell = lastSkill = -1;
    pendingWarMode = -1;
    targeting = targetType = 0;
    targetCallback = nullptr;
    targetCursorId = 0;
    targetFlag = 0;
    commandName.clear();
    commandNumber = 0;
    gameHour = gameMinute = gameSecond = 0;
    framePeriod = 50;
    // With these at 0, a replaced tick source that starts below 76 has its first GameTick dropped,
    // and one that starts at 1000 or more steps the game clock on that first tick.
    lastTickTime = lastClockStep = tickTime = tickClock = lastKeepAlive = 0;
    speechCost = 0;
    speechCostTime = speechCostCarry = 0;
    numObsceneWords = 0;
    numIgnored = 0;
    savePassword = targetClickDisabled = 0;
    macroWaitTicks = 0;
    spamLimit = 30;
    tickSource = nullptr;
    clockSource = nullptr;
}
