#include "platform/sdl/SdlWindowSystem.h"

// Apart from the rest of the backend: the window system's headers define names (None, Status)
// that the program's own headers use.
#include <SDL.h>
#include <SDL_syswm.h>

namespace nvplatform {

int SdlWindowSystemDescriptor(SDL_Window* window) {
    if (!window) return -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

} // namespace nvplatform
