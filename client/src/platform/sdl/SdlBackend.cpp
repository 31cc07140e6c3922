#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <type_traits>

#include "platform/InputEvents.h"
#include "platform/sdl/SdlWindowSystem.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace nvplatform {
namespace {
std::mutex gVideoLock;
int gVideoUsers = 0;
// The window system's connection of the open window, for waits that take it beside sockets.
std::atomic<int> gWindowSystemFd{-1};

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
    // The software renderer unless SDL_RENDER_DRIVER names another: the cursor timer presents
    // from its own thread, which a GL context would not allow.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // The software renderer draws into the window's own surface; left to itself SDL would put
    // that surface through a GL texture of its own on every present (on a display without a
    // GPU a pool of rasteriser threads and three times the work), where the window system
    // takes the surface as it is.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::fprintf(stderr, "SdlDisplay: no renderer for the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    SDL_StartTextInput();
    gWindowSystemFd = SdlWindowSystemDescriptor(window_);
    return true;
}

void SdlDisplay::releaseRenderer() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    presented_ = false;
    if (shadowStale_) shadow_.invalidate();
    shadowStale_ = false;
    direct_ = software_ = false;
    surfaceSynced_ = false;
    lastW_ = lastH_ = 0;
}

void SdlDisplay::destroyWindow() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!window_) return;
    gWindowSystemFd = -1;
    releaseRenderer();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    fullScreen_ = false;
}

std::string SdlDisplay::rendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return {};
    return info.name;
}

void SdlDisplay::show() {
    if (window_) SDL_ShowWindow(window_);
}

bool SdlDisplay::isMinimized() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SdlDisplay::maximize() {
    if (window_ && !fullScreen_) SDL_MaximizeWindow(window_);
}

bool SdlDisplay::isMaximized() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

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
    keepFrame();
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
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!window_) return false;
    keepFrame();
    // A borderless window over the whole desktop with the frame scaled by the renderer: a
    // 640x480 display mode may not exist, and the window manager's full-screen state is not
    // there without a window manager (the window would stay as it was, the screen black).
    (void)w;
    (void)h;
    if (!on) {
        if (!fullScreen_) return true;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowResizable(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        fullScreen_ = false;
        refresh();
        return true;
    }
    if (fullScreen_) return true;
    SDL_Rect desk;
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &desk) != 0 || desk.w <= 0 || desk.h <= 0) return false;
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, desk.x, desk.y);
    SDL_SetWindowSize(window_, desk.w, desk.h);
    SDL_RaiseWindow(window_);
    fullScreen_ = true;
    refresh();
    return true;
}

