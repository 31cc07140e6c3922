// Login packets: the refusal, the shard lists, the relay to the game server, the character
// lists and the answers to a character deletion.
#include "net/PacketManagerRecvLogin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/HardwareProfile.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CScrollChoiceGump.h"
#include "gump/CWaitingGump.h"
#include "gump/ShowWaitingGump.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginGump.h"
#include "login/CShardChoiceGump.h"
#include "login/LoginServices.h"
#include "login/ShardSort.h"
#include "net/CClientSock.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvWorld.h"
#include "platform/Settings.h"

using recvworld::Fields;
using recvworld::Need;

// ---- CompareHardwareProfiles
//
// The stored profile is kept field by field (HWProfile), not as the packet image, so the
// comparison is made on the fields themselves.
bool CompareHardwareProfiles(const HWProfile& stored, const HWProfile& current) {
    if (stored.processorType != current.processorType) return false;
    // The clocks may differ by up to a quarter of the smaller one, in whole numbers. With 400 and
    // 500 the difference is 100 and the limit 400 / 4 = 100, so they match; 400 and 501 do not.
    const int a = stored.processorClock, b = current.processorClock;
    const int smaller = a < b ? a : b;
    const int diff = a > b ? a - b : b - a;
    if (diff > smaller / 4) return false;
    if (stored.totalRAMInMB != current.totalRAMInMB) return false;
    if (stored.largestPartitionInMB != current.largestPartitionInMB) return false;
    if (stored.timeZoneBias != current.timeZoneBias) return false;
    // Compares at most the 32 bytes of each field, so a text that fills its field without a NUL is
    // not read past its end. Bytes after a NUL do not count as a difference.
    auto same = [](const char (&x)[32], const char (&y)[32]) { return std::strncmp(x, y, sizeof x) == 0; };
    return same(stored.szVideoCardDescrip1, current.szVideoCardDescrip1) &&
           same(stored.szVideoCardDescrip2, current.szVideoCardDescrip2) &&
           same(stored.szModemManufacturer, current.szModemManufacturer) &&
           same(stored.szModemDescrip, current.szModemDescrip);
}

namespace recvlogin {

// The table is built on the first call and handed out by reference, so an assignment through
// hooks() replaces the functions for all later calls. ResetHooks works the same way.
Hooks& hooks() {
    static Hooks h{CollectHardwareProfile, OpenWebPage};
    return h;
}
void ResetHooks() { hooks() = Hooks{CollectHardwareProfile, OpenWebPage}; }

std::string RegistrationSite() {
    return nvplatform::Settings::getOr("Login/RegistrationSite", "https://account.norvane.example/");
}

const char* LoginDeniedText(int reason) {
    // The blocked text is put together at run time, yet the caller gets a bare pointer, so the
    // string has to outlive the call. The pointer stays good until the next call with reason 2
    // rewrites it; the other texts are literals.
    static std::string blocked;
    switch (reason) {
    case 0:
        return "Either the Account Name or Password you provided were incorrect.  If this is a new account your "
               "account may not be active yet.  Please try again shortly.";
    case 1:
        return "Someone is already using this account.";
    case 2:
        blocked = "Your account has been blocked. Please visit " + RegistrationSite() +
                  " for information on reactivating your account.";
        return blocked.c_str();
    case 3:
        return "Your account credentials are invalid. Check your user ID and password and try again.";
    case 254:
        return nullptr;
    default:
        return "There is some problem communicating with Velcaster. Please restart Norvane Online and try again.";
    }
}

// Codes above 4 get the general text, so the result is never null and HandleDeleteResult can pass
// it on unchecked. LoginDeniedText differs there: its result has to be tested.
const char* DeleteResultText(int reason) {
    switch (reason) {
    case 0: return "That character password is invalid.";
    case 1: return "That character does not exist.";
    case 2: return "That character is being played right now.";
    case 3:
        return "That character is not old enough to delete. The character must be 7 days old before it can be "
               "deleted.";
    case 4: return "That character is currently queued for backup and cannot be deleted.";
    default: return "Couldn't carry out your request.";
    }
}

// Takes the smaller of the direct distance and the way around a 24-hour day. Zone -11 against
// local 12 gives d = 23 and 24 - 23 = 1, so the result is 1. For d = 30 the smaller value is -6,
// which becomes 255 and still fits the uint8_t that ComputeDistances stores.
int TimeZoneDistance(int zone, int local) {
    int d = zone - local;
    if (d < 0) d = -d;
    int distance = d < 24 - d ? d : 24 - d;
    // A zone outside the day (bad input) goes to the end of the list.
    return distance < 0 ? 255 : distance;
}

// A selection sort over positions; the shard arrays themselves do not move. Entries of zone 50 are
// never picked, so each swap pushes them back and they end behind the others. Zones {-5, 50, -8}
// with distances {3, 255, 0} give {2, 1, 0} after the first pass and {2, 0, 1} after the second.
std::vector<int> SortShardsByTimeZone(const int8_t* zones, const uint8_t* distances, int count) {
    std::vector<int> order;
    for (int i = 0; i < count; ++i) order.push_back(i);
    for (int p = 0; p + 1 < count; ++p) {
        // Stays -1 when only entries of zone 50 are left from p on; then nothing is swapped.
        int best = -1;
        for (int q = p; q < count; ++q) {
            if (zones[order[size_t(q)]] == 50) continue;
            if (best < 0 || distances[order[size_t(q)]] < distances[order[size_t(best)]]) best = q;
        }
        if (best >= 0 && best != p) std::swap(order[size_t(p)], order[size_t(best)]);
    }
    return order;
}

}  // namespace recvlogin

