/*
 * Builds a framed list of labels beside a scroll bar and translates a label back into its value.
 * The constructor copies the items, sizes the panel, then feeds the labels to the text box, which
 * reports each scroll change back through OnScrollChanged so that the thumb follows. Arrow steps
 * and thumb drags go the other way, from the bar to the text box. The scroll bar therefore has to
 * exist and be placed before the text box is laid out or filled.
 */
#include "comms/ChatListPanel.h"

#include <algorithm>

#include "comms/ChatBorder.h"
#include "comms/ChatScrollBar.h"
#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/UnicodeFont.h"

namespace {
int Length(const uint16_t* t) {
    int n = 0;
    if (t)
        while (t[n]) ++n;
    return n;
}
}  // namespace

// A row counts as 18 pixels: 3 items ask for 2 * (edge + 27), the two edges plus 54. Beyond
// kMaxRows the height stops growing and the list scrolls.
void ChatListPanel::MeasureItems(const ChatListItem* items, int count, int* w, int* h) {
    count = items ? std::clamp(count, 0, kMaxItems) : 0;
    int widest = 0;
    {
        ChatFontScope font;
        for (int i = 0; i < count; ++i) {
            if (!items[i].label) continue;
            int lw = 0, lh = 0, base = 0;
            UnicodeCalcInfo(items[i].label, &lw, &lh, &base);
            widest = std::max(widest, lw);
        }
    }
    const int edgeH = GumpArtHeight(2700), arrowH = GumpArtHeight(252);
    if (w) *w = widest + 2 * GumpArtWidth(2701) + GumpArtWidth(252) + 4;
    if (h)
        *h = std::max(2 * (edgeH + 9 * std::min(count, kMaxRows)), GumpArtHeight(254) + 2 * edgeH + 2 * arrowH);
}

ChatListPanel::ChatListPanel(CGump* chatWindow, const ChatListItem* items, int count, int back)
    : ChatControl(0, 0, nullptr, nullptr, 0, 1, 1) {
    name = "ChatListPanel";
    count = items ? std::clamp(count, 0, kMaxItems) : 0;
    MeasureItems(items, count, &wantWidth_, &wantHeight_);
    CGumpManager::AddGump(this, chatWindow, 0);
    top = new ChatBorder(this);
    bottom = new ChatBorder(this);
    left = new ChatBorder(this);
    right = new ChatBorder(this);
    scrollBar = new ChatScrollBar(this);
    textBox = new ChatTextBox(this, 0, 1, kMaxItems, 0, back);
    // labels_ and values_ grow together, so one index serves both; ValueOf depends on that.
    for (int i = 0; i < count; ++i) {
        const uint16_t* label = items[i].label;
        const int n = Length(label);
        labels_.emplace_back(label, label + n);
        labels_.back().push_back(0);
        values_.push_back(items[i].value);
    }
    width = wantWidth_;
    height = wantHeight_;
    FitToParent();
    for (const auto& l : labels_) textBox->AddLine(l.data(), CApp::chatColorMenuOption, CApp::chatColorMenuOption, -1, -1, nullptr);
    // Adding lines keeps a box that stands at its end at its end, so the list is brought back to
    // its first item.
    textBox->ScrollTo(0);
}

ChatListPanel::~ChatListPanel() {
    if (parent && MemoryManager::isLive(parent)) parent->OnChoiceClosed(this);
}

// Starts from the wanted size each time, so a panel cut from 200 to 150 by a narrow window gets
// its 200 back when the window widens.
void ChatListPanel::FitToParent() {
    int w = wantWidth_, h = wantHeight_;
    if (parent) {
        w = std::min(w, parent->width);
        h = std::min(h, parent->height - GumpArtHeight(252) - GumpArtHeight(2700));
    }
    width = std::max(w, 1);
    height = std::max(h, 1);
    Layout();
}

void ChatListPanel::Layout() {
    const int edgeH = GumpArtHeight(2700), edgeW = GumpArtWidth(2701);
    top->Place(0, 2700, 0, 0, width);
    bottom->Place(0, 2700, 0, height - edgeH, width);
    left->Place(1, 2701, 0, edgeH, height - 2 * edgeH);
    right->Place(1, 2701, width - edgeW, edgeH, height - 2 * edgeH);
    scrollBar->Place(edgeW, edgeH, height - 2 * edgeH);
    const int boxX = edgeW + scrollBar->width;
    textBox->SetRect(boxX, edgeH, width - edgeW - boxX, height - 2 * edgeH);
    // SetRect leaves the box scrolled to its end.
    textBox->ScrollTo(0);
}

// Stored labels carry a closing zero, hence the size less one. Of equal labels the first one's
// value is given.
int ChatListPanel::ValueOf(const uint16_t* label) const {
    const int n = Length(label);
    for (size_t i = 0; i < labels_.size(); ++i)
        if (int(labels_[i].size()) - 1 == n && std::equal(label, label + n, labels_[i].begin())) return values_[i];
    return -1;
}

void ChatListPanel::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    // The destructor tells the window; no member may be touched after this.
    delete this;
}

void ChatListPanel::OnScrollChanged(int position, int range, int) {
    if (range <= 0) scrollBar->SetPosition(0, 1);
    else scrollBar->SetPosition(std::clamp(position, 0, range), range);
}

void ChatListPanel::OnScrollTrack(int position, int range, ChatControl*) {
    textBox->ScrollToFraction(position, range);  // the thumb stays where the pointer put it
}

int ChatListPanel::OnScrollStep(int down, ChatControl*) {
    textBox->ScrollStep(down);
    return 0;
}
