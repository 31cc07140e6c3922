#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The link to the local translation server, a separate program: started when translation is on
// and none runs (found by its named lock), reached over TCP on 127.0.0.1, sent each text with a
// request id; a reply with that id completes the request through the requester's callback (a
// speech bubble, a chat line). The program does not exist here: starting it fails, which is
// reported once, and every request is then refused, so the text shows as it came.
class LanguageTranslationServer {
public:
    static void install();
    static void uninstall();
    static void enable();
    // The main loop's poll: connects, reads the replies, drops requests nobody will answer.
    static void update();
    static void setIPAddress(uint32_t hostOrderAddress);
    static void setPort(int port);
    static void setTranslatorName(const char* name);
    static void setNFWMarker(const char* marker);
    static void setTopicalGlossaries(const char* text);
    static void setDocumentType(const char* text);
    static void setUserLanguageCode(const char* code);
    // The configuration directives reach the link through these setters.
    static void connectSettings();
    // Whether a text in this language needs translating for the user (its first two letters
    // differ from the user's, ignoring case); a yes remembers it as the next source language.
    static bool needsTranslation(const char* languageCode);
    // The translated text, once it comes: request id, value, user data, the translation.
    using Callback = void (*)(int requestId, uint32_t value, void* userData, const char16_t* text);
    // Asks for a translation of the text into the user's language; the request id, or -1 when
    // nothing will be translated (the caller then shows the text as it came).
    // givenUp, when given, is called once instead of the callback when the request is given up
    // unanswered (too old, too many waiting, the link lost), with the text as it came, so that a
    // caller that held the text back for the translation shows it; at uninstall it gets no text.
    static int requestTranslation(const char16_t* prefix, const char16_t* text, Callback callback, void* userData,
                                  uint32_t value, Callback givenUp = nullptr);

    // One request in flight.
    struct Packet {
        Callback callback = nullptr;
        Callback givenUp = nullptr;
        void* userData = nullptr;
        uint32_t value = 0;
        char sourceLanguage[4] = {};
        char targetLanguage[4] = {};
        std::u16string text, result, prefix;
        bool hasPrefix = false;
        int32_t id = 0;
        uint8_t translated = 0;
        uint32_t madeAt = 0;  // tick of the request
    };
    // The request message: id, source, target (machine byte order), the UTF-16 text and its zero.
    static std::vector<uint8_t> encodeRequest(const Packet& p);
    static uint32_t languageWord(const char* code);

    // Requests still waiting, newest first; at most kMaxPending, each for at most kPendingMs.
    static constexpr size_t kMaxPending = 256;
    static constexpr uint32_t kPendingMs = 30000;
    // Connecting is tried for this long after the server was found or started, and after a loss.
    static constexpr uint32_t kConnectMs = 10000;
    // A reply longer than this without its end is dropped (the link is then given up).
    static constexpr size_t kMaxReplyBytes = 65536;
    static inline std::deque<Packet> pending;

    static inline char sourceLanguageCode[4] = {};
    static inline int serverRunning = 0;
    static inline int connected = 0;
    static inline int serverProcess = -1;  // a program this client started
    static inline int requestsAsked = 0;
    static inline int nextId = 1;
    static inline int repliesTaken = 0;
    static inline int repliesDropped = 0;

    static inline char userLanguageCode[4] = {};
    static inline int installed = 0;
    static inline int enabled = 0;
    static inline uint32_t address = 0x7F000001u;
    static inline int port = 28888;
    static inline std::string translatorName;
    static inline char nfwMarker[16] = {};
    static inline char topicalGlossaries = 0;
    static inline char documentType = 0;
    static inline int updates = 0;
    // The program and the lock that tell a running server; tests point them elsewhere.
    static inline std::string programName = "XlatHost.exe";
    static inline const char* lockName = "Norvane Online Local Translation Server";

    // Back to the state before install (tests).
    static void resetForTests();

private:
    static void connectStep();
    static void linkLost(const char* why);
    static int32_t generateId();
    static void complete(int32_t id, const std::u16string& text);
    // Gives up every waiting request (oldest first); withText false at uninstall.
    static void giveUpAll(bool withText);
    static void giveUp(Packet& p, bool withText);
};
