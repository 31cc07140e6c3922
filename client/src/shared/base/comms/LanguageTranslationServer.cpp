#include "comms/LanguageTranslationServer.h"

#include "core/NVReport.h"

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
