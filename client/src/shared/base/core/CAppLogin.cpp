/*
 * Prepares and carries out the login: two fixed tables of login servers, the shard and city
 * arrays, and the packets that take a player from the account check into the world.
 * ConnectToLoginServer draws a random starting entry, lets TryList walk the primary table through
 * ChooseServer, and turns to the backup table when the socket is still closed. ChooseServer passes
 * its result on in serverAddr and serverPort. The login steps put up a waiting box and then send
 * their packet, without waiting for an answer here. A negative server index means that no entry
 * has been chosen.
 */
#include "core/CApp.h"

#include "core/Config.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/CButtonGump.h"
#include "gump/CWaitingGump.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"

#include <cstdlib>
#include <cstring>

// A list of 0 selects the primary table and any other value the backup one. The first primary
// entry moves loginServerIndex from -1 to 0, while the backup index stays as it is until
// ConnectToLoginServer draws one.
bool CApp::AddLoginServerEntry(int list, uint32_t address, uint16_t port, const char* host) {
    LoginServerEntry* table = list == 0 ? loginServers : backupLoginServers;
    int& count = list == 0 ? numLoginServers : numBackupLoginServers;
    if (count >= kMaxLoginServers) {
        NVReport::warning("CApp::AddLoginServerEntry: the %s list holds %d servers; entry dropped.\n",
                          list == 0 ? "LoginServer" : "BackupLoginServer", kMaxLoginServers);
        return false;
    }
    LoginServerEntry& e = table[count++];
    e.address = address;
    e.port = port;
    e.host = host ? host : "";
    if (list == 0 && loginServerIndex < 0) loginServerIndex = 0;
    return true;
}

void CApp::ClearLoginServerLists() {
    for (auto& e : loginServers) e = LoginServerEntry{};
    for (auto& e : backupLoginServers) e = LoginServerEntry{};
    numLoginServers = numBackupLoginServers = 0;
    loginServerIndex = backupLoginServerIndex = -1;
}

void CApp::FreeShardList() {
    if (shardInfo.names) {
        // names was allocated with numShards + 1 slots, so the loop includes the last one, and
        // numShards must keep its old value until this has run. Slots that were not filled are
        // null, which delete[] accepts.
        for (int i = 0; i <= numShards; ++i) delete[] shardInfo.names[i];
    }
    delete[] shardInfo.names;
    delete[] shardInfo.pingScores;
    delete[] shardInfo.ids;
    delete[] shardInfo.sortValues;
    delete[] shardInfo.timeZones;
    delete[] shardInfo.timeZoneDistances;
    delete[] shardAddrs;
    shardInfo = ShardInfoArrays{};
    shardAddrs = nullptr;
    numShards = 0;
}

// The old arrays go first, so pointers taken from them are dead afterwards. Each array gets one
// slot more than count: a count of 3 gives slots 0 to 3, and a count of 0 or less still gives one.
// The zero fill is needed because FreeShardList deletes the names of all slots.
void CApp::AllocShardList(int count) {
    FreeShardList();
    if (count < 0) count = 0;
    const size_t n = static_cast<size_t>(count) + 1;
    shardInfo.pingScores = new uint16_t[n]();
    shardInfo.ids = new uint16_t[n]();
    shardInfo.names = new char*[n]();
    shardInfo.sortValues = new uint8_t[n]();
    shardInfo.timeZones = new int8_t[n]();
    shardInfo.timeZoneDistances = new uint8_t[n]();
    shardAddrs = new uint32_t[n]();
    numShards = count;
}

// Same layout as the shard arrays: count + 1 zeroed slots, with numCities holding the count
// without the extra one, as FreeCityList expects.
void CApp::AllocCityList(int count) {
    FreeCityList();
    if (count < 0) count = 0;
    const size_t n = static_cast<size_t>(count) + 1;
    cityInfo.indices = new int32_t[n]();
    cityInfo.texts = new char*[n]();
    numCities = count;
}

void CApp::FreeCityList() {
    if (cityInfo.texts) {
        for (int i = 0; i <= numCities; ++i) delete[] cityInfo.texts[i];
    }
    delete[] cityInfo.texts;
    delete[] cityInfo.indices;
    cityInfo = CityInfoArrays{};
    numCities = 0;
}

// Leaves the chosen address in serverAddr and serverPort. A negative index leaves both as they
// were and suspends drawing; an index past the table sets both to zero, which TryList takes as
// nothing to connect to.
void ChooseServer(int list) {
    CApp::loginConfirmed = 0;
    if (pClientSock) {
        // The next connection starts in login mode: scrambled, not enciphered.
        pClientSock->gameMode = 0;
        pClientSock->scramblerBypass = 0;
    }
    int& index = list == 0 ? CApp::loginServerIndex : CApp::backupLoginServerIndex;
    int count = list == 0 ? CApp::numLoginServers : CApp::numBackupLoginServers;
    const LoginServerEntry* table = list == 0 ? CApp::loginServers : CApp::backupLoginServers;
    if (index < 0) {
        suspendDrawing = 1;
        return;
    }
    if (index >= count || index >= CApp::kMaxLoginServers) {
        // No such entry (an empty list): nothing to connect to.
        NVReport::warning("ChooseServer: list %d has no entry %d.\n", list, index);
        CApp::serverAddr = 0;
        CApp::serverPort = 0;
        return;
    }
    const LoginServerEntry& e = table[index];
    // A stored numeric address spares the name lookup and uses the port of the entry; for a host
    // name the port comes from the resolver too.
    if (e.address != 0) {
        CApp::serverAddr = e.address;
        CApp::serverPort = e.port;
        return;
    }
    int a = 0, b = 0, c = 0, d = 0, port = 0;
    ResolveServerAddress(e.host.c_str(), &a, &b, &c, &d, &port);
    // The first part goes in the highest byte: 1, 2, 3, 4 gives 0x01020304. If the resolver leaves
    // its outputs untouched the address stays 0, which counts as a failed attempt.
    CApp::serverAddr = (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(b & 0xFF) << 16) |
                       (static_cast<uint32_t>(c & 0xFF) << 8) | static_cast<uint32_t>(d & 0xFF);
    CApp::serverPort = static_cast<uint16_t>(port);
}

