#pragma once
#include <cstdint>

// Background music: one song at a time from the song table (SongTable.h). Old songs fade out
// before new ones start, songs change at most once in 10 seconds unless forced, and combat and
// peace music follow the player's war mode.
class MusicManager {
public:
    static void CMusicManager();
    static void shutdown();
    // Nonzero when the song plays, is already current, waits behind a fade or was held back by
    // the 10-second rule; zero when refused otherwise or when it failed.
    static int PlaySong(int song, int closeOpenSong, int force);
    static void StopSong();
    static void SetVolume(int volume);
    static void Enable(int on);
    static void Update();
    static void PlayNextSong();
    static int OpenSong(const char* fileName, int closeOpenSong);
    // "music\" and the file name under the install folder, else the CD folder; empty when the
    // file opens in neither. `out` holds 260 bytes.
    static void GetSongPath(const char* fileName, char* out);
    static bool IsPlaying();

    static inline uint8_t enabled = 1;         // music on
    static inline bool deviceOpen = false;     // a song is open (playing or ended)
    static inline uint16_t lastSong = 0;       // the last requested song
    static inline uint32_t lastChange = 0;     // tick of the last song change
    static inline int volume = 255;            // the volume in use, 0-255
    static inline int fade = 0;                // the fade amount
    static inline bool fadePending = false;
    static inline char waitingSong[256] = {};  // the song that starts when the fade ends
    static inline uint16_t nextSong = 0;       // for the end-of-song notices
    static inline int countdown = 0;           // Update's check runs every 36th call
    static inline bool volumeApplied = false;
    static inline uint32_t keptVolume = 0xFFFFFFFFu; // the synthesizer's volume at start-up
    // The last id PlaySong was asked for (-1 none), for tests.
    static inline int requestedSong = -1;
};
