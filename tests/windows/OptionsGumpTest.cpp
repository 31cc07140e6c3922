// The options window without the program: the descriptor grammar (every rule, and what parsed
// before a broken rule kept), the items' clicks by the layout formulas, scrolling a long tab,
// Cancel and Apply, Default on the filter tab, the filter password pages, and the macro
// editor's action list (the empty last row, "(NONE)", ten rows at most, scrolling).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "platform/Settings.h"
#include "gump/CButtonGump.h"
#include "gump/CEditListGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CMacro.h"
#include "gump/CToggleControlGump.h"
#include "gump/CWaitingGump.h"
#include "render/UnicodeFont.h"
#include "support/WindowFixture.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "windows/CMacroEditor.h"
#include "windows/OptionItems.h"
#include "windows/OptionsGump.h"

namespace fs = std::filesystem;

namespace {

// The strings of a section; "\x01" stands for a missing string.
class Section {
public:
    // Widens each text to 16-bit units and ends it with a zero. A missing string still takes a
    // slot in units_, so the strings after it keep their positions; its index goes into missing_,
    // which tells it apart from a text that is merely empty.
    Section(std::initializer_list<std::string> texts) {
        for (const std::string& t : texts) {
            if (t == "\x01") {
                missing_.push_back(units_.size());
                units_.push_back({});
                continue;
            }
            std::vector<uint16_t> u(t.begin(), t.end());
            u.push_back(0);
            units_.push_back(u);
        }
    }
    // Builds the pointer list afresh on each call. The pointers lead into units_, so the Section
    // must outlive their use. A position in missing_ gives null, while an empty text gives a
    // pointer to a lone zero.
    std::vector<const uint16_t*> Strings() const {
        std::vector<const uint16_t*> out;
        for (size_t i = 0; i < units_.size(); ++i) {
            bool gone = false;
            for (size_t m : missing_) gone = gone || m == i;
            out.push_back(gone ? nullptr : units_[i].data());
        }
        return out;
    }

private:
    std::vector<std::vector<uint16_t>> units_;
    // Positions in units_ that Strings() hands out as null.
    std::vector<size_t> missing_;
};

// Narrows unit by unit, which loses nothing for the ASCII texts used here.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Each item as "tab kind name", kind: C check box, K colour, H hue, R<n> radio, U font, S<min>-<max>, D dummy.
std::vector<std::string> Describe(const OptionsSectionContent& c) {
    std::vector<std::string> out;
    for (const auto& i : c.items) {
        std::string kind;
        // The concrete class decides the letter. Colour and hue items share one class and differ
        // only in isHue, and whatever matches none of the casts counts as a dummy.
        if (dynamic_cast<CheckboxOptionItem*>(i.get())) kind = "C";
        else if (auto* k = dynamic_cast<ColorOptionItem*>(i.get())) kind = k->isHue ? "H" : "K";
        else if (auto* r = dynamic_cast<RadioOptionItem*>(i.get())) kind = "R" + std::to_string(r->choices.size());
        else if (dynamic_cast<UnifontOptionItem*>(i.get())) kind = "U";
        else if (auto* s = dynamic_cast<SliderOptionItem*>(i.get()))
            kind = "S" + std::to_string(s->minValue) + "-" + std::to_string(s->maxValue);
        else kind = "D";
        // The space before the name is written even when the name is empty, so a dummy on tab 0
        // reads "0 D " with a trailing space, as the expected lists spell it.
        out.push_back(std::to_string(i->tab) + " " + kind + " " + Narrow(i->name));
    }
    return out;
}

class OptionsGrammar : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops the reports made while broken descriptors are parsed; TearDown takes this sink
        // away again.
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        // Items take their starting values from the global configuration, so a value changed by an
        // earlier test would otherwise show up in the next one.
        ResetConfigForTests();
    }
    void TearDown() override { NVReport::setSink(nullptr); }
};

using Items = std::vector<std::string>;

