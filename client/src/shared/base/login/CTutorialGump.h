#pragma once
#include <cstdint>
#include <string>

#include "gump/CGump.h"

// The tutorial pages between the city map and the create request: six general pages and one for
// each chosen skill, each a 640 x 480 picture with the texts of its language section.
class CTutorialGump : public CGump {
public:
    static constexpr int kPages = 10;
    static const char* const kPageNames[kPages];

    CTutorialGump();
    ~CTutorialGump() override;

    // The image file and language section of a page ("" for the end).
    static std::string PageFile(int page);
    static std::string PageSection(int page);
    // Loads the page's picture and texts into the frame; false when the picture cannot be read
    // or has another size.
    bool LoadPage(int page);

    void Next();
    void Previous();
    void Skip();

    bool HitTest(int x, int y) override { return visible && x >= 0 && y >= 0 && x < width && y < height; }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsClosedByCloseAll() const override { return false; }

    int pageIndex = 0;
    uint8_t finished = 0;
    int loadedPage = -1;  // the page whose picture the frame holds

private:
    void Blank();
    void DrawTexts(int page);
};

// The tutorial's buttons, Next, Previous and Skip.
void TutorialNext();
void TutorialPrevious();
void TutorialSkip();
