// The options window, its tooltips and popup help in the real program against the test shard,
// by input only: the paperdoll opened by a double click on the player, a tooltip over its
// Options button after the hover delay and not before, the options window from that button,
// every tab shown; Cancel leaving everything, Apply changing the client at once (the music on
// the rendered samples, the speech hue on the pixels) and the saved settings read back by a
// new run; a macro made in the editor pressed in the world; the profanity list and the filter
// password.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include <functional>
#include <vector>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "gump/CDropDownListGump.h"
#include "gump/CEditListGump.h"
#include "gump/CInputControlGump.h"
#include "gump/CMacro.h"
#include "gump/CToggleControlGump.h"
#include "gump/CWaitingGump.h"
#include "platform/Platform.h"
#include "media/MusicManager.h"
#include "platform/null/NullAudio.h"
#include "render/CHueGump.h"
#include "render/HueManager.h"
#include "windows/CMacroEditor.h"
#include "comms/CBarkGump.h"
#include "windows/OptionItems.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "support/FrameContrast.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldPoints.h"
#include "tools/testshard/lib/MediaScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "tools/testshard/lib/WorldScript.h"
#include "windows/CPaperdollGump.h"
#include "windows/OptionsGump.h"
#include "world/CMobile.h"

namespace {
using nvtest::InputStep;

constexpr uint32_t kPlayer = 0x00001000u;
// The tooltip frame's fill (Rgb 30, 29, 25 of the data writer).
constexpr uint16_t kTooltipFill = uint16_t(30 << 10 | 29 << 5 | 25);

template <class T> T* FindGump(const std::function<bool(T*)>& match = [](T*) { return true; }) {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* t = dynamic_cast<T*>(g); t && match(t)) return t;
    return nullptr;
}

nvtest::ProgramDriver::Options DemoOptions() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

void EnterWorld(nvtest::ProgramDriver& program) {
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject && pPlayerObject->layers[4] != nullptr; }, 200));
    program.WaitTicks(2);
    CGumpManager::KillFocus();
}

// A double click on the player: the shard answers with the paperdoll.
CPaperdollGump* OpenPaperdollByClicks(nvtest::ProgramDriver& program) {
    // An open paperdoll may stand over the player: a double click there would reach its mailbag.
    if (CPaperdollGump* open = FindGump<CPaperdollGump>()) return open;
    int px = 0, py = 0;
    if (!nvtest::ScreenPointOf(kPlayer, &px, &py)) return nullptr;
    program.Run({InputStep::Move(px, py), InputStep::Wait(1), InputStep::Press(), InputStep::Release(),
                 InputStep::Press(), InputStep::Release(), InputStep::Wait(2)});
    program.WaitUntil([] { return FindGump<CPaperdollGump>() != nullptr; }, 100);
    program.WaitTicks(2);
    return FindGump<CPaperdollGump>();
}

CButtonGump* ButtonWithArt(CGump* owner, int art) {
    for (CGump* c = owner->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->artId == art) return b;
    return nullptr;
}

int CountColour(nvtest::ProgramDriver& program, int x0, int y0, int x1, int y1, uint16_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += program.Pixel(x, y) == colour;
    return n;
}