TEST_F(OptionsGrammar, EachRuleOfTheGrammarAndWhatParsedBeforeABrokenRuleStays) {
    // The label printed on a mismatch, the strings to parse, and the lines Describe must give; an
    // empty list means that no item was kept.
    struct Case {
        const char* what;
        Section section;
        Items items;
    };
    // A section is the notice, then tab headers of four strings ("##", "#TAB" with one character,
    // title, description), each followed by pairs of caption and descriptor. Two outcomes are told
    // apart: a known descriptor with a bad name or bad bounds loses only its own item, while a
    // missing or unknown one stops the parse. In "#TAB/" the slash stands just before '0' in
    // ASCII, hence a tab below 0. For radios, "[a||b]" counts 3 choices, and fourteen are cut to
    // 12.
    const std::vector<Case> cases = {
        {"every kind", {"notice", "##", "#TAB0", "General", "About", "a", "#CHECKBOX%Footsteps", "b", "#COLOR%ChatColorText",
                        "c", "#HUE%HighlightColorFriend", "d", "#RADIO[640x480|800x600]%GamePlayWindowSize", "e",
                        "#UNIFONT%ChatFontNumber", "f", "#SLIDER[0-255]%SoundVol", "g", "#DUMMY", "#END"},
         {"0 C Footsteps", "0 K ChatColorText", "0 H HighlightColorFriend", "0 R2 GamePlayWindowSize",
          "0 U ChatFontNumber", "0 S0-255 SoundVol", "0 D "}},
        {"names match by prefix", {"", "##", "#TAB1", "t", "d", "a", "#CHECKBOX%Foot"}, {"1 C Foot"}},
        {"a check box naming no option is left out", {"", "##", "#TAB1", "t", "d", "a", "#CHECKBOX%NoSuchThing", "b",
                                                       "#CHECKBOX%Music"}, {"1 C Music"}},
        {"a colour naming no colour is left out", {"", "##", "#TAB1", "t", "d", "a", "#COLOR%Footsteps", "b", "#DUMMY"},
         {"1 D "}},
        {"#END in any case", {"", "##", "#TAB2", "t", "d", "a", "#DUMMY", "#eNd", "b", "#DUMMY"}, {"2 D "}},
        {"tab A (10) ends the list", {"", "##", "#TAB2", "t", "d", "a", "#DUMMY", "##", "#TABA", "t", "d", "b", "#DUMMY"},
         {"2 D "}},
        {"a tab below 0 ends it", {"", "##", "#TAB/", "t", "d", "a", "#DUMMY"}, {}},
        {"a header that is not #TAB ends it", {"", "##", "#TEB1", "t", "d", "a", "#DUMMY"}, {}},
        {"a header without its description ends it", {"", "##", "#TAB1", "t"}, {}},
        {"a header cut short by a missing string", {"", "##", "#TAB1", "t", "\x01", "a", "#DUMMY"}, {}},
        {"a caption before the first tab ends it", {"", "a", "#CHECKBOX%Music", "##", "#TAB0", "t", "d"}, {}},
        {"a missing descriptor ends it", {"", "##", "#TAB0", "t", "d", "a", "#DUMMY", "b"}, {"0 D "}},
        {"an unknown descriptor ends it", {"", "##", "#TAB0", "t", "d", "a", "#DUMMY", "b", "#KNOB%Music", "c", "#DUMMY"},
         {"0 D "}},
        {"a missing string ends it", {"", "##", "#TAB0", "t", "d", "a", "#DUMMY", "\x01", "b", "#DUMMY"}, {"0 D "}},
        {"a later tab header moves the items", {"", "##", "#TAB0", "t", "d", "a", "#DUMMY", "##", "#TAB9", "t", "d", "b",
                                                 "#DUMMY"}, {"0 D ", "9 D "}},
        {"slider bounds need brackets", {"", "##", "#TAB0", "t", "d", "a", "#SLIDER0-9%SoundVol", "b", "#DUMMY"}, {"0 D "}},
        {"reversed slider bounds are refused", {"", "##", "#TAB0", "t", "d", "a", "#SLIDER[9-2]%SoundVol", "b",
                                                 "#SLIDER[2-9]%SoundVol"}, {"0 S2-9 SoundVol"}},
        {"equal slider bounds are refused", {"", "##", "#TAB0", "t", "d", "a", "#SLIDER[5-5]%SoundVol"}, {}},
        {"radio choices: one empty between", {"", "##", "#TAB0", "t", "d", "a", "#RADIO[a||b]%Language"}, {"0 R3 Language"}},
        {"radio without brackets has no choices", {"", "##", "#TAB0", "t", "d", "a", "#RADIO%Language"}, {"0 R0 Language"}},
        {"at most 12 radio choices", {"", "##", "#TAB0", "t", "d", "a", "#RADIO[1|2|3|4|5|6|7|8|9|10|11|12|13|14]%Language"},
         {"0 R12 Language"}},
    };
    for (const Case& c : cases) {
        const OptionsSectionContent content = ParseOptionsSection(c.section.Strings(), nullptr);
        // One comparison covers which items were kept, their order and their tabs; the label names
        // the rule that failed, since all cases share this line.
        EXPECT_EQ(Describe(content), c.items) << c.what;
    }
}