bool SdlDisplay::ensureTexture(int w, int h, PixelFormat f) {
    if (texture_ && w == lastW_ && h == lastH_ && f == lastFormat_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    const Uint32 fmt = f == PixelFormat::RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    texture_ = SDL_CreateTexture(renderer_, fmt, SDL_TEXTUREACCESS_STREAMING, w, h);
    presented_ = false;
    if (!texture_) {
        lastW_ = lastH_ = 0;
        return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    lastW_ = w;
    lastH_ = h;
    lastFormat_ = f;
    return true;
}

namespace {
// 5-5-5 to 5-6-5 for the screen, two pixels at a time: red and green move up one bit and the
// new lowest green bit repeats the highest, so full green stays full on the screen.
void to565(uint16_t* dst, const uint16_t* src, size_t n) {
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        uint32_t two;
        std::memcpy(&two, src + i, 4);
        two = ((two & 0x7FE07FE0u) << 1) | (two & 0x001F001Fu) | ((two & 0x02000200u) >> 4);
        std::memcpy(dst + i, &two, 4);
    }
    if (i < n) dst[i] = uint16_t(((src[i] & 0x7FE0) << 1) | (src[i] & 0x1F) | ((src[i] & 0x0200) >> 4));
}

// Copies (or converts) count pixels to the linear positions from dstPos of a w-wide surface
// with rows pitch pixels apart.
void copyLinear(uint16_t* dst, int pitch, int w, size_t dstPos, const uint16_t* src, size_t count, bool convert) {
    while (count) {
        const size_t row = dstPos / size_t(w), col = dstPos % size_t(w);
        // Rows lie back to back when the pitch is the width: one piece for the rest.
        const size_t n = pitch == w ? count : std::min(count, size_t(w) - col);
        uint16_t* out = dst + row * size_t(pitch) + col;
        if (convert) to565(out, src, n);
        else std::memcpy(out, src, n * 2);
        src += n;
        dstPos += n;
        count -= n;
    }
}
// 5-6-5 or 5-5-5 to 8 bits a channel (X8R8G8B8), each channel's top bits repeated below so
// that full stays full; eight or sixteen pixels at a time where the processor can.
template <bool From555>
uint32_t widenOne(uint32_t p) {
    const uint32_t r = From555 ? (p >> 10) & 31 : p >> 11, b = p & 31;
    const uint32_t g = From555 ? (p >> 5) & 31 : (p >> 5) & 63;
    const uint32_t g8 = From555 ? (g << 3 | g >> 2) : (g << 2 | g >> 4);
    return (r << 3 | r >> 2) << 16 | g8 << 8 | (b << 3 | b >> 2);
}

// The SIMD form takes each channel with one multiply: the channel shifted or masked in place
// times a constant gives, in the product's high half, the channel at the bottom with its top
// bits repeated below (5 bits at bit 11 times 264, at bit 10 times 528; 6 bits at bit 5 times
// 8320). Green is kept in place with a low multiply and a mask (5 bits at bit 5 times 66, the
// low byte cleared). The one loop, for each vector width: P and S are the intrinsics' prefix
// and register suffix, ORDER puts the pixels' 64-bit quarters in the order that the unpacking
// within 128-bit lanes leaves in order. It converts whole steps and returns how far it came.
#define NV_WIDEN_LOOP(P, S, ORDER)                                                                       \
    do {                                                                                               \
        const auto mr = P##_set1_epi16(short(From555 ? 0x7C00 : 0xF800));                              \
        const auto kr = P##_set1_epi16(From555 ? 528 : 264);                                           \
        const auto mg = P##_set1_epi16(From555 ? 0x03E0 : 0x07E0);                                     \
        const auto kg = P##_set1_epi16(From555 ? 66 : 8320), kb = P##_set1_epi16(264);                 \
        const auto low = P##_set1_epi16(short(0xFF00));                                                \
        using V = std::remove_const_t<decltype(mr)>;                                                   \
        constexpr size_t step = sizeof(V) / 2;                                                         \
        for (; i + step <= n; i += step) {                                                             \
            const auto p = ORDER(P##_loadu_##S(reinterpret_cast<const V*>(src + i)));                 \
            const auto r = P##_mulhi_epu16(P##_and_##S(p, mr), kr);                                     \
            const auto gm = P##_and_##S(p, mg);                                                        \
            const auto g = From555 ? P##_and_##S(P##_mullo_epi16(gm, kg), low)                          \
                                   : P##_slli_epi16(P##_mulhi_epu16(gm, kg), 8);                        \
            const auto gb = P##_or_##S(g, P##_mulhi_epu16(P##_slli_epi16(p, 11), kb));                  \
            P##_storeu_##S(reinterpret_cast<V*>(dst + i), P##_unpacklo_epi16(gb, r));                  \
            P##_storeu_##S(reinterpret_cast<V*>(dst + i + step / 2), P##_unpackhi_epi16(gb, r));       \
        }                                                                                              \
    } while (0)

#if defined(__SSE2__)
#define NV_WIDEN_IN_ORDER(x) (x)
template <bool From555>
size_t widenSse2(uint32_t* dst, const uint16_t* src, size_t n, size_t i) {
    NV_WIDEN_LOOP(_mm, si128, NV_WIDEN_IN_ORDER);
    return i;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define NV_WIDEN_WIDE 1
// Sixteen pixels at a time where the processor has AVX2, thirty-two with AVX-512 (chosen when
// the program runs).
#define NV_WIDEN_ORDER_256(x) _mm256_permute4x64_epi64(x, 0xD8)
// (the masked form: the plain one trips GCC 12's uninitialised-value warning)
#define NV_WIDEN_ORDER_512(x) _mm512_maskz_permutexvar_epi64(0xFF, _mm512_set_epi64(7, 3, 6, 2, 5, 1, 4, 0), x)
template <bool From555>
__attribute__((target("avx2"))) size_t widenAvx2(uint32_t* dst, const uint16_t* src, size_t n, size_t i) {
    NV_WIDEN_LOOP(_mm256, si256, NV_WIDEN_ORDER_256);
    return i;
}
template <bool From555>
__attribute__((target("avx512f,avx512bw"))) size_t widenAvx512(uint32_t* dst, const uint16_t* src, size_t n,
                                                                 size_t i) {
    NV_WIDEN_LOOP(_mm512, si512, NV_WIDEN_ORDER_512);
    return i;
}
#endif

template <bool From555>
void widen(uint32_t* dst, const uint16_t* src, size_t n) {
    size_t i = 0;
#if defined(NV_WIDEN_WIDE)
    static const bool avx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx512) i = widenAvx512<From555>(dst, src, n, i);
    if (avx2) i = widenAvx2<From555>(dst, src, n, i);
#endif
#if defined(__SSE2__)
    i = widenSse2<From555>(dst, src, n, i);
#endif
    for (; i < n; ++i) dst[i] = widenOne<From555>(src[i]);
}

// Writes n frame pixels into a surface of the given pixel size (2: 5-6-5, 4: X8R8G8B8).
void writePixels(uint8_t* out, int bytes, const uint16_t* src, size_t n, bool from555) {
    if (bytes == 4 && from555) widen<true>(reinterpret_cast<uint32_t*>(out), src, n);
    else if (bytes == 4) widen<false>(reinterpret_cast<uint32_t*>(out), src, n);
    else if (from555) to565(reinterpret_cast<uint16_t*>(out), src, n);
    else std::memcpy(out, src, n * 2);
}

// The window's surface that changed runs of the frame are written into.
struct SurfaceWriter {
    uint8_t* pixels;
    int pitch, bytes;
    bool from555;
    static void write(void* self, int y, int x0, int x1, const uint16_t* row) {
        const auto& t = *static_cast<const SurfaceWriter*>(self);
        writePixels(t.pixels + size_t(y) * t.pitch + size_t(x0) * t.bytes, t.bytes, row + x0, size_t(x1 - x0), t.from555);
    }
};

// Reads n surface pixels back into the frame's format: the exact inverse of writePixels, which
// only repeats each channel's top bits below it.
void readPixels(const uint8_t* in, int bytes, uint16_t* dst, size_t n, bool to555) {
    if (bytes == 4) {
        const auto* px = reinterpret_cast<const uint32_t*>(in);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t p = px[i];
            dst[i] = to555 ? uint16_t((p >> 9 & 0x7C00) | (p >> 6 & 0x03E0) | (p >> 3 & 0x1F))
                           : uint16_t((p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x1F));
        }
        return;
    }
    std::memcpy(dst, in, n * 2);
    if (to555)
        for (size_t i = 0; i < n; ++i) dst[i] = uint16_t((dst[i] >> 1 & 0x7FE0) | (dst[i] & 0x1F));
}

// Marks a window surface as holding the kept frame; a surface SDL makes anew (after a size
// change) starts without the mark.
int gSurfaceMark;

bool coversFrame(const Rect* rects, size_t n, int w, int h) {
    for (size_t i = 0; i < n; ++i)
        if (rects[i].x <= 0 && rects[i].y <= 0 && rects[i].x + rects[i].w >= w && rects[i].y + rects[i].h >= h)
            return true;
    return false;
}
} // namespace

SDL_Surface* SdlDisplay::directSurface(int w, int h, int& bytes) {
    // Only where the renderer draws into the window's surface and the frame lies in it as it
    // is: the frame is then converted once, straight into the surface, and no texture copy
    // and no renderer blit follow (those two cost what six copies of the frame do).
    bytes = 0;
    if (!software_ || fullScreen_) return nullptr;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->w != w || s->h != h || !s->pixels) return nullptr;
    const Uint32 fmt = s->format->format;
    bytes = fmt == SDL_PIXELFORMAT_RGB888 || fmt == SDL_PIXELFORMAT_ARGB8888 ? 4 : fmt == SDL_PIXELFORMAT_RGB565 ? 2 : 0;
    return bytes ? s : nullptr;
}

