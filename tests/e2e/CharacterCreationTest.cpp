// From New on character selection to the world as the new character, by mouse and keys only:
// the profession screen, the looks, the city map, the tutorial pages and the create request the
// shard reads; the ways back; an account without characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CDropDownListGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CPanelChoiceGump.h"
#include "gump/CSliderGroup.h"
#include "gump/CSliderGump.h"
#include "gump/CWaitingGump.h"
#include "login/CCaldMapGump.h"
#include "login/CCharCreationGump.h"
#include "login/CLoginGump.h"
#include "login/CTutorialGump.h"
#include "login/ProfessionGump.h"
#include "render/CHueGump.h"
#include "render/FontManager.h"
#include "comms/HTMLBox.h"
#include "render/HueManager.h"
#include "support/FrameContrast.h"
#include "support/ProgramDriver.h"
#include "tools/datagen/lib/CharacterCreationData.h"
#include "tools/datagen/lib/LoginArtWriter.h"
#include "tools/datagen/lib/TgaWriter.h"
#include "tools/testshard/lib/CreationScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "windows/Skills.h"
#include "windows/StatusInfo.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

nvtest::ProgramDriver::Options DemoOptions() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

std::vector<InputStep> Click(int x, int y) {
    return {InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1), InputStep::Release(),
            InputStep::Wait(1)};
}

ProfessionGump* Professions() { return dynamic_cast<ProfessionGump*>(CGumpManager::professionGump); }
CCharCreationGump* Creation() { return dynamic_cast<CCharCreationGump*>(CGumpManager::charCreationGump); }
CCaldMapGump* CityMap() { return dynamic_cast<CCaldMapGump*>(CGumpManager::cityChoiceGump); }
CTutorialGump* Tutorial() { return dynamic_cast<CTutorialGump*>(CGumpManager::tutorialGump); }
CLoginGump* Selection() { return dynamic_cast<CLoginGump*>(CGumpManager::playCharGump); }

CWaitingGump* BoxSaying(const std::string& text) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* box = dynamic_cast<CWaitingGump*>(g); box && box->text == text) return box;
    return nullptr;
}

// Logs in by keys up to character selection (or, for an empty account, the profession screen).
::testing::AssertionResult LogIn(nvtest::ProgramDriver& program, const char* account) {
    program.WaitTicks(2);
    program.Run({InputStep::Key(usage::Tab), InputStep::Text(account), InputStep::Key(usage::Tab),
                 InputStep::Text("secret"), InputStep::Wait(1), InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }))
        return ::testing::AssertionFailure() << "no shard list";
    program.Run({InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }))
        return ::testing::AssertionFailure() << "no character list";
    program.WaitTicks(2);
    return ::testing::AssertionSuccess();
}


// The screen point of a gump's point (x, y).
std::vector<InputStep> ClickIn(const CGump* g, int x, int y) {
    int sx = x, sy = y;
    CGump::GumpToScreenCoords(g, &sx, &sy);
    return Click(sx, sy);
}

// Drags a slider's thumb by dx pixels in one far jump, the way a quick hand moves it. The press
// lands where the thumb crosses the track's line (the slider is hit on its track's pixels).
std::vector<InputStep> DragThumb(const CSliderGump* s, int dx) {
    int sx = s->thumb->width / 2, sy = 5;
    CGump::GumpToScreenCoords(s->thumb, &sx, &sy);
    return {InputStep::Move(sx, sy), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
            InputStep::Move(sx + dx, sy), InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)};
}

// The y (in the list) of row r of a scroll list, found from the list's own row test.
int RowY(const CScrollChoiceGump* list, int r) {
    for (int y = 0; y < list->height; ++y)
        if (list->IndexAt(40, y) == r) return y + 2;
    return -1;
}

// A checksum of the frame's rectangle: it changes when what is drawn there changes.
uint64_t Area(const nvtest::ProgramDriver& program, int x0, int y0, int x1, int y1) {
    uint64_t h = 1469598103934665603ull;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) h = (h ^ program.Pixel(x, y)) * 1099511628211ull;
    return h;
}