using namespace recvlogin;

namespace {

// These limits leave out the closing NUL: buffers and size arguments built from them add one byte
// for it, and CopyText adds it by itself.
constexpr size_t kShardNameChars = 15;
constexpr size_t kCharNameChars = 29;
constexpr size_t kCityTextChars = 30;

// The shared pointer is cleared before the delete, so code that runs during the destructor finds
// null there and not a gump that is half gone. A null gump is fine, since deleting null does
// nothing.
void DeleteAndClear(CGump*& gump) {
    CGump* g = gump;
    gump = nullptr;
    delete g;
}

// Copies at most maxChars characters and always ends the copy with a NUL; the source needs no NUL
// within that range. The result comes from new[], so whoever holds it has to release it with
// delete[].
char* CopyText(const char* text, size_t maxChars) {
    const size_t n = strnlen(text, maxChars);
    char* out = new char[n + 1];
    std::memcpy(out, text, n);
    out[n] = 0;
    return out;
}

// The server name appears only while loginAction is set, which HandleServerRelay does after a
// successful relay. Before that the title holds just the account texts.
void SetLoginTitle() {
    std::string title = std::string(CApp::acctID) + " " + CApp::acctLastName;
    if (CApp::loginAction) title += std::string(" (") + CApp::serverName + ")";
    SetMainWindowTitle(title.c_str());
}

// Sends the hardware profile when it differs from the one sent last time, and keeps it.
void SendHardwareProfileWhenChanged() {
    HWProfile current{};
    if (hooks().collectProfile) hooks().collectProfile(current);
    HWProfile stored{};
    // The comparison is with the profile last saved, not with the last one collected. Small clock
    // changes that are not sent therefore add up against the same base until they pass the
    // quarter. When no stored profile can be loaded, the current one is sent.
    if (LoadHardwareProfile(stored) && CompareHardwareProfiles(stored, current)) return;
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildHardwareProfile(packet, current);
    PacketManager::Send(packet);
    if (!SaveHardwareProfile(current))
        NVReport::warning("PacketManager: the hardware profile could not be saved; it is sent again next time.\n");
}

// Keeps the key both in memory and in the configuration. At most three digits and a NUL are
// written, so eight bytes are enough.
void KeepNextLoginKey(uint8_t key) {
    CApp::nextLoginKey = key;
    char text[8];
    std::snprintf(text, sizeof text, "%u", unsigned(key));
    saveConfigDirective(CFG_NextLoginKey, text);
}

// No shard in the list: a box over the account login and the connection is given up.
void ServersDown() {
    DeleteAndClear(CGumpManager::waitingGump);
    SetLoginInputEnabled(CGumpManager::acctLoginGump, 0);
    auto* box = new CWaitingGump(-1, -1, kServersDown, CGumpManager::acctLoginGump, 0, 1, 0, 0);
    CGumpManager::waitingGump = box;
    CGumpManager::AddGump(box, nullptr, 0);
    // Cleared before the socket is closed, so whatever reacts to the closing already finds the
    // flag at 0. HandleServerRelay keeps the same order when the shard is full.
    CApp::reconnectOnLoss = 0;
    if (pClientSock) pClientSock->Close();
}

// Needs the time zones in place, so both list handlers call it after filling them and before
// SortShardsByTimeZone, which orders by these distances.
void ComputeDistances() {
    for (int i = 0; i < CApp::numShards; ++i)
        CApp::shardInfo.timeZoneDistances[i] =
            uint8_t(TimeZoneDistance(CApp::shardInfo.timeZones[i], localTimeZone));
}

// Fills a shard list from the shard arrays in the given order.
void FillShardList(CScrollChoiceGump* list, const std::vector<int>& order) {
    if (!list) return;
    FillShardEntries(list, order);
    list->Redraw();
}

// Reads the five character slots at offset into the play state (and the gump when given).
void ReadCharacterSlots(const Fields& f, size_t offset, CLoginGump* gump) {
    // A slot takes 60 bytes, 30 for the name and 30 for the password, so slot 2 at offset 5 starts
    // at byte 125. Empty slots still overwrite the stored texts but are not added to the gump; the
    // others keep their slot number there.
    for (int slot = 0; slot < CApp::kCharSlots; ++slot) {
        const size_t at = offset + size_t(slot) * 60;
        f.Text(at, 30, CApp::charNames[slot], kCharNameChars + 1);
        f.Text(at + 30, 30, CApp::charPasswords[slot], kCharNameChars + 1);
        if (gump && CApp::charNames[slot][0]) gump->AddCharacter(CApp::charNames[slot], CApp::charPasswords[slot], slot);
    }
}

// A city record has 63 bytes: one index byte and two texts of 31. The joined text needs at most 30
// + 2 + 30 characters and a NUL, exactly the 63 bytes of the buffer. The caller receives a new[]
// copy.
char* CityText(const Fields& f, size_t at) {
    char first[kCityTextChars + 1], second[kCityTextChars + 1];
    f.Text(at + 1, 31, first, sizeof first);
    f.Text(at + 32, 31, second, sizeof second);
    char text[2 * kCityTextChars + 3];
    std::snprintf(text, sizeof text, "%s: %s", first, second);
    return CopyText(text, sizeof text - 1);
}

// Records of `size` bytes from offset that the packet holds whole, at most count.
int WholeRecords(const Fields& f, size_t offset, int count, size_t size, const char* handler) {
    // A count of zero or less gives 0 without a warning. For 8 records of 17 bytes announced at
    // offset 306 in a packet of 400 bytes, room is 94 / 17 = 5, so 5 is returned. The test against
    // offset keeps the unsigned subtraction from wrapping around.
    if (count <= 0) return 0;
    const size_t room = f.Length() > offset ? (f.Length() - offset) / size : 0;
    if (size_t(count) <= room) return count;
    NVReport::warning("PacketManager::%s: %d records announced, %d present; the rest is dropped.\n", handler, count,
                      int(room));
    return int(room);
}

// The starting cities of the older combined list, in a random order of their groups.
void ReadShuffledCities(const Fields& f, size_t offset, int count) {
    CApp::AllocCityList(count);
    // The first text of each record is kept here because the grouping below compares neighbours,
    // and the joined text in cityInfo no longer shows where it ends.
    std::vector<std::string> firsts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const size_t at = offset + size_t(i) * 63;
        char first[kCityTextChars + 1];
        f.Text(at + 1, 31, first, sizeof first);
        firsts[size_t(i)] = first;
        if (!first[0]) continue;
        const int index = f.U8(at);
        if (index > count) {
            NVReport::warning("PacketManager::HandleCharAndServerList: city index %d past the list of %d; skipped.\n",
                              index, count);
            continue;
        }
        // Two records can carry the same index. The earlier text is released first, so the later
        // record replaces it without a leak.
        delete[] CApp::cityInfo.texts[index];
        CApp::cityInfo.texts[index] = CityText(f, at);
        CApp::cityInfo.indices[index] = index;
    }
    // A group is a run of neighbouring records with the same first text, and starts holds where
    // each run begins. First texts A, A, B, C, C give starts 0, 2, 3.
    std::vector<int> starts;
    for (int i = 0; i < count; ++i)
        if (i == 0 || firsts[size_t(i)] != firsts[size_t(i) - 1]) starts.push_back(i);
    std::vector<int> left;
    for (size_t g = 0; g < starts.size(); ++g) left.push_back(int(g));
    std::vector<char*> texts;
    std::vector<int32_t> indices;
    // Draws the groups without repetition; Random has to return a value from 0 to left.size() - 1.
    // With starts 0, 2, 3 and five cities, drawing groups 1, 2, 0 gives positions 2, 3, 4, 0, 1:
    // the groups change places while the order inside each one stays.
    while (!left.empty()) {
        const int pick = CApp::Random(int(left.size()));
        const int g = left[size_t(pick)];
        left.erase(left.begin() + pick);
        const int from = starts[size_t(g)];
        const int to = size_t(g) + 1 < starts.size() ? starts[size_t(g) + 1] : count;
        for (int pos = from; pos < to; ++pos) {
            texts.push_back(CApp::cityInfo.texts[pos]);
            // The position before the shuffle goes along with the text, so an entry can still be
            // traced to its city after the move.
            indices.push_back(pos);
            CApp::cityInfo.texts[pos] = nullptr;
        }
    }
    // Written back only after every group has been taken out; writing during the draw would
    // overwrite texts that are still waiting.
    for (size_t i = 0; i < texts.size(); ++i) {
        CApp::cityInfo.texts[i] = texts[i];
        CApp::cityInfo.indices[i] = indices[i];
    }
}

}  // namespace