SDL_Surface* SdlDisplay::keptSurface(int& bytes) {
    bytes = 0;
    if (!window_ || !software_ || fullScreen_) return nullptr;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->userdata != &gSurfaceMark || s->w != directW_ || s->h != directH_ || !s->pixels) return nullptr;
    const Uint32 fmt = s->format->format;
    bytes = fmt == SDL_PIXELFORMAT_RGB888 || fmt == SDL_PIXELFORMAT_ARGB8888 ? 4 : fmt == SDL_PIXELFORMAT_RGB565 ? 2 : 0;
    return bytes ? s : nullptr;
}

bool SdlDisplay::readSurface(const Rect& r, uint16_t* out, int outPitch) {
    int bytes = 0;
    SDL_Surface* s = keptSurface(bytes);
    if (!s || r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > s->w || r.y + r.h > s->h) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < r.h; ++y)
        readPixels(px + size_t(r.y + y) * s->pitch + size_t(r.x) * bytes, bytes, out + size_t(y) * outPitch,
                   size_t(r.w), frameFormat_ == PixelFormat::RGB555);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

void SdlDisplay::syncShadow() {
    if (!shadowStale_) return;
    shadowStale_ = false;
    const int w = directW_, h = directH_;
    // Read back from the window's surface; a surface SDL made anew holds nothing of it.
    if (!readSurface(Rect{0, 0, w, h}, shadow_.overwrite(w, h, frameFormat_), w)) shadow_.invalidate();
}

