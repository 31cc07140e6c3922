#pragma once
#include <deque>
#include <memory>
#include <mutex>

#include "platform/Clipboard.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/FrameShadow.h"

struct SDL_Window;
struct SDL_Cursor;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace nvplatform {

// Starts SDL's video on first use; the last release ends it.
bool SdlAcquireVideo();
void SdlReleaseVideo();
// The running video driver's name when it is one of SDL's drivers that draw nowhere (offscreen,
// dummy), which SDL falls back to when no display answers; null for a real display.
const char* SdlHeadlessVideoDriver();

class SdlDisplay : public Display {
public:
    SdlDisplay();
    ~SdlDisplay() override;
    std::string unavailableReason() const override { return videoError_; }
    bool createWindow(const std::string& title, int w, int h) override;
    void destroyWindow() override;
    bool hasWindow() const override { return window_ != nullptr; }
    void show() override;
    void setTitle(const std::string& t) override;
    std::string title() const override;
    void setPosition(int x, int y) override;
    void getPosition(int& x, int& y) const override;
    void setClientSize(int w, int h) override;
    void getClientSize(int& w, int& h) const override;
    void frameMetrics(int& fw, int& fh, int& ch) const override;
    void screenSize(int& w, int& h) const override;
    int desktopBitsPerPixel() const override;
    bool setFullScreen(bool on, int w, int h) override;
    bool isFullScreen() const override { return fullScreen_; }
    bool isMinimized() const override;
    void maximize() override;
    bool isMaximized() const override;
    void present(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f) override;
    void presentRing(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f) override;
    void presentRingChanged(const uint16_t* buffer, int w, int h, int ringOffset, PixelFormat f, const Rect* changed,
                            size_t count) override;
    bool presentRects(const uint16_t* pixels, int w, int h, int pitch, PixelFormat f, const Rect* rects,
                      size_t count) override;
    bool presentedFrame(int& w, int& h, PixelFormat& f) const override;
    void refresh() override;
    bool fullScreenSurfaceIs565() const override { return false; }
    bool readBack(std::vector<uint16_t>& px, int& w, int& h) const override;
    bool readBackRect(const Rect& r, uint16_t* out, int outPitch) const override;
    void showSystemCursor(bool s) override;
    void setWaitCursor(bool w) override;
    bool hasKeyboardFocus() const override;
    void takeKeyboardFocus() override;
    void pointerPosition(int& x, int& y) const override;
    void captureMouse(bool on) override;
    void messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) override;

    SDL_Window* window() const { return window_; }
    // The name of the renderer that shows the frames ("software", "opengl", ...), or empty.
    std::string rendererName() const;

private:
    // Copies the frame (a ring from ringOffset) into the 16-bit streaming texture: two linear
    // pieces straight into the locked texture, the only copy of the frame.
    void upload(const uint16_t* src, int srcPitch, int w, int h, int ringOffset, PixelFormat f);
    bool ensureTexture(int w, int h, PixelFormat f);
    // The window's surface when the renderer is the software one and a w x h frame lies in it as
    // it is (bytes: its pixel size); null when frames go through the texture.
    SDL_Surface* directSurface(int w, int h, int& bytes);
    // What presentFrame's rectangles are: none (the whole frame is compared with the kept one),
    // rectangles taken over as they are (the rest is the kept frame), or the only places where
    // the frame may differ from the kept one.
    enum class RectsAre { None, Taken, Changed };
    // Shows a frame: what differs from the kept frame goes straight into the window's surface
    // where it can, else the whole frame through the texture; a frame like the last sends
    // nothing. The caller holds lock_.
    void presentFrame(const uint16_t* src, int srcPitch, int w, int h, int ringOffset, PixelFormat f,
                      const Rect* rects, size_t count, RectsAre use);
    // The window's surface while it still holds the last frame that went into it (bytes: its
    // pixel size); null when SDL made it anew or frames go through the texture.
    SDL_Surface* keptSurface(int& bytes);
    // A rectangle of that surface read back into the frame's format; false without it.
    bool readSurface(const Rect& r, uint16_t* out, int outPitch);
    // After a frame that went only into the window's surface: the kept copy read back from it
    // (or dropped, when the surface is gone).
    void syncShadow();
    // Before the window's size changes: a frame in the window's surface moves to the texture.
    void keepFrame();
    // Where the frame goes in the window: as it lies when it covers the window (the frame is
    // the window's size rounded up to 4), else scaled to fit with its shape kept, centred.
    bool scaledPlacement(int outW, int outH, SDL_Rect& dst) const;
    // Shows the texture in the window; the caller holds lock_.
    void show_locked();
    void releaseRenderer();

    bool video_ = false;
    std::string videoError_; // why video did not start
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* waitCursor_ = nullptr;
    bool fullScreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 640, windowedH_ = 480;
    bool presented_ = false;
    bool software_ = false; // the renderer draws into the window's surface
    bool direct_ = false;   // the last frame went straight into that surface, not the texture
    int directW_ = 0, directH_ = 0;
    PixelFormat lastFormat_ = PixelFormat::RGB565; // the texture's
    PixelFormat frameFormat_ = PixelFormat::RGB555; // the last frame's
    int lastW_ = 0, lastH_ = 0;
    // The last frame given, and whether the window's surface holds it.
    FrameShadow shadow_;
    bool surfaceSynced_ = false;
    // The last frame went into the window's surface only: the kept copy is older.
    bool shadowStale_ = false;
    std::vector<SDL_Rect> updateRects_;
    // The cursor timer presents from its own thread; SDL's renderer is not shared unguarded.
    mutable std::recursive_mutex lock_;
};

class SdlEvents : public Events {
public:
    SdlEvents();
    ~SdlEvents() override;
    bool poll(Event& out) override;
    bool pending() override;
    uint32_t modifierState() const override;
    // Sleeps in SDL's own wait, which a window event or a post from another thread ends.
    bool waitFor(uint32_t ms, Clock& clock) override;
    // One poll of the display's connection, the posts from other threads and the sockets.
    bool waitForAny(uint32_t ms, Clock& clock, const WaitSocket* sockets, int count) override;
    void post(const Event& e) override;

private:
    bool translate(const void* sdlEvent);
    bool video_ = false;
    int wake_ = -1; // an eventfd that a post from another thread writes, to end a wait
    std::deque<Event> ready_;
};

class SdlClipboard : public Clipboard {
public:
    std::optional<std::string> getText() override;
    bool setText(const std::string& t) override;
};

} // namespace nvplatform