std::vector<std::vector<uint8_t>> GamePackets(const testshard::ShardRecord& r, uint8_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : r.gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

uint16_t Big16(const std::vector<uint8_t>& p, size_t at) { return uint16_t(p[at] << 8 | p[at + 1]); }
uint32_t Big32(const std::vector<uint8_t>& p, size_t at) { return uint32_t(Big16(p, at)) << 16 | Big16(p, at + 2); }

// Where the ink of a large waiting box's text lies on the frame read last: for each line of the
// text as the box should lay it out (font 2, centred in 268 pixels from (44, 44), one line under
// the other), the leftmost and rightmost ink column in that line's rows, box-relative, and how
// the ink stands out from the box's ground there. A line without ink has left > right.
struct InkLine {
    int left = 1 << 20, right = -1;
    double contrast = 1;
};
std::vector<InkLine> BoxTextInk(const nvtest::ProgramDriver& program, const CWaitingGump* box,
                                const std::vector<std::string>& lines) {
    int sx = 0, sy = 0;
    CGump::GumpToScreenCoords(box, &sx, &sy);
    const uint16_t ground = nvtest::GroundOf(program, ClipRect{sx + 44, sy + 44, sx + 312, sy + 168});
    std::vector<InkLine> out;
    int top = sy + 44;
    for (const std::string& line : lines) {
        int w = 0, h = 0, base = 0;
        FontManager::CalcInfo(2, line.c_str(), &w, &h, &base);
        InkLine ink;
        for (int y = top; y < top + h; ++y)
            for (int x = sx + 44; x < sx + 312; ++x) {
                const double c = nvtest::Contrast555(program.Pixel(x, y), ground);
                if (c < 2) continue;
                ink.left = std::min(ink.left, x - sx);
                ink.right = std::max(ink.right, x - sx);
                ink.contrast = std::max(ink.contrast, c);
            }
        out.push_back(ink);
        top += h;
    }
    return out;
}

// The box's lines stand where the layout puts them: each one's ink within its centred run of
// advances (a glyph's advance may end in a blank column or two), and legible.
void ExpectBoxLines(const nvtest::ProgramDriver& program, const CWaitingGump* box,
                    const std::vector<std::string>& lines) {
    const std::vector<InkLine> ink = BoxTextInk(program, box, lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        int w = 0, h = 0, base = 0;
        FontManager::CalcInfo(2, lines[i].c_str(), &w, &h, &base);
        const int left = 44 + (268 - w) / 2, right = left + w - 1;
        EXPECT_GE(ink[i].left, left) << lines[i];
        EXPECT_LE(ink[i].left, left + 2) << lines[i];
        EXPECT_LE(ink[i].right, right) << lines[i];
        EXPECT_GE(ink[i].right, right - 3) << lines[i];
        EXPECT_GE(ink[i].contrast, 4.5) << lines[i];
    }
}

constexpr int kNewX = 224 + 45, kNewY = 350 + 13;          // character selection's New
constexpr int kForwardX = 622, kForwardY = 457;            // every screen's forward arrow
constexpr int kBackX = 596, kBackY = 457;                  // and its back button

// From character selection's New to the looks, by the profession with its own skills.
::testing::AssertionResult ToTheLooks(nvtest::ProgramDriver& program) {
    program.Run(Click(kNewX, kNewY));
    if (!Professions()) return ::testing::AssertionFailure() << "no profession screen";
    program.Run(ClickIn(Professions()->buttons[2], 40, 40));
    program.Run(Click(kForwardX, kForwardY));
    return ::testing::AssertionSuccess();
}

// From the looks on through the city map and past the tutorial: the create request goes.
::testing::AssertionResult OnToTheCreateRequest(nvtest::ProgramDriver& program) {
    program.Run(Click(kForwardX, kForwardY));
    if (!CityMap()) return ::testing::AssertionFailure() << "no city map";
    program.Run(Click(kForwardX, kForwardY));
    if (!Tutorial()) return ::testing::AssertionFailure() << "no tutorial";
    program.Run(Click(560, 455));  // Skip
    return ::testing::AssertionSuccess();
}

// From the profession screen to the city map with the Healer profession and the name typed.
::testing::AssertionResult FromProfessionsToTheMap(nvtest::ProgramDriver& program, const std::string& name) {
    if (!Professions()) return ::testing::AssertionFailure() << "no profession screen";
    program.Run(ClickIn(Professions()->buttons[2], 40, 40));  // Healer
    program.Run(Click(kForwardX, kForwardY));
    if (!Creation()) return ::testing::AssertionFailure() << "no creation screen";
    program.Run({InputStep::Text(name), InputStep::Wait(1)});
    program.Run(Click(kForwardX, kForwardY));
    if (!CityMap()) return ::testing::AssertionFailure() << "no city map";
    return ::testing::AssertionSuccess();
}

// A fresh login to the profession screen (New on character selection when the account has
// characters).
::testing::AssertionResult ToTheProfessions(nvtest::ProgramDriver& program, const char* account) {
    if (auto r = LogIn(program, account); !r) return r;
    if (Selection() && Selection()->Count() > 0) program.Run(Click(kNewX, kNewY));
    if (!Professions()) return ::testing::AssertionFailure() << "no profession screen";
    return ::testing::AssertionSuccess();
}

// The same on to the city map.
::testing::AssertionResult ToTheMap(nvtest::ProgramDriver& program, const char* account, const std::string& name) {
    if (auto r = ToTheProfessions(program, account); !r) return r;
    return FromProfessionsToTheMap(program, name);
}

// The shard's refusal of the name, its box up (and saved as a frame).
::testing::AssertionResult AwaitRefusal(nvtest::ProgramDriver& program) {
    if (!program.WaitUntil([] { return BoxSaying("This character already exists.\nPlaying...") != nullptr; }))
        return ::testing::AssertionFailure() << "no refusal";
    program.WaitTicks(1);
    if (!program.SaveFrame("refused")) return ::testing::AssertionFailure() << "no frame";
    return ::testing::AssertionSuccess();
}

TEST(CharacterCreationE2E, NewCharacterByMouseAndKeysEntersTheWorld) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LogIn(program, "alice"));
    ASSERT_TRUE(program.SaveFrame("selection"));

    // New: the profession screen over a hidden character selection.
    program.Run(Click(kNewX, kNewY));
    ASSERT_NE(Professions(), nullptr);
    EXPECT_FALSE(Selection()->visible);
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("professions"));
    ProfessionGump* p = Professions();
    ASSERT_EQ(p->buttons.size(), 4u);  // Fighters, Crafters, Healer and the advanced entry
    EXPECT_EQ(p->records[size_t(p->buttons[0]->record)].name, "Fighters");
    EXPECT_EQ(p->buttons[3]->record, -1);

    // Forward on the first page: all three skills are 0.
    program.Run(Click(kForwardX, kForwardY));
    CWaitingGump* refusal = BoxSaying("You must have three unique skills chosen!");
    ASSERT_NE(refusal, nullptr);
    EXPECT_FALSE(p->visible);
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(1)});
    EXPECT_EQ(BoxSaying("You must have three unique skills chosen!"), nullptr);
    EXPECT_TRUE(p->visible);

    // The advanced entry: the sliders and the three skill fields.
    program.Run(ClickIn(p->buttons[3], 40, 40));
    EXPECT_EQ(advancedChosen, 1);
    EXPECT_TRUE(p->buttons.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(p->skillField[i]->visible);
        EXPECT_TRUE(p->statSlider[i]->visible);
    }
    // The stat sliders start at 44, 11, 10 and the skill sliders at 50, 50, 0.
    EXPECT_EQ(p->statSlider[0]->value, 44);
    EXPECT_EQ(p->skillSlider[2]->value, 0);
    program.Run(DragThumb(p->statSlider[0], -40));
    EXPECT_LT(p->statSlider[0]->value, 44);
    EXPECT_EQ(p->statSlider[0]->value + p->statSlider[1]->value + p->statSlider[2]->value, 65);
    program.Run(DragThumb(p->skillSlider[2], 60));
    EXPECT_GT(p->skillSlider[2]->value, 0);
    EXPECT_EQ(p->skillSlider[0]->value + p->skillSlider[1]->value + p->skillSlider[2]->value, 100);
    ASSERT_TRUE(program.SaveFrame("advanced"));

    // Three skills from the list; the list offers no stealth.
    for (const auto& e : p->skillList->entries) EXPECT_NE(e.text, "Stealth");
    for (int f = 0; f < 3; ++f) {
        program.Run(ClickIn(p->skillField[f], 50, 12));
        ASSERT_TRUE(p->skillList->visible);
        if (f == 0) {
            ASSERT_TRUE(program.SaveFrame("skill-list"));
        }
        const int y = RowY(p->skillList, f + 1);
        ASSERT_GE(y, 0);
        program.Run(ClickIn(p->skillList, 60, y));
        EXPECT_FALSE(p->skillList->visible);
        EXPECT_EQ(std::string(p->skillField[f]->text), p->skillList->entries[size_t(f + 1)].text);
    }
    const int chosen[3] = {p->chosenSkill[0], p->chosenSkill[1], p->chosenSkill[2]};
    EXPECT_NE(chosen[0], chosen[1]);
    EXPECT_NE(chosen[1], chosen[2]);
    EXPECT_NE(chosen[0], chosen[2]);
    const int stats[3] = {p->statSlider[0]->value, p->statSlider[1]->value, p->statSlider[2]->value};
    const int values[3] = {p->skillSlider[0]->value, p->skillSlider[1]->value, p->skillSlider[2]->value};

    // On to the looks; the name typed while the screen opens goes to its field.
    program.Run({InputStep::Move(kForwardX, kForwardY), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Release(), InputStep::Text("Arden"), InputStep::Wait(2)});
    CCharCreationGump* c = Creation();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(p->visible);
    EXPECT_EQ(c->Name(), "Arden");
    ASSERT_TRUE(program.SaveFrame("creation"));
    const uint64_t head = Area(program, 280, 110, 380, 170), body = Area(program, 238, 160, 398, 380);

    // Hair from the drop-down list: the box opens under the pointer, a click takes Mohawk.
    program.Run(ClickIn(c->hairBox, 60, 12));
    CDropDownListGump* list = nullptr;
    for (CGump* g = CGumpManager::firstGump; g && !list; g = g->next) list = dynamic_cast<CDropDownListGump*>(g);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemCount, 10);  // a male character is offered rows 0-9
    ASSERT_TRUE(program.SaveFrame("hair-list"));
    program.Run(ClickIn(list, 30, 4 * CListBoxControlGump::kRowHeight + 7));
    EXPECT_EQ(c->hairIndex, 4);
    EXPECT_EQ(c->hairItem, 8260);
    EXPECT_EQ(std::string(c->hairBox->text), "Mohawk");
    program.WaitTicks(1);
    program.ReadFrame();
    EXPECT_NE(Area(program, 280, 110, 380, 170), head);

    // A skin hue from its grid: the panel opens the grid, a click picks and closes it.
    const uint16_t skinBefore = c->skinHue;
    program.Run(ClickIn(c->skinPanel, 40, 6));
    ASSERT_TRUE(c->skinGrid->visible);
    ASSERT_TRUE(program.SaveFrame("skin-grid"));
    program.Run(ClickIn(c->skinGrid, 100, 250));
    EXPECT_FALSE(c->skinGrid->visible);
    EXPECT_NE(c->skinHue, skinBefore);
    EXPECT_EQ(c->skinHue, c->skinGrid->selectedHue);
    // The hair's own hue, from its grid.
    program.Run(ClickIn(c->hairPanel, 40, 6));
    ASSERT_TRUE(c->hairGrid->visible);
    program.Run(ClickIn(c->hairGrid, 110, 30));
    EXPECT_EQ(c->hairHue, c->hairGrid->selectedHue);
    program.WaitTicks(1);
    program.ReadFrame();
    const uint64_t maleBody = Area(program, 238, 160, 398, 380);
    EXPECT_NE(maleBody, body);

    // Female and back: the skirt replaces the trousers, the facial hair controls go and come.
    program.Run(ClickIn(c->maleButton, 40, 13));
    EXPECT_EQ(c->female, 1);
    EXPECT_TRUE(c->femaleButton->visible);
    EXPECT_FALSE(c->facialHairBox->visible);
    EXPECT_TRUE(c->skirtPanel->visible);
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("female"));
    EXPECT_NE(Area(program, 238, 160, 398, 380), maleBody);
    program.Run(ClickIn(c->femaleButton, 40, 13));
    EXPECT_EQ(c->female, 0);
    EXPECT_TRUE(c->facialHairBox->visible);
    program.WaitTicks(1);
    program.ReadFrame();
    EXPECT_EQ(Area(program, 238, 160, 398, 380), maleBody);
    // A goatee from the facial hair list.
    program.Run(ClickIn(c->facialHairBox, 60, 12));
    list = nullptr;
    for (CGump* g = CGumpManager::firstGump; g && !list; g = g->next) list = dynamic_cast<CDropDownListGump*>(g);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemCount, 8);
    program.Run(ClickIn(list, 30, 1 * CListBoxControlGump::kRowHeight + 7));
    EXPECT_EQ(c->facialHairItem, 8256);

    // The city map: with the advanced choice all nine cities are offered; a click selects and
    // describes Ashford, the arrow confirms it.
    program.Run(Click(kForwardX, kForwardY));
    CCaldMapGump* map = CityMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(c->visible);
    EXPECT_STREQ(CApp::name, "Arden");
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("map"));
    EXPECT_EQ(map->CityAt(CCaldMapGump::kCityTable[0].textX + 3, CCaldMapGump::kCityTable[0].textY + 3), 0);
    program.Run(Click(CCaldMapGump::kCityTable[4].textX + 10, CCaldMapGump::kCityTable[4].textY + 6));
    EXPECT_EQ(map->selectedCity, 4);
    EXPECT_EQ(map->chosen, 4);
    EXPECT_STREQ(map->chosenName, "Ashford");
    std::string description;
    ASSERT_TRUE(GetCityText(4, &description));
    EXPECT_EQ(description.rfind("Ashford, one of", 0), 0u);
    // Past the double-click time: the arrow confirms, not a late second click.
    program.Run({InputStep::Wait(40)});
    program.Run(Click(kForwardX, kForwardY));

    // The tutorial: Next, Next, Previous, then Skip creates the character.
    CTutorialGump* t = Tutorial();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pageIndex, 0);
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("tutorial-1"));
    program.Run(Click(kForwardX, kForwardY));
    program.Run(Click(kForwardX, kForwardY));
    EXPECT_EQ(t->pageIndex, 2);
    program.Run(Click(kBackX - 6, kBackY));
    EXPECT_EQ(t->pageIndex, 1);
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("tutorial-2"));
    EXPECT_TRUE(GamePackets(program.ShardSeen(), 0x00).empty());
    const int skin = c->skinHue, hair = c->hairHue, beard = c->facialHairHue, shirt = c->shirtHue, pants = c->pantsHue;
    program.Run(Click(560, 455));
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
    program.WaitTicks(3);
    ASSERT_TRUE(program.SaveFrame("world"));

    // The request as the shard read it, field by field (big-endian numbers).
    const auto creates = GamePackets(program.ShardSeen(), 0x00);
    ASSERT_EQ(creates.size(), 1u);
    const std::vector<uint8_t>& q = creates[0];
    ASSERT_EQ(q.size(), 104u);
    EXPECT_EQ(Big32(q, 1), 0xEDEDEDEDu);
    EXPECT_EQ(Big16(q, 5), 0xFFFF);
    EXPECT_EQ(Big16(q, 7), 0xFFFF);
    EXPECT_EQ(q[9], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&q[10])), "Arden");
    for (size_t i = 15; i < 40; ++i) EXPECT_EQ(q[i], 0) << i;
    EXPECT_EQ(q[70], 0);  // male
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q[71 + size_t(i)], stats[i]);
        EXPECT_EQ(q[74 + 2 * size_t(i)], chosen[i]);
        EXPECT_EQ(q[75 + 2 * size_t(i)], values[i]);
    }
    // The hues go out one above the screen's.
    EXPECT_EQ(Big16(q, 80), skin + 1);
    EXPECT_EQ(Big16(q, 82), 8260);  // Mohawk
    EXPECT_EQ(Big16(q, 84), hair + 1);
    EXPECT_EQ(Big16(q, 86), 8256);  // Goatee
    EXPECT_EQ(Big16(q, 88), beard + 1);
    EXPECT_EQ(q[90], 7);            // the shard chosen: Norvane Prime's id
    EXPECT_EQ(q[91], 4);            // Ashford: entry 4 of the character list's cities
    // The slot: alice's characters are at 0, 1, 3 and 4; 2 is the first free one.
    EXPECT_EQ(Big32(q, 92), 2u);
    EXPECT_EQ(Big16(q, 100), shirt + 1);
    EXPECT_EQ(Big16(q, 102), pants + 1);
    EXPECT_TRUE(program.ShardSeen().problems.empty());

    // In the world as Arden: the login screens are gone, the hair and beard worn.
    EXPECT_EQ(CGumpManager::mainMenuGump, nullptr);
    EXPECT_EQ(CGumpManager::cityChoiceGump, nullptr);
    EXPECT_EQ(CGumpManager::tutorialGump, nullptr);
    ASSERT_NE(pPlayerObject, nullptr);
    EXPECT_EQ(pPlayerObject->graphic, 400);
    EXPECT_TRUE(program.WaitUntil([] { return std::string(statusInfo.name) == "Arden"; }, 50)) << statusInfo.name;
    EXPECT_EQ(CApp::defaultChar, 2);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(CharacterCreationE2E, BackFromEachScreenShowsTheOneBeforeAsItWasLeft) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LogIn(program, "alice"));
    program.Run(Click(kNewX, kNewY));
    ProfessionGump* p = Professions();
    ASSERT_NE(p, nullptr);
    // Fighters, then Archer: the profession's values on the sliders.
    program.Run(ClickIn(p->buttons[0], 40, 40));
    ASSERT_EQ(p->buttons.size(), 2u);
    program.Run(ClickIn(p->buttons[1], 40, 40));
    EXPECT_EQ(p->records[size_t(p->current)].name, "Archer");
    EXPECT_EQ(p->statSlider[1]->value, 30);
    EXPECT_EQ(p->skillSlider[0]->value, 50);
    // The picture goes one level up and back down again.
    program.Run(Click(231 + 30, 51 + 30));
    EXPECT_EQ(p->records[size_t(p->current)].name, "Fighters");
    EXPECT_EQ(p->previous, FindProfession(p->records, "Fighters"));  // set by the button, not by going up
    program.Run(ClickIn(p->buttons[1], 40, 40));

    program.Run(Click(kForwardX, kForwardY));
    CCharCreationGump* c = Creation();
    ASSERT_NE(c, nullptr);
    program.Run({InputStep::Text("Brannoc"), InputStep::Wait(1)});
    // Back: the profession screen as it was, the creation screen hidden, not gone.
    program.Run(Click(kBackX, kBackY));
    EXPECT_TRUE(p->visible);
    EXPECT_FALSE(c->visible);
    EXPECT_EQ(p->records[size_t(p->current)].name, "Archer");
    EXPECT_EQ(CApp::newCharacter.stats[1], 30);
    program.Run(Click(kForwardX, kForwardY));
    EXPECT_EQ(Creation(), c);
    EXPECT_TRUE(c->visible);
    EXPECT_EQ(c->Name(), "Brannoc");

    // The map's back: the creation screen again, the map gone; with a profession only cities
    // 1-4 are offered.
    program.Run(Click(kForwardX, kForwardY));
    CCaldMapGump* map = CityMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->CityAt(CCaldMapGump::kCityTable[0].textX + 3, CCaldMapGump::kCityTable[0].textY + 3), -1);
    EXPECT_EQ(map->CityAt(CCaldMapGump::kCityTable[3].textX + 3, CCaldMapGump::kCityTable[3].textY + 3), 3);
    program.Run(Click(kBackX, kBackY));
    EXPECT_EQ(CityMap(), nullptr);
    EXPECT_TRUE(c->visible);
    EXPECT_EQ(c->Name(), "Brannoc");

    // A double click on a city confirms it; Previous on the first page returns to the map
    // without a create request.
    program.Run(Click(kForwardX, kForwardY));
    map = CityMap();
    ASSERT_NE(map, nullptr);
    const int cx = CCaldMapGump::kCityTable[1].textX + 10, cy = CCaldMapGump::kCityTable[1].textY + 6;
    program.Run({InputStep::Move(cx, cy), InputStep::Wait(1), InputStep::Press(), InputStep::Release(), InputStep::Wait(1),
                 InputStep::Press(), InputStep::Release(), InputStep::Wait(1)});
    EXPECT_EQ(map->chosen, 1);
    ASSERT_NE(Tutorial(), nullptr);
    program.Run(Click(kBackX - 6, kBackY));
    EXPECT_EQ(Tutorial(), nullptr);
    EXPECT_EQ(CityMap(), map);
    EXPECT_TRUE(GamePackets(program.ShardSeen(), 0x00).empty());

    // A press held past the double-click time confirms nothing.
    program.Run({InputStep::Wait(40), InputStep::Move(cx, cy), InputStep::Wait(1), InputStep::Press(),
                 InputStep::Wait(40), InputStep::Release(), InputStep::Wait(1), InputStep::Press(),
                 InputStep::Release(), InputStep::Wait(1)});
    EXPECT_EQ(Tutorial(), nullptr);

    // Back on the map, on creation, then on the professions: character selection again.
    program.Run(Click(kBackX, kBackY));
    program.Run(Click(kBackX, kBackY));
    EXPECT_TRUE(p->visible);
    program.Run(Click(kBackX, kBackY));
    EXPECT_EQ(Professions(), nullptr);
    ASSERT_NE(Selection(), nullptr);
    EXPECT_TRUE(Selection()->visible);
    ASSERT_TRUE(program.SaveFrame("selection-again"));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(CharacterCreationE2E, AnAccountWithoutCharactersGoesToCreationAtOnce) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LogIn(program, "newcomer"));
    ASSERT_NE(Professions(), nullptr);
    EXPECT_TRUE(Professions()->visible);
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) EXPECT_NE(g, Selection());  // never shown
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("professions"));
    // Back: no character to return to, so the login starts again and the shards come back.
    CGump* oldShardScreen = CGumpManager::caldMapGump;
    program.Run(Click(kBackX, kBackY));
    EXPECT_EQ(Professions(), nullptr);
    ASSERT_TRUE(program.WaitUntil([&] { return CGumpManager::caldMapGump && CGumpManager::caldMapGump != oldShardScreen; }));
    EXPECT_GE(program.ShardSeen().loginConnections, 2);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(CharacterCreationE2E, ANameTheShardRefusesShowsItsMessage) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LogIn(program, "alice"));
    // Names the screen refuses itself first.
    ASSERT_TRUE(ToTheLooks(program));
    program.Run({InputStep::Text("T"), InputStep::Wait(1), InputStep::Key(usage::Enter), InputStep::Wait(1)});
    ASSERT_NE(BoxSaying("Your character name is too short."), nullptr);
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(1)});
    EXPECT_TRUE(Creation()->visible);
    program.Run({InputStep::Text("4"), InputStep::Wait(1), InputStep::Key(usage::Enter), InputStep::Wait(1)});
    EXPECT_EQ(Creation()->Name(), "T4");  // the field takes the digit, the check does not
    ASSERT_NE(BoxSaying("Unacceptable name."), nullptr);
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(1)});
    program.Run({InputStep::Key(usage::Backspace), InputStep::Key(usage::Backspace), InputStep::Text("Taken"),
                 InputStep::Wait(1)});
    ASSERT_TRUE(OnToTheCreateRequest(program));
    ASSERT_TRUE(AwaitRefusal(program));
    ExpectBoxLines(program, BoxSaying("This character already exists.\nPlaying..."),
                   {"This character already exists.", "Playing..."});
    EXPECT_EQ(CApp::inGame, 0);
    EXPECT_EQ(GamePackets(program.ShardSeen(), 0x00).size(), 1u);
    // OK: character selection with its characters, the tutorial gone with the screens under it.
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(2)});
    EXPECT_EQ(Tutorial(), nullptr);
    ASSERT_NE(Selection(), nullptr);
    EXPECT_TRUE(Selection()->visible);
    EXPECT_EQ(Selection()->Count(), 4);
    ASSERT_TRUE(program.SaveFrame("after-ok"));
    EXPECT_EQ(program.Stop(), 0);
}