void SdlDisplay::presentFrame(const uint16_t* src, int srcPitch, int w, int h, int ringOffset, PixelFormat f,
                              const Rect* rects, size_t count, RectsAre use) {
    int bytes = 0;
    SDL_Surface* s = directSurface(w, h, bytes);
    if (s) {
        int lw = 0, lh = 0;
        SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
        if (lw || lh) SDL_RenderSetLogicalSize(renderer_, 0, 0);
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) s = nullptr;
    }
    if (!s) {
        // Through the texture: the kept frame goes up whole when anything changed.
        syncShadow();
        bool changed = false;
        if (use == RectsAre::Taken) changed = shadow_.takeRects(src, w, h, srcPitch, f, rects, count, nullptr, nullptr);
        else if (use == RectsAre::Changed)
            changed = shadow_.takeChanged(src, w, h, srcPitch, ringOffset, f, rects, count, nullptr, nullptr);
        else changed = shadow_.takeFrame(src, w, h, srcPitch, ringOffset, f, nullptr, nullptr);
        if (!shadow_.valid()) return;
        surfaceSynced_ = false;
        if (changed || !presented_ || direct_) {
            upload(shadow_.pixels(), w, w, h, 0, f);
            show_locked();
        }
        return;
    }
    // Straight into the window's surface: only the runs that differ from what it holds.
    SurfaceWriter out{static_cast<uint8_t*>(s->pixels), s->pitch, bytes, f == PixelFormat::RGB555};
    const bool everything = use == RectsAre::Changed && coversFrame(rects, count, w, h);
    const bool held = surfaceSynced_ && s->userdata == &gSurfaceMark;
    if (!held && shadowStale_) {
        // The surface was made anew: the frame it held is gone.
        shadowStale_ = false;
        shadow_.invalidate();
    }
    if (!held && use == RectsAre::Taken && shadow_.valid()) {
        // The surface does not hold the kept frame: a frame of a few rectangles fills the rest
        // from the kept one.
        for (int y = 0; y < shadow_.height(); ++y) SurfaceWriter::write(&out, y, 0, w, shadow_.pixels() + size_t(y) * w);
    } else if (!held) {
        shadow_.invalidate();
    }
    if (use == RectsAre::Taken && !shadow_.valid() && !shadowStale_) {
        // Rectangles of a frame the window no longer has: nothing to lay them on.
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        return;
    }
    bool whole = !held;
    const std::vector<Rect>* changed = &shadow_.changedRects();
    if (everything) {
        // Every pixel may be new: the frame goes straight into the surface, with no compare and
        // no kept copy; a later frame that needs one reads it back from the surface.
        const size_t total = size_t(w) * h;
        const size_t ring = srcPitch == w && ringOffset > 0 && size_t(ringOffset) < total ? size_t(ringOffset) : 0;
        for (int y = 0; y < h; ++y) {
            const size_t p = srcPitch == w ? (ring + size_t(y) * w) % total : size_t(y) * srcPitch;
            const int first = srcPitch == w ? int(std::min(size_t(w), total - p)) : w;
            uint8_t* row = out.pixels + size_t(y) * out.pitch;
            writePixels(row, bytes, src + p, size_t(first), out.from555);
            if (first < w) writePixels(row + size_t(first) * bytes, bytes, src, size_t(w - first), out.from555);
        }
        shadowStale_ = true;
        whole = true;
    } else if (shadowStale_ && use == RectsAre::Taken) {
        // A few rectangles over a frame the kept copy does not have: straight into the surface.
        updateRects_.clear();
        for (size_t i = 0; i < count; ++i) {
            const int x0 = std::max(rects[i].x, 0), y0 = std::max(rects[i].y, 0);
            const int x1 = std::min(rects[i].x + rects[i].w, w), y1 = std::min(rects[i].y + rects[i].h, h);
            if (x1 <= x0 || y1 <= y0) continue;
            for (int y = y0; y < y1; ++y) SurfaceWriter::write(&out, y, x0, x1, src + size_t(y) * srcPitch);
            updateRects_.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        changed = nullptr;
    } else {
        if (shadowStale_) {
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
            syncShadow();
            if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
        }
        if (use == RectsAre::Taken) shadow_.takeRects(src, w, h, srcPitch, f, rects, count, &SurfaceWriter::write, &out);
        else if (use == RectsAre::Changed)
            shadow_.takeChanged(src, w, h, srcPitch, ringOffset, f, rects, count, &SurfaceWriter::write, &out);
        else shadow_.takeFrame(src, w, h, srcPitch, ringOffset, f, &SurfaceWriter::write, &out);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    s->userdata = &gSurfaceMark;
    surfaceSynced_ = true;
    direct_ = true;
    directW_ = w;
    directH_ = h;
    frameFormat_ = f;
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (changed) {
        updateRects_.resize(changed->size());
        for (size_t i = 0; i < changed->size(); ++i)
            updateRects_[i] = {(*changed)[i].x, (*changed)[i].y, (*changed)[i].w, (*changed)[i].h};
    }
    if (!whole && !updateRects_.empty()) SDL_UpdateWindowSurfaceRects(window_, updateRects_.data(), int(updateRects_.size()));
}

void SdlDisplay::keepFrame() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // The window's surface goes with its size: the kept frame moves into the texture, so that it
    // can be shown again (scaled) until the next one comes.
    syncShadow();
    surfaceSynced_ = false;
    if (!direct_ || !renderer_ || !shadow_.valid()) return;
    upload(shadow_.pixels(), shadow_.width(), shadow_.width(), shadow_.height(), 0, shadow_.format());
}

