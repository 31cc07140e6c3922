#include "gump/CHelpTextGump.h"
#include "windows/CPointerGump.h"

#include <strings.h>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "gump/CGumpManager.h"

namespace {
bool popupDefaultSettled = false;
}

CHelpTextGump::CHelpTextGump(int gx, int gy, int w, int h, const char16_t* t) {
    x = gx;
    y = gy;
    width = w;
    height = h;
    name = "help text gump";
    text = t ? t : u"";
    CGumpManager::AddGump(this, nullptr, 1);
}

CHelpTextGump::~CHelpTextGump() {
    if (CGumpManager::helpTextGump == this) CGumpManager::helpTextGump = nullptr;
}

void InitPopupHelpDefault() {
    if (popupDefaultSettled) return;
    popupDefaultSettled = true;
    if (CApp::popupHelpOn) return;  // the configuration chose; the language does not matter
    if (!LanguageManager::isStarted()) LanguageManager::startup();
    const char* language = LanguageManager::getLanguageName();
    bool english = language && strcasecmp(language, "english") == 0;
    CApp::popupHelpEnabled = english ? 0 : 1;
}

void ResetPopupHelpDefaultForTests() { popupDefaultSettled = false; }

void CGumpManager::SetPointerGump(int tx, int ty, int on) {
    auto* arrow = static_cast<CPointerGump*>(pointerGump);
    if (!arrow) {
        arrow = new CPointerGump(tx, ty, on);
        arrow->visible = on ? 1 : 0;
        AddGump(arrow, nullptr, 1);
        pointerGump = arrow;
        return;
    }
    if (on) {
        arrow->targetX = tx;
        arrow->targetY = ty;
        arrow->visible = 1;
    } else {
        arrow->visible = 0;
    }
}