TEST(OptionsWindowE2E, ATooltipShowsOverThePaperdollsOptionsButtonAfterTheDelayOnly) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    CPaperdollGump* doll = OpenPaperdollByClicks(program);
    ASSERT_NE(doll, nullptr);
    CButtonGump* options = ButtonWithArt(doll, 2006);
    ASSERT_NE(options, nullptr);
    const ClipRect r = options->ScreenRect();
    const int px = (r.left + r.right) / 2, py = (r.top + r.bottom) / 2;
    ASSERT_GT(px, 320);  // the box goes to the left of the pointer
    // A far jump onto the button; the hovering starts with the first frame drawn after it.
    program.Run({InputStep::Move(5, 470), InputStep::Wait(2), InputStep::Move(px, py), InputStep::Wait(1)});
    const uint32_t start = program.ClockNow();
    int shownAt = -1;
    for (int i = 0; i < 40 && shownAt < 0; ++i) {
        program.WaitTicks(1);
        ASSERT_TRUE(program.ReadFrame());
        const int fill = CountColour(program, std::max(px - 300, 0), py, px, std::min(py + 60, 480), kTooltipFill);
        const uint32_t waited = program.ClockNow() - start;
        if (fill > 200) {
            shownAt = int(waited);
            ASSERT_TRUE(program.SaveFrame("tooltip"));
            // Its text reads on its pale frame: inside the box's rim, the ink against the fill.
            int left = 640, top = 480, right = 0, bottom = 0;
            for (int y = py; y < std::min(py + 60, 480); ++y)
                for (int x = std::max(px - 300, 0); x < px; ++x)
                    if (program.Pixel(x, y) == kTooltipFill) {
                        left = std::min(left, x), top = std::min(top, y);
                        right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
                    }
            ASSERT_LT(left + 8, right);
            EXPECT_GE(nvtest::InkContrast(program, left + 4, top + 4, right - 4, bottom - 4), 4.5);
        } else if (waited + 200 < uint32_t(CApp::toolTipPreDelay)) {
            EXPECT_LT(fill, 20) << waited;
        }
    }
    EXPECT_GT(shownAt, CApp::toolTipPreDelay - 100) << "shown before the delay";
    EXPECT_LT(shownAt, CApp::toolTipPreDelay + 400) << "not shown soon after the delay";
    // Drawn in one frame and gone from the lists: only the frame shows it.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) EXPECT_FALSE(g->IsTooltipGump());
    // Moving off the button ends it.
    program.Run({InputStep::Move(px - 250, 400), InputStep::Wait(2)});
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_LT(CountColour(program, std::max(px - 300, 0), py, px, std::min(py + 60, 480), kTooltipFill), 20);
    EXPECT_EQ(program.Stop(), 0);
}

void ClickAt(nvtest::ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Release(), InputStep::Wait(1)});
}

OptionsGump* Options() { return FindGump<OptionsGump>(); }

// Into the world, the paperdoll by a double click, its Options button.
OptionsGump* OpenOptions(nvtest::ProgramDriver& program) {
    CPaperdollGump* doll = OpenPaperdollByClicks(program);
    if (!doll) return nullptr;
    const ClipRect r = ButtonWithArt(doll, 2006)->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    program.WaitUntil([] { return Options() != nullptr; }, 20);
    program.WaitTicks(1);
    return Options();
}

// The screen point of tab k's art.
void TabPoint(const OptionsGump* g, int k, int* sx, int* sy) {
    int tx = 0, ty = 0;
    g->TabPlace(k, &tx, &ty);
    *sx = g->x + tx + 20;
    *sy = g->y + ty + 30;
}

TEST(OptionsWindowE2E, EveryTabShowsByAClickOnItsArt) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    OptionsGump* g = OpenOptions(program);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->currentTab, 0);
    EXPECT_EQ(CGumpManager::optionsGump, g);
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        int sx = 0, sy = 0;
        TabPoint(g, k, &sx, &sy);
        ClickAt(program, sx, sy);
        EXPECT_EQ(g->currentTab, k);
        ASSERT_TRUE(program.SaveFrame("tab" + std::to_string(k)));
        // The title, centred at y 20 on the frame's top band, reads.
        const int mid = g->x + g->width / 2;
        EXPECT_GE(nvtest::InkContrast(program, mid - 50, g->y + 18, mid + 50, g->y + 36), 4.5) << "tab " << k;
        if (k == 4) {
            // The macro editor's New, Delete, Back and Next, inside their rims.
            for (int art : {2460, 2463, 2466, 2469}) {
                CButtonGump* b = ButtonWithArt(g, art);
                ASSERT_NE(b, nullptr) << art;
                const ClipRect r = b->ScreenRect();
                EXPECT_GE(nvtest::InkContrast(program, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2), 4.5) << art;
            }
        }
    }
    EXPECT_EQ(program.Stop(), 0);
}

// The OK button of a message box, clicked.
void ClickOk(nvtest::ProgramDriver& program, CGump* box) {
    for (CGump* c = box->firstChild; c; c = c->next)
        if (auto* b = dynamic_cast<CButtonGump*>(c); b && b->visible) {
            const ClipRect r = b->ScreenRect();
            ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return;
        }
    ADD_FAILURE() << "the box has no button";
}

