#pragma once
// What the window manager does when the player drags the main window's frame: the window's
// new place and client size, and the resize event in the platform queue.
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "support/ProgramDriver.h"

namespace nvtest {

inline void ResizeMainWindow(ProgramDriver& program, int x, int y, int w, int h) {
    program.Display().setPosition(x, y);
    program.Display().setClientSize(w, h);
    nvplatform::Event e;
    e.type = nvplatform::EventType::Resized;
    e.width = w;
    e.height = h;
    static_cast<nvplatform::NullEvents*>(nvplatform::Current().events.get())->inject(e);
    program.WaitTicks(2);
}

} // namespace nvtest
