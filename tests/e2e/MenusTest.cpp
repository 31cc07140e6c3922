// The server's item menu, text menu and queries through the whole program: the player says the
// shard's keyword, the window opens, the mouse and keys answer it, and the shard sees 0x7D or
// 0xAC with the bytes the protocol lays down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CObjPickerGump.h"
#include "gump/CStringPickerGump.h"
#include "gump/CStringQueryGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/CWaitingGump.h"
#include "gump/MouseManager.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "tools/testshard/lib/MenuScript.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
using nvtest::TopLevel;
namespace usage = nvtest::usage;
using Scene = testshard::MenuScene;
using Bytes = std::vector<uint8_t>;

nvtest::ProgramDriver::Options Demo() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

void Say(nvtest::ProgramDriver& program, const std::string& text) {
    program.Run({InputStep::Text(text), InputStep::Key(usage::Enter)});
}

// The pointer rests a tick on the spot (the mouse manager finds the gump under it per tick).
std::vector<InputStep> ClickAt(int x, int y, int button = 1) {
    return {InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(button), InputStep::Release(button)};
}
std::vector<InputStep> DoubleClickAt(int x, int y) {
    return {InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Release(), InputStep::Press(),
            InputStep::Release()};
}

// 0x7D: id, serial, menu id, index, graphic or id, hue (13 bytes, big-endian).
Bytes MenuResponse(uint32_t serial, uint16_t menu, uint16_t index, uint16_t graphic, uint16_t hue) {
    return {0x7D, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
            uint8_t(menu >> 8), uint8_t(menu), uint8_t(index >> 8), uint8_t(index), uint8_t(graphic >> 8),
            uint8_t(graphic), uint8_t(hue >> 8), uint8_t(hue)};
}

// 0xAC: id, u16 length, serial, query id, flag, u16 text length with its NUL, text, NUL.
Bytes QueryResponse(uint32_t serial, uint16_t id, uint8_t flag, const std::string& text) {
    const size_t length = 12 + text.size() + 1;
    Bytes b{0xAC, uint8_t(length >> 8), uint8_t(length), uint8_t(serial >> 24), uint8_t(serial >> 16),
            uint8_t(serial >> 8), uint8_t(serial), uint8_t(id >> 8), uint8_t(id), flag,
            uint8_t((text.size() + 1) >> 8), uint8_t(text.size() + 1)};
    b.reserve(length);
    for (char c : text) b.push_back(uint8_t(c));
    b.push_back(0);
    return b;
}