// The saved values are set before the parse because the items read them while they are built;
// changing a global afterwards would not reach them.
TEST_F(OptionsGrammar, TabTextsTheNoticeAndTheSavedValues) {
    CApp::footsteps = 0;
    CApp::soundVol = 300;  // outside the slider's range: held to it
    // Written with a capital X while the choice below says 800x600, so finding it at index 1
    // depends on a comparison that ignores case.
    std::snprintf(configValues().gamePlayWindowSize, sizeof configValues().gamePlayWindowSize, "800X600");
    // Both radios name the same option. The saved size is the second choice of the first list and
    // absent from the other one, which gives the two outcomes checked below.
    const Section s = {"Restart to see it.", "##", "#TAB3", "Display", "How it looks", "a", "#CHECKBOX%Footsteps", "b",
                       "#SLIDER[0-255]%SoundVol", "c", "#RADIO[640x480|800x600]%GamePlayWindowSize", "d",
                       "#RADIO[x|y]%GamePlayWindowSize"};
    const OptionsSectionContent c = ParseOptionsSection(s.Strings(), nullptr);
    EXPECT_EQ(Narrow(c.restartNotice), "Restart to see it.");
    EXPECT_EQ(Narrow(c.tabTitles[3]), "Display");
    EXPECT_EQ(Narrow(c.tabDescriptions[3]), "How it looks");
    // Stops the test on a wrong count, since the lines below index the items and cast them without
    // a check.
    ASSERT_EQ(c.items.size(), 4u);
    EXPECT_EQ(static_cast<CheckboxOptionItem*>(c.items[0].get())->value, 0);
    EXPECT_EQ(static_cast<SliderOptionItem*>(c.items[1].get())->value, 255);
    EXPECT_EQ(static_cast<RadioOptionItem*>(c.items[2].get())->chosen, 1);  // letter case ignored
    EXPECT_EQ(static_cast<RadioOptionItem*>(c.items[3].get())->chosen, 0);  // none of them: the first
    EXPECT_EQ(Narrow(c.items[0]->caption), "a");
}

// ------------------------------------------------------------------ the window

constexpr uint16_t kArt = 0x4210;

