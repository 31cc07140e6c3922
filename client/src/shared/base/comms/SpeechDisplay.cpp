#include "comms/SpeechDisplay.h"

#include "comms/CUnicodeBarkGump.h"
#include "comms/LanguageTranslationServer.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "render/GraphicManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

#include <cstdio>
#include <string>
#include <vector>

ShownUnicodeSpeech lastUnicodeSpeech;

namespace {
void SetSpeaker(const char* name, uint8_t prefixMode) {
    std::snprintf(TextManager::speakerName, sizeof TextManager::speakerName, "%s", name);
    TextManager::barkPrefixMode = prefixMode;
}

// A line held back for its translation: its speaker's name for its journal line (which is written
// when it is shown, after other lines may have come), and how it is shown when no translation comes.
struct HeldSpeech {
    int hue = 0, font = 0;
    char language[4] = {};
    char name[sizeof TextManager::speakerName] = {};
};

void ShowHeldTranslated(int requestId, uint32_t serial, void* held, const char16_t* text) {
    const auto* h = static_cast<HeldSpeech*>(held);
    if (text && serial && CObjectManager::GetObjectBySerial(serial)) SetSpeaker(h->name, 2);
    delete h;
    ShowTranslatedBark(requestId, serial, nullptr, text);
}

// The request was given up: the line as it came, over its speaker if it is still there.
void ShowHeldAsItCame(int, uint32_t serial, void* held, const char16_t* text) {
    const auto* h = static_cast<HeldSpeech*>(held);
    CObj* speaker = text && serial ? CObjectManager::GetObjectBySerial(serial) : nullptr;
    if (speaker) {
        SetSpeaker(h->name, 2);
        AddUnicodeBark(speaker, text, h->hue, h->font, h->language, nullptr);
    }
    delete h;
}
} // namespace

void ShowUnicodeSpeech(uint32_t serial, int /*graphic*/, int type, int hue, int font, const char* language,
                       const char* name, const uint16_t* text) {
    if (!name || !text || deathFadeStep != 0) return;
    std::vector<uint16_t> units;
    for (const uint16_t* p = text; *p; ++p) units.push_back(*p);
    units.push_back(0);
    if (CApp::obscenityFilter) MaskObsceneText(units.data());

    lastUnicodeSpeech.serial = serial;
    lastUnicodeSpeech.type = type;
    lastUnicodeSpeech.hue = hue;
    lastUnicodeSpeech.font = font;
    lastUnicodeSpeech.language = language ? language : "";
    lastUnicodeSpeech.name = name;
    lastUnicodeSpeech.text.assign(units.begin(), units.end() - 1);
    ++lastUnicodeSpeech.count;

    const std::u16string& shown = lastUnicodeSpeech.text;
    const int kind = type & 0xFF;
    if (kind == 1 || kind == 5 || kind >= 10) return;
    CObj* speaker = serial == 0xFFFFFFFFu ? nullptr : CObjectManager::GetObjectBySerial(serial);
    if (!speaker) {
        AddUnicodeSystemMessage(hue, font, shown.c_str(), language);
        return;
    }
    if (CApp::IsIgnoredSerial(serial)) return;
    switch (kind) {
    case 6:
        SetSpeaker(name, 3);
        AddUnicodeBark(speaker, shown.c_str(), hue, font, language, CGumpManager::FindParentGump(speaker));
        return;
    case 7:
        SetSpeaker(name, 2);
        ReplaceUnicodeBarks(speaker, shown.c_str(), hue, font, language, nullptr);
        return;
    default:
        SetSpeaker(name, 2);
        // A text to translate comes back translated, or as it came when the request is given up;
        // a refused request shows it now.
        if (CApp::translationServerAutomatic && LanguageTranslationServer::needsTranslation(language)) {
            auto* held = new HeldSpeech{hue, font, {}, {}};
            std::snprintf(held->language, sizeof held->language, "%.3s", language ? language : "");
            std::snprintf(held->name, sizeof held->name, "%s", name);
            if (LanguageTranslationServer::requestTranslation(nullptr, shown.c_str(), ShowHeldTranslated, held, serial,
                                                              ShowHeldAsItCame) != -1) {
                // Nothing is written now: the next line must not take this speaker's name.
                TextManager::ClearPrefix();
                return;
            }
            delete held;
        }
        AddUnicodeBark(speaker, shown.c_str(), hue, font, language, nullptr);
        return;
    }
}

void ShowTranslatedBark(int, uint32_t serial, void*, const char16_t* text) {
    if (serial == 0 || !text) return;
    CObj* speaker = CObjectManager::GetObjectBySerial(serial);
    if (!speaker) return;
    CBarkGump::Shown(
        new CUnicodeBarkGump(speaker, text, 53, CApp::barkFontNumber, LanguageTranslationServer::userLanguageCode, nullptr));
}

CBarkGump* AddUnicodeBark(CObj* speaker, const char16_t* text, int hue, int font, const char* language,
                          CGump* attachedGump) {
    if (!speaker) return nullptr;
    speaker->TrimBarks();
    return CBarkGump::Shown(new CUnicodeBarkGump(speaker, text, hue, font, language, attachedGump));
}

CBarkGump* ReplaceUnicodeBarks(CObj* speaker, const char16_t* text, int hue, int font, const char* language,
                               CGump* attachedGump) {
    if (!speaker) return nullptr;
    speaker->ClearBarks();
    return CBarkGump::Shown(new CUnicodeBarkGump(speaker, text, hue, font, language, attachedGump));
}