// ---- 0x82
void PacketManager::HandleLoginDenied(uint8_t* packet, int length) {
    if (!Need(packet, length, 2, "HandleLoginDenied")) return;
    const int reason = packet[1];
    DeleteAndClear(CGumpManager::waitingGump);
    if (const char* text = LoginDeniedText(reason)) {
        // Refusals 0 to 3 pass 0 here, and higher codes that have a text pass 1. The account login
        // accepts input again in either case.
        const int logOut = reason > 3 ? 1 : 0;
        ShowWaitingGump(text, CGumpManager::acctLoginGump, 1, logOut, 0);
        SetLoginInputEnabled(CGumpManager::acctLoginGump, 1);
    } else {
        // Reached when LoginDeniedText returns null. If a shard screen is open, its input is
        // turned off before the account login gets input back.
        if (CGumpManager::caldMapGump) SetLoginInputEnabled(CGumpManager::caldMapGump, 0);
        SetLoginInputEnabled(CGumpManager::acctLoginGump, 1);
    }
}

// ---- 0xA8
void PacketManager::HandleServerList(uint8_t* packet, int length) {
    if (!Need(packet, length, 6, "HandleServerList")) return;
    Fields f(packet, length);
    // The profile, the title and the key are dealt with before the count is looked at, so this
    // happens even when the list is empty or gets dropped.
    SendHardwareProfileWhenChanged();
    SetLoginTitle();
    KeepNextLoginKey(f.U8(3));

    // Only the low byte counts, and it is read as signed: 0x0005 means five shards, while 0x0080
    // becomes -128 and drops the packet.
    int count = int8_t(f.U16(4) & 0xFF);
    if (count == 0) {
        ServersDown();
        return;
    }
    if (count < 0) {
        NVReport::warning("PacketManager::HandleServerList: shard count %d; packet dropped.\n", count);
        return;
    }
    count = WholeRecords(f, 6, count, 40, "HandleServerList");
    // Records were announced but none is whole. This is not treated as servers being down: the
    // connection and the open windows stay as they are.
    if (count == 0) return;

    CApp::AllocShardList(count);
    for (int i = 0; i < count; ++i) {
        const size_t at = 6 + size_t(i) * 40;
        char name[33];
        f.Text(at + 2, 32, name, sizeof name);
        // A record without a name keeps its place in the arrays but is not filled, so position i
        // still matches record i of the packet.
        if (!name[0]) continue;
        CApp::shardInfo.ids[i] = f.U16(at);
        CApp::shardInfo.sortValues[i] = f.U8(at + 34);
        CApp::shardInfo.timeZones[i] = f.I8(at + 35);
        CApp::shardAddrs[i] = f.U32(at + 36);
        CApp::shardInfo.timeZoneDistances[i] = 0;
        CApp::shardInfo.pingScores[i] = 0;
        CApp::shardInfo.names[i] = CopyText(name, kShardNameChars);
    }

    DeleteAndClear(CGumpManager::waitingGump);
    DeleteAndClear(CGumpManager::playCharGump);
    SetLoginInputEnabled(CGumpManager::acctLoginGump, 0);

    ComputeDistances();
    const std::vector<int> order =
        SortShardsByTimeZone(CApp::shardInfo.timeZones, CApp::shardInfo.timeZoneDistances, count);

    // A new list replaces the shard screen of an older one.
    DeleteAndClear(CGumpManager::caldMapGump);
    auto* screen = new CShardChoiceGump();
    CGumpManager::caldMapGump = screen;
    FillShardList(screen->GetShardList(), order);
    CGumpManager::AddGump(screen, nullptr, 0);
    AddLoginSideButtons(screen);
}

