#include "gump/CGumpManager.h"

#include "core/BackBuffer.h"
#include "core/NVReport.h"
#include "gump/CGump.h"

#include <cstdlib>

namespace {
constexpr int kSaveUnderPixels = 640 * 480;
}

void CGumpManager::startup() {
    NVReport::message("CGumpManager::startup: begin.\n");
    std::free(saveUnderBuffer);
    saveUnderBuffer = static_cast<uint16_t*>(std::calloc(kSaveUnderPixels, sizeof(uint16_t)));
    saveUnderBufferSize = saveUnderBuffer ? kSaveUnderPixels * 2 : 0;
    firstGump = iterNext = focusGump = modalGump = mouseonGump = nullptr;
    optionsGump = radarGump = mainMenuGump = acctLoginGump = waitingGump = nullptr;
    caldMapGump = nullptr;
    windowStateDefault = 1;
    noContainerPlaces = 1;
    started = 1;
}

void CGumpManager::shutdown() {
    NVReport::message("CGumpManager::shutdown: stopping.\n");
    while (firstGump) delete firstGump;
    std::free(saveUnderBuffer);
    saveUnderBuffer = nullptr;
    saveUnderBufferSize = 0;
    started = 0;
}

void CGumpManager::AddGump(CGump* gump, CGump* parent, int /*flag*/) {
    if (!gump) return;
    Unlink(gump);
    gump->parent = parent;
    CGump*& head = parent ? parent->firstChild : firstGump;
    gump->next = head;
    head = gump;
}

void CGumpManager::Unlink(CGump* gump) {
    CGump** link = gump->parent ? &gump->parent->firstChild : &firstGump;
    for (; *link; link = &(*link)->next)
        if (*link == gump) {
            *link = gump->next;
            break;
        }
    gump->next = nullptr;
}

void CGumpManager::OnGumpDestroyed(CGump* g) {
    if (iterNext == g) iterNext = g->next;
    for (CGump** p : {&focusGump, &modalGump, &mouseonGump, &optionsGump, &radarGump, &mainMenuGump,
                      &acctLoginGump, &waitingGump, &charCreationGump, &lastContainerGump, &skillGump,
                      &lastBarkGump, &playCharGump, &cityChoiceGump, &caldMapGump, &professionGump, &tutorialGump})
        if (*p == g) *p = nullptr;
}

CGump* CGumpManager::OpenGump(CDrawItem* /*object*/, int gumpType, CGump* /*parent*/, int /*containerFlag*/) {
    lastOpenedType = gumpType;
    NVReport::message("CGumpManager::OpenGump: gump type %d is not available yet.\n", gumpType);
    return nullptr;
}

void CGumpManager::CloseAllGumps() {
    for (CGump* g = firstGump; g; g = iterNext) {
        iterNext = g->next;
        if (g->IsClosedByCloseAll()) delete g;
    }
    iterNext = nullptr;
}

void CGumpManager::SaveDesktop() { ++desktopSaves; }
void CGumpManager::LoadDesktop() {}

void CGumpManager::Update() {
    for (CGump* g = firstGump; g; g = iterNext) {
        iterNext = g->next;
        g->Update();
    }
    iterNext = nullptr;
}

void CGumpManager::RequestNextSavedContainer() {}

void CGumpManager::RecreateBackBuffer() {
    ++backBufferRecreations;
    CreateBackBuffer();
}