TEST(MenusE2E, ItemMenuScrollsShowsNamesAndAnswersTheDoubleClickedItem) {
    nvtest::ProgramDriver program(Demo());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    Say(program, "item menu please");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CObjPickerGump>() != nullptr; }));
    CObjPickerGump* menu = TopLevel<CObjPickerGump>();
    EXPECT_EQ(menu->title, "Pick an item");
    ASSERT_EQ(menu->entryCount, 5);
    // The strip from x 40: the chest (30 wide), the gold (12), the lantern (10), the sword (4).
    program.Run({InputStep::Move(75, 70), InputStep::Wait(1)});
    EXPECT_EQ(menu->hoverIndex, 1);
    EXPECT_STREQ(menu->nameField->text, "gold coin");  // no name sent: the tiledata name
    program.Run({InputStep::Move(50, 70), InputStep::Wait(1)});
    EXPECT_STREQ(menu->nameField->text, "a chest");
    ASSERT_TRUE(program.SaveFrame("item-menu"));
    // The strip is filled with the dark grey of 8, 8, 8 where no picture lies.
    ASSERT_TRUE(program.ReadFrame());
    EXPECT_EQ(program.Pixel(200, 50), 0x0421);

    program.Run(ClickAt(267, 70));
    ASSERT_TRUE(program.WaitUntil([&] { return !menu->animating; }));
    EXPECT_EQ(menu->firstShown, 1);
    ASSERT_TRUE(program.SaveFrame("scrolled"));
    // Now the gold starts the strip (40..51) and the lantern follows (52..61).
    program.Run(DoubleClickAt(56, 70));
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CObjPickerGump>() == nullptr; }, 20));
    ASSERT_TRUE(program.WaitUntil([&] { return !nvtest::GamePackets(program, 0x7D).empty(); }));
    EXPECT_EQ(nvtest::GamePackets(program, 0x7D).back(), MenuResponse(Scene::kItemMenuSerial, Scene::kItemMenuId, 3, 0x0A25, 0));

    // A right click closes a new menu with no choice: index, graphic and hue 0.
    Say(program, "item menu");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CObjPickerGump>() != nullptr; }));
    program.Run(ClickAt(150, 20, 2));
    ASSERT_TRUE(program.WaitUntil([&] { return nvtest::GamePackets(program, 0x7D).size() == 2; }));
    EXPECT_EQ(nvtest::GamePackets(program, 0x7D).back(), MenuResponse(Scene::kItemMenuSerial, Scene::kItemMenuId, 0, 0, 0));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(MenusE2E, TextMenuActsAsRadioButtonsAndAnswersTheThirdEntry) {
    nvtest::ProgramDriver program(Demo());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    Say(program, "text menu");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CStringPickerGump>() != nullptr; }));
    CStringPickerGump* menu = TopLevel<CStringPickerGump>();
    EXPECT_EQ(CGumpManager::modalGump, menu);
    const std::vector<CToggleControlGump*> boxes = menu->Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    auto boxAt = [&](int i) { return ClickAt(menu->x + boxes[size_t(i)]->x + 8, menu->y + boxes[size_t(i)]->y + 8); };
    const int acceptX = menu->x + 160 + 20, acceptY = menu->y + menu->height - 44 + 10;
    ASSERT_TRUE(program.SaveFrame("text-menu"));

    // Accept with nothing chosen: the box says so and the menu stays.
    program.Run(ClickAt(acceptX, acceptY));
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CWaitingGump>() != nullptr; }, 10));
    EXPECT_EQ(TopLevel<CWaitingGump>()->text, "Must choose one to continue.");
    ASSERT_TRUE(program.SaveFrame("must-choose"));
    program.Run({InputStep::Key(usage::Enter), InputStep::Wait(2)});
    ASSERT_EQ(TopLevel<CWaitingGump>(), nullptr);
    ASSERT_EQ(TopLevel<CStringPickerGump>(), menu);
    EXPECT_EQ(CGumpManager::modalGump, menu);
    EXPECT_TRUE(nvtest::GamePackets(program, 0x7D).empty());

    program.Run(boxAt(0));
    EXPECT_EQ(boxes[0]->isChecked, 1);
    program.Run(boxAt(2));
    EXPECT_EQ(boxes[0]->isChecked, 0);
    EXPECT_EQ(boxes[2]->isChecked, 1);
    program.Run(boxAt(2));  // clicking the set box leaves it set
    EXPECT_EQ(boxes[2]->isChecked, 1);
    ASSERT_TRUE(program.SaveFrame("third-chosen"));
    program.Run(ClickAt(acceptX, acceptY));
    ASSERT_TRUE(program.WaitUntil([&] { return !nvtest::GamePackets(program, 0x7D).empty(); }));
    EXPECT_EQ(nvtest::GamePackets(program, 0x7D).back(), MenuResponse(Scene::kTextMenuSerial, Scene::kTextMenuId, 3, 13, 0));
    EXPECT_EQ(TopLevel<CStringPickerGump>(), nullptr);
    EXPECT_EQ(CGumpManager::modalGump, nullptr);

    // Cancel answers index 0 and id 0.
    Say(program, "text menu");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CStringPickerGump>() != nullptr; }));
    menu = TopLevel<CStringPickerGump>();
    program.Run(ClickAt(menu->x + 40 + 20, menu->y + menu->height - 44 + 10));
    ASSERT_TRUE(program.WaitUntil([&] { return nvtest::GamePackets(program, 0x7D).size() == 2; }));
    EXPECT_EQ(nvtest::GamePackets(program, 0x7D).back(), MenuResponse(Scene::kTextMenuSerial, Scene::kTextMenuId, 0, 0, 0));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(MenusE2E, QueriesAnswerTypedTextAndNumbersWithinTheirLimits) {
    nvtest::ProgramDriver program(Demo());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    Say(program, "text query");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CStringQueryGump>() != nullptr; }));
    CStringQueryGump* query = TopLevel<CStringQueryGump>();
    EXPECT_EQ(CGumpManager::modalGump, query);
    ASSERT_NE(query->field, nullptr);
    EXPECT_EQ(CGumpManager::focusGump, query->field);
    program.Run({InputStep::Text("Rex"), InputStep::Wait(1)});
    ASSERT_TRUE(program.SaveFrame("text-query"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([&] { return !nvtest::GamePackets(program, 0xAC).empty(); }));
    EXPECT_EQ(nvtest::GamePackets(program, 0xAC).back(), QueryResponse(Scene::kTextQuerySerial, Scene::kTextQueryId, 1, "Rex"));
    EXPECT_EQ(TopLevel<CStringQueryGump>(), nullptr);

    // Escape cancels a query that has a cancel button: flag 0 with what was typed.
    Say(program, "text query");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CStringQueryGump>() != nullptr; }));
    program.Run({InputStep::Text("Ab"), InputStep::Key(usage::Escape)});
    ASSERT_TRUE(program.WaitUntil([&] { return nvtest::GamePackets(program, 0xAC).size() == 2; }));
    EXPECT_EQ(nvtest::GamePackets(program, 0xAC).back(), QueryResponse(Scene::kTextQuerySerial, Scene::kTextQueryId, 0, "Ab"));

    // A number query of at most 500 refuses the fourth digit of 5000; without a cancel button
    // Escape does nothing.
    Say(program, "number query");
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CStringQueryGump>() != nullptr; }));
    program.Run({InputStep::Text("5000"), InputStep::Key(usage::Escape), InputStep::Wait(2)});
    ASSERT_NE(TopLevel<CStringQueryGump>(), nullptr);
    EXPECT_EQ(nvtest::GamePackets(program, 0xAC).size(), 2u);
    ASSERT_TRUE(program.SaveFrame("number-query"));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([&] { return nvtest::GamePackets(program, 0xAC).size() == 3; }));
    EXPECT_EQ(nvtest::GamePackets(program, 0xAC).back(),
              QueryResponse(Scene::kNumberQuerySerial, Scene::kNumberQueryId, 1, "500"));
    EXPECT_EQ(program.Stop(), 0);
}
}  // namespace