// The band of a named item on the current tab: its top and height in the window.
bool ItemBand(OptionsGump* g, const char* name, int* top, int* h, OptionItem** found = nullptr) {
    bool ok = false;
    g->ForEachShownItem([&](OptionItem* i, int itemTop, int itemHeight) {
        if (std::string(i->name.begin(), i->name.end()) != name) return false;
        *top = itemTop;
        *h = itemHeight;
        if (found) *found = i;
        return ok = true;
    });
    return ok;
}

void ClickTab(nvtest::ProgramDriver& program, OptionsGump* g, int k) {
    int sx = 0, sy = 0;
    TabPoint(g, k, &sx, &sy);
    ClickAt(program, sx, sy);
}

// The bottom buttons: 20 cancel at x 164, 22 apply at 258, 21 okay at 453 (y 405).
void ClickBottom(nvtest::ProgramDriver& program, OptionsGump* g, int bx) { ClickAt(program, g->x + bx + 40, g->y + 418); }

double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// The check box of Footsteps toggled, the music volume slider dragged to x (window), on tab 1.
void ChangeSoundTab(nvtest::ProgramDriver& program, OptionsGump* g, int sliderX) {
    ClickTab(program, g, 1);
    int top = 0, h = 0;
    ASSERT_TRUE(ItemBand(g, "Footsteps", &top, &h));
    ClickAt(program, g->x + 75, g->y + top + 5);
    ASSERT_TRUE(ItemBand(g, "MusicVol", &top, &h));
    const int trackY = g->y + top + h - 21 + 6;
    // Pressed on the track, dragged in steps and past the end, back to the place, released.
    program.Run({InputStep::Move(g->x + 80, trackY), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1),
                 InputStep::Move(g->x + 300, trackY + 30), InputStep::Wait(1), InputStep::Move(g->x + sliderX, trackY + 4),
                 InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
}

TEST(OptionsWindowE2E, CancelLeavesEverythingApplyChangesTheClientAtOnceAndTheSettingsReadBack) {
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("nvopt-e2e-" + std::to_string(::getpid())))
                                   .string();
    std::filesystem::remove_all(folder);
    nvtest::ProgramDriver::Options o = DemoOptions();
    o.folder = folder;
    o.config = {{"Music", "on"}, {"MusicVol", "255"}, {"Footsteps", "on"}};
    // The slider's track is 8 + 3 x 30 + 8 = 106 pixels from x 70: x 123 gives 255 x 53 / 106;
    // x 70 and left of it give the minimum, 0.
    const int sliderX = 123, expectedVolume = 255 * 53 / 106;
    int appliedHue = 0;
    {
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        EnterWorld(program);
        OptionsGump* g = OpenOptions(program);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(CApp::footsteps, 1);
        ASSERT_EQ(CApp::musicVol, 255);
        ChangeSoundTab(program, g, sliderX);
        int top = 0, h = 0;
        OptionItem* item = nullptr;
        ASSERT_TRUE(ItemBand(g, "MusicVol", &top, &h, &item));
        EXPECT_EQ(static_cast<SliderOptionItem*>(item)->value, expectedVolume);
        ASSERT_TRUE(ItemBand(g, "Footsteps", &top, &h, &item));
        EXPECT_EQ(static_cast<CheckboxOptionItem*>(item)->value, 0);
        ASSERT_TRUE(program.SaveFrame("changed"));
        // Cancel: the window goes, nothing changed.
        ClickBottom(program, g, 164);
        EXPECT_EQ(Options(), nullptr);
        EXPECT_EQ(CApp::footsteps, 1);
        EXPECT_EQ(CApp::musicVol, 255);

        // Again, the music turned down to nothing, with a radio choice and a hue picked, then Apply.
        g = OpenOptions(program);
        ASSERT_NE(g, nullptr);
        ChangeSoundTab(program, g, 40);
        ClickTab(program, g, 3);
        ASSERT_TRUE(ItemBand(g, "GamePlayWindowSize", &top, &h, &item));
        ClickAt(program, g->x + 75, g->y + top + h - 1 - 25 + 8);  // the second choice's row
        EXPECT_EQ(static_cast<RadioOptionItem*>(item)->chosen, 1);
        ASSERT_TRUE(program.SaveFrame("display"));
        ClickTab(program, g, 6);
        ASSERT_TRUE(ItemBand(g, "%SpeechHue", &top, &h, &item));
        ClickAt(program, g->x + 75, g->y + top + 6);
        CHueGump* picker = FindGump<CHueGump>();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(program.SaveFrame("picker"));
        // Row 2, column 4 of the grid at the picker's shade 1: hue 100 x 2 + 5 x 4 + 1 + 2.
        ClickAt(program, picker->x + 34 + 8 * 4 + 3, picker->y + 34 + 8 * 2 + 3);
        EXPECT_EQ(picker->hue, 223);
        ClickAt(program, picker->x + 208 + 4, picker->y + 138 + 4);  // its close button
        EXPECT_EQ(FindGump<CHueGump>(), nullptr);
        EXPECT_EQ(static_cast<ColorOptionItem*>(item)->value, 223);
        appliedHue = 223;
        ASSERT_TRUE(program.SaveFrame("hue"));

        // The music before and after Apply, on what the output rendered: the shard's world song.
        auto* out = dynamic_cast<nvplatform::NullAudio*>(nvplatform::Current().audio.get());
        ASSERT_NE(out, nullptr);
        program.Shard()->SendToGame(testshard::PlayMusicPacket(testshard::kWorldSong));
        ASSERT_TRUE(program.WaitUntil([] { return MusicManager::IsPlaying(); }, 40));
        program.WaitTicks(4);
        out->clearCaptured();
        program.WaitTicks(12);
        const double before = Rms(out->captured());
        ClickBottom(program, g, 258);  // Apply
        EXPECT_EQ(CApp::footsteps, 0);
        EXPECT_EQ(CApp::musicVol, 0);
        EXPECT_EQ(CApp::speechHue, appliedHue);
        EXPECT_STREQ(configValues().gamePlayWindowSize, "800x600");
        // The size waits for a restart: the notice says so.
        CWaitingGump* notice = FindGump<CWaitingGump>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text, "The new screen size is used the next time the game starts.");
        ASSERT_TRUE(program.SaveFrame("notice"));
        out->clearCaptured();
        program.WaitTicks(12);
        const double after = Rms(out->captured());
        if (!std::filesystem::exists(nvplatform::kDefaultSoundFont)) {
            std::fprintf(stderr, "no General MIDI soundfont: the song is silent, its level is not measured\n");
        } else {
            EXPECT_GT(before, 50.0);
            EXPECT_LT(after, before * 0.05) << before << " " << after;
        }
        ClickOk(program, notice);
        EXPECT_EQ(FindGump<CWaitingGump>(), nullptr);
        ClickBottom(program, g, 453);  // Okay closes
        EXPECT_EQ(Options(), nullptr);

        // Speech goes out in the new hue and shows in its colours.
        program.Run({InputStep::Text("hello"), InputStep::Key(nvtest::usage::Enter)});
        ASSERT_TRUE(program.WaitUntil([&] {
            for (const auto& p : program.ShardSeen().gamePackets)
                if (!p.empty() && p[0] == 0x03) return true;
            return false;
        }));
        std::vector<uint8_t> said;
        for (const auto& p : program.ShardSeen().gamePackets)
            if (!p.empty() && p[0] == 0x03) said = p;
        ASSERT_GE(said.size(), 6u);
        EXPECT_EQ(said[4] << 8 | said[5], appliedHue);
        ASSERT_TRUE(program.WaitUntil([] { return pPlayerObject && pPlayerObject->barks; }));
        program.WaitTicks(2);
        ASSERT_TRUE(program.ReadFrame());
        const CGump* bark = pPlayerObject->barks;
        // Its text pixels are colours of the hue's ramp.
        std::set<uint16_t> ramp;
        for (int e : {appliedHue - 1, appliedHue})
            for (uint16_t c : HueManager::hueTable[e].colors) ramp.insert(c & 0x7FFF);
        int hued = 0;
        const ClipRect r = bark->ScreenRect();
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, 480); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, 640); ++x) hued += ramp.count(program.Pixel(x, y)) > 0;
        EXPECT_GT(hued, 20);
        ASSERT_TRUE(program.SaveFrame("speech"));
        EXPECT_EQ(program.Stop(), 0);
    }
    // A new start, a new login: the saved settings are the applied ones.
    {
        o.config.clear();
        nvtest::ProgramDriver program(o);
        ASSERT_TRUE(program.Start());
        EnterWorld(program);
        EXPECT_EQ(CApp::footsteps, 0);
        EXPECT_EQ(CApp::musicVol, 0);
        EXPECT_EQ(CApp::speechHue, appliedHue);
        EXPECT_STREQ(configValues().gamePlayWindowSize, "800x600");
        EXPECT_EQ(program.Stop(), 0);
    }
    std::filesystem::remove_all(folder);
}

