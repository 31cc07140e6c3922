#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

class CButtonGump;
class HTMLBox;

// The description of a starting city from the "citytext" section: the paragraphs of block
// city + 1 (blocks end with ".END"); false when the section is missing or ends first.
bool GetCityText(int city, std::string* text);

// The map of the starting cities: a click selects a city and shows its description, a double
// click or the OK arrow confirms it.
class CCaldMapGump : public CGump {
public:
    static constexpr int kCities = 9;
    struct City {
        int textX, textY, markerX, markerY;
        const char* name;
    };
    static const City kCityTable[kCities];
    // Whether a city is offered: all of them for the advanced choice, else cities 1-4.
    static bool Offered(int city);

    CCaldMapGump(CGump* creationScreen, int mapArt);
    ~CCaldMapGump() override;

    void Redraw();
    // The offered city whose name lies under the point, -1 none.
    int CityAt(int x, int y) const;
    void Choose(int city);

    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override {}
    void OnMouseTick() override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    void OnOkArrow();
    void OnBackArrow();

    float longPress = 0;
    uint32_t clickTime = 0;
    int clickCount = 0;
    int pressTicks = 0;
    int dragging = 0;
    int selectedCity = 2;
    HTMLBox* descriptionBox = nullptr;
    int chosen = 2;
    int hoveredCity = -1;
    char chosenName[64] = {};
    CButtonGump* backButton = nullptr;
    CButtonGump* okArrow = nullptr;
    CGump* creationScreen = nullptr;

private:
    void ShowDescription(int city);
};
