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
