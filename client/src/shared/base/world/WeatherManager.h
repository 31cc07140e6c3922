#pragma once
#include <cstdint>

class CWeatherGump;

// Rain and snow: up to 70 small particle gumps that drift over the game area, following the
// server's weather packets; the player update clears them.
class WeatherManager {
public:
    static constexpr int kMaxParticles = 70;
    static constexpr int kFadeUpdates = 360;    // updates without a packet before the weather thins
    static constexpr int kSnowArt = 6000;       // redraws a re-thrown flake
    static constexpr int kSnowRequiredArt = 6001; // snow shows only when this art exists
    static constexpr int kSnowSound = 22;

    static void startup();
    static void shutdown();
    // The weather packet: type (0 none, 1 rain, 2 snow, 4 no change, 254 season), particle
    // count and temperature.
    static void SetWeather(int type, int count, int temperature);
    // Per tick: makes and moves the weather particles.
    static void Update();
    // No weather; every particle deleted (the player update).
    static void Clear();
    // Moves every particle along when the view scrolls.
    static void Scroll(int dX, int dY);

    static inline CWeatherGump* particles[kMaxParticles] = {};
    static inline int32_t particleCount = 0;
    static inline uint8_t weatherType = 0;
    static inline int8_t targetCount = 0;
    static inline int32_t fadeTimer = 0;
    // Wind, while it snows.
    static inline int32_t gustActive = 0;
    static inline int32_t gustMax = 0;
    static inline int32_t gustStep = 0;
    static inline int32_t wind = 0;
    static inline int32_t gustLength = 0;
    static inline int32_t gustTimer = 0;

    static inline int started = 0;
    static inline int clears = 0;

    // Whether a gump is still in the top-level list (compares pointers only).
    static bool IsTopLevel(const CWeatherGump* gump);

private:
    static void AddParticle(bool snow);
    static void RemoveOneParticle();
    static void DeleteAllParticles();
    static void ThrowAnew(CWeatherGump* particle);
    static void UpdateWind();
};