// ---- 0x81
void PacketManager::HandleCharAndServerList(uint8_t* packet, int length) {
    Fields f(packet, length);
    // The same packet id has two meanings. Once the relay has set loginAction, the packet supplies
    // the character slots; before that, only its key, shard list and cities are used. The slots
    // end at 5 + 5 * 60 = 305, hence the minimum length here, and the shard count follows at byte
    // 305.
    if (CApp::loginAction) {
        if (!Need(packet, length, 305, "HandleCharAndServerList")) return;
        SetLoginTitle();
        auto* select = new CLoginGump();
        ReadCharacterSlots(f, 5, select);
        DeleteAndClear(CGumpManager::waitingGump);
        DeleteAndClear(CGumpManager::playCharGump);
        SetLoginInputEnabled(CGumpManager::acctLoginGump, 0);
        // The new screen goes into playCharGump only when it holds a character. Otherwise it
        // belongs to nobody else yet and is deleted here before the character creation starts.
        if (select->Count() > 0) {
            CGumpManager::playCharGump = select;
            CGumpManager::AddGump(select, nullptr, 0);
        } else {
            delete select;
            OnNewCharacter();
        }
        if (CApp::autoLogIn && CGumpManager::playCharGump)
            static_cast<CLoginGump*>(CGumpManager::playCharGump)->Enter();
        return;
    }

    if (!Need(packet, length, 306, "HandleCharAndServerList")) return;
    SendHardwareProfileWhenChanged();
    SetLoginTitle();
    KeepNextLoginKey(f.U8(4));

    int count = f.I8(305);
    if (count == 0) {
        ServersDown();
        return;
    }
    if (count < 0) {
        NVReport::warning("PacketManager::HandleCharAndServerList: shard count %d; packet dropped.\n", count);
        return;
    }
    count = WholeRecords(f, 306, count, 17, "HandleCharAndServerList");
    if (count == 0) return;

    // The older list has no time zones, sort values or addresses: the arrays start cleared.
    CApp::AllocShardList(count);
    for (int i = 0; i < count; ++i) {
        const size_t at = 306 + size_t(i) * 17;
        char name[17];
        f.Text(at + 1, 16, name, sizeof name);
        if (!name[0]) continue;
        // The one-byte id is widened with its sign, so 0xFF is stored as 0xFFFF and not as 0x00FF.
        CApp::shardInfo.ids[i] = uint16_t(int16_t(f.I8(at)));
        CApp::shardInfo.names[i] = CopyText(name, kShardNameChars);
    }

    // The cities follow the shard records: with two shards their count is at 306 + 34 = 340 and
    // the first record at 341. The part is optional, so a packet that ends before it simply has no
    // cities.
    const size_t cityAt = 306 + size_t(count) * 17;
    if (f.Has(cityAt, 1)) {
        const int cities = WholeRecords(f, cityAt + 1, f.I8(cityAt), 63, "HandleCharAndServerList");
        if (cities > 0) ReadShuffledCities(f, cityAt + 1, cities);
    }

    DeleteAndClear(CGumpManager::waitingGump);
    DeleteAndClear(CGumpManager::playCharGump);
    SetLoginInputEnabled(CGumpManager::acctLoginGump, 0);

    // The order of the packet is the default and stays when the names carry no time zone.
    std::vector<int> order;
    for (int i = 0; i < count; ++i) order.push_back(i);
    const char* first = CApp::shardInfo.names[0];
    const size_t firstLength = first ? std::strlen(first) : 0;
    // Only the first name decides whether the whole list is taken to carry time zones. A list
    // whose first name is missing or does not end in a digit is shown unsorted.
    if (firstLength && first[firstLength - 1] >= '0' && first[firstLength - 1] <= '9') {
        // Names of the form "Name -5": the number after the last blank is the time zone.
        for (int i = 0; i < count; ++i) {
            char* name = CApp::shardInfo.names[i];
            if (!name) continue;
            char* blank = std::strrchr(name, ' ');
            if (!blank) continue;
            // "Atlantic -5" gives zone -5, and the cut at the blank leaves "Atlantic" as the name
            // to show. The number has to be read before the cut, and all zones have to be set
            // before ComputeDistances.
            CApp::shardInfo.timeZones[i] = int8_t(std::atoi(blank + 1));
            *blank = 0;
        }
        ComputeDistances();
        order = SortShardsByTimeZone(CApp::shardInfo.timeZones, CApp::shardInfo.timeZoneDistances, count);
    }

    if (CGumpManager::modalGump && dynamic_cast<CScrollChoiceGump*>(CGumpManager::modalGump))
        DeleteAndClear(CGumpManager::modalGump);
    auto* list = new CScrollChoiceGump(CGumpManager::mainMenuGump, 3500, 100, 100, 100, 100, 0, 0, 0);
    list->caption = kSortCaption;
    list->lastShownRow = 205;
    FillShardList(list, order);
    CGumpManager::AddGump(list, nullptr, 0);
    CGumpManager::modalGump = list;
}

