#pragma once
#include "gump/CGump.h"
#include "gump/ClickSequence.h"

#include <cstdint>
#include <vector>

// The radar: the land around the player, one pixel per map cell, from the map and statics
// files with house and boat pieces on top, darkened by the light level and turned 45 degrees
// to match the world view, inside its frame art with a blinking marker at the player's place.
class CRadarGump : public CGump {
public:
    // artId 5010 or 5011: the frame art, whose key-coloured pixels are the map's window.
    explicit CRadarGump(int x = 0, int y = 0, int frameArtId = 5010);
    ~CRadarGump() override;

    // Renders the map image and the rotated frame around MapManager's centre.
    void Render();
    // Render when at least 500 ms have passed since the last one.
    void RefreshMap();
    void BlinkPlayerDot();
    // The world model's call after a re-centre or a light change (null: nothing).
    static void RenderMap(CGump* radar);

    void Draw(const ClipRect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override { ReleaseCaptureAndDelete(x, y); }
    void OnDrag(int x, int y) override;
    bool UsesColorKey() const override { return true; }
    bool IsClosedByCloseAll() const override { return true; }
    bool IsRadarGump() const override { return true; }

    // Tests and benchmarks may serve map blocks (196 bytes) and statics blocks from memory
    // (null: back to the cache).
    using BlockReader = const uint8_t* (*)(int block);
    using StaticsReader = const uint8_t* (*)(int block, int32_t* length);
    static void setReadersForTests(BlockReader map, StaticsReader statics);

    // Lights a 5-5-5 colour at light level L (0..31) into the display's pixel format; bit 0
    // always set so a map pixel is never transparent.
    static uint16_t LightColor(uint16_t color, int level);

    static inline int renders = 0;  // counted for tests

    ClickSequence click;  // a drag moves the window; single and double clicks do nothing
    uint16_t radarColors[65536] = {};
    int16_t mapWidth = 0, mapHeight = 0;
    BMP* rotatedFrame = nullptr;
    uint8_t* zBuffer = nullptr;
    uint16_t savedCenterPixel = 0;
    uint16_t blinkCounter = 0;
    uint32_t lastRenderTime = 0;
    int radarArt = 5010;

private:
    // Lays the frame art over the rotated frame. The art is decoded once (again only when the
    // pixel format changes), not on every render; art that does not decode whole, or holds a
    // pixel that draws as 0, is drawn from the file every time as before.
    void LayFrameArt();
    std::vector<uint16_t> frameArt;  // 0 where it is see-through
    int frameArtFormat = -1;         // CApp::use565 when it was decoded
    bool frameArtWhole = false;

    // keep: the share of each colour field the light leaves (32 at full light).
    void PlotStatic(int x0, int y0, int cx, int cy, int z, int graphic, int hue, int keep);
    void TurnIntoFrame();
};

// The pixel that marks the map window in the frame art and void cells in the map image.
extern uint32_t radarKeyColor;