// After the shard refuses the name, OK leads to character selection (with New), for an account
// with characters and for one without, whose selection screen was never put up before.
TEST(CharacterCreationE2E, ARefusedNameOnAnEmptyAccountLeadsBackToNew) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(ToTheProfessions(program, "newcomer"));
    ASSERT_TRUE(FromProfessionsToTheMap(program, "Taken"));
    program.Run(Click(kForwardX, kForwardY));
    ASSERT_NE(Tutorial(), nullptr);
    program.Run(Click(560, 455));  // Skip
    ASSERT_TRUE(AwaitRefusal(program));
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("after-ok"));
    EXPECT_EQ(Tutorial(), nullptr);
    ASSERT_NE(Selection(), nullptr);
    EXPECT_TRUE(Selection()->visible);
    EXPECT_EQ(Selection()->Count(), 0);
    // The screen is drawn: its New button's face differs from the backdrop there before.
    const uint64_t newButton = Area(program, kNewX - 30, kNewY - 8, kNewX + 30, kNewY + 8);
    program.Run(Click(kNewX, kNewY));
    ASSERT_NE(Professions(), nullptr);
    EXPECT_TRUE(Professions()->visible);
    EXPECT_FALSE(Selection()->visible);
    program.WaitTicks(1);
    program.ReadFrame();
    EXPECT_NE(Area(program, kNewX - 30, kNewY - 8, kNewX + 30, kNewY + 8), newButton);
    // A name the shard takes: in the world.
    ASSERT_TRUE(FromProfessionsToTheMap(program, "Corwin"));
    program.Run(Click(kForwardX, kForwardY));
    ASSERT_NE(Tutorial(), nullptr);
    program.Run(Click(560, 455));
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
    EXPECT_EQ(GamePackets(program.ShardSeen(), 0x00).size(), 2u);
    EXPECT_EQ(program.Stop(), 0);
}

