/*
 * Shows a run of full-page pictures with text drawn over them, then asks CApp to create the
 * character. Next and Previous move pageIndex until LoadPage succeeds, so a page whose picture
 * cannot be read is passed over. LoadPage puts the picture into the frame made by Blank, then
 * DrawTexts writes on top of it. Running off the end and Skip both end in CApp::CreateCharacter,
 * while going back past the first page deletes the gump. The free functions at the end reach the
 * open gump through CGumpManager::tutorialGump.
 */
#include "login/CTutorialGump.h"

#include <algorithm>
#include <cstdio>

#include "core/CApp.h"
#include "core/CUnicodeString.h"
#include "core/FileManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/MouseManager.h"
#include "login/CLoginGump.h"
#include "login/CLoginSideButtons.h"
#include "login/LoginPaint.h"
#include "login/LoginTexts.h"
#include "render/GraphicManager.h"
#include "render/Tga.h"
#include "render/UnicodeFont.h"
#include "render/ViewRender.h"
#include "LanguageSection.h"

// The length of a name selects its kind: a one-character name is a skill page, a longer one is a
// file name without its extension, and the empty one marks the end.
const char* const CTutorialGump::kPageNames[kPages] = {"1gen", "2gen", "3gen", "4gen", "5gen",
                                                       "6gen", "1",    "2",    "3",    ""};

namespace {

template <class T>
GumpButtonCallback Callback(void (T::*member)()) {
    // The converted pointer may only be called on an object that really is a T.
    return static_cast<GumpButtonCallback>(member);
}

// The skill of a skill page (1-3): the chosen skill's number + 1 names its files.
int SkillPageNumber(const char* page) { return CApp::newCharacter.skillIds[std::clamp(page[0] - '1', 0, 2)] + 1; }

// The panel under the tutorial's buttons.
class CTutorialPanel : public CGump {
public:
    CTutorialPanel() : CGump(535, 408, nullptr, nullptr, 1, 103, 69) {
        name = "tutorial panel";
        loginpaint::NinePiece(loginpaint::MakeFrame(*this), 5054, 0, 0, width, height);
    }
    // Never hit, so the panel does not take clicks meant for the gumps around it.
    bool HitTest(int, int) override { return false; }
};

void ResetUnicodeStyle() { UnicodeSetStyle(0); }

}  // namespace

std::string CTutorialGump::PageFile(int page) {
    if (page < 0 || page >= kPages || !kPageNames[page][0]) return {};
    char name[32];
    // Page 0 gives "1gen.tga". Page 6 is named "1", so with skillIds[0] at 24 it gives
    // "skill25.tga".
    if (kPageNames[page][1] == 0) std::snprintf(name, sizeof name, "skill%02d.tga", SkillPageNumber(kPageNames[page]));
    else std::snprintf(name, sizeof name, "%s.tga", kPageNames[page]);
    return name;
}

std::string CTutorialGump::PageSection(int page) {
    if (page < 0 || page >= kPages || !kPageNames[page][0]) return {};
    char name[32];
    // Must choose between the two kinds as PageFile does, or a picture would get another page's
    // texts.
    if (kPageNames[page][1] == 0) std::snprintf(name, sizeof name, "skill%02d", SkillPageNumber(kPageNames[page]));
    else std::snprintf(name, sizeof name, "%s", kPageNames[page]);
    return name;
}

CTutorialGump::CTutorialGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    name = "tutorial gump";
    // Must come before LoadPage, which copies into frames[0] and fails without it. The dark fill
    // stays in view if the first picture cannot be read.
    Blank();
    pageIndex = 0;
    LoadPage(0);
    CGumpManager::AddGump(new CTutorialPanel(), this, 0);
    // Skip first: where the buttons overlap, the arrows lie above it and take the click.
    AddLoginButton(this, 545, 445, 1153, 1154, 1155, Callback(&CTutorialGump::Skip), 0);
    AddLoginButton(this, 586, 445, 5537, 5538, 5539, Callback(&CTutorialGump::Previous), 0);
    AddLoginButton(this, 610, 445, 5540, 5541, 5542, Callback(&CTutorialGump::Next), 0);
    auto* label = new CInputControlGump(545, 412, this, 160, 30, kInputText, 20, 2, 847, 0, 0, 0);
    label->noArt = 1;
    label->SetText("Tutorial");
    label->Redraw();
    CGumpManager::AddGump(label, this, 0);
}

CTutorialGump::~CTutorialGump() {
    // Cleared only while it still points here, so a newer tutorial gump stays registered.
    if (CGumpManager::tutorialGump == this) CGumpManager::tutorialGump = nullptr;
}

