/*
 * Reads credits.dat into coloured lines and a song list, then scrolls the lines up the screen in a
 * loop of its own. Load calls Parse and then Measure, whose widths DrawFrame needs for centring.
 * Each turn of Run waits or catches up, takes messages, scrolls, draws and times the work. The
 * loop ends when done is set, by input or by Scroll running out of text. Scroll and DrawFrame
 * share first and scroll, and Scroll needs at least one line.
 */
#include "login/CCreditsScreen.h"

#include <algorithm>
#include <cstring>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/ExitPath.h"
#include "core/FileManager.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CMacro.h"
#include "gump/GumpArt.h"
#include "media/MusicManager.h"
#include "platform/Platform.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "render/UnicodeFont.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Runs of separators count as one, so no empty token comes out. After the last token the position
// is npos, which ends the loop.
std::vector<std::string> Split(const std::string& s, const char* seps) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        at = s.find_first_not_of(seps, at);
        if (at == std::string::npos) break;
        const size_t end = s.find_first_of(seps, at);
        out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return out;
}

// The pixel of a credits colour: a 15-bit colour as it is, a negative hue number as that hue's
// middle colour.
uint16_t Pixel(int colour) {
    uint16_t c = uint16_t(colour & 0x7FFF);
    if (colour < 0) {
        // Negative numbers start at -1 for hue 0, so -5 means hue 4. Numbers past the table are
        // held to its last hue.
        const int hue = std::clamp(-colour - 1, 0, HueManager::kHueCount - 1);
        c = HueManager::hueTable[hue].colors[16];
    }
    return CApp::use565 ? uint16_t(((c >> 5) << 6) | (c & 0x1F)) : c;
}

void Sleep(uint32_t ms) {
    // Without a platform there is no clock, and the call returns at once.
    if (nvplatform::HasCurrent()) nvplatform::Current().clock->sleep(ms);
}

}  // namespace

bool CCycleList::Add(int value) {
    if (count >= kCapacity) return false;
    items[count++] = value;
    return true;
}

// With three songs the cursor goes 0, 1, 2, 0; a single song repeats. An empty list gives -1.
int CCycleList::Next() {
    if (!count) return -1;
    cursor = cursor + 1 >= count ? 0 : cursor + 1;
    return items[cursor];
}

// Turns the debt into whole frames and keeps the rest: a balance of -70 with a period of 33 gives
// 2 frames and leaves -4. A debt under one period gives 0.
int CFrameTimer::FramesLate() {
    const int late = -(balance / period);
    balance %= period;
    return late;
}

// The balance is cleared because the caller sleeps it off, and that sleep is not part of the
// measured frame. A frame of 10 ms leaves 23 to wait.
int CFrameTimer::TakeWait() {
    const int wait = balance;
    balance = 0;
    return wait;
}

CreditsDefaults& CreditDefaults() {
    static CreditsDefaults defaults;
    return defaults;
}

void CCreditsScreen::Parse(const std::string& text) {
    CreditsDefaults& d = CreditDefaults();
    // These hold for the next text line alone; each stored line sets them back to the defaults.
    int colour = d.colour, font = d.font;
    size_t at = 0;
    bool warned = false;
    while (at < text.size()) {
        // LF, CR, CR LF and LF CR each end a line.
        size_t end = text.find_first_of("\r\n", at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos) at = text.size();
        else at = end + ((end + 1 < text.size() && text[end + 1] != text[end] && (text[end + 1] == '\r' || text[end + 1] == '\n')) ? 2 : 1);
        // A directive needs "!" as a token by itself, so "!color" is plain text. "=" ends this
        // first token but does not split the later ones, so "color=5" stays one unknown word and
        // is skipped.
        const char* const firstSeps = " \t\r\n\f=";
        const size_t tokenAt = line.find_first_not_of(firstSeps);
        const size_t tokenEnd = tokenAt == std::string::npos ? tokenAt : line.find_first_of(firstSeps, tokenAt);
        if (tokenAt != std::string::npos && line.compare(tokenAt, tokenEnd == std::string::npos ? std::string::npos : tokenEnd - tokenAt, "!") == 0) {
            // The further tokens follow the separator that ended the "!".
            const std::vector<std::string> t =
                tokenEnd == std::string::npos ? std::vector<std::string>{} : Split(line.substr(tokenEnd + 1), " \t\r\n\f");
            for (size_t i = 0; i < t.size(); ++i) {
                const std::string& k = t[i];
                const bool known = k == "color" || k == "defaultcolor" || k == "font" || k == "defaultfont" || k == "song";
                if (!known) continue;
                if (i + 1 >= t.size()) break;  // a keyword without a value ends the line
                // The value is used up here, so a keyword in its place is not read as a keyword:
                // "font color 5" sets font 0.
                const std::string& v = t[++i];
                if (k == "color") colour = ParseColor(v.c_str());
                else if (k == "defaultcolor") colour = d.colour = ParseColor(v.c_str());
                else if (k == "font") font = std::clamp(std::atoi(v.c_str()), 0, kUnicodeFontCount - 1);
                else if (k == "defaultfont") font = d.font = std::clamp(std::atoi(v.c_str()), 0, kUnicodeFontCount - 1);
                else if (!songs.Add(std::atoi(v.c_str())) && !warned) {
                    NVReport::warning("CCreditsScreen::Load: more than %d songs; the rest are not played.\n",
                                      CCycleList::kCapacity);
                    warned = true;
                }
            }
            continue;
        }
        if (lines.size() >= size_t(kMaxLines)) {
            NVReport::warning("CCreditsScreen::Load: more than %d lines; the rest are left out.\n", kMaxLines);
            break;
        }
        CreditsLine l;
        // Going through unsigned char keeps bytes above 127 positive, so 0xE9 becomes U+00E9 and
        // not a sign-extended value.
        for (unsigned char ch : line) l.text += char16_t(ch);
        l.colour = colour;
        l.font = font;
        lines.push_back(std::move(l));
        colour = d.colour;
        font = d.font;
    }
}

