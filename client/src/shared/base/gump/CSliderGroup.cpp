/*
 * Stands between a set of sliders and one outside listener. A slider's report leads to a rebalance
 * of the others, and only then does the outside listener hear of it, so it reads corrected values.
 * The corrections go through SetValue, which does not report, so one rebalance cannot set off
 * another.
 */
#include "gump/CSliderGroup.h"

#include "gump/CSliderGump.h"

CSliderGroup::CSliderGroup(int32_t t, int32_t f, int32_t id, CSliderListener* l, CGump* o)
    : total(t), floor(f), listenerId(id), listener(l), owner(o) {}

void CSliderGroup::Add(CSliderGump* slider) {
    if (!slider) return;
    slider->listener = this;
    sliders.push_back(slider);
}

int32_t CSliderGroup::Sum() const {
    int32_t sum = 0;
    for (const CSliderGump* s : sliders) sum += s->value;
    return sum;
}

void CSliderGroup::Rebalance(const CSliderGump* changed) {
    std::vector<CSliderGump*> others;
    for (CSliderGump* s : sliders)
        if (s != changed) others.push_back(s);
    if (others.size() >= 2) {
        CSliderGump& p = *others[0];
        CSliderGump& q = *others[1];
        for (int pass = 0; pass < 2; ++pass) {
            const int32_t sum = Sum();
            if (sum == total) continue;
            const int32_t excess = sum - total;
            int32_t a = excess / 2;  // C++ division truncates toward zero
            // b takes the odd unit: an excess of 5 splits into 2 and 3, and -5 into -2 and -3.
            int32_t b = excess - a;
            // What p cannot give goes to q: with p at 12, a minimum of 10 and a = 5, the shortfall
            // is 3, so a drops to 2 and b grows by 3.
            if (p.value - a < p.minValue) {
                const int32_t shortfall = p.minValue - (p.value - a);
                a -= shortfall;
                b += shortfall;
            }
            if (q.value - b < q.minValue) {
                const int32_t shortfall = q.minValue - (q.value - b);
                b -= shortfall;
                a += shortfall;
            }
            p.SetValue(p.value - a);
            q.SetValue(q.value - b);
        }
    }
    const int32_t sum = Sum();
    if (sum < floor) {
        const int32_t deficit = floor - sum;
        // One slider must have room for the whole deficit; it is not shared out.
        for (CSliderGump* s : others)
            if (s->maxValue - s->value >= deficit) {
                s->SetValue(s->value + deficit);
                break;
            }
        for (CSliderGump* s : sliders) s->MoveThumbToValue();
    }
}

void CSliderGroup::OnSliderChanged(int32_t id) {
    const CSliderGump* changed = nullptr;
    for (const CSliderGump* s : sliders)
        if (s->sliderId == id) changed = s;
    Rebalance(changed);
    if (listener) listener->OnSliderChanged(listenerId);
    lastChangedId = id;
}