// Opens the choice list of a picker field by a click and clicks the item at index.
void ChooseFromList(nvtest::ProgramDriver& program, CInputControlGump* field, int index) {
    const ClipRect r = field->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    CDropDownListGump* list = FindGump<CDropDownListGump>();
    ASSERT_NE(list, nullptr);
    const int rowY = list->y + CListBoxControlGump::kRowHeight * (index - list->firstShown) + 7;
    program.Run({InputStep::Move(list->x + list->width / 2, rowY), InputStep::Wait(2), InputStep::Press(),
                 InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
    EXPECT_EQ(FindGump<CDropDownListGump>(), nullptr);
}

std::vector<CMacroCmdGump*> MacroRows(CMacroListGump* l) {
    std::vector<CMacroCmdGump*> rows;
    for (CGump* c = l->firstChild; c; c = c->next)
        if (c->IsMacroCmdGump()) rows.push_back(static_cast<CMacroCmdGump*>(c));
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y < b->y; });
    return rows;
}

size_t SeenCount(const nvtest::ProgramDriver& program, uint8_t id) {
    size_t n = 0;
    for (const auto& p : program.ShardSeen().gamePackets) n += !p.empty() && p[0] == id;
    return n;
}

TEST(OptionsWindowE2E, AMacroMadeInTheEditorRunsOnItsKeyInTheWorld) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    OptionsGump* g = OpenOptions(program);
    ASSERT_NE(g, nullptr);
    ClickTab(program, g, 4);
    ASSERT_EQ(g->currentPage, 4);
    const int before = g->MacroCount();
    ClickAt(program, g->x + 162 + 20, g->y + 111 + 10);  // New
    ASSERT_EQ(g->MacroCount(), before + 1);
    ASSERT_NE(g->currentMacro, nullptr);
    EXPECT_EQ(g->currentMacro->numActions, 0);
    // The key: the field clicked, then F6 pressed.
    const ClipRect key = g->keyField->ScreenRect();
    ClickAt(program, (key.left + key.right) / 2, (key.top + key.bottom) / 2);
    program.Run({InputStep::Key(nvtest::usage::F1 + 5), InputStep::Wait(1)});
    EXPECT_EQ(g->currentMacro->key, 0x75u);  // VK_F6
    EXPECT_STREQ(static_cast<CInputControlGump*>(g->keyField)->text, "F6");
    // First action: Say (the first of the list), its text typed.
    auto rows = MacroRows(g->macroList);
    ASSERT_EQ(rows.size(), 1u);
    ChooseFromList(program, rows[0]->actionPicker, 0);
    ASSERT_EQ(rows[0]->ActionType(), kMacroSay);
    ASSERT_NE(rows[0]->argumentText, nullptr);
    const ClipRect t = rows[0]->argumentText->ScreenRect();
    ClickAt(program, (t.left + t.right) / 2, (t.top + t.bottom) / 2);
    program.Run({InputStep::Text("well met"), InputStep::Wait(1)});
    // Filling the row opened a second one: War/Peace (the sixth of the list).
    rows = MacroRows(g->macroList);
    ASSERT_EQ(rows.size(), 2u);
    ChooseFromList(program, rows[1]->actionPicker, 5);
    ASSERT_EQ(rows[1]->ActionType(), kMacroWarPeace);
    EXPECT_EQ(MacroRows(g->macroList).size(), 3u);
    ASSERT_TRUE(program.SaveFrame("macro"));
    ClickBottom(program, g, 453);  // Okay: applied, saved, closed
    ASSERT_EQ(Options(), nullptr);
    const CMacro* made = nullptr;
    for (const CMacro* m = CApp::firstMacro; m; m = m->next)
        if (m->key == 0x75u) made = m;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->numActions, 2);
    EXPECT_EQ(made->actions[0].text, "well met");
    // Pressed in the world: the shard hears the speech and the war mode request.
    const size_t speech = SeenCount(program, 0x03) + SeenCount(program, 0xAD), war = SeenCount(program, 0x72);
    program.Run({InputStep::Key(nvtest::usage::F1 + 5), InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([&] { return SeenCount(program, 0x72) > war; }, 60));
    EXPECT_GT(SeenCount(program, 0x03) + SeenCount(program, 0xAD), speech);
    bool said = false;
    for (const auto& p : program.ShardSeen().gamePackets)
        if (!p.empty() && p[0] == 0x03 && p.size() > 8 && std::string(reinterpret_cast<const char*>(p.data()) + 8) == "well met")
            said = true;
    EXPECT_TRUE(said);
    EXPECT_EQ(program.Stop(), 0);
}

