#include "platform/sdl/SdlBackend.h"

#include <algorithm>

#include "platform/InputEvents.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace nvplatform {
namespace {
std::mutex gVideoLock;
int gVideoUsers = 0;

uint32_t sdlMods(SDL_Keymod m) {
    uint32_t r = 0;
    if (m & KMOD_CTRL) r |= kModCtrl;
    if (m & KMOD_SHIFT) r |= kModShift;
    if (m & KMOD_ALT) r |= kModAlt;
    return r;
}
} // namespace

bool SdlAcquireVideo() {
    std::lock_guard<std::mutex> g(gVideoLock);
    if (gVideoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    ++gVideoUsers;
    return true;
}

void SdlReleaseVideo() {
    std::lock_guard<std::mutex> g(gVideoLock);
    if (gVideoUsers > 0 && --gVideoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* SdlHeadlessVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return driver;
    return nullptr;
}

SdlDisplay::SdlDisplay() : video_(SdlAcquireVideo()) {
    if (!video_) {
        const char* why = SDL_GetError();
        videoError_ = why && *why ? why : "SDL video did not start";
        return;
    }
    // With no display SDL falls back to drivers that draw nowhere: a window there is never seen.
    if (const char* driver = SdlHeadlessVideoDriver())
        videoError_ = std::string("no display was found; SDL's '") + driver + "' video driver shows nothing";
}

SdlDisplay::~SdlDisplay() {
    destroyWindow();
    if (waitCursor_) SDL_FreeCursor(waitCursor_);
    if (video_) SdlReleaseVideo();
}

bool SdlDisplay::createWindow(const std::string& title, int w, int h) {
    if (!video_) return false;
    if (window_) return true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    SDL_StartTextInput();
    return true;
}

void SdlDisplay::destroyWindow() {
    if (!window_) return;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    fullScreen_ = false;
}

void SdlDisplay::show() {
    if (window_) SDL_ShowWindow(window_);
}

void SdlDisplay::setTitle(const std::string& t) {
    if (window_) SDL_SetWindowTitle(window_, t.c_str());
}

std::string SdlDisplay::title() const { return window_ ? SDL_GetWindowTitle(window_) : std::string(); }

void SdlDisplay::setPosition(int x, int y) {
    if (window_) SDL_SetWindowPosition(window_, x, y);
}

void SdlDisplay::getPosition(int& x, int& y) const {
    x = y = 0;
    if (window_) SDL_GetWindowPosition(window_, &x, &y);
}

void SdlDisplay::setClientSize(int w, int h) {
    if (window_ && w > 0 && h > 0) SDL_SetWindowSize(window_, w, h);
}

void SdlDisplay::getClientSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void SdlDisplay::frameMetrics(int& fw, int& fh, int& ch) const {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_ && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        fw = left;
        fh = bottom;
        ch = top > bottom ? top - bottom : 0;
    } else {
        fw = fh = ch = 0;
    }
}

void SdlDisplay::screenSize(int& w, int& h) const {
    SDL_DisplayMode m;
    if (video_ && SDL_GetDesktopDisplayMode(0, &m) == 0) {
        w = m.w;
        h = m.h;
    } else {
        w = 640;
        h = 480;
    }
}

int SdlDisplay::desktopBitsPerPixel() const {
    SDL_DisplayMode m;
    if (video_ && SDL_GetDesktopDisplayMode(0, &m) == 0) {
        int bpp = SDL_BITSPERPIXEL(m.format);
        return bpp == 24 && SDL_BYTESPERPIXEL(m.format) == 4 ? 32 : bpp;
    }
    return 0;
}

bool SdlDisplay::setFullScreen(bool on, int w, int h) {
    if (!window_) return false;
    if (!on) {
        SDL_SetWindowFullscreen(window_, 0);
        fullScreen_ = false;
        return true;
    }
    // A desktop-sized window with the frame scaled: a 640x480 display mode may not exist.
    (void)w;
    (void)h;
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    fullScreen_ = true;
    return true;
}

void SdlDisplay::present(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f) {
    if (!window_ || !pixels || w <= 0 || h <= 0 || pitch < w) return;
    SDL_Surface* dst = SDL_GetWindowSurface(window_);
    if (!dst) return;
    Uint32 fmt = f == PixelFormat::RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(pixels), w, h, 16, pitch * 2, fmt);
    if (!src) return;
    SDL_Rect r{0, 0, w, h};
    if (fullScreen_ && (dst->w != w || dst->h != h)) {
        // Scale to the desktop keeping the frame's shape; the borders stay black.
        double scale = std::min(double(dst->w) / w, double(dst->h) / h);
        SDL_Rect out{0, 0, int(w * scale), int(h * scale)};
        out.x = (dst->w - out.w) / 2;
        out.y = (dst->h - out.h) / 2;
        SDL_FillRect(dst, nullptr, 0);
        SDL_BlitScaled(src, &r, dst, &out);
    } else {
        SDL_BlitSurface(src, &r, dst, &r);
    }
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(window_);
    lastFormat_ = f;
    lastW_ = w;
    lastH_ = h;
}