namespace {
// Up to count attempts on the list, starting at its current index and wrapping.
void TryList(int list) {
    int count = list == 0 ? CApp::numLoginServers : CApp::numBackupLoginServers;
    // A reference, because ChooseServer reads the same static index: advancing it here selects the
    // next entry. With 3 entries and a start at 2 the order is 2, 0, 1, and if all fail the index
    // is back at 2.
    int& index = list == 0 ? CApp::loginServerIndex : CApp::backupLoginServerIndex;
    for (int attempt = 0; attempt < count; ++attempt) {
        ChooseServer(list);
        if (!pClientSock) return;
        if (CApp::serverAddr != 0 && pClientSock->Connect(CApp::serverAddr, CApp::serverPort)) return;
        if (pClientSock->IsOpen()) return;
        index = (index + 1) % count;
    }
}
} // namespace

// Returns 1 with an open socket and 0 otherwise. reconnectOnLoss is raised before the attempts and
// lowered again on both failing returns, so a failed call does not leave it set.
int CApp::ConnectToLoginServer() {
    reconnectOnLoss = 1;
    if (pClientSock && pClientSock->IsOpen()) return 1;
    if (!pClientSock) {
        NVReport::error("CApp::ConnectToLoginServer: no game connection object.\n");
        reconnectOnLoss = 0;
        return 0;
    }
    if (numLoginServers <= 0) {
        // An empty list would divide by zero in the random choice.
        NVReport::warning("CApp::ConnectToLoginServer: no LoginServer entry in the login server file.\n");
        loginServerIndex = -1;
    } else {
        std::srand(TickCount());
        loginServerIndex = Random(numLoginServers);
        TryList(0);
        // Drawn again whether or not TryList connected, so afterwards loginServerIndex does not
        // tell which entry was used.
        loginServerIndex = Random(numLoginServers);
    }
    if (!pClientSock->IsOpen() && numBackupLoginServers > 0) {
        backupLoginServerIndex = Random(numBackupLoginServers);
        TryList(1);
    }
    if (!pClientSock->IsOpen()) {
        reconnectOnLoss = 0;
        return 0;
    }
    return 1;
}

namespace {
// A large busy box whose cancel button shows the owner again (a step whose wait cannot be
// cancelled hides the button; Enter still works).
void ShowWaiting(const char* text, CGump* owner, bool buttonShown) {
    if (CGumpManager::waitingGump) {
        CGump* old = CGumpManager::waitingGump;
        // Cleared before the delete so that code run by the destructor cannot reach the dying box
        // through it.
        CGumpManager::waitingGump = nullptr;
        delete old;
    }
    auto* g = new CWaitingGump(-1, -1, text, owner, 1, 1, 0, 0);
    if (!buttonShown && g->button) g->button->visible = 0;
    CGumpManager::AddGump(g, nullptr, 0);
    CGumpManager::waitingGump = g;
    // The step waits on the server over the connection, so its loss is reported again: a cancel
    // of an earlier step gave the connection up.
    CApp::reconnectOnLoss = 1;
}

uint32_t OwnAddress() { return pClientSock ? pClientSock->ownAddress : 0; }
const char* UserLanguage() {
    const char* code = LanguageManager::getUserLanguageCodeString();
    return code ? code : "ENU";
}
} // namespace

void CApp::VerifyAccount(const char* account, const char* pass, uint8_t loginKey) {
    ShowWaiting("Verifying Account... ", CGumpManager::acctLoginGump, true);
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildAccountLogin(packet, account ? account : "", pass ? pass : "", loginKey);
    PacketManager::Send(packet);
}

// Window resizing is allowed as soon as the packet has been handed over, before any answer from
// the server.
void CApp::EnterWorld(const char* character, const char* pass, int slot) {
    ShowWaiting("Entering Caldmere...", CGumpManager::playCharGump, true);
    (void)pass;  // the character login carries no password
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildLoginCharacter(packet, character ? character : "", static_cast<uint32_t>(slot), UserLanguage(),
                                       OwnAddress());
    PacketManager::Send(packet);
    allowWindowResize = 1;
}

// Takes its data from CApp fields that must be filled in beforehand, not from arguments. The
// button of the box is hidden, so this wait cannot be cancelled with it.
void CApp::CreateCharacter() {
    ShowWaiting("Creating character... ", CGumpManager::cityChoiceGump, false);
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildCreateCharacter(packet, newCharacter, name, password, static_cast<uint32_t>(defaultChar),
                                        UserLanguage(), OwnAddress());
    PacketManager::Send(packet);
}