// ---- 0x8C
void PacketManager::HandleServerRelay(uint8_t* packet, int length) {
    if (!Need(packet, length, 11, "HandleServerRelay")) return;
    Fields f(packet, length);
    const uint32_t address = f.U32(1);
    const uint16_t port = f.U16(5);
    const uint32_t key = f.U32(7);
    // Stored before the address is tested, so the seed changes even when the relay is refused.
    connectionSeed = key;

    // An address of 0 means that the chosen shard takes no more players. The connection is closed
    // and loginAction reset, so the next 0x81 packet is read as a shard list again.
    if (address == 0) {
        DeleteAndClear(CGumpManager::waitingGump);
        auto* box = new CWaitingGump(-1, -1, kShardFull, CGumpManager::acctLoginGump, 0, 1, 0, 0);
        CGumpManager::waitingGump = box;
        CGumpManager::AddGump(box, nullptr, 0);
        CApp::reconnectOnLoss = 0;
        CApp::loginAction = 0;
        if (pClientSock) pClientSock->Close();
        return;
    }

    SetMainWindowTitle("Connecting...");
    if (!ConnectToRelay(address, port, key)) {
        DeleteAndClear(CGumpManager::waitingGump);
        ShowWaitingGump(kRelayFailed, CGumpManager::acctLoginGump, 1, 1, 0);
        CApp::reconnectOnLoss = 0;
        CApp::loginAction = 0;
        return;
    }
    // The key from the relay packet is used for the connection and again in this login packet,
    // together with the account name and password. It has to be built after the connection
    // succeeds and is handed to the socket with the switch to game mode.
    uint8_t login[PacketBuffer::kMaxPacket];
    BuildGameServerLogin(login, key, CApp::acctID, CApp::acctPassword);
    if (pClientSock) pClientSock->EnterGameMode(login);
    // Set last, after both failure paths have returned. From here on SetLoginTitle shows the
    // server name and HandleCharAndServerList expects characters.
    CApp::loginAction = 1;
}

