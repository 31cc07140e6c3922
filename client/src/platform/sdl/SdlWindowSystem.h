#pragma once

struct SDL_Window;

namespace nvplatform {

// The descriptor of the window system's connection that the window's events arrive on (the X
// display's socket), or -1 where SDL's driver has none that can be waited on.
int SdlWindowSystemDescriptor(SDL_Window* window);

} // namespace nvplatform