// Run in a folder of its own: Apply saves the filter lists, the macros and the desktop.
class OptionsWindow : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        oldDir = fs::current_path();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("nvopt-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left a folder of the same name behind, and process ids are
        // used again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        // The settings must point at the temporary file before ExePath is set, or that value would
        // go to the file used until then.
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        // Restarted after ExePath is set, so that it starts up with the temporary folder already
        // in place.
        FileManager::shutdown();
        FileManager::startup();
        SetConfigFolderForTests(dir.string());
        ResetConfigForTests();
        datagen::UnicodeGlyphs g;
        // Each letter is a solid block five pixels wide and eight rows high. Its shape does not
        // matter, as the tests check positions and values and not drawn text.
        for (int c = 'a'; c <= 'z'; ++c) g[c] = datagen::UnicodeGlyph::FromArt(0, 2, std::vector<std::string>(8, "#####"));
        font = datagen::EncodeUnicodeFont(g);
        // The three fonts share one buffer. It is a member and not a local, so the bytes last
        // until TearDown unloads the fonts.
        for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
        // For these pictures the sizes count, not the colour: the window's width, the slider's
        // track and the places that take a click are worked out from them.
        art.Solid(202, 40, 480, kArt);
        art.Solid(203, 45, 480, kArt);  // window width 40 + 45 + 555 = 640
        art.Solid(210, 18, 18, kArt);
        art.Solid(211, 18, 18, kArt);
        art.Solid(208, 18, 18, kArt);
        art.Solid(209, 18, 18, kArt);
        art.Solid(213, 8, 12, kArt);
        art.Solid(214, 30, 12, kArt);  // track 8 + 90 + 8 = 106
        art.Solid(215, 8, 12, kArt);
        art.Solid(216, 8, 14, kArt);
        for (int a = 217; a <= 237; ++a) art.Solid(a, 46, 62, kArt);
        for (int a = 2600; a <= 2608; ++a) art.Solid(a, 10, 10, kArt);
        for (int a : {2431, 2433}) art.Solid(a, 150, 96, kArt);
        for (int a : {2430, 2434, 2440, 2443, 2445, 2446, 2151, 2153}) art.Solid(a, 20, 16, kArt);
        CApp::firstMacro = nullptr;
    }
    // Undoes SetUp roughly backwards. The windows go first, while the macros and fonts they were
    // built on still exist, and the process leaves the temporary folder before that folder is
    // removed.
    void TearDown() override {
        CGumpManager::shutdown();
        FreeMacros(CApp::firstMacro);
        CApp::firstMacro = nullptr;
        UnloadUnicodeFonts();
        SetConfigFolderForTests("");
        FileManager::shutdown();
        nvplatform::Settings::setPathForTests("");
        fs::current_path(oldDir);
        fs::remove_all(dir);
        WindowFixture::TearDown();
    }
    fs::path dir, oldDir;
    // Registers the window before Build, and sets optionsGump by hand so that a test can see
    // Cancel clear it. Some tests pass a temporary Section whose strings end with this call, so
    // nothing may read them through the window later.
    OptionsGump* Open(const Section& s) {
        auto* g = new OptionsGump;
        CGumpManager::AddGump(g, nullptr);
        CGumpManager::optionsGump = g;
        g->Build(s.Strings());
        return g;
    }
    // Returns the first message box among the top-level windows, or null when there is none;
    // children are not searched. With two boxes open it would keep finding the same one, so a test
    // deletes a box once it has read it.
    static CWaitingGump* Box() {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* w = dynamic_cast<CWaitingGump*>(g)) return w;
        return nullptr;
    }
    std::vector<uint8_t> font;
};

// Calls the items' OnClick directly with a chosen top, so neither mouse events nor the scroll
// position play a part.
TEST_F(OptionsWindow, ClicksOnRadioFontAndSliderItemsFollowTheirRowsAndTrack) {
    const Section s = {"", "##", "#TAB0", "t", "d", "r", "#RADIO[a|b|c]%Language", "u", "#UNIFONT%ChatFontNumber", "s",
                       "#SLIDER[0-200]%SoundVol"};
    OptionsGump* g = Open(s);
    auto* radio = static_cast<RadioOptionItem*>(g->items[0].get());
    auto* fontItem = static_cast<UnifontOptionItem*>(g->items[1].get());
    auto* slider = static_cast<SliderOptionItem*>(g->items[2].get());
    // The radio item at top 104: 18 caption + 3 x 25 + 1 = 94; its rows start at 104 + 94 - 76 = 122.
    EXPECT_EQ(radio->Measure(), 94);
    struct Row {
        int y, chosen;
    };
    // Rows are 25 high. 146 is 24 below the first row's start and still row 0, 147 opens row 1 and
    // 172 opens row 2. A click outside the rows is held to the nearest one: 90 gives 0 and 300
    // gives 2.
    for (const Row r : {Row{122, 0}, Row{146, 0}, Row{147, 1}, Row{172, 2}, Row{300, 2}, Row{90, 0}}) {
        EXPECT_EQ(radio->OnClick(80, r.y, 104), 1);
        EXPECT_EQ(radio->chosen, r.chosen) << r.y;
    }
    // The font item below it (top 198): 18 + 76 = 94, rows from 198 + 94 - 76 = 216.
    EXPECT_EQ(fontItem->Measure(), 94);
    // The same 25-pixel steps from 216: 241 opens row 1 and 266 opens row 2, while 400 is held to
    // the last row and 100 to the first.
    for (const Row r : {Row{216, 0}, Row{241, 1}, Row{266, 2}, Row{400, 2}, Row{100, 0}}) {
        fontItem->OnClick(80, r.y, 198);
        EXPECT_EQ(fontItem->value, r.chosen) << r.y;
    }
    // The slider: x <= 70 gives min; inside the 106-pixel track min + 200 (x - 70) / 106; past it max.
    EXPECT_EQ(SliderOptionItem::TrackWidth(), 106);
    struct Point {
        int x, value;
    };
    // 123 is 53 into the track, so 200 * 53 / 106 = 100. 175 is 105 into it, and 21000 / 106 =
    // 198.1 is cut to 198. 176 is 70 + 106, the first x past the track, so only there is the
    // maximum reached.
    for (const Point p : {Point{60, 0}, Point{70, 0}, Point{123, 100}, Point{175, 198}, Point{176, 200}, Point{600, 200}}) {
        EXPECT_EQ(slider->OnClick(p.x, 0, 0), 1);
        EXPECT_EQ(slider->value, p.value) << p.x;
    }
}

