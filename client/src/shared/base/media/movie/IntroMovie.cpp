/*
 * Finds the introduction movie on disk and plays it in the client's window, with the music off and
 * the cursor hidden until it ends. PlayIntroMovie prefers the .wve form, for which it fills a
 * fresh parameter record and hooks up the subtitle functions; when there is no such file it hands
 * over to PlayIntroAvi. Neither plays without a window that is open and not minimised. The results
 * stay in two file-level records, which later callers can read.
 */
#include "media/movie/IntroMovie.h"

#include <optional>
#include <string>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/MouseManager.h"
#include "media/AudioOutput.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "media/movie/AviPlayback.h"
#include "media/movie/QmMovie.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Bmp.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"

int& introMoviePlaying = introPlaying;

namespace {

// Made afresh for each playing (the record holds an atomic, so it cannot be assigned).
std::optional<QmMovieParams> gIntro{std::in_place};
AviPlaybackResult gIntroAvi;

constexpr uint32_t kWindowedFlags = 0x840060;   // audio, callback, doubled width, scan lines
constexpr uint32_t kFullScreenFlags = 0x84006C; // and centred both ways

// Drops the record argument so that one player callback serves both forms; PlayAviFile takes that
// callback directly.
int IntroCallback(QmMovieParams*) { return IntroPlayerCallback(); }

void MeasureSubtitle(const uint16_t* text, int* w, int* h) {
    int base = 0;
    UnicodeCalcInfo(text, w, h, &base);
}

void DrawSubtitle(uint16_t* pixels, int pitch, const uint16_t* text, int x, int y, int hue, const ClipRect& clip) {
    // Unicode text takes colour 30 of its hue's ramp.
    int h = hue > 0 && hue <= HueManager::kHueCount ? hue - 1 : 0;
    // Hues count from 1, so hue 1 reads entry 0; a hue of 0, below 0 or past the table reads entry
    // 0 too.
    uint16_t c = HueManager::hueTable[h].colors[30];
    // Red and green move up one bit to make room for the sixth green bit, which stays 0, and blue
    // keeps its place: 0x7FFF becomes 0xFFDF.
    if (CApp::use565) c = static_cast<uint16_t>(((c >> 5) << 6) | (c & 0x1F));
    UnicodeDrawString(pixels, pitch, text, x, y, c ? c : 0x7FFF, clip);
}

// The movie file under the install folder, else under the CD folder.
std::string FindMovie(const char* name) {
    // The path goes back as the program spells it, not as the host path that was found, so
    // PlayIntroAvi has to repeat the lookup.
    for (const char* path : {CApp::get_HDpath(name), CApp::get_CDpath(name)}) {
        if (!path || !*path) continue;
        if (auto found = nvplatform::FindPathIgnoringCase(nvplatform::ToHostPath(path))) return path;
    }
    return {};
}

}  // namespace

// The record is there from program start and is rebuilt by each PlayIntroMovie, so a reference
// must not be kept across a playing.
const QmMovieParams& LastIntroMovie() { return *gIntro; }
const AviPlaybackResult& LastIntroAvi() { return gIntroAvi; }

void PlayIntroMovie() {
    // Each playing starts its own record: a window minimised now plays nothing, whatever the last
    // playing showed.
    gIntro.emplace();
    gIntroAvi = AviPlaybackResult{};
    // These returns come before the music, the cursor or the flag is touched, so there is nothing
    // to put back.
    if (!nvplatform::HasCurrent()) return;
    nvplatform::Display* display = nvplatform::Current().display.get();
    if (!display || !display->hasWindow() || display->isMinimized()) return;
    std::string path = FindMovie("music\\intro.wve");
    // The fallback also leaves before any state changes here, as PlayIntroAvi does its own saving
    // and restoring.
    if (path.empty()) {
        PlayIntroAvi();
        return;
    }
    QmMovieParams& m = *gIntro;
    m.player = nullptr;
    m.display = display;
    m.format565 = CApp::use565 != 0;
    m.format = m.format565 ? QmPixelFormat::Rgb565() : QmPixelFormat::Rgb555();
    m.audio = MediaAudioOutput();
    m.frameCallback = IntroCallback;
    int cw = 640, ch = 480;
    display->getClientSize(cw, ch);
    m.screenWidth = cw;
    m.screenHeight = ch;
    if (fullScreenActive) {
        m.flags = kFullScreenFlags;
    } else {
        m.flags = kWindowedFlags | QM_OFFSET_X | QM_OFFSET_Y;
        // Centres a 640 by 480 area: a client area of 800 by 600 gives 80 and 60, and a smaller
        // one gives negative offsets.
        m.offsetX = (cw - 640) / 2;
        m.offsetY = (ch - 480) / 2;
    }
    introMoviePlaying = 1;
    MouseManager::ShowCursor(0);
    // Read before the music is switched off, so that a player who had it off does not get it
    // switched on afterwards.
    const int musicWasOn = MusicManager::enabled;
    MusicManager::Enable(0);
    LanguageSection* section = LanguageManager::loadSection("intro", LanguageManager::getUserLanguageCodeString(), "intro");
    QmSetSubtitleMeasureFunc(MeasureSubtitle);
    QmSetSubtitleDrawFunc(DrawSubtitle);
    QmSetSubtitleSection(section);
    // A null result alone is no failure: it is reported only if no frame was presented or counted.
    if (QmPlayMovie(path.c_str(), 0, &m) == nullptr && m.framesPresented == 0 && m.frameNumber == 0)
        NVReport::warning("PlayIntroMovie: '%s' could not be played\n", path.c_str());
    QmSetSubtitleSection(nullptr);
    MouseManager::ShowCursor(1);
    introMoviePlaying = 0;
    MusicManager::Enable(musicWasOn);
}

void PlayIntroAvi() {
    if (!nvplatform::HasCurrent()) return;
    nvplatform::Platform& platform = nvplatform::Current();
    nvplatform::Display* display = platform.display.get();
    if (!display || !display->hasWindow() || display->isMinimized() || !platform.clock) return;
    std::string path = FindMovie("music\\intro.avi");
    if (path.empty()) return;  // music and sound stay as they were
    const std::string host = nvplatform::FindPathIgnoringCase(nvplatform::ToHostPath(path)).value_or(path);
    // The sound effects share the one output with the movie's sound, so they need not stop.
    const int musicWasOn = MusicManager::enabled;
    MusicManager::Enable(0);
    introMoviePlaying = 1;
    MouseManager::ShowCursor(0);
    // Returns only when the movie has ended, was skipped or could not be opened, so the restoring
    // below follows in each case.
    gIntroAvi = PlayAviFile(host, *display, MediaAudioOutput(), *platform.clock, CApp::use565 != 0, IntroPlayerCallback);
    if (!gIntroAvi.opened)
        NVReport::warning("PlayIntroAvi: '%s' could not be played: %s\n", path.c_str(), gIntroAvi.error.c_str());
    MouseManager::ShowCursor(1);
    introMoviePlaying = 0;
    MusicManager::Enable(musicWasOn);
}