void CCreditsScreen::Measure() {
    // The font is shared state, so the caller's choice is put back after measuring.
    const int oldFont = UnicodeGetFont();
    for (CreditsLine& l : lines) {
        UnicodeSetFont(l.font);
        int w = 0, h = 0, b = 0;
        UnicodeCalcInfo(reinterpret_cast<const uint16_t*>(l.text.c_str()), &w, &h, &b);
        l.width = w;
        l.height = kUnicodeLineHeight;
        l.baseline = b;
    }
    UnicodeSetFont(oldFont);
}

bool CCreditsScreen::Load() {
    std::FILE* f = FileManager::open("credits.dat", "rt");
    if (!f) return false;
    // Reading stops once the text has reached 4 MiB; the line that crosses the limit is still kept
    // whole.
    std::string text, line;
    while (ReadTextLine(f, line) && text.size() < (1u << 22)) text += line + "\n";
    FileManager::close(f);
    Parse(text);
    Measure();
    return !lines.empty();
}

// The first line stands at y = 480 - scroll, so the start value of -30 puts it 30 pixels below the
// screen.
bool CCreditsScreen::Scroll(int steps) {
    for (int i = 0; i < steps; ++i) {
        scroll += 1;
        // The line has now left the top. With heights of 18 this happens at 498; scroll then drops
        // to 480, which puts the next line at y = 0, where it already was.
        if (scroll >= lines[size_t(first)].height + kHeight) {
            if (size_t(first) + 1 >= lines.size()) return false;
            const int oldHeight = lines[size_t(first)].height;
            ++first;
            scroll = oldHeight - lines[size_t(first)].height + kHeight;
        }
    }
    return true;
}

void CCreditsScreen::DrawFrame() {
    std::vector<uint16_t> frame(size_t(kWidth) * kHeight, 0);
    DrawGumpArt(SpanCopy, 1280, 0, 0, frame.data(), kWidth, kHeight);
    const ClipRect clip{0, 0, kWidth, kHeight};
    const int oldFont = UnicodeGetFont();
    int y = kHeight - scroll;
    // Starts at the first line still in view and stops at the bottom edge, so the cost does not
    // grow with the length of the text.
    for (size_t i = size_t(first); i < lines.size() && y <= kHeight - 1; ++i) {
        const CreditsLine& l = lines[i];
        UnicodeSetFont(l.font);
        UnicodeDrawString(frame.data(), kWidth, reinterpret_cast<const uint16_t*>(l.text.c_str()), (kWidth - l.width) / 2,
                          y, Pixel(l.colour), clip);
        y += l.height;
    }
    UnicodeSetFont(oldFont);
    WriteScreenRectToRing(frame.data(), kWidth, 0, 0, kWidth, kHeight);
    PresentFrame();
    ++framesDrawn;
}

void CCreditsScreen::TakeMessage() {
    NVMsg m;
    // At most one message is taken per call, and the call does not wait for one.
    if (!PeekMessage(m)) return;
    switch (m.message) {
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUIT:
        done = 1;
        // Closing the window ends the program at once, through the normal exit path.
        nvExitProgram(0);
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: done = 1; break;
    // The notice that a song has ended starts the next one in the list.
    case MM_MCINOTIFY: MusicManager::PlaySong(songs.Next(), 1, 0); break;
    default: DefWindowProc(m.hwnd, m.message, m.wParam, m.lParam); break;
    }
}

bool CCreditsScreen::Run() {
    // Failing before the music is stopped leaves sound and screen as they were.
    if (!Load()) return false;
    MusicManager::StopSong();
    if (songs.count) MusicManager::PlaySong(songs.GetCurrent(), 1, 0);
    while (!done) {
        int steps = 1, wait = 0;
        // Each late frame adds a pixel to the scroll, so the text keeps its speed when drawing is
        // slow: two frames late means 3 steps.
        if (timer.IsLate()) steps = timer.FramesLate() + 1;
        else wait = timer.TakeWait();
        // The wait is cut into slices of at most 20 ms so that a key or click is answered quickly.
        // A wait of 23 becomes 20 and 3.
        while (wait > 0 && !done) {
            const int ms = std::min(20, wait);
            Sleep(uint32_t(ms));
            TakeMessage();
            wait -= ms;
        }
        // A late frame has no wait, so this call is what keeps input working when drawing falls
        // behind.
        if (!done) TakeMessage();
        if (done) break;
        timer.Start(int(CApp::TickCount()));
        // The last frame is still drawn and timed before the loop ends.
        if (!Scroll(steps)) done = 1;
        DrawFrame();
        timer.Stop(int(CApp::TickCount()));
        timer.Update();
    }
    MusicManager::StopSong();
    CApp::ClearGameArea();
    // Writes art 5500 over black so that the last credits frame does not remain.
    std::vector<uint16_t> menu(size_t(kWidth) * kHeight, 0);
    DrawGumpArt(SpanCopyTransparent, 5500, 0, 0, menu.data(), kWidth, kHeight);
    WriteScreenRectToRing(menu.data(), kWidth, 0, 0, kWidth, kHeight);
    return true;
}

void RunCredits() {
    CCreditsScreen screen;
    screen.Run();
}
