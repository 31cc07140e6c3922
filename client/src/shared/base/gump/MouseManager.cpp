#include "gump/MouseManager.h"

#include "core/CApp.h"
#include "core/NVReport.h"

std::recursive_mutex MouseManager::lock;

void MouseManager::startup() {
    NVReport::message("MouseManager::startup: begin.\n");
    std::lock_guard<std::recursive_mutex> g(lock);
    pointerX = pointerY = 0;
    requestedCursor = 17;
    cursorShown = cursorChanged = busyCount = 0;
    captureGump = nullptr;
    started = 1;
}

void MouseManager::shutdown() {
    NVReport::message("MouseManager::shutdown: stopping.\n");
    std::lock_guard<std::recursive_mutex> g(lock);
    started = 0;
}

void MouseManager::LoadCursors() { NVReport::message("MouseManager::LoadCursors: begin.\n"); }

void MouseManager::ShowCursor(int on) {
    std::lock_guard<std::recursive_mutex> g(lock);
    cursorShown = on ? 1 : 0;
    cursorChanged = 1;
}

void MouseManager::SetCursor(int id) {
    if (!CApp::inGame) id = 17;
    if (id == 20 && busyCount <= 0) return;
    if (requestedCursor.exchange(id) != id) cursorChanged = 1;
}

void MouseManager::GetPosition(int* x, int* y) {
    std::lock_guard<std::recursive_mutex> g(lock);
    if (x) *x = pointerX;
    if (y) *y = pointerY;
}

void MouseManager::SetPosition(int x, int y) {
    std::lock_guard<std::recursive_mutex> g(lock);
    pointerX = x;
    pointerY = y;
    cursorChanged = 1;
}

void MouseManager::UpdateCursorImage() {}

int MouseManager::IsCursorChanged() {
    std::lock_guard<std::recursive_mutex> g(lock);
    return cursorChanged;
}

void MouseManager::DrawCursor(int) {
    std::lock_guard<std::recursive_mutex> g(lock);
    ++cursorDraws;
    cursorChanged = 0;
}

void MouseManager::DrawCursorIntoFrame() {}
void MouseManager::RestoreUnderCursor() {}
void MouseManager::Update() {}

void MouseManager::SetCapture(CGump* gump) {
    std::lock_guard<std::recursive_mutex> g(lock);
    captureGump = gump;
}

void MouseManager::BeginBusy() { ++busyCount; }
void MouseManager::EndBusy() {
    if (busyCount > 0) --busyCount;
}

static void button(int ev, int x, int y) {
    std::lock_guard<std::recursive_mutex> g(MouseManager::lock);
    MouseManager::lastButtonEvent = ev;
    MouseManager::lastButtonX = x;
    MouseManager::lastButtonY = y;
}
void MouseManager::OnLButtonDown(int x, int y) { button(1, x, y); }
void MouseManager::OnLButtonUp(int x, int y) { button(2, x, y); }
void MouseManager::OnRButtonDown(int x, int y) { button(3, x, y); }
void MouseManager::OnRButtonUp(int x, int y) { button(4, x, y); }

void MouseManager::OnMouseMove(int x, int y) {
    std::lock_guard<std::recursive_mutex> g(lock);
    if (x != pointerX || y != pointerY) cursorChanged = 1;
    pointerX = x;
    pointerY = y;
}

void MouseManager::OnWheel(int, int, int) {}
