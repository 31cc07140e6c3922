#pragma once
#include <cstdint>

class CStreamBuf;

// The result codes whose names a sound error message shows.
enum class DsResult {
    Ok, Allocated, ControlUnavail, InvalidParam, InvalidCall, Generic, PrioLevelNeeded, OutOfMemory,
    BadFormat, Unsupported, NoDriver, AlreadyInitialized, NoAggregation, BufferLost, OtherAppHasPrio,
};
// A message box titled "DirectSound Error": the text, the result's name in parentheses and the
// detail.
void ShowDirectSoundError(const char* text, DsResult result, const char* detail);

// An ambient sound: its id (0 or 0xFFFF: none), stream buffer (-1 none) and fade level.
struct AmbientRecord {
    int id = 0;
    int index = -1;
    int level = -2500;
};

// Sound effects: one-shot and positional sounds in eight always-playing stream buffers, and one
// looping ambient sound that cross-fades when it changes. Levels are hundredths of a decibel,
// -2500 (quietest) to 0; pans -2500 (left) to 2500 (right).
class SoundManager {
public:
    static constexpr int kSoundCount = 654;
    static constexpr int kBuffers = 8;
    static constexpr int kNoAmbient = 0xFFFF;

    static void CSoundManager();
    static void InitDirectSound(intptr_t mainWindow);
    static void shutdown();
    static bool IsAvailable();
    static void SetVolume(int volume);
    static void Enable(int on);
    static void Update();
    // Returns the buffer used (0-7), or -1 when nothing was started.
    static int PlaySound(int soundId, int pan, int level, int loop, int pitchPercent, int allowSecond);
    // A sound at map (x, y): panned and attenuated by where it lies from the player.
    static int PlaySoundAt(int soundId, int x, int y, int z, float scale, int loop, int pitchPercent, int allowSecond);
    static void PlaySoundIfOn(int soundId, int pan, int level);
    static void SetAmbientSound(int soundId);
    // The pan and level PlaySoundAt gives a sound at (x, y) for a player at (px, py).
    static void PositionalPanAndLevel(int x, int y, int px, int py, float scale, int* pan, int* level);

    static inline uint8_t enabled = 1; // sound on
    static inline int volume = 255;    // 0-255
    static inline AmbientRecord ambient;     // the current ambient sound
    static inline AmbientRecord fading;      // the previous one, fading out
    static CStreamBuf* buffers[kBuffers];

    // What callers asked for, for tests: the last sound PlaySound was asked for, the ambient
    // sound asked for, and the last positional sound with its place and the number of them.
    static inline int lastPlayedSound = -1;
    static inline int ambientSound = -1;
    static inline int lastSoundAt[4] = {-1, 0, 0, 0};
    static inline long soundsAtPlayed = 0;
};

// Plays the introduction movie (none exists yet: it returns at once).
void PlayIntroMovie();