void SdlDisplay::upload(const uint16_t* src, int srcPitch, int w, int h, int ringOffset, PixelFormat f) {
    // The texture is always 5-6-5: a 5-5-5 frame is converted on its one way in (nearly the
    // cost of a copy), since the renderers turn 5-6-5 into the window's pixels by table while
    // 5-5-5 takes their slow general conversion.
    if (!ensureTexture(w, h, PixelFormat::RGB565)) return;
    const bool convert = f == PixelFormat::RGB555;
    void* locked = nullptr;
    int lockedPitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &locked, &lockedPitch) != 0 || !locked) return;
    auto* dst = static_cast<uint16_t*>(locked);
    const int pitch = lockedPitch / 2;
    if (srcPitch != w) {
        // A sub-frame of a wider picture: row by row (never a ring).
        for (int y = 0; y < h; ++y) copyLinear(dst, pitch, w, size_t(y) * w, src + size_t(y) * srcPitch, size_t(w), convert);
    } else {
        const size_t total = size_t(w) * h;
        const size_t d = ringOffset > 0 && size_t(ringOffset) < total ? size_t(ringOffset) : 0;
        copyLinear(dst, pitch, w, 0, src + d, total - d, convert);
        if (d) copyLinear(dst, pitch, w, total - d, src, d, convert);
    }
    SDL_UnlockTexture(texture_);
    frameFormat_ = f;
    presented_ = true;
    direct_ = false;
}

bool SdlDisplay::scaledPlacement(int outW, int outH, SDL_Rect& dst) const {
    const int w = lastW_, h = lastH_;
    const bool covers = w >= outW && h >= outH && w - outW < 4 && h - outH < 4;
    if (covers && !fullScreen_) return false;
    if (w == outW && h == outH) return false;
    const double scale = std::min(double(outW) / w, double(outH) / h);
    dst.w = std::max(1, int(w * scale + 0.5));
    dst.h = std::max(1, int(h * scale + 0.5));
    dst.x = (outW - dst.w) / 2;
    dst.y = (outH - dst.h) / 2;
    return true;
}

