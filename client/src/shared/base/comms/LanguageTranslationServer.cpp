/*
 * Carries texts to a translation program on this machine and brings the answers back through
 * callbacks. install finds or starts the program, and update, called repeatedly, first brings the
 * socket up and then expires old requests and cuts the incoming bytes into replies.
 * needsTranslation must come before requestTranslation, because it stores the source language that
 * the request uses. Requests wait in one shared list, newest at the front, and leave it by a
 * reply, by age, by a full list, by a lost link or by uninstall. All state is static, and
 * callbacks may call back in, so the list is changed before a callback runs.
 */
#include "comms/LanguageTranslationServer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "net/CTcpSock.h"
#include "platform/Files.h"
#include "platform/InstanceLock.h"
#include "platform/Process.h"

namespace {
// The link's socket, the stream of replies not yet cut, and since when connecting is tried.
std::unique_ptr<CTcpSock> sock;
// Bytes that do not yet form a whole reply stay here between updates; a new or lost link empties
// it, so that halves of two connections are not joined.
std::vector<uint8_t> received;
uint32_t connectSince = 0;
bool startReported = false;

// Compares two letters without case, so "ENU" and "eng" count as the same language. Both arguments
// must have two readable characters.
bool SameLanguage(const char* a, const char* b) {
    for (int i = 0; i < 2; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void SetText(int directive, const char* text) {
    switch (directive) {
    case CFG_TranslationServerTranslatorName: LanguageTranslationServer::setTranslatorName(text); break;
    case CFG_TranslationServerLexicaNFWMarker: LanguageTranslationServer::setNFWMarker(text); break;
    case CFG_TranslationServerLexicaTopicalGlossaries: LanguageTranslationServer::setTopicalGlossaries(text); break;
    case CFG_TranslationServerLexicaDocumentType: LanguageTranslationServer::setDocumentType(text); break;
    default: break;
    }
}
} // namespace

void LanguageTranslationServer::connectSettings() {
    ConfigHooks& h = configHooks();
    h.translationServerEnable = &LanguageTranslationServer::enable;
    h.translationServerSetIPAddress = &LanguageTranslationServer::setIPAddress;
    h.translationServerSetPort = &LanguageTranslationServer::setPort;
    h.translationServerSetText = &SetText;
}

void LanguageTranslationServer::install() {
    if (installed) return;
    if (enabled) {
        // If either value is zero, both are replaced, so a port set without an address is lost
        // too.
        if (address == 0 || port == 0) address = 0x7F000001u, port = 28888;
    }
    if (translatorName.empty()) translatorName = "Lexica";
    if (enabled && address == 0x7F000001u) {
        // A server found by its lock was started elsewhere: serverProcess stays -1, and uninstall
        // leaves that program running.
        if (!serverRunning && nvplatform::InstanceLock::exists(lockName)) serverRunning = 1;
        if (!serverRunning) {
            // Started without waiting, told its port and the install folder.
            const std::string program = nvplatform::ToHostPath(std::string(CApp::exePath) + programName);
            const std::string folder = nvplatform::ToHostPath(CApp::exePath);
            const int pid = nvplatform::Process::findProgram(program)
                                ? nvplatform::Process::start({program, "-p=" + std::to_string(port), "-d=" + folder}, folder)
                                : -1;
            if (pid > 0) {
                serverProcess = pid;
                serverRunning = 1;
            } else if (!startReported) {
                // uninstall does not clear this flag, so a later install that fails the same way
                // stays quiet.
                startReported = true;
                NVReport::warning("LanguageTranslationServer::install: the translation server '%s' could not be "
                                  "started; speech and chat are shown untranslated.\n",
                                  program.c_str());
            }
        }
        if (serverRunning) {
            connectSince = CApp::TickCount();
            connectStep();
        }
    } else if (enabled) {
        NVReport::warning("LanguageTranslationServer::install: currently no support for translationServerIPAddress "
                          "!= 0x7f000001 (127.0.0.1)\n");
    }
    // Set even when no server could be started; requestTranslation then refuses because
    // serverRunning is 0, and further install calls return at once.
    installed = 1;
}

void LanguageTranslationServer::uninstall() {
    if (!installed) return;
    if (serverProcess > 0) {
        nvplatform::Process::terminate(serverProcess);
        nvplatform::Process::forget(serverProcess);
        serverProcess = -1;
    }
    serverRunning = 0;
    connected = 0;
    sock.reset();
    received.clear();
    // serverRunning is already 0 here, so a notice that asks for another translation gets -1
    // instead of adding to the list.
    giveUpAll(false);
    translatorName.clear();
    userLanguageCode[0] = 0;
    installed = 0;
}

void LanguageTranslationServer::resetForTests() {
    uninstall();
    enabled = 0;
    address = 0x7F000001u;
    port = 28888;
    sourceLanguageCode[0] = 0;
    nextId = 1;
    requestsAsked = repliesTaken = repliesDropped = updates = 0;
    startReported = false;
    programName = "XlatHost.exe";
}

void LanguageTranslationServer::enable() { enabled = 1; }

void LanguageTranslationServer::setIPAddress(uint32_t a) { address = a; }
void LanguageTranslationServer::setPort(int p) { port = p; }
void LanguageTranslationServer::setTranslatorName(const char* n) { translatorName = n ? n : ""; }

void LanguageTranslationServer::setNFWMarker(const char* m) {
    std::strncpy(nfwMarker, m ? m : "", sizeof nfwMarker - 1);
    nfwMarker[sizeof nfwMarker - 1] = 0;
}

void LanguageTranslationServer::setTopicalGlossaries(const char* t) { topicalGlossaries = t ? t[0] : 0; }
void LanguageTranslationServer::setDocumentType(const char* t) { documentType = t ? t[0] : 0; }

void LanguageTranslationServer::setUserLanguageCode(const char* code) {
    if (!code) {
        NVReport::message("LanguageTranslationServer::setUserLanguageCode: no language code.\n");
        return;
    }
    std::strncpy(userLanguageCode, code, 3);
    userLanguageCode[3] = 0;
}

// A code with fewer than two letters needs no translation. When the answer is false, the
// remembered source language is left as it was.
bool LanguageTranslationServer::needsTranslation(const char* code) {
    if (!code || !code[0] || !code[1]) return false;
    if (SameLanguage(code, userLanguageCode)) return false;
    std::strncpy(sourceLanguageCode, code, 3);
    sourceLanguageCode[3] = 0;
    return true;
}

uint32_t LanguageTranslationServer::languageWord(const char* code) {
    if (!code || !code[0]) return 0;
    const uint32_t third = code[1] && code[2] ? static_cast<unsigned char>(code[2]) : 0;
    // The third letter goes into bits 16 to 23 above the language number: for "ENU" the 'U' is
    // 0x55, so 0x550000 is combined with the number.
    return uint32_t(LanguageManager::getLanguageNumber(code)) | (third << 16);
}

std::vector<uint8_t> LanguageTranslationServer::encodeRequest(const Packet& p) {
    // Twelve bytes of header, then two for each code unit and two for the terminator: "Hi" makes
    // 12 + 2 * 3 = 18 bytes. The vector starts zeroed, which supplies the terminator.
    std::vector<uint8_t> out(12 + 2 * (p.text.size() + 1));
    const uint32_t source = languageWord(p.sourceLanguage), target = languageWord(p.targetLanguage);
    std::memcpy(out.data(), &p.id, 4);
    std::memcpy(out.data() + 4, &source, 4);
    std::memcpy(out.data() + 8, &target, 4);
    for (size_t i = 0; i < p.text.size(); ++i) {
        const uint16_t u = p.text[i];
        std::memcpy(out.data() + 12 + 2 * i, &u, 2);
    }
    return out;  // the zero character is already there
}

int32_t LanguageTranslationServer::generateId() {
    // Ids stay positive, so none can be mistaken for the -1 of a refused request.
    if (nextId <= 0 || nextId == INT32_MAX) {
        NVReport::warning("LanguageTranslationServer::Packet::generateId: Warning. Text Id has wrapped. Restarting "
                          "at id=1.\n");
        nextId = 1;
    }
    return nextId++;
}

// Queues the text and, when the link is up, sends it at once; otherwise connectStep sends it
// later. The prefix is kept with the request and is not sent. Both language codes are copied now,
// since the next needsTranslation call may change the source.
int LanguageTranslationServer::requestTranslation(const char16_t* prefix, const char16_t* text, Callback callback,
                                                  void* userData, uint32_t value, Callback givenUp) {
    ++requestsAsked;
    if (!installed || !enabled || !serverRunning) return -1;
    if (!sourceLanguageCode[0] || SameLanguage(sourceLanguageCode, userLanguageCode)) return -1;
    if (!text || !*text) return -1;
    Packet p;
    p.callback = callback;
    p.givenUp = givenUp;
    p.userData = userData;
    p.value = value;
    std::memcpy(p.sourceLanguage, sourceLanguageCode, 4);
    std::memcpy(p.targetLanguage, userLanguageCode, 4);
    p.text = text;
    p.hasPrefix = prefix != nullptr;
    if (prefix) p.prefix = prefix;
    p.id = generateId();
    p.madeAt = CApp::TickCount();
    // A full list gives up its oldest request: its text stays as it came.
    if (pending.size() >= kMaxPending) {
        Packet oldest = std::move(pending.back());
        pending.pop_back();
        giveUp(oldest, true);
    }
    pending.push_front(p);
    if (connected) {
        const std::vector<uint8_t> message = encodeRequest(p);
        // linkLost gives up this request with the others, so givenUp can run before the caller has
        // received the id returned below.
        if (!sock->Send(message.data(), int(message.size()))) linkLost("a request could not be sent");
    }
    return p.id;
}

void LanguageTranslationServer::connectStep() {
    if (connected) return;
    // A socket whose handle has become negative is replaced, so the next attempt starts with a
    // fresh one.
    if (!sock || sock->handle < 0) sock = std::make_unique<CTcpSock>(address, uint16_t(port));
    if (sock->handle >= 0 && sock->Connect()) {
        connected = 1;
        received.clear();
        // What was asked while the link was coming up goes out now, oldest first.
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            const std::vector<uint8_t> message = encodeRequest(*it);
            if (!sock->Send(message.data(), int(message.size()))) {
                // linkLost empties the list this loop is walking, so the iterator must not be used
                // again and the function returns at once.
                linkLost("a request could not be sent");
                return;
            }
        }
        return;
    }
    if (CApp::TickCount() - connectSince > kConnectMs) {
        NVReport::warning("LanguageTranslationServer: no connection to the translation server on port %d; speech and "
                          "chat are shown untranslated.\n",
                          port);
        // This stops the attempts in update and makes new requests return -1 until the link is
        // uninstalled and installed again.
        serverRunning = 0;
        sock.reset();
        giveUpAll(true);
    }
}

// Unlike the timeout in connectStep, this keeps serverRunning set and restarts the connecting
// time, so update tries again. The link state is reset before the notices go out: a request made
// from one of them is queued for the next connection.
void LanguageTranslationServer::linkLost(const char* why) {
    NVReport::warning("LanguageTranslationServer: the link to the translation server is lost (%s); what was asked "
                      "stays untranslated.\n",
                      why);
    connected = 0;
    sock.reset();
    received.clear();
    connectSince = CApp::TickCount();
    giveUpAll(true);
}

void LanguageTranslationServer::giveUp(Packet& p, bool withText) {
    // The text pointer belongs to the packet, which the callers destroy soon afterwards; a
    // receiver that needs the text later must copy it.
    if (p.givenUp) p.givenUp(p.id, p.value, p.userData, withText ? p.text.c_str() : nullptr);
}

void LanguageTranslationServer::giveUpAll(bool withText) {
    // Taken off the list first: a notice may ask again.
    std::deque<Packet> dropped;
    dropped.swap(pending);
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) giveUp(*it, withText);
}

