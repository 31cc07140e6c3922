#pragma once
#include <cstdint>

// Sound effects and the ambient loop. Until the mixer is built the manager keeps its state and
// plays nothing.
class SoundManager {
public:
    static void CSoundManager();
    static void shutdown();
    static void InitDirectSound(intptr_t mainWindow);
    static void Enable(int on);
    static void Update();
    static void SetVolume(int volume);
    static int PlaySound(int soundId, int pan, int volume, int loop, int randomPitch, int restart);
    static void PlaySoundAt(int soundId, int x, int y, int z, int volumeFactor, int a, int b, int c);
    static void PlaySoundIfOn(int soundId, int pan, int volume);
    static void SetAmbientSound(int soundId);

    static inline uint8_t enabled = 1;
    static inline int volume = 255;
    static inline int started = 0;
    static inline long updates = 0;
    // The last sound PlaySound was asked for (-1 none), for tests.
    static inline int lastPlayedSound = -1;
    // The ambient loop asked for (-1 none), and the last positional sound and its place.
    static inline int ambientSound = -1;
    static inline int lastSoundAt[4] = {-1, 0, 0, 0};
    static inline long soundsAtPlayed = 0;
};

// Plays the introduction movie (none exists yet: it returns at once).
void PlayIntroMovie();