// The create request of a run, with the screen's random shirt and pants hues checked and then
// blanked, so that requests of two runs can be compared byte for byte.
std::vector<uint8_t> CreateRequest(const nvtest::ProgramDriver& program, int shirt, int pants) {
    const auto creates = GamePackets(program.ShardSeen(), 0x00);
    if (creates.size() != 1u || creates[0].size() != 104u) {
        ADD_FAILURE() << creates.size() << " create requests";
        return {};
    }
    std::vector<uint8_t> q = creates[0];
    EXPECT_EQ(Big16(q, 100), shirt + 1);
    EXPECT_EQ(Big16(q, 102), pants + 1);
    for (size_t i = 100; i < 104; ++i) q[i] = 0;
    return q;
}

std::vector<uint8_t> PageOfWrongSize() {
    return datagen::EncodeTga16(320, 240, std::vector<uint16_t>(320 * 240, 0x7C00), true);
}

// A page of the wrong size and a missing page are passed over in the direction of travel, and
// the page shown is the good one's, whole; Next past the last page sends the create request,
// and so does the map's OK in an install without the first page: the same request.
TEST(CharacterCreationE2E, TutorialPagesSkippedAndTheTwoOtherWaysToTheRequest) {
    std::vector<uint8_t> byNext, withoutTutorial;
    {
        nvtest::ProgramDriver::Options o = DemoOptions();
        o.prepareInstall = [](const std::string& dir) {
            std::filesystem::remove(dir + "/4gen.tga");
            std::FILE* f = std::fopen((dir + "/2gen.tga").c_str(), "wb");
            const auto bytes = PageOfWrongSize();
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        };
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(ToTheMap(program, "alice", "Dunmore"));
        program.Run(Click(kForwardX, kForwardY));
        CTutorialGump* t = Tutorial();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->loadedPage, 0);
        // Next: page 1 (2gen.tga, 320 x 240) is passed over to page 2.
        program.Run(Click(kForwardX, kForwardY));
        EXPECT_EQ(t->pageIndex, 2);
        EXPECT_EQ(t->loadedPage, 2);
        program.WaitTicks(1);
        ASSERT_TRUE(program.SaveFrame("page-3"));
        const uint64_t page2 = Area(program, 0, 0, 640, 400);
        // Nothing of the red wrong-sized picture shows.
        for (int y = 0; y < 240; y += 7)
            for (int x = 0; x < 320; x += 7) ASSERT_NE(program.Pixel(x, y), 0x7C00) << x << "," << y;
        // Next: page 3 (4gen.tga) is missing, page 4 follows.
        program.Run(Click(kForwardX, kForwardY));
        EXPECT_EQ(t->pageIndex, 4);
        EXPECT_EQ(t->loadedPage, 4);
        program.WaitTicks(1);
        program.ReadFrame();
        EXPECT_NE(Area(program, 0, 0, 640, 400), page2);
        // Previous passes over the same two pages backwards: page 2 as it was shown.
        program.Run(Click(kBackX - 6, kBackY));
        EXPECT_EQ(t->pageIndex, 2);
        program.WaitTicks(1);
        program.ReadFrame();
        EXPECT_EQ(Area(program, 0, 0, 640, 400), page2);
        program.Run(Click(kBackX - 6, kBackY));
        EXPECT_EQ(t->pageIndex, 0);
        EXPECT_EQ(t->loadedPage, 0);
        // Next to the end: pages 2, 4, 5, the three skill pages, then the request (and the
        // world, which closes the tutorial).
        const int shirt = Creation()->shirtHue, pants = Creation()->pantsHue;
        int steps = 0;
        while (GamePackets(program.ShardSeen(), 0x00).empty() && steps < 12) {
            ASSERT_EQ(Tutorial(), t) << steps;
            EXPECT_EQ(t->finished, 0);
            program.Run(Click(kForwardX, kForwardY));
            ++steps;
        }
        EXPECT_EQ(steps, 7);
        ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
        byNext = CreateRequest(program, shirt, pants);
        EXPECT_EQ(program.Stop(), 0);
    }
    {
        nvtest::ProgramDriver::Options o = DemoOptions();
        o.prepareInstall = [](const std::string& dir) { std::filesystem::remove(dir + "/1gen.tga"); };
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(ToTheMap(program, "alice", "Dunmore"));
        const int shirt = Creation()->shirtHue, pants = Creation()->pantsHue;
        program.Run(Click(kForwardX, kForwardY));
        EXPECT_EQ(Tutorial(), nullptr);
        ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
        withoutTutorial = CreateRequest(program, shirt, pants);
        EXPECT_EQ(program.Stop(), 0);
    }
    ASSERT_EQ(byNext.size(), 104u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&byNext[10])), "Dunmore");
    EXPECT_EQ(byNext[90], 7);   // Norvane Prime
    EXPECT_EQ(byNext[91], 2);   // Greywell, the map's first choice
    EXPECT_EQ(Big32(byNext, 92), 2u);
    EXPECT_EQ(byNext, withoutTutorial);
}