void CTutorialGump::Blank() {
    BMP* bmp = loginpaint::MakeFrame(*this);
    if (!bmp) return;
    std::fill(bmp->pixels(), bmp->pixels() + size_t(bmp->width) * size_t(bmp->height), GraphicManager::rgbToPixel(8, 8, 8));
}

bool CTutorialGump::LoadPage(int page) {
    const std::string file = PageFile(page);
    if (file.empty()) return false;
    unsigned char* data = nullptr;
    const int size = FileManager::load(file.c_str(), &data);
    BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    // The picture is read into a page-sized bitmap of its own, so a damaged or wrongly sized file
    // leaves the page shown before it as it was.
    BMP* picture = CreateBMP(640, 480);
    const bool ok = size > 0 && data && bmp && picture && LoadTGAFromMemory(data, size, picture);
    delete[] data;
    if (ok) {
        // The copy assumes a frame of 640 x 480 pixels, the size given to the constructor.
        std::copy(picture->pixels(), picture->pixels() + size_t(640) * 480, bmp->pixels());
        loadedPage = page;
        // The texts become part of the frame's pixels, so they must follow the copy, which would
        // overwrite them.
        DrawTexts(page);
        DirtyRect(ScreenRect());
    }
    FreeBMP(picture);
    return ok;
}

void CTutorialGump::DrawTexts(int page) {
    BMP* bmp = frames[0].pBMP;
    const std::string sectionName = PageSection(page);
    const LanguageSection* s = sectionName.empty() ? nullptr : LoginSection(sectionName.c_str());
    if (!s) return;
    const ClipRect clip{1, 1, bmp->width - 1, bmp->height - 1};
    for (int i = 0; i < s->getStringCount(); ++i) {
        const CUnicodeString* text = s->getStr(i, true);
        if (!text || !text->GetBuffer()) continue;
        // White and font 1 are the starting values handed to the two getters below.
        int colour = 0xFFFFFF, font = 1;
        s->getColor(i, &colour);
        s->getFont(i, &font);
        const int oldFont = UnicodeGetFont();
        // Keeps a font number from the language data within the fonts that exist.
        UnicodeSetFont(std::clamp(font, 0, kUnicodeFontCount - 1));
        UnicodeSetStyle(2);
        UnicodeSetSpaceWidth(4);
        UnicodeSetAntiAlias(0);
        // The colour is split as 0xRRGGBB: 0xFF8000 becomes 255, 128, 0.
        const uint16_t pixel =
            GraphicManager::rgbToPixel((colour >> 16) & 255, (colour >> 8) & 255, colour & 255);
        UnicodeDrawString(bmp->pixels(), bmp->width, text->GetBuffer(), s->getPosX(i), s->getPosY(i), pixel, clip);
        UnicodeSetFont(oldFont);
        UnicodeSetStyle(0);
    }
}

void CTutorialGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
}

void CTutorialGump::OnLButtonUp(int, int) { MouseManager::SetCapture(nullptr); }

void CTutorialGump::Next() {
    // Once the end was reached, a further press repeats the create request without moving
    // pageIndex.
    if (finished) {
        ResetUnicodeStyle();
        CApp::CreateCharacter();
        return;
    }
    while (true) {
        ++pageIndex;
        // From page 8 the step gives 9, the end entry, and no picture is loaded for it.
        if (pageIndex >= kPages - 1 || !kPageNames[pageIndex][0]) {
            pageIndex = kPages - 1;
            finished = 1;
            ResetUnicodeStyle();
            CApp::CreateCharacter();
            return;
        }
        // On page 1 with page 2 unreadable, the loop goes on and stops at page 3.
        if (LoadPage(pageIndex)) return;
    }
}

void CTutorialGump::Previous() {
    if (auto* select = CGumpManager::playCharGump; select && select->visible) select->visible = 0;
    // After the end pageIndex is 9, so this first tries page 8. The loop also runs out when no
    // earlier page can be read.
    while (pageIndex > 0) {
        --pageIndex;
        if (LoadPage(pageIndex)) return;
    }
    // Before the first page: back to the map, nothing created.
    MouseManager::SetCapture(nullptr);
    // The destructor clears the manager's pointer. No member may be used after this, nor may
    // TutorialPrevious use its pointer again.
    delete this;
}

void CTutorialGump::Skip() {
    ResetUnicodeStyle();
    CApp::CreateCharacter();
}

// The cast of a null pointer gives null, so these three calls do nothing when no tutorial is open.
void TutorialNext() {
    if (auto* t = dynamic_cast<CTutorialGump*>(CGumpManager::tutorialGump)) t->Next();
}
void TutorialPrevious() {
    if (auto* t = dynamic_cast<CTutorialGump*>(CGumpManager::tutorialGump)) t->Previous();
}
void TutorialSkip() {
    if (auto* t = dynamic_cast<CTutorialGump*>(CGumpManager::tutorialGump)) t->Skip();
}
