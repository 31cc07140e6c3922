#include "login/CCaldMapGump.h"

#include <strings.h>

#include <cstdio>

#include "comms/HTMLBox.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "login/CLoginSideButtons.h"
#include "login/CreationFlow.h"
#include "login/LoginPaint.h"
#include "login/LoginDescription.h"
#include "login/LoginTexts.h"
#include "login/ProfessionGump.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/ViewRender.h"
#include "LanguageSection.h"

const CCaldMapGump::City CCaldMapGump::kCityTable[kCities] = {
    {101, 143, 101, 143, "Northwatch"}, {247, 96, 247, 96, "Harbor"},     {173, 203, 173, 203, "Greywell"},
    {335, 160, 395, 160, "Saltmere"},   {200, 307, 200, 307, "Ashford"},  {335, 252, 335, 252, "Fenwick"},
    {161, 396, 161, 396, "Southreach"}, {99, 247, 99, 247, "Westmarch"},  {277, 133, 277, 133, "Highcairn"},
};

namespace {

constexpr int kFont = 3;

template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    return static_cast<GumpButtonCallback>(member);
}

}  // namespace

bool GetCityText(int city, std::string* text) {
    const LanguageSection* s = LoginSection("citytext");
    if (!s || city < 0) return false;
    const int count = s->getStringCount();
    int i = 0, ends = 0;
    while (ends < city + 1) {
        if (i >= count) return false;
        if (strcasecmp(SectionString(s, i).c_str(), ".END") == 0) ++ends;
        ++i;
    }
    std::string out;
    for (bool first = true; i < count; ++i, first = false) {
        const std::string line = SectionString(s, i);
        if (strcasecmp(line.c_str(), ".END") == 0) break;
        if (!first) out += "\n\n";
        out += line;
    }
    if (text) *text = out;
    return true;
}

bool CCaldMapGump::Offered(int city) { return advancedChosen || (city >= 1 && city <= 4); }

CCaldMapGump::CCaldMapGump(CGump* screen, int mapArt) : CGump(0, 0, nullptr, nullptr, 1, 640, 480), creationScreen(screen) {
    name = "city choice gump";
    artId = mapArt;
    okArrow = AddLoginButton(this, 610, 445, 5540, 5541, 5542, Callback(&CCaldMapGump::OnOkArrow), 0);
    backButton = AddLoginButton(this, 586, 445, 5537, 5538, 5539, Callback(&CCaldMapGump::OnBackArrow), 0);
    ShowDescription(2);
    Redraw();
}

CCaldMapGump::~CCaldMapGump() {
    if (CGumpManager::cityChoiceGump == this) CGumpManager::cityChoiceGump = nullptr;
}

void CCaldMapGump::OnOkArrow() { OnCityChosen(this); }
void CCaldMapGump::OnBackArrow() { OnCityMapBack(); }

void CCaldMapGump::ShowDescription(int city) {
    std::string text;
    if (!GetCityText(city, &text)) return;
    descriptionBox = ReplaceDescriptionBox(this, descriptionBox, HBF_READ_ONLY | HBF_ALT_FRAME, 452, 60, 173, 367, text);
}

void CCaldMapGump::Redraw() {
    BMP* bmp = loginpaint::MakeFrame(*this);
    if (!bmp) return;
    loginpaint::Art(bmp, artId, 57, 49);
    loginpaint::Art(bmp, 5536, 0, 4);
    for (int i = 0; i < kCities; ++i) {
        if (!Offered(i)) continue;
        const City& c = kCityTable[i];
        loginpaint::Art(bmp, i == selectedCity ? 1210 : 1209, c.markerX, c.markerY);
        const int hue = i == selectedCity ? 1153 : i == hoveredCity ? 153 : 88;
        loginpaint::Text(bmp, kFont, hue, c.name, c.textX, c.textY, 640 - c.textX);
    }
    DirtyRect(ScreenRect());
}

int CCaldMapGump::CityAt(int px, int py) const {
    for (int i = 0; i < kCities; ++i) {
        if (!Offered(i)) continue;
        const City& c = kCityTable[i];
        int w = 0, h = 0, base = 0;
        FontManager::CalcInfo(kFont, c.name, &w, &h, &base);
        if (px >= c.textX && px <= c.textX + w && py >= c.textY - h && py <= c.textY + h) return i;
    }
    return -1;
}

bool CCaldMapGump::HitTest(int px, int py) {
    return visible && px >= 0 && py >= 0 && px < width + 200 && py < height + 150;
}

void CCaldMapGump::Choose(int city) {
    if (city < 0 || city == chosen) return;
    std::snprintf(chosenName, sizeof chosenName, "%s", kCityTable[city].name);
    selectedCity = chosen = city;
    ShowDescription(city);
}

void CCaldMapGump::OnMouseOver(int px, int py) {
    CGump::OnMouseOver(px, py);
    const int hit = CityAt(px, py);
    if (hit == hoveredCity) return;
    hoveredCity = hit;
    Redraw();
}

void CCaldMapGump::OnLButtonDown(int px, int py) {
    Choose(CityAt(px, py));
    Redraw();
    pressX = px;
    pressY = py;
    dragging = 1;
    pressTicks = 1;
    BringToFront(0);
    if (clickCount == 1) {
        clickCount = 2;
    } else {
        clickCount = 1;
        clickTime = CApp::TickCount();
    }
}

void CCaldMapGump::OnMouseTick() {
    if (clickCount == 1 && CApp::TickCount() - clickTime > nvplatform::DoubleClickTime()) {
        clickCount = 0;
        if (dragging) longPress = 1.0f;
    }
    if (!dragging) return;
    if (++pressTicks % 2 == 0) {
        Choose(CityAt(pressX, pressY));
        Redraw();
    }
}

void CCaldMapGump::OnLButtonUp(int, int) {
    dragging = 0;
    MouseManager::SetCapture(nullptr);
    if (longPress != 0) {
        longPress = 0;
        clickCount = 0;
    } else if (clickCount == 2) {
        clickCount = 0;
        OnCityChosen(this);
    }
}
