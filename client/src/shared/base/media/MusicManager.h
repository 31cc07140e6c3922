#pragma once
#include <cstdint>

// Music: the title song and the pools of war and peace songs. Until the sequencer is built the
// manager keeps its state and records what it was asked to play.
class MusicManager {
public:
    static void CMusicManager();
    static void shutdown();
    static void Enable(int on);
    static int PlaySong(int song, int replace, int force);
    static void PlayNextSong();
    static void Update();
    static void SetVolume(int volume);

    static inline uint8_t enabled = 1;
    static inline int volume = 255;
    static inline int currentSong = -1;
    static inline int started = 0;
};