TEST_F(OptionsWindow, ALongTabScrollsOneItemALineUntilTheLastItemShows) {
    std::vector<std::string> texts = {"", "##", "#TAB0", "t", "d"};
    // Twenty items name the same option; the parser keeps them all, as only the number of lines
    // matters here.
    for (int i = 0; i < 20; ++i) {
        texts.push_back("item");
        texts.push_back("#CHECKBOX%Footsteps");
    }
    // Section takes its texts from a braced list only, so texts gathered in a loop are widened
    // here by hand, each with its closing zero.
    std::vector<std::vector<uint16_t>> units;
    for (const std::string& t : texts) {
        std::vector<uint16_t> u(t.begin(), t.end());
        u.push_back(0);
        units.push_back(u);
    }
    std::vector<const uint16_t*> strings;
    for (const auto& u : units) strings.push_back(u.data());
    auto* g = new OptionsGump;
    CGumpManager::AddGump(g, nullptr);
    g->Build(strings);
    ASSERT_EQ(g->items.size(), 20u);
    // lineCount is the furthest scroll position and not the number of items: with twenty items it
    // is 19, where the last item stands at the top.
    EXPECT_EQ(g->lineCount, 19);
    // Each item is 19 high: fifteen fit between 104 and 400.
    int shown = 0;
    // The comma expression counts the item and then returns false, which lets the walk go on.
    // Fifteen items end at 104 + 15 * 19 = 389; a sixteenth would reach 408, past the limit of
    // 400.
    g->ForEachShownItem([&](OptionItem*, int, int) { return ++shown, false; });
    EXPECT_EQ(shown, 15);
    // 1 scrolls down and 0 scrolls up. The 25 steps are more than the 19 there are, so the
    // position has to stop at the end.
    for (int i = 0; i < 25; ++i) g->ScrollByLine(1);
    EXPECT_EQ(g->scrollLine, 19);
    int top = 0;
    EXPECT_EQ(g->ItemAt(110, &top), g->items[19].get());
    EXPECT_EQ(top, 104);
    g->ScrollByLine(0);
    EXPECT_EQ(g->scrollLine, 18);
    g->ScrollToThumb(0, 10);
    EXPECT_EQ(g->scrollLine, 0);
}

// Follows one value through its two places: a click or Default changes only the item, Apply copies
// the item into the global, and Cancel closes the window without copying.
TEST_F(OptionsWindow, CancelLeavesTheSettingsApplyWritesThemAndDefaultRestoresTheTab) {
    const Section s = {"", "##", "#TAB1", "t", "d", "a", "#CHECKBOX%Footsteps", "b", "#SLIDER[0-255]%SoundVol"};
    CApp::footsteps = 1;
    CApp::soundVol = 100;
    OptionsGump* g = Open(s);
    // Default works on the tab that is shown, so the tab holding the two items has to be opened
    // first.
    g->ShowTab(1);
    auto* box = static_cast<CheckboxOptionItem*>(g->items[0].get());
    auto* slider = static_cast<SliderOptionItem*>(g->items[1].get());
    box->OnClick(75, 106, 104);  // inside art 210 at 70, 104
    EXPECT_EQ(box->value, 0);
    // 53 pixels into the 106-pixel track is half the range: 255 * 53 / 106 = 127.5, cut to 127.
    slider->OnClick(123, 0, 0);
    EXPECT_EQ(CApp::footsteps, 1);
    EXPECT_EQ(CApp::soundVol, 100);
    g->HandleButtonPress(22);  // Apply
    EXPECT_EQ(CApp::footsteps, 0);
    EXPECT_EQ(CApp::soundVol, 255 * 53 / 106);
    EXPECT_EQ(CGumpManager::optionsGump, g);
    // Default puts the tab's items back to the table's defaults (not applied yet).
    g->HandleButtonPress(23);
    EXPECT_EQ(box->value, 1);
    EXPECT_EQ(slider->value, 255);
    EXPECT_EQ(CApp::footsteps, 0);
    // Cancel drops what Default put into the items but does not take back the earlier Apply, so 0
    // and 127 remain. The window is closed by this call; g, box and slider must not be used after
    // it.
    g->HandleButtonPress(20);  // Cancel
    EXPECT_EQ(CGumpManager::optionsGump, nullptr);
    EXPECT_EQ(CApp::footsteps, 0);
    EXPECT_EQ(CApp::soundVol, 127);
}

