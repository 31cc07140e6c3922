#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A fixed list of up to 32 ints with a cursor that wraps (the credits' songs).
struct CCycleList {
    static constexpr int kCapacity = 32;
    int count = 0;
    int cursor = 0;
    int items[kCapacity] = {};
    // Appends; false when full.
    bool Add(int value);
    int GetCurrent() const { return count ? items[cursor] : -1; }
    int Next();
};

// Keeps a steady frame rate: what each frame took against its period, late frames caught up.
struct CFrameTimer {
    int rate = 30;
    int period = 33;
    int start = 0, end = 0, balance = 0;
    void Start(int now) { start = now; }
    void Stop(int now) { end = now; }
    void Update() { balance += period - (end - start); }
    bool IsLate() const { return balance < 0; }
    int FramesLate();
    int TakeWait();
};

// One text line of credits.dat with its colour (a 15-bit colour, or a negative hue number) and
// Unicode font.
struct CreditsLine {
    std::u16string text;
    int colour = 0;
    int font = 0;
    int width = 0, height = 18, baseline = 0;
};

// The program-wide defaults a "defaultcolor" or "defaultfont" directive changes for as long as
// the program runs.
struct CreditsDefaults {
    int colour = 0x7777;
    int font = 0;
};
CreditsDefaults& CreditDefaults();

// The credits: the lines of credits.dat scrolled up the backdrop with their songs, with a message
// pump of their own, until a key, a click or the end of the text.
class CCreditsScreen {
public:
    static constexpr int kMaxLines = 5000;
    // The lines and songs of a credits.dat text (not measured); the defaults may change.
    void Parse(const std::string& text);
    bool Load();
    bool Run();
    // One frame's work: scrolls by steps pixels and draws; false when the text has left the top.
    bool Scroll(int steps);
    void DrawFrame();

    int done = 0;
    int scroll = -30;
    int first = 0;
    std::vector<CreditsLine> lines;
    CCycleList songs;
    CFrameTimer timer;
    int framesDrawn = 0;  // diagnostics

private:
    void Measure();
    void TakeMessage();
};

// The credits button: builds the screen, runs it, destroys it.
void RunCredits();