void SdlDisplay::show_locked() {
    if (!renderer_ || !texture_ || !presented_) return;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
    SDL_Rect dst{0, 0, lastW_, lastH_};
    const bool scaled = scaledPlacement(outW, outH, dst);
    // A logical size makes the renderer scale the frame and give mouse events in frame
    // coordinates; none shows it as it lies.
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    const int wantW = scaled ? lastW_ : 0, wantH = scaled ? lastH_ : 0;
    if (lw != wantW || lh != wantH) SDL_RenderSetLogicalSize(renderer_, wantW, wantH);
    if (scaled || lastW_ < outW || lastH_ < outH) {
        // The borders around the frame are black.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_Rect whole{0, 0, lastW_, lastH_};
    SDL_RenderCopy(renderer_, texture_, &whole, &whole);
    SDL_RenderPresent(renderer_);
}

void SdlDisplay::present(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!window_ || !renderer_ || !pixels || w <= 0 || h <= 0 || pitch < w) return;
    presentFrame(pixels, pitch, w, h, 0, f, nullptr, 0, RectsAre::None);
}

void SdlDisplay::presentRing(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f) {
    presentRingChanged(buffer, w, h, ringOffset, f, nullptr, 0);
}

void SdlDisplay::presentRingChanged(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f,
                                    const Rect* changed, size_t count) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!window_ || !renderer_ || !buffer || w <= 0 || h <= 0) return;
    presentFrame(buffer, w, w, h, ringOffset, f, changed, count, changed ? RectsAre::Changed : RectsAre::None);
}

bool SdlDisplay::presentRects(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f, const Rect* rects,
                              size_t count) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    int fw = 0, fh = 0;
    PixelFormat ff = f;
    if (!window_ || !renderer_ || !presentedFrame(fw, fh, ff) || w != fw || h != fh || f != ff || !pixels || pitch < w)
        return false;
    presentFrame(pixels, pitch, w, h, 0, f, rects, count, RectsAre::Taken);
    return true;
}

bool SdlDisplay::presentedFrame(int& w, int& h, PixelFormat& f) const {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!window_) return false;
    if (shadowStale_) {
        w = directW_, h = directH_, f = frameFormat_;
        return true;
    }
    if (!shadow_.valid()) return false;
    w = shadow_.width(), h = shadow_.height(), f = shadow_.format();
    return true;
}

void SdlDisplay::refresh() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!direct_ || !window_) {
        show_locked();
        return;
    }
    // A frame that went straight into the window's surface is still there, unless SDL made the
    // surface anew: then the kept frame goes in again.
    int bytes = 0;
    SDL_Surface* s = directSurface(directW_, directH_, bytes);
    if (s && s->userdata == &gSurfaceMark) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    // A frame that lay only in the old surface is gone with it; the next frame is shown whole.
    if (shadowStale_) {
        shadowStale_ = false;
        shadow_.invalidate();
    }
    if (shadow_.valid()) {
        const std::vector<uint16_t> kept(shadow_.pixels(), shadow_.pixels() + size_t(shadow_.width()) * shadow_.height());
        surfaceSynced_ = false;
        presentFrame(kept.data(), shadow_.width(), shadow_.width(), shadow_.height(), 0, shadow_.format(), nullptr, 0,
                     RectsAre::None);
    }
}

bool SdlDisplay::readBackRect(const Rect& r, uint16_t* out, int outPitch) const {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // The kept frame is what the window was given (or, after a frame that went only into the
    // window's surface, that surface).
    if (shadowStale_) return const_cast<SdlDisplay*>(this)->readSurface(r, out, outPitch);
    return window_ && shadow_.readRect(r, out, outPitch);
}