TEST_F(OptionsWindow, DefaultOnTheFilterTabClearsTheObscenityBoxAndLeavesOneEmptyWord) {
    CApp::obscenityFilter = 1;
    CApp::numObsceneWords = 2;
    // The words are copied unit by unit below because the global table holds uint16_t, a different
    // type from char16_t.
    const char16_t* words[2] = {u"gnarl", u"snerk"};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; words[i][k]; ++k) CApp::obsceneWords[i][k] = uint16_t(words[i][k]);
    // No descriptor here asks for the word list or the check box; the window adds both itself when
    // tab 9 is shown.
    OptionsGump* g = Open({"", "##", "#TAB9", "Filters", "d", "Filter obscene words", "#DUMMY"});
    g->ShowTab(9);
    EXPECT_EQ(g->currentPage, 9);
    ASSERT_NE(g->profanityList, nullptr);
    // Two rows for the words and an empty one at the end for typing another.
    EXPECT_EQ(g->profanityList->rowCount, 3);
    EXPECT_EQ(g->obscenityBox->isChecked, 1);
    g->HandleButtonPress(23);
    EXPECT_EQ(g->obscenityBox->isChecked, 0);
    EXPECT_EQ(g->profanityList->rowCount, 1);
    EXPECT_EQ(g->profanityList->firstNode->control->TextLength(), 0);
    g->HandleButtonPress(22);
    EXPECT_EQ(CApp::obscenityFilter, 0);
    // The one row left is empty and does not count as a word, so Apply stores a count of 0.
    EXPECT_EQ(CApp::numObsceneWords, 0);
}

// Walks through three pages: 60 asks for the password, 9 is the filter tab itself and 50 takes a
// new password. Button 1 confirms the password on 60, button 3 leads from 9 to 50, and button 5
// confirms the new one.
TEST_F(OptionsWindow, TheFilterPasswordIsAskedForAndChangedOnlyWhenTypedTheSameTwice) {
    SetFilterPassword("Rose");
    // With this switch on and a password set, ShowTab(9) leads to page 60 instead of 9, so both
    // are in place before the window opens.
    CApp::filterPWOn = 1;
    OptionsGump* g = Open({"", "##", "#TAB9", "Filters", "d"});
    g->ShowTab(9);
    EXPECT_EQ(g->currentPage, 60);
    g->pagePassword->SetText("rose");  // letter case counts
    g->HandleButtonPress(1);
    // Stops the test when there is no box, since the next line reads through the pointer.
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->text, "Password incorrect!");
    // Removed so that the next Box() finds the new message and not this one.
    delete Box();
    EXPECT_EQ(g->currentPage, 60);
    g->pagePassword->SetText("Rose");
    g->HandleButtonPress(1);
    EXPECT_EQ(g->currentPage, 9);
    g->HandleButtonPress(3);
    EXPECT_EQ(g->currentPage, 50);
    g->newPassword[0]->SetText("Lily");
    // Differs from the other field in one letter's case only, which is enough to refuse the
    // change.
    g->newPassword[1]->SetText("lily");
    g->HandleButtonPress(5);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->text, "Passwords did not match!");
    delete Box();
    // A refused change leaves the old password in force.
    EXPECT_TRUE(CheckFilterPassword("Rose"));
    g->newPassword[0]->SetText("Lily");
    g->newPassword[1]->SetText("Lily");
    g->HandleButtonPress(5);
    EXPECT_EQ(g->currentPage, 9);
    EXPECT_TRUE(CheckFilterPassword("Lily"));
    EXPECT_FALSE(CheckFilterPassword("Rose"));
    EXPECT_EQ(FilterPasswordHash().find("Lily"), std::string::npos);
    // Leaving the tab and coming back asks again.
    g->ShowTab(0);
    EXPECT_EQ(g->currentPage, 0);
    g->ShowTab(9);
    EXPECT_EQ(g->currentPage, 60);
}