// The rectangles of the login side buttons among a gump's children (deep).
void SideButtonRects(const CGump* g, std::vector<ClipRect>* out) {
    for (const CGump* c = g->firstChild; c; c = c->next) {
        if (c->visible && c->IsButtonGump() && c->ScreenRect().left == 14) out->push_back(c->ScreenRect());
        SideButtonRects(c, out);
    }
}
std::vector<ClipRect> SideButtons(const CGump* g) {
    std::vector<ClipRect> out;
    SideButtonRects(g, &out);
    EXPECT_GE(out.size(), 4u) << g->name;
    return out;
}

// The contrast of the first lines of a description box, in the frame read last.
double DescriptionContrast(const nvtest::ProgramDriver& program, const HTMLBox* box) {
    if (!box) return 0;
    const ClipRect r = box->ScreenRect();
    return nvtest::InkContrast(program, r.left + 6, r.top + 6, r.left + 150, r.top + 40);
}

bool Meets(const ClipRect& a, const ClipRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The creation screens' texts read on what they stand on (at least 4.5 to 1), the side buttons
// stay clear of the frames and boxes beside them, and the skin grid offers skin tones.
TEST(CharacterCreationE2E, TheScreensReadAndTheirControlsAreClearOfTheSideButtons) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(ToTheProfessions(program, "alice"));
    ProfessionGump* p = Professions();
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("professions"));
    EXPECT_GE(DescriptionContrast(program, p->descriptionBox), 4.5) << "description";
    for (const CProfessionButton* b : p->buttons)
        EXPECT_GE(nvtest::InkContrast(program, b->x - 145, b->y + 25, b->x - 5, b->y + 60), 4.5) << b->record;
    for (const ClipRect& r : SideButtons(p)) EXPECT_LT(r.right, 80) << "the profession frame begins at 80";

    program.Run(ClickIn(p->buttons[2], 40, 40));
    program.Run(Click(kForwardX, kForwardY));
    CCharCreationGump* c = Creation();
    ASSERT_NE(c, nullptr);
    program.Run({InputStep::Text("Arden"), InputStep::Wait(2)});
    ASSERT_TRUE(program.SaveFrame("creation"));
    const ClipRect n = c->nameField->ScreenRect();
    EXPECT_GE(nvtest::InkContrast(program, n.left + 4, n.top + 2, n.left + 60, n.bottom - 8), 4.5) << "name";
    for (const CGump* box : {static_cast<const CGump*>(c->hairBox), static_cast<const CGump*>(c->facialHairBox)}) {
        const ClipRect r = box->ScreenRect();
        EXPECT_GE(nvtest::InkContrast(program, r.left + 3, r.top + 3, r.left + 60, r.bottom - 3), 4.5) << box->name;
    }
    for (const ClipRect& r : SideButtons(c)) {
        EXPECT_FALSE(Meets(r, c->hairBox->ScreenRect()));
        EXPECT_FALSE(Meets(r, c->facialHairBox->ScreenRect()));
        EXPECT_LT(r.right, 82) << "the left column begins at 82";
    }
    // The left edge of the hair box opens its list (no side button over it).
    program.Run(ClickIn(c->hairBox, 4, 12));
    CDropDownListGump* list = nullptr;
    for (CGump* g = CGumpManager::firstGump; g && !list; g = g->next) list = dynamic_cast<CDropDownListGump*>(g);
    ASSERT_NE(list, nullptr);
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("hair-list"));
    const ClipRect l = list->ScreenRect();
    EXPECT_GE(nvtest::InkContrast(program, l.left + 4, l.top + 4, l.left + 60, l.top + 40), 4.5) << "hair list";
    program.Run(ClickIn(list, 30, 1 * CListBoxControlGump::kRowHeight + 7));
    EXPECT_EQ(c->hairIndex, 1);

    // Skin tones: every swatch of the skin grid is warm (red over green over blue), and so is
    // the sample beside it on the screen.
    for (int i = 0; i < c->skinGrid->rows; ++i)
        for (int j = 0; j < c->skinGrid->columns; ++j) {
            const uint16_t s = HueManager::hueTable[c->skinGrid->grid[i][j]].colors[16];
            const int r = s >> 10 & 31, g = s >> 5 & 31, b = s & 31;
            EXPECT_GT(r, g) << i << "," << j;
            EXPECT_GT(g, b) << i << "," << j;
        }
    program.ReadFrame();
    const uint16_t sample = program.Pixel(490 + 60, 154 + 12);
    EXPECT_GT(sample >> 10 & 31, sample >> 5 & 31);
    EXPECT_GT(sample >> 5 & 31, sample & 31);

    program.Run(Click(kForwardX, kForwardY));
    CCaldMapGump* map = CityMap();
    ASSERT_NE(map, nullptr);
    program.WaitTicks(1);
    ASSERT_TRUE(program.SaveFrame("map"));
    EXPECT_GE(DescriptionContrast(program, map->descriptionBox), 4.5) << "city";
    for (const ClipRect& r : SideButtons(map)) EXPECT_LT(r.right, 57) << "the map begins at 57";
    EXPECT_EQ(program.Stop(), 0);
}