bool JournalHolds(const std::string& part) {
    for (const auto& line : TextManager::journal)
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

TEST(OptionsWindowE2E, AProfanityWordIsMaskedAndTheFilterPasswordGuardsTheFilters) {
    nvtest::ProgramDriver program(DemoOptions());
    ASSERT_TRUE(program.Start());
    EnterWorld(program);
    OptionsGump* g = OpenOptions(program);
    ASSERT_NE(g, nullptr);
    ClickTab(program, g, 9);
    ASSERT_EQ(g->currentPage, 9);
    // The obscenity filter on, the profanity list opened by its hot spot, a word typed.
    if (!g->obscenityBox->isChecked) ClickAt(program, g->x + 128 + 6, g->y + 110 + 6);
    ASSERT_EQ(g->obscenityBox->isChecked, 1);
    ClickAt(program, g->x + 160, g->y + 170);
    ASSERT_EQ(g->profanityList->page, 9);
    auto* row = g->profanityList->lastNode->control;
    const ClipRect r = row->ScreenRect();
    ClickAt(program, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    program.Run({InputStep::Text("gnarl"), InputStep::Wait(1)});
    EXPECT_EQ(g->profanityList->rowCount, 2);
    // Protection on, a password set twice the same.
    ClickAt(program, g->x + 128 + 6, g->y + 242 + 6);
    EXPECT_EQ(g->passwordBox->isChecked, 1);
    ClickAt(program, g->x + 300 + 10, g->y + 242 + 8);
    ASSERT_EQ(g->currentPage, 50);
    for (CInputControlGump* f : g->newPassword) {
        const ClipRect p = f->ScreenRect();
        ClickAt(program, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
        program.Run({InputStep::Text("Tide7"), InputStep::Wait(1)});
    }
    ClickAt(program, g->x + 305 + 20, g->y + 226 + 10);
    ASSERT_EQ(g->currentPage, 9);
    ASSERT_TRUE(program.SaveFrame("filters"));
    ClickBottom(program, g, 453);  // Okay
    ASSERT_EQ(Options(), nullptr);
    EXPECT_EQ(CApp::numObsceneWords, 1);
    EXPECT_TRUE(CheckFilterPassword("Tide7"));
    EXPECT_EQ(FilterPasswordHash().find("Tide7"), std::string::npos);

    // The next speech: the word is masked where it shows.
    program.Run({InputStep::Text("a gnarl here"), InputStep::Key(nvtest::usage::Enter), InputStep::Wait(2)});
    ASSERT_TRUE(program.WaitUntil([] { return JournalHolds(" here"); }, 60));
    EXPECT_FALSE(JournalHolds("gnarl"));

    // The filters now ask for the password: a wrong one is refused, the right one lets in.
    g = OpenOptions(program);
    ASSERT_NE(g, nullptr);
    ClickTab(program, g, 9);
    ASSERT_EQ(g->currentPage, 60);
    ASSERT_TRUE(program.SaveFrame("password"));
    const ClipRect p = g->pagePassword->ScreenRect();
    ClickAt(program, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
    program.Run({InputStep::Text("tide7"), InputStep::Wait(1)});
    ClickAt(program, g->x + 272 + 20, g->y + 203 + 10);
    CWaitingGump* refused = FindGump<CWaitingGump>();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->text, "Password incorrect!");
    EXPECT_EQ(g->currentPage, 60);
    ClickOk(program, refused);
    EXPECT_EQ(FindGump<CWaitingGump>(), nullptr);
    ClickAt(program, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
    program.Run({InputStep::Text("Tide7"), InputStep::Wait(1)});
    ClickAt(program, g->x + 272 + 20, g->y + 203 + 10);
    EXPECT_EQ(g->currentPage, 9);
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
