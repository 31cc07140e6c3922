// The "options" section comes from the language files: any strings, any number of them, any
// descriptors. The input is the section's strings as UTF-16 (little-endian), separated by the
// unit 0x000A; a string holding the unit 0xFFFF stands for a missing one. The parse keeps only
// tabs 0 to 9, at most 12 radio choices and sliders whose range is a range; the window built
// from it lays out, draws every tab, takes a press on every item and applies, without reading
// or writing outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Config.h"
#include "core/Globals.h"
#include "windows/OptionItems.h"
#include "windows/OptionsGump.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetConfigFolderForTests(nvfuzz::StartDrawingInstall("options"));
        nvfuzz::QuietReportsFatalThrows();
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        return true;
    }();
    (void)ready;
    if (size > 1 << 15) return 0;
    std::vector<std::vector<uint16_t>> units(1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint16_t u = uint16_t(data[i] | data[i + 1] << 8);
        if (u == 0x000A) units.emplace_back();
        else units.back().push_back(u);
    }
    std::vector<const uint16_t*> strings;
    for (auto& s : units) {
        bool missing = false;
        for (uint16_t u : s) missing = missing || u == 0xFFFF;
        for (uint16_t& u : s)
            if (u == 0) u = ' ';  // a unit 0 would end the string early: kept visible
        s.push_back(0);
        strings.push_back(missing ? nullptr : s.data());
    }
    ResetConfigForTests();
    {
        const OptionsSectionContent c = ParseOptionsSection(strings, nullptr);
        for (const auto& item : c.items) {
            if (item->tab < 0 || item->tab > 9) __builtin_trap();
            if (auto* r = dynamic_cast<RadioOptionItem*>(item.get())) {
                if (r->choices.size() > size_t(RadioOptionItem::kMaxChoices)) __builtin_trap();
                if (!r->choices.empty() && (r->chosen < 0 || r->chosen >= int(r->choices.size()))) __builtin_trap();
            }
            if (auto* s = dynamic_cast<SliderOptionItem*>(item.get()))
                if (s->maxValue <= s->minValue || s->value < s->minValue || s->value > s->maxValue) __builtin_trap();
        }
    }
    auto* g = new OptionsGump;
    CGumpManager::AddGump(g, nullptr);
    CGumpManager::optionsGump = g;
    try {
        g->Build(strings);
        for (int k = 0; k < 10; ++k) {
            g->ShowTab(k);
            for (int y = 104; y < 400; y += 13) {
                g->OnLButtonDown(75, y);
                g->OnDrag(140, y + 20);
                g->OnLButtonUp(140, y + 20);
            }
            for (int i = 0; i < 3; ++i) g->ScrollByLine(1);
            g->HandleButtonPress(23);
        }
        g->HandleButtonPress(22);
    } catch (const nvfuzz::Fatal&) {
    }
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    return 0;
}