// ---- 0xA9
void PacketManager::HandleCharacterList(uint8_t* packet, int length) {
    if (!Need(packet, length, 305, "HandleCharacterList")) return;
    Fields f(packet, length);
    SetLoginTitle();
    // A second list replaces the selection screen of the first.
    DeleteAndClear(CGumpManager::playCharGump);
    auto* select = new CLoginGump();
    CGumpManager::playCharGump = select;
    ReadCharacterSlots(f, 4, select);

    // The slots fill bytes 4 to 303, the city count is at 304 and the records start at 305. It is
    // read unsigned here, unlike the city count in the older combined list.
    const int cities = WholeRecords(f, 305, f.U8(304), 63, "HandleCharacterList");
    if (cities > 0) {
        CApp::AllocCityList(cities);
        for (int i = 0; i < cities; ++i) {
            const size_t at = 305 + size_t(i) * 63;
            // The byte after the index is the first character of the first text, so a zero there
            // marks a record without a city. Unlike in ReadShuffledCities, the text goes to the
            // record's own position and only the index value comes from the packet.
            if (!f.U8(at + 1)) continue;
            CApp::cityInfo.texts[i] = CityText(f, at);
            CApp::cityInfo.indices[i] = f.I8(at);
        }
    }

    DeleteAndClear(CGumpManager::waitingGump);
    SetLoginInputEnabled(CGumpManager::acctLoginGump, 0);
    // A screen without characters is not shown, but playCharGump still holds it, so the next
    // DeleteAndClear on that pointer releases it.
    if (select->Count() > 0) CGumpManager::AddGump(select, nullptr, 0);
    else OnNewCharacter();
}