// A name that exists already: the shard answers "Playing..." and sends that character's world
// at once. The world waits for the message's OK, so the message is read before the set-up closes
// the screens; the OK enters the world, and then the speech line talks to the shard.
TEST(CharacterCreationE2E, AMessageUpWhenTheLoginCompletesHoldsTheWorldUntilItsOk) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(LogIn(program, "alice"));
    ASSERT_TRUE(ToTheLooks(program));
    program.Run({InputStep::Text("Bren"), InputStep::Wait(1)});
    ASSERT_TRUE(OnToTheCreateRequest(program));
    const char* playing = "This character already exists.\nPlaying...";
    // The whole world has come: the login complete, the shard's last packet, has given the
    // message its OK's work.
    ASSERT_TRUE(program.WaitUntil([&] { return BoxSaying(playing) && BoxSaying(playing)->onOk; }));
    program.WaitTicks(3);
    CWaitingGump* box = BoxSaying(playing);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CApp::loginConfirmed, 1);
    EXPECT_EQ(CGumpManager::tutorialGump, nullptr);
    EXPECT_EQ(CGumpManager::modalGump, box);
    EXPECT_EQ(CApp::inGame, 0);
    EXPECT_NE(CGumpManager::mainMenuGump, nullptr);  // the login backdrop is still up
    ASSERT_TRUE(program.SaveFrame("playing-message"));
    // Both lines of the message are drawn in the box, the second under the first.
    ExpectBoxLines(program, box, {"This character already exists.", "Playing..."});
    // Nothing of the world waiting behind it is drawn over the box: below its lines, down to its
    // button, only the box's ground.
    {
        int sx = 0, sy = 0;
        CGump::GumpToScreenCoords(box, &sx, &sy);
        int h1 = 0, h2 = 0;
        FontManager::CalcInfo(2, "This character already exists.", nullptr, &h1, nullptr);
        FontManager::CalcInfo(2, "Playing...", nullptr, &h2, nullptr);
        const ClipRect below{sx + 20, sy + 44 + h1 + h2, sx + box->width - 20, sy + box->button->y - 2};
        EXPECT_EQ(nvtest::ColourCounts(program, below.left, below.top, below.right, below.bottom).size(), 1u)
            << "ink over the box";
    }
    // Words typed now reach no one: the message holds the keys.
    program.Run({InputStep::Text("hail"), InputStep::Wait(2)});
    EXPECT_EQ(GamePackets(program.ShardSeen(), 0x03).size(), 0u);
    EXPECT_EQ(CApp::inGame, 0);

    // Its OK, by the mouse: the world is entered and the login screens close.
    ASSERT_NE(box->button, nullptr);
    program.Run(ClickIn(box->button, box->button->width / 2, box->button->height / 2));
    EXPECT_EQ(BoxSaying(playing), nullptr);
    EXPECT_EQ(CApp::inGame, 1);
    EXPECT_EQ(CApp::allowWindowResize, 1);
    EXPECT_EQ(CGumpManager::mainMenuGump, nullptr);
    EXPECT_EQ(CApp::playerSerial, testshard::DefaultWorldScene().playerSerial);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("world-after-ok"));
    program.Run({InputStep::Text("well met"), InputStep::Wait(1), InputStep::Key(usage::Enter), InputStep::Wait(1)});
    ASSERT_TRUE(program.WaitUntil([&] { return !GamePackets(program.ShardSeen(), 0x03).empty(); }));
    const std::vector<uint8_t> said = GamePackets(program.ShardSeen(), 0x03).back();
    ASSERT_GE(said.size(), 8u + 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(said.data() + 8), 8), "well met");
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
