// Typing through the whole program: key presses and text from the platform queue reach the
// focused field (characters, and keys without one as 0xE000 + the virtual-key code), Enter
// goes to the field's window, and with no focus the characters go to the speech line (which
// takes none outside the world).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CInputWindow.h"
#include "gump/MouseManager.h"
#include "support/ProgramDriver.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

struct Form : CGump {
    Form() : CGump(100, 100, nullptr, nullptr, 1, 300, 60) {
        field = new CInputControlGump(10, 10, this, 200, 24, kInputText, 20, 1, 0, 1, 0, 0);
        CGumpManager::AddGump(field, this);
    }
    bool UsesColorKey() const override { return false; }
    void OnLButtonUp(int, int) override { MouseManager::SetCapture(nullptr); }
    void OnEnter() override { ++enters; }
    CInputControlGump* field = nullptr;
    int enters = 0;
};

// The pixels of a rectangle of the last frame read.
std::vector<uint16_t> area(const nvtest::ProgramDriver& p, int x0, int y0, int x1, int y1) {
    std::vector<uint16_t> v;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) v.push_back(p.Pixel(x, y));
    return v;
}

TEST(TypingE2E, KeysAndTextReachTheFocusedFieldThenTheSpeechLine) {
    nvtest::ProgramDriver program;
    ASSERT_TRUE(program.Start());
    auto* form = new Form;
    CGumpManager::AddGump(form, nullptr);

    program.Run({InputStep::Move(115, 120), InputStep::Press(), InputStep::Release(), InputStep::Move(500, 400),
                 InputStep::Wait(1)});
    ASSERT_EQ(CGumpManager::focusGump, form->field) << "a click gives the field the focus";
    ASSERT_TRUE(program.SaveFrame("focused"));
    const std::vector<uint16_t> empty = area(program, 125, 112, 300, 132);

    program.Run({InputStep::Text("hello"), InputStep::Key(usage::Left), InputStep::Key(usage::Left),
                 InputStep::Text("X"), InputStep::Wait(1)});
    EXPECT_STREQ(form->field->text, "helXlo");
    ASSERT_TRUE(program.SaveFrame("typed"));
    EXPECT_NE(area(program, 125, 112, 300, 132), empty) << "the text shows in the frame";

    program.Run({InputStep::Key(usage::Backspace), InputStep::Key(usage::Home), InputStep::Key(usage::Delete)});
    EXPECT_STREQ(form->field->text, "ello");
    EXPECT_EQ(form->field->cursor, 0);
    program.Run({InputStep::Key(usage::Enter)});
    EXPECT_EQ(form->enters, 1);
    EXPECT_STREQ(form->field->text, "ello") << "Enter is the window's, not a character of the field";

    // No focus: characters go to the speech line, which outside the world takes none.
    CGumpManager::KillFocus();
    ASSERT_NE(pInputWindow, nullptr);
    pInputWindow->text.clear();
    program.Run({InputStep::Text("hi there"), InputStep::Wait(1)});
    EXPECT_EQ(pInputWindow->text, "");
    EXPECT_STREQ(form->field->text, "ello");
    EXPECT_EQ(program.Stop(), 0);
}
} // namespace