void LanguageTranslationServer::complete(int32_t id, const std::u16string& text) {
    auto it = std::find_if(pending.begin(), pending.end(), [&](const Packet& p) { return p.id == id; });
    if (it == pending.end()) {
        ++repliesDropped;
        NVReport::message("LanguageTranslationServer: a reply for request %d, which is not waiting, is dropped.\n", id);
        return;
    }
    // Moved out and erased before the callback, which may ask for another translation and so
    // change the list.
    Packet p = std::move(*it);
    pending.erase(it);
    ++repliesTaken;
    p.result = p.prefix + text;
    p.translated = 1;
    // The callback gets the translation without the prefix, which is joined only in the packet's
    // own result, and the pointer is good for the length of the call.
    if (p.callback) p.callback(p.id, p.value, p.userData, text.c_str());
}

void LanguageTranslationServer::update() {
    ++updates;
    if (!installed || !enabled) return;
    if (!connected) {
        if (serverRunning) connectStep();
        return;
    }
    // A request nobody answers in time is given up: its text stays as it came.
    const uint32_t now = CApp::TickCount();
    // The oldest request is at the back, so the loop can stop at the first one young enough. The
    // unsigned difference survives a wrap of the tick: from 0xFFFFFF00 to 0x100 is 0x200, or 512
    // ms.
    while (!pending.empty() && now - pending.back().madeAt > kPendingMs) {
        Packet oldest = std::move(pending.back());
        pending.pop_back();
        giveUp(oldest, true);
    }
    // Cleared first so that an error left by an earlier call is not taken for one of this receive.
    sock->lastError = 0;
    const int n = sock->Receive();
    if (n <= 0) {
        // Having nothing to read is normal and shows as would-block; a closed handle or another
        // result ends the link.
        if (sock->handle < 0 || sock->lastError != kWsaEWouldBlock)
            linkLost(sock->lastError ? "a receive failed" : "the server closed it");
        return;
    }
    received.insert(received.end(), sock->receiveBuffer, sock->receiveBuffer + n);
    // Replies are cut at their zero character: one read may hold several, or part of one.
    for (;;) {
        size_t end = 0;
        // The search begins after the 12 header bytes, where zeros are ordinary data, and moves by
        // whole code units, so that the zero high byte of one unit and the low byte of the next do
        // not look like an end.
        for (size_t at = 12; at + 1 < received.size(); at += 2)
            if (received[at] == 0 && received[at + 1] == 0) {
                end = at;
                break;
            }
        // A real end is at 12 or later, so 0 can stand for none found; the bytes then wait for the
        // next read.
        if (end == 0) {
            if (received.size() > kMaxReplyBytes) linkLost("a reply without its end");
            return;
        }
        int32_t id = 0;
        std::memcpy(&id, received.data(), 4);
        std::u16string text;
        for (size_t at = 12; at < end; at += 2) {
            uint16_t u = 0;
            std::memcpy(&u, received.data() + at, 2);
            text.push_back(static_cast<char16_t>(u));
        }
        // Removed before complete runs, because a callback may end the link and clear the buffer.
        // For "Hi" the terminator is at 16, so 18 bytes go.
        received.erase(received.begin(), received.begin() + std::ptrdiff_t(end + 2));
        complete(id, text);
        if (!connected) return;  // a callback may have ended the link
    }
}
