#pragma once
#include <cstdint>
#include <string>

// The link to the local translation server. Its program is not part of this client, so the
// link installs its settings but never starts or reaches a server.
class LanguageTranslationServer {
public:
    static void install();
    static void uninstall();
    static void enable();
    static void update();
    static void setIPAddress(uint32_t hostOrderAddress);
    static void setPort(int port);
    static void setTranslatorName(const char* name);
    static void setNFWMarker(const char* marker);
    static void setTopicalGlossaries(const char* text);
    static void setDocumentType(const char* text);
    static void setUserLanguageCode(const char* code);
    // Whether a text in this language needs translating for the user (its first two letters
    // differ from the user's, ignoring case); a yes remembers it as the next source language.
    static bool needsTranslation(const char* languageCode);
    // The translated text, once it comes: request id, serial, user data, UTF-16 text.
    using Callback = void (*)(int requestId, uint32_t serial, void* userData, const char16_t* text);
    // Asks for a translation of the text into the user's language; the request id, or -1 when
    // nothing will be translated (the caller then shows the text as it came). No server is
    // ever running here, so every request is refused; `requestsAsked` counts them.
    static int requestTranslation(const char16_t* prefix, const char16_t* text, Callback callback, void* userData,
                                  uint32_t value);
    static inline char sourceLanguageCode[4] = {};
    static inline int serverRunning = 0;
    static inline int requestsAsked = 0;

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
};