// ------------------------------------------------------------------ the macro editor

class MacroEditor : public OptionsWindow {
protected:
    // Puts the list under a bare host window, away from the options window. The height decides how
    // many rows can show; at 70 there is room for two.
    CMacroListGump* List(int height) {
        host = new CGump(0, 0, nullptr, nullptr, 0, 400, 400);
        CGumpManager::AddGump(host, nullptr);
        auto* l = new CMacroListGump(130, 220, 314, height, 0, 10);
        CGumpManager::AddGump(l, host);
        return l;
    }
    // Collects the row children and sorts them by y, so index 0 is the top row whatever the order
    // of the child chain. The result is a snapshot: a choice can delete or add rows, after which
    // it has to be taken again.
    static std::vector<CMacroCmdGump*> Rows(CMacroListGump* l) {
        std::vector<CMacroCmdGump*> rows;
        for (CGump* c = l->firstChild; c; c = c->next)
            if (c->IsMacroCmdGump()) rows.push_back(static_cast<CMacroCmdGump*>(c));
        std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->y < b->y; });
        return rows;
    }
    // Acts as a user's pick: sets the value, then tells the parent row, which does the work. The
    // picker may be gone when the call returns, as choosing 99 deletes the row that owns it.
    static void Choose(CInputControlGump* picker, int value) {
        picker->value = value;
        picker->parent->OnChildChanged(picker);
    }
    CGump* host = nullptr;
};

TEST_F(MacroEditor, NoneOnTheOnlyRowDeletesItAndANewEmptyRowStandsAtFourteen) {
    CMacroListGump* l = List(70);
    l->AddRow(kMacroSay, 0, "hello", 14);
    // Passes 14 like the row before it but lands at 40: rows follow each other 26 pixels apart.
    l->AddRow(0, 0, nullptr, 14);
    auto rows = Rows(l);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->y, 40);
    // Deletes the first row, so the empty one moves up from 40 to 14. The old pointers are not
    // used again; the rows are read anew.
    Choose(rows[0]->actionPicker, 99);
    rows = Rows(l);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->y, 14);
    EXPECT_EQ(rows[0]->ActionType(), 0);
    // The only (empty) row chosen away: a fresh one at 14 again.
    Choose(rows[0]->actionPicker, 99);
    rows = Rows(l);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->y, 14);
}

TEST_F(MacroEditor, FillingTheLastRowOpensANewOneUpToTenAndTheListScrolls) {
    CMacroListGump* l = List(70);
    l->AddRow(0, 0, nullptr, 14);
    // The first nine choices each fill the last row and open an empty one below it. The tenth
    // fills row ten and opens nothing, so ten filled rows remain. The rows are read again in each
    // round because the last one changes.
    for (int i = 0; i < 10; ++i) {
        auto rows = Rows(l);
        Choose(rows.back()->actionPicker, kMacroBow);
    }
    auto rows = Rows(l);
    EXPECT_EQ(rows.size(), 10u);
    for (auto* r : rows) EXPECT_EQ(r->ActionType(), kMacroBow);
    // 70 pixels high: the rows at 14 and 40 show, the third waits for a scroll.
    EXPECT_TRUE(rows[0]->visible);
    EXPECT_TRUE(rows[1]->visible);
    // Its top would be 40 + 26 = 66, which leaves only 4 of the 70 pixels.
    EXPECT_FALSE(rows[2]->visible);
    EXPECT_TRUE(l->downArrow->visible);
    // One step moves the rows up by one place: the third comes from 66 to 40, the second to 14,
    // and the first leaves the view.
    l->ScrollDown();
    EXPECT_FALSE(rows[0]->visible);
    EXPECT_TRUE(rows[1]->visible);
    EXPECT_TRUE(rows[2]->visible);
    EXPECT_EQ(rows[2]->y, 40);
    EXPECT_TRUE(l->upArrow->visible);
    l->ScrollUp();
    EXPECT_EQ(rows[0]->y, 14);
    EXPECT_TRUE(rows[0]->visible);
    // Back at the first row there is nothing above, so the up arrow hides again.
    EXPECT_FALSE(l->upArrow->visible);
}