// ---- 0x85
void PacketManager::HandleDeleteResult(uint8_t* packet, int length) {
    if (!Need(packet, length, 2, "HandleDeleteResult")) return;
    // The message box is attached to the selection screen, so an answer that arrives without such
    // a screen is ignored and the waiting box stays.
    if (!CGumpManager::playCharGump) return;
    DeleteAndClear(CGumpManager::waitingGump);
    ShowWaitingGump(DeleteResultText(packet[1]), CGumpManager::playCharGump, 1, 0, 0);
}

// ---- 0x86
void PacketManager::HandleCharacterListUpdate(uint8_t* packet, int length) {
    if (!Need(packet, length, 304, "HandleCharacterListUpdate")) return;
    auto* select = dynamic_cast<CLoginGump*>(CGumpManager::playCharGump);
    if (!select) return;
    // All slots are emptied before the new ones are read, because ReadCharacterSlots only adds: a
    // deleted character would otherwise stay in the gump.
    for (int slot = 0; slot < CApp::kCharSlots; ++slot) select->RemoveCharacter(slot);
    std::memset(CApp::charNames, 0, sizeof CApp::charNames);
    std::memset(CApp::charPasswords, 0, sizeof CApp::charPasswords);
    ReadCharacterSlots(Fields(packet, length), 4, select);
    DeleteAndClear(CGumpManager::waitingGump);
    // Gives the selection screen its input back once the new list is in and the waiting box is
    // gone.
    SetLoginInputEnabled(select, 1);
}

void PacketManager::RegisterLoginHandlers() {
    struct Route {
        uint8_t id;
        PacketHandler handler;
    };
    // The table also covers the window handlers of PacketManagerRecvLoginWindows.cpp. A new
    // handler of either file needs a row here, or this function does not register it for its
    // packet id.
    static const Route routes[] = {
        {0x81, HandleCharAndServerList}, {0x82, HandleLoginDenied},      {0x85, HandleDeleteResult},
        {0x86, HandleCharacterListUpdate}, {0x88, HandleOpenPaperdoll},  {0x8B, HandleObjectTextGump},
        {0x8C, HandleServerRelay},       {0x98, HandleNameAnswer},       {0x9A, HandleAsciiPrompt},
        {0xA5, HandleOpenWebPage},       {0xA6, HandleTipWindow},        {0xA8, HandleServerList},
        {0xA9, HandleCharacterList},     {0xAA, HandleCombatantChange},  {0xAB, HandleStringQuery},
        {0xAF, HandleDisplayDeath},      {0xB0, HandleGenericGump},      {0xC2, HandleUnicodePrompt},
    };
    for (const Route& r : routes) PacketDispatch::Register(r.id, r.handler);
}