bool SdlDisplay::readBack(std::vector<uint16_t>& px, int& w, int& h) const {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!window_ || !renderer_ || (!direct_ && (!texture_ || !presented_))) return false;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
    // The frame drawn as it lies into the renderer's back buffer and read from there (a frame
    // written straight into the window's surface is there already); the next present draws
    // the whole window again.
    w = std::min(direct_ ? directW_ : lastW_, outW);
    h = std::min(direct_ ? directH_ : lastH_, outH);
    if (w <= 0 || h <= 0) return false;
    SDL_Rect r{0, 0, w, h};
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    if (lw || lh) SDL_RenderSetLogicalSize(renderer_, 0, 0);
    if (!direct_) SDL_RenderCopy(renderer_, texture_, &r, &r);
    px.assign(static_cast<size_t>(w) * h, 0);
    const Uint32 fmt = frameFormat_ == PixelFormat::RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    const bool ok = SDL_RenderReadPixels(renderer_, &r, fmt, px.data(), w * 2) == 0;
    if (lw || lh) SDL_RenderSetLogicalSize(renderer_, lw, lh);
    return ok;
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
    if (window_ && SDL_GetMouseFocus() == window_) {
        // Over the window (or while it holds the mouse) SDL's state follows every motion event.
        // Its global state is a cache that only some devices' events refresh: a pointer moved
        // through the X test extension (remote desktops, some tablet drivers) leaves it behind.
        SDL_GetMouseState(&x, &y);
    } else {
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        if (window_) SDL_GetWindowPosition(window_, &wx, &wy);
        x = gx - wx;
        y = gy - wy;
    }
    std::lock_guard<std::recursive_mutex> g(lock_);
    int outW = 0, outH = 0;
    SDL_Rect dst{0, 0, lastW_, lastH_};
    if (renderer_ && presented_ && !direct_ && SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0 &&
        scaledPlacement(outW, outH, dst)) {
        x = (x - dst.x) * lastW_ / dst.w;
        y = (y - dst.y) * lastH_ / dst.h;
    }
}

void SdlDisplay::captureMouse(bool on) {
    if (video_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlDisplay::messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) {
    // Standard error always has it too, for whoever started the program from a terminal or a
    // script; when SDL cannot show the box, standard error is all there is, and it says so.
    std::fprintf(stderr, "%s\n", boxLine(text, caption).c_str());
    Uint32 flags = kind == MessageBoxKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), window_) != 0)
        std::fprintf(stderr, "(the message box could not be shown: %s)\n", SDL_GetError());
}

SdlEvents::SdlEvents() : video_(SdlAcquireVideo()), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SdlEvents::~SdlEvents() {
    if (wake_ >= 0) ::close(wake_);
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

bool SdlEvents::waitFor(uint32_t ms, Clock& clock) {
    if (pending()) return true;
    if (!video_) return Events::waitFor(ms, clock);
    SDL_WaitEventTimeout(nullptr, int(std::min<uint32_t>(ms, 1000)));
    return pending();
}

bool SdlEvents::waitForAny(uint32_t ms, Clock& clock, const WaitSocket* sockets, int count) {
    if (pending()) return true;
    const int display = video_ ? gWindowSystemFd.load() : -1;
    if (display < 0) {
        // Nothing of the window system to wait on beside the sockets: SDL's own wait in short
        // slices, the sockets looked at between them.
        constexpr uint32_t kSliceMs = 16;
        const uint32_t start = clock.ticks();
        for (;;) {
            if (AnySocketReady(sockets, count, 0)) return true;
            const uint32_t spent = clock.ticks() - start;
            if (spent >= ms) return false;
            if (waitFor(std::min(ms - spent, kSliceMs), clock)) return true;
        }
    }
    // The events were taken just now (pending), so whatever comes next arrives on the display's
    // connection, on the wake-up of a post from another thread, or on a socket.
    constexpr int kMost = 10;
    pollfd fds[kMost];
    int n = 0;
    fds[n++] = pollfd{display, POLLIN, 0};
    if (wake_ >= 0) fds[n++] = pollfd{wake_, POLLIN, 0};
    const int first = n;
    for (int i = 0; i < count && n < kMost; ++i)
        if (sockets[i].handle >= 0)
            fds[n++] = pollfd{sockets[i].handle, short(POLLIN | POLLPRI | (sockets[i].write ? POLLOUT : 0)), 0};
    const int r = ::poll(fds, nfds_t(n), int(std::min<uint32_t>(ms, 1000)));
    if (wake_ >= 0) {
        uint64_t drained;
        while (::read(wake_, &drained, sizeof drained) > 0) {
        }
    }
    bool socketReady = false;
    for (int i = first; r > 0 && i < n; ++i) socketReady = socketReady || fds[i].revents != 0;
    return pending() || socketReady;
}

void SdlEvents::post(const Event& e) {
    Events::post(e);
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(wake_, &one, sizeof one);
    }
    if (!video_) return;
    // An event of a type nobody translates, only to end a wait of the main thread.
    static const Uint32 wakeType = SDL_RegisterEvents(1);
    if (wakeType == Uint32(-1)) return;
    SDL_Event wake{};
    wake.type = wakeType;
    SDL_PushEvent(&wake);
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