// A row has at most one argument control, and its kind follows the action: a text field for Say, a
// picker for Walk and ArmDisarm, none for Bow. The row itself survives the change, but its
// argument control is replaced, so the members are read afresh after each choice.
TEST_F(MacroEditor, SayToWalkReplacesTheTextFieldByADirectionPicker) {
    CMacroListGump* l = List(70);
    CMacroCmdGump* row = l->AddRow(kMacroSay, 0, "hello", 14);
    ASSERT_NE(row->argumentText, nullptr);
    EXPECT_EQ(row->TextArgument(), "hello");
    EXPECT_EQ(row->argumentPicker, nullptr);
    Choose(row->actionPicker, kMacroWalk);
    EXPECT_EQ(row->argumentText, nullptr);
    ASSERT_NE(row->argumentPicker, nullptr);
    EXPECT_STREQ(row->argumentPicker->text, "NW (top)");
    // The new picker starts on its first entry, index 0; nothing of "hello" carries over.
    EXPECT_EQ(row->IndexArgument(), 0);
    Choose(row->actionPicker, kMacroArmDisarm);
    ASSERT_NE(row->argumentPicker, nullptr);
    EXPECT_STREQ(row->argumentPicker->text, "");
    Choose(row->actionPicker, kMacroBow);
    EXPECT_EQ(row->argumentPicker, nullptr);
    EXPECT_EQ(row->argumentText, nullptr);
}

TEST_F(MacroEditor, TheWindowEditsACopyOfTheMacrosUntilApply) {
    int count = 0;
    // ParseMacros looks the key up by its name, so the table needs an F1 entry while it runs. The
    // entry is emptied straight after, as the table is shared with other tests.
    keyNames[0x3B] = "F1";
    CApp::firstMacro = ParseMacros("F1 0 0 0\nSay hi\n#\n", &count);
    keyNames[0x3B].clear();
    ASSERT_EQ(count, 1);
    OptionsGump* g = Open({"", "##", "#TAB4", "Macros", "d"});
    g->ShowTab(4);
    EXPECT_EQ(g->currentPage, 4);
    ASSERT_NE(g->currentMacro, nullptr);
    // The window holds its own copy, so the edits below must not reach the global list before
    // Apply.
    EXPECT_NE(g->currentMacro, CApp::firstMacro);
    auto rows = Rows(g->macroList);
    ASSERT_EQ(rows.size(), 2u);  // Say hi and the empty row
    Choose(rows[1]->actionPicker, kMacroBow);
    // Filling the empty row is written to the window's macro at once: 2 actions there, still 1 in
    // the global list.
    EXPECT_EQ(g->currentMacro->numActions, 2);
    EXPECT_EQ(CApp::firstMacro->numActions, 1);
    g->HandleButtonPress(10);  // a new macro, made current
    EXPECT_EQ(g->MacroCount(), 2);
    EXPECT_EQ(g->currentMacro->numActions, 0);
    // Moving between macros keeps the unsaved edit, so the first one still has its 2 actions.
    g->HandleButtonPress(12);  // back to the first
    EXPECT_EQ(g->currentMacro->numActions, 2);
    g->HandleButtonPress(22);
    // Read from CApp again, because Apply may have put another list in place of the one parsed
    // above.
    ASSERT_NE(CApp::firstMacro, nullptr);
    // The second macro counts although it has no actions.
    EXPECT_EQ(CApp::numMacros, 2);
    EXPECT_EQ(CApp::firstMacro->numActions, 2);
    EXPECT_EQ(CApp::firstMacro->actions[1].type, kMacroBow);
    EXPECT_EQ(CApp::firstMacro->actions[0].text, "hi");
}

}  // namespace
