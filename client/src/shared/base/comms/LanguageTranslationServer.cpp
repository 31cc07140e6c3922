#include "comms/LanguageTranslationServer.h"

#include "core/NVReport.h"

#include <cctype>
#include <cstring>

void LanguageTranslationServer::install() {
    if (installed) return;
    if (translatorName.empty()) translatorName = "Lexica";
    installed = 1;
}

void LanguageTranslationServer::uninstall() {
    if (!installed) return;
    translatorName.clear();
    userLanguageCode[0] = 0;
    installed = 0;
}

void LanguageTranslationServer::enable() { enabled = 1; }

void LanguageTranslationServer::update() { ++updates; }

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

namespace {
bool SameLanguage(const char* a, const char* b) {
    for (int i = 0; i < 2; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

bool LanguageTranslationServer::needsTranslation(const char* code) {
    if (!code || !code[0] || !code[1]) return false;
    if (SameLanguage(code, userLanguageCode)) return false;
    std::strncpy(sourceLanguageCode, code, 3);
    sourceLanguageCode[3] = 0;
    return true;
}

int LanguageTranslationServer::requestTranslation(const char16_t*, const char16_t* text, Callback, void*, uint32_t) {
    ++requestsAsked;
    if (!installed || !enabled || !serverRunning) return -1;
    if (!sourceLanguageCode[0] || SameLanguage(sourceLanguageCode, userLanguageCode)) return -1;
    if (!text || !*text) return -1;
    // The translation program is not part of this client: nothing is ever sent.
    return -1;
}
