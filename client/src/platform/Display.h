#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nvplatform {

enum class PixelFormat { RGB555, RGB565 };

enum class MessageBoxKind { Information, Error };

// A rectangle of a frame: top-left corner and size, in pixels.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The one main window: title, place and client size, framed or full screen, the presented
// 16-bit frame, the system cursor and message boxes.
class Display {
public:
    virtual ~Display() = default;

    // Empty when windows can be opened here; else why not (a backend forced with no display).
    virtual std::string unavailableReason() const { return {}; }

    // Opens the window framed, with the given client size; false when it cannot be made.
    virtual bool createWindow(const std::string& title, int clientWidth, int clientHeight) = 0;
    virtual void destroyWindow() = 0;
    virtual bool hasWindow() const = 0;
    virtual void show() = 0;

    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual void getPosition(int& x, int& y) const = 0;
    virtual void setClientSize(int width, int height) = 0;
    virtual void getClientSize(int& width, int& height) const = 0;
    // Sizes of the frame around the client area (the system metrics of a framed window).
    virtual void frameMetrics(int& frameWidth, int& frameHeight, int& captionHeight) const = 0;
    // Size of the desktop and its colour depth.
    virtual void screenSize(int& width, int& height) const = 0;
    virtual int desktopBitsPerPixel() const = 0;

    // Whether nothing of the window shows: hidden or minimised to the task bar.
    virtual bool isMinimized() const { return false; }
    // The framed window maximised to the desktop's work area, and whether it is.
    virtual void maximize() {}
    virtual bool isMaximized() const { return false; }

    // Exclusive full screen at the given mode, or back to the framed window.
    virtual bool setFullScreen(bool on, int width, int height) = 0;
    virtual bool isFullScreen() const = 0;

    // Shows a top-down frame of 16-bit pixels (rows pitch pixels apart).
    virtual void present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format) = 0;
    // Shows a width x height buffer as a ring: frame position k shows buffer pixel
    // (ringOffset + k) mod (width x height). Backends that can copy the two halves straight to
    // the screen do so; this one composes the frame first.
    virtual void presentRing(const uint16_t* buffer, int width, int height, int ringOffset, PixelFormat format);
    // Shows a ring frame as presentRing does, where the caller knows that nothing outside the
    // given rectangles differs from the last frame presented (count 0: nothing changed; one
    // rectangle over the whole frame: every pixel may have). Backends that keep the last frame
    // look only inside them; this one shows the frame as presentRing does.
    virtual void presentRingChanged(const uint16_t* buffer, int width, int height, int ringOffset, PixelFormat format,
                                    const Rect* changed, size_t count) {
        presentRing(buffer, width, height, ringOffset, format);
    }
    // Shows a frame of which only the given rectangles differ from the last one presented (a
    // cursor moved): the window takes over those and keeps the rest. False, with nothing shown,
    // when the frame's size or format is not the last one's or the backend cannot do it.
    virtual bool presentRects(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format,
                              const Rect* rects, size_t count) {
        return false;
    }
    // Size and format of the last presented frame; false when there is none (or the backend
    // does not keep it).
    virtual bool presentedFrame(int& width, int& height, PixelFormat& format) const { return false; }
    // Shows the last presented frame again at the window's present size (after an expose or a
    // resize), so the window is never left unpainted.
    virtual void refresh() {}
    // Whether the full-screen surface is 5-6-5 whatever the frame's format (then a 5-5-5 frame
    // is converted for it); a backend that takes either format says false.
    virtual bool fullScreenSurfaceIs565() const { return true; }
    // The last presented frame as the window holds it, converted back to 5-5-5 or 5-6-5 in the
    // format it was presented in (tests read it back). False when nothing was presented.
    virtual bool readBack(std::vector<uint16_t>& pixels, int& width, int& height) const = 0;
    // One rectangle of the last presented frame, as readBack gives it, into rows outPitch
    // pixels apart; false when nothing was presented or the rectangle is not inside the frame.
    virtual bool readBackRect(const Rect& r, uint16_t* out, int outPitch) const;

    virtual void showSystemCursor(bool shown) = 0;
    virtual void setWaitCursor(bool wait) = 0;
    virtual bool hasKeyboardFocus() const = 0;
    virtual void takeKeyboardFocus() = 0;
    // Pointer position in client coordinates.
    virtual void pointerPosition(int& x, int& y) const = 0;
    virtual void captureMouse(bool on) = 0;

    // A message box with one OK button; returns when it is dismissed.
    virtual void messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) = 0;
    void messageBox(const std::string& text, const std::string& caption, bool error) {
        messageBox(text, caption, error ? MessageBoxKind::Error : MessageBoxKind::Information);
    }
    // The box as one line of standard error: "caption: text", with no second colon after a
    // caption that ends in one ("NVReport::fatal: ").
    static std::string boxLine(const std::string& text, const std::string& caption);

private:
    std::vector<uint16_t> ringScratch_;
};

} // namespace nvplatform
