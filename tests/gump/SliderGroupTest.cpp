// The slider group keeps its sum: the stat sliders (65, 10..45) and skill sliders (100, 0..50)
// of the profession screen, and the slider's value and thumb arithmetic.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "gump/CSliderGroup.h"
#include "gump/CSliderGump.h"

namespace {

struct Counter : CSliderListener {
    std::vector<int32_t> ids;
    void OnSliderChanged(int32_t id) override { ids.push_back(id); }
};

struct Group {
    Group(int32_t total, int32_t lo, int32_t hi, int32_t firstId, std::array<int32_t, 3> start)
        : group(total, total, 11, &heard, nullptr) {
        for (int i = 0; i < 3; ++i) {
            sliders[i] = std::make_unique<CSliderGump>();
            sliders[i]->sliderId = firstId + i;
            sliders[i]->minValue = lo;
            sliders[i]->maxValue = hi;
            sliders[i]->value = start[size_t(i)];
            group.Add(sliders[i].get());
        }
    }
    // The player drags slider i to v.
    std::array<int32_t, 3> Drag(int i, int32_t v) {
        sliders[i]->value = v;
        group.OnSliderChanged(sliders[i]->sliderId);
        return {sliders[0]->value, sliders[1]->value, sliders[2]->value};
    }
    Counter heard;
    CSliderGroup group;
    std::unique_ptr<CSliderGump> sliders[3];
};

TEST(SliderGroup, KeepsTheSumWhenOneSliderIsDragged) {
    struct Case {
        int32_t total, lo, hi;
        std::array<int32_t, 3> start;
        int dragged;
        int32_t to;
        std::array<int32_t, 3> want;
    };
    const Case cases[] = {
        {65, 10, 45, {25, 20, 20}, 0, 35, {35, 15, 15}},
        {65, 10, 45, {35, 15, 15}, 0, 45, {45, 10, 10}},
        {65, 10, 45, {45, 10, 10}, 0, 25, {25, 20, 20}},
        // The first partner cannot give all: it stops at the maximum and the second and the
        // floor make up the rest.
        {100, 0, 50, {10, 50, 40}, 0, 0, {0, 50, 50}},
        // Excess 5 with the smaller part on the first partner: 2 and 3.
        {65, 10, 45, {20, 25, 20}, 0, 25, {25, 23, 17}},
        // Excess -5: -2 and -3.
        {65, 10, 45, {20, 25, 20}, 0, 15, {15, 27, 23}},
        // The last slider dragged: the first two are its partners.
        {65, 10, 45, {25, 20, 20}, 2, 30, {20, 15, 30}},
    };
    for (const Case& c : cases) {
        Group g(c.total, c.lo, c.hi, 1, c.start);
        EXPECT_EQ(g.Drag(c.dragged, c.to), c.want) << "drag " << c.dragged << " to " << c.to;
        EXPECT_EQ(g.heard.ids, std::vector<int32_t>{11});
        EXPECT_EQ(g.group.lastChangedId, 1 + c.dragged);
    }
}

TEST(SliderGroup, AnIdOfNoSliderRebalancesTheFirstTwo) {
    Group g(65, 10, 45, 1, {30, 20, 20});
    g.group.OnSliderChanged(7);
    EXPECT_EQ(g.sliders[0]->value, 28);  // excess 5: 2 from the first, 3 from the second
    EXPECT_EQ(g.sliders[1]->value, 17);
    EXPECT_EQ(g.sliders[2]->value, 20);
}

TEST(SliderGroup, SliderValueAndThumbArithmetic) {
    EXPECT_EQ(CSliderGump::ValueAt(96, 0, 100), 100);
    EXPECT_EQ(CSliderGump::ValueAt(48, 0, 100), 50);
    EXPECT_EQ(CSliderGump::ValueAt(48, 10, 45), 27);
    EXPECT_EQ(CSliderGump::ValueAt(200, 10, 45), 45);  // kept within the range
    // The thumb is placed from 0, not from the minimum.
    EXPECT_EQ(CSliderGump::ThumbXFor(10, 45), 21);
    EXPECT_EQ(CSliderGump::ThumbXFor(50, 100), 48);

    CSliderGump slider;
    Counter heard;
    slider.listener = &heard;
    slider.sliderId = 4;
    slider.OnSliderChanged(48);
    EXPECT_EQ(slider.value, 50);
    EXPECT_EQ(heard.ids, std::vector<int32_t>{4});
    slider.SetValue(25);
    EXPECT_EQ(slider.thumb->x, 24);
}

}  // namespace