bool SdlDisplay::readBack(std::vector<uint16_t>& px, int& w, int& h) const {
    if (!window_ || lastW_ == 0) return false;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return false;
    w = std::min(lastW_, s->w);
    h = std::min(lastH_, s->h);
    px.assign(static_cast<size_t>(w) * h, 0);
    Uint32 fmt = lastFormat_ == PixelFormat::RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    int rc = SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, fmt, px.data(), w * 2);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return rc == 0;
}

void SdlDisplay::showSystemCursor(bool s) {
    if (video_) SDL_ShowCursor(s ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDisplay::setWaitCursor(bool w) {
    if (!video_) return;
    if (w) {
        if (!waitCursor_) waitCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (waitCursor_) SDL_SetCursor(waitCursor_);
    } else {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
}

bool SdlDisplay::hasKeyboardFocus() const { return window_ && SDL_GetKeyboardFocus() == window_; }

void SdlDisplay::takeKeyboardFocus() {
    if (window_) SDL_RaiseWindow(window_);
}

void SdlDisplay::pointerPosition(int& x, int& y) const {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    if (window_) SDL_GetWindowPosition(window_, &wx, &wy);
    x = gx - wx;
    y = gy - wy;
}

void SdlDisplay::captureMouse(bool on) {
    if (video_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlDisplay::messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) {
    // Standard error always has it too, for whoever started the program from a terminal or a
    // script; when SDL cannot show the box, standard error is all there is, and it says so.
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    Uint32 flags = kind == MessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), window_) != 0)
        std::fprintf(stderr, "(the message box could not be shown: %s)\n", SDL_GetError());
}

SdlEvents::SdlEvents() : video_(SdlAcquireVideo()) {}

SdlEvents::~SdlEvents() {
    if (video_) SdlReleaseVideo();
}

uint32_t SdlEvents::modifierState() const { return video_ ? sdlMods(SDL_GetModState()) : 0; }

bool SdlEvents::translate(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Event out;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The key, and the character the original platform types for keys without text.
        return AppendKeyEvents(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0,
                               sdlMods(static_cast<SDL_Keymod>(e.key.keysym.mod)), ready_);
    case SDL_TEXTINPUT:
        AppendTextEvents(e.text.text, ready_);
        return true;
    case SDL_MOUSEMOTION:
        out.type = EventType::MouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
        out.button = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
        out.x = e.button.x;
        out.y = e.button.y;
        break;
    case SDL_MOUSEWHEEL:
        out.type = EventType::Wheel;
        out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        SDL_GetMouseState(&out.x, &out.y);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = EventType::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = EventType::FocusLost; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = EventType::Resized;
            out.width = e.window.data1;
            out.height = e.window.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.type = EventType::Resized; // a size of 0: minimised
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.type = EventType::Moved;
            out.x = e.window.data1;
            out.y = e.window.data2;
            break;
        case SDL_WINDOWEVENT_EXPOSED: out.type = EventType::Exposed; break;
        case SDL_WINDOWEVENT_CLOSE: out.type = EventType::Close; break;
        default: return false;
        }
        break;
    case SDL_QUIT: out.type = EventType::Close; break;
    default: return false;
    }
    ready_.push_back(out);
    return true;
}

bool SdlEvents::poll(Event& out) {
    if (takePosted(out)) return true;
    if (ready_.empty() && video_) {
        SDL_Event e;
        while (ready_.empty() && SDL_PollEvent(&e)) translate(&e);
    }
    if (ready_.empty()) return false;
    out = ready_.front();
    ready_.pop_front();
    return true;
}

bool SdlEvents::pending() {
    if (hasPosted() || !ready_.empty()) return true;
    if (!video_) return false;
    SDL_Event e;
    while (ready_.empty() && SDL_PollEvent(&e)) translate(&e);
    return !ready_.empty();
}

std::optional<std::string> SdlClipboard::getText() {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* t = SDL_GetClipboardText();
    if (!t) return std::nullopt;
    std::deque<uint16_t> units;
    Utf8ToUtf16(t, units);
    SDL_free(t);
    std::string out;
    for (uint16_t u : units) out += u < 256 ? static_cast<char>(u) : '?';
    return out;
}

bool SdlClipboard::setText(const std::string& t) {
    std::string utf8;
    for (unsigned char c : t) {
        if (c < 0x80) utf8 += static_cast<char>(c);
        else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

} // namespace nvplatform
