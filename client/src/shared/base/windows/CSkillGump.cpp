/*
 * Paints the player's skills as a scrolling list under group headers that open and close, and lets
 * groups be added, deleted and renamed in place. Walk() flattens the skill tables into rows;
 * Redraw finds the top row in them again, paints those that fit and rebuilds their buttons. A row
 * holds a group number or a place in skillOrder, so it loses its meaning when those tables change.
 * Redraw has to come before PlaceThumb, because it refreshes the scroll position and row count
 * that the thumb shows. Group changes are written out through SaveSkillGroups.
 */
#include "windows/CSkillGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/CThumbGump.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/ShowWaitingGump.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/SkillStateButton.h"

namespace {
constexpr int kHeaderFont = 6, kSkillFont = 9, kTotalFont = 3;
constexpr int kHeaderHue = 0, kSkillHue = 648, kTotalHue = 101;
constexpr int kNormalHeight = 300;
constexpr int kFallbackArt = 2080, kFallbackWidth = 345;

// Art 8000 is used when it is present, otherwise art 2080 with a fixed width of 345. WindowWidth
// makes the same test, so art and width belong together.
int WindowArt() { return GumpArtWidth(8000) > 0 ? 8000 : kFallbackArt; }
int WindowWidth() { return GumpArtWidth(8000) > 0 ? GumpArtWidth(8000) : kFallbackWidth; }
// Measures a fixed sample with a capital and a descender, so that rows in one font share a
// baseline whatever letters their names contain.
int BaseLine(int font) {
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &base);
    return base;
}
int FontHeight(int font) {
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &base);
    return h;
}
// A header's name width, made odd so the rule after it starts on the same pixel pattern.
int HeaderNameWidth(int group) {
    const int w = CSkillGump::TextWidth(kHeaderFont, skillGroupNames[group]);
    return w % 2 == 0 ? w + 1 : w;
}
void Art(BMP* bmp, int art, int x, int y) {
    DrawGumpArt(SpanCopyTransparent, art, x, y, bmp->pixels(), bmp->width, bmp->height);
}
// Skill values are kept in tenths: 505 is written as 50.5.
void FormatTenths(char* out, size_t size, int value) { std::snprintf(out, size, "%d.%d", value / 10, value % 10); }
}  // namespace

CSkillGump::CSkillGump(int gx, int gy) : CGump(gx, gy, nullptr, nullptr, 2, WindowWidth(), kNormalHeight) {
    name = "skill gump";
    // The constructor's own Redraw paints skill and group names, so they are loaded before
    // anything else is set up.
    LoadSkillNames();
    windowArt = WindowArt();
    // A desktop restore left the window's place, state and size: it stands there, and x, y is
    // where it goes when restored.
    CGumpManager::SavedGump saved;
    const bool restored = CGumpManager::TakeSavedGump(4, &saved);
    if (restored) {
        x = minimizedX = saved.x;
        y = minimizedY = saved.y;
        normalX = gx;
        normalY = gy;
    }
    const int h2094 = H2094();
    // The list ends here, and Resize has to use the same formula. The thumb below gets the same
    // value as the lower end of its travel.
    listBottom = height - h2094 - 70;
    frames[0].pBMP = CreateBMP(width, height);
    GetGumpArtSize(2105, &minWidth, &minHeight);
    frames[1].pBMP = minWidth > 0 && minHeight > 0 ? CreateBMP(minWidth, minHeight) : nullptr;
    if (frames[1].pBMP) Art(frames[1].pBMP, 2105, 0, 0);

    // Adds the gump as a child and hands it back, so the buttons needed later can be kept in
    // members.
    auto add = [this](CGump* g) {
        CGumpManager::AddGump(g, this, 0);
        return g;
    };
    add(new CButtonGump(137, 0, this, 0, 0, &CGump::Minimize, 2093, 2093, 0));
    add(new CButtonGump(294, 56, this, 2, 0, ButtonCallback(&CSkillGump::ScrollUp), 2084, 2084, 0));
    scrollDownButton = static_cast<CButtonGump*>(
        add(new CButtonGump(294, height - h2094 - 66, this, 2, 0, ButtonCallback(&CSkillGump::ScrollDown), 2085, 2085, 0)));
    newGroupButton = static_cast<CButtonGump*>(
        add(new CButtonGump(60, height - 56, this, 0, 0, ButtonCallback(&CSkillGump::NewGroup), 2106, 2106, 0)));
    resizeButton = static_cast<CButtonGump*>(add(new CButtonGump(137, height - h2094 - 3, this, 0, 0,
                                                                 ButtonCallback(&CSkillGump::OpenResizeGump), 2094, 2095, 0)));
    thumb = static_cast<CThumbGump*>(add(new CThumbGump(width - 50, 72, 1, height - h2094 - 70, 2088)));
    showRealBox = static_cast<CToggleControlGump*>(
        add(new CToggleControlGump(200, 32, this, 210, 211, 1, 902, "Show Real", 0, 210, 211)));

    std::fill(std::begin(groupOpen), std::end(groupOpen), 0);
    topIsGroup = true;
    topIndex = 0;
    scrollRow = 0;
    rowCount = int(Walk().size());
    // Skills without a group come before the first header, so group 0 need not be row 0: with 3
    // such skills it is row 3, and they are reached by scrolling up.
    scrollRow = IndexOfTop(Walk());
    PlaceThumb();
    Redraw(-1);
    if (!restored) return;
    // The window is built at its normal size first and then resized, so that the children are
    // shifted from their known places. The minimised flag is set last.
    if (saved.width > 0 && saved.height > 0) Resize(saved.width, saved.height, 0);
    minimized = saved.minimized ? 1 : 0;
    if (!minimized) {
        normalX = x;
        normalY = y;
    }
}

CSkillGump::~CSkillGump() {
    // EndRename is not used here because it would repaint a window that is going away. The text
    // field is still alive at this point, as the base class destructor runs after this body.
    if (renaming) {
        // The typed name is kept and saved, but nothing is painted any more.
        renaming = false;
        if (renameField && renameField->text[0] && selectedGroup >= 0 && selectedGroup < numSkillGroups)
            SetSkillGroupName(selectedGroup, renameField->text);
        SaveSkillGroups();
    }
    selectedGroup = -1;
    if (CGumpManager::skillGump == this) CGumpManager::skillGump = nullptr;
}

int CSkillGump::H2093() const { return GumpArtHeight(2093); }
int CSkillGump::H2094() const { return GumpArtHeight(2094); }

int CSkillGump::TextWidth(int font, const char* text) {
    int w = 0, h = 0, base = 0;
    FontManager::CalcInfo(font, text, &w, &h, &base);
    return w;
}

// Stores the three numbers as 16-bit values and ignores a skill outside the table. It paints
// nothing, so the change shows at the next Redraw.
void CSkillGump::SetSkill(int skill, int value, int realValue, int lock) {
    if (skill < 0 || skill >= kMaxSkills) return;
    ownValues[0][skill] = uint16_t(value);
    ownValues[1][skill] = uint16_t(realValue);
    ownValues[2][skill] = uint16_t(lock);
}

int CSkillGump::ShownValue(int skill) const {
    if (skill < 0 || skill >= kMaxSkills) return 0;
    return showReal ? skillValues[skill] : skillBaseValues[skill];
}

// ------------------------------------------------------------------ the list

std::vector<CSkillGump::Row> CSkillGump::Walk() const {
    // During a drag the moved skill is reported under the group it hovers over, so the list
    // previews the drop while the tables stay unchanged.
    auto groupShown = [this](int pos) {
        if (dragging && pos == dragSkill && dragGroup != kNoDragGroup) return int(dragGroup);
        return skillGroupOf[skillOrder[pos]];
    };
    const int skills = std::clamp(numSkills, 0, kMaxSkills);
    // At least one group is assumed, so the list has a header even when the count is zero.
    const int groups = std::clamp(numSkillGroups, 1, kMaxSkillGroups);
    std::vector<Row> rows;
    for (int pos = 0; pos < skills; ++pos)
        if (groupShown(pos) == -1) rows.push_back({false, pos});
    // A closed group gives its header alone. With group 0 open and holding 2 skills, and group 1
    // closed and holding 3, the rows are header, skill, skill, header.
    for (int g = 0; g < groups; ++g) {
        rows.push_back({true, g});
        if (!groupOpen[g]) continue;
        for (int pos = 0; pos < skills; ++pos)
            if (groupShown(pos) == g) rows.push_back({false, pos});
    }
    return rows;
}

int CSkillGump::SkillsInGroup(int group) {
    int n = 0;
    for (int pos = 0; pos < std::clamp(numSkills, 0, kMaxSkills); ++pos) n += skillGroupOf[skillOrder[pos]] == group;
    return n;
}

// Gives -1 when the top row is no longer in the list, for example a skill whose group was just
// closed. Callers then fall back on scrollRow.
int CSkillGump::IndexOfTop(const std::vector<Row>& rows) const {
    const Row top{topIsGroup, topIndex};
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == top) return int(i);
    return -1;
}

void CSkillGump::SetTop(const Row& row) {
    topIsGroup = row.isGroup;
    topIndex = row.index;
}

// Counts the rows whose 15 pixels end at least 2 pixels above listBottom. The loop ends only
// because RowTop grows with k.
int CSkillGump::VisibleRowLimit() const {
    int k = 0;
    while (RowTop(k) + 15 <= listBottom - 2) ++k;
    return k;
}

std::vector<CSkillGump::Row> CSkillGump::VisibleRows() const {
    const std::vector<Row> rows = Walk();
    int first = IndexOfTop(rows);
    if (first < 0) first = std::clamp(int(scrollRow), 0, std::max(0, int(rows.size()) - 1));
    const int limit = VisibleRowLimit();
    std::vector<Row> shown;
    for (int i = first; i < int(rows.size()) && int(shown.size()) < limit; ++i) shown.push_back(rows[size_t(i)]);
    return shown;
}

// The range is kept at 1 or more, so an empty list does not give the thumb a range of zero.
void CSkillGump::PlaceThumb() {
    if (thumb) thumb->SetPosition(scrollRow, std::max(1, int(rowCount)));
}

// ------------------------------------------------------------------ painting

void CSkillGump::PaintBackground(BMP* bmp) {
    const int h2093 = H2093(), h2094 = H2094();
    // Cleared pixels are see-through and HitTest treats them as outside the window, so this has to
    // come before the art is laid.
    std::memset(bmp->pixels(), 0, bmp->pixelCount() * sizeof(uint16_t));
    DrawScrollArt(windowArt, 2, bmp, h2093 - 1, h2094);
    Art(bmp, 2100, 118, h2093 + 10);
    Art(bmp, 2091, 30, h2093 + 36);
    Art(bmp, 2091, 31, height - h2094 - 70);
    Art(bmp, 2102, 30, height - h2094 - 56);
}

void CSkillGump::Redraw(int) {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    ++redraws;
    // The walk may have changed under the window (a list from the server, groups from the dialog).
    const std::vector<Row> all = Walk();
    rowCount = int(all.size());
    const int at = IndexOfTop(all);
    // The top row is remembered by what it is, so it stays put when rows appear or vanish above
    // it. If it has gone, the row now at the old index takes over: with scrollRow 6 and 5 rows
    // left, that is row 4.
    if (at >= 0) scrollRow = at;
    else if (!all.empty()) SetTop(all[size_t(std::clamp(int(scrollRow), 0, rowCount - 1))]);
    PaintBackground(bmp);

    const std::vector<Row> rows = VisibleRows();
    const uint16_t mark = GraphicManager::rgbToPixel(169, 152, 99);
    const ClipRect listClip{listLeft, 0, listRight - 1, int(bmp->height)};
    const int headerBase = BaseLine(kHeaderFont), skillBase = BaseLine(kSkillFont);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int top = RowTop(int(k));
        const Row& r = rows[k];
        if (r.isGroup) {
            const int g = r.index;
            const int nameWidth = HeaderNameWidth(g);
            // An empty group gets no arrow, as there is nothing to open.
            if (SkillsInGroup(g) > 0) Art(bmp, groupOpen[g] ? 2086 : 2087, listLeft, top - 1);
            // Only a closed group is marked as the drop target, since an open one already shows
            // the dragged skill among its rows.
            const bool dropTarget = dragging && dragSkill >= 0 && dragGroup == g && !groupOpen[g];
            const bool edited = renaming && selectedGroup == g;
            // While a header is being renamed its whole row is filled and its name left out,
            // because the text field lies over it.
            if (edited) BmpFillRect(listLeft + 16, top, listRight - 2, top + 15, mark, bmp);
            else if (selectedGroup == g || dropTarget) BmpFillRect(listLeft + 16, top, listLeft + 16 + nameWidth, top + 15, mark, bmp);
            if (!edited)
                FontManager::DrawStringBufEllips(listLeft + 16, top + headerBase, kHeaderFont, kHeaderHue,
                                                 skillGroupNames[g], bmp->pixels(), bmp->width, listClip);
            const ClipRect rule{0, 0, listRight - 12, int(bmp->height)};
            // The line starts 4 pixels after the end of the name's highlight, which is at listLeft
            // + 16 + nameWidth.
            TileGumpArtHorizontally(listLeft + 2 + nameWidth + 18, top + 4, 2101, bmp, rule);
            continue;
        }
        const int skill = skillOrder[r.index];
        if (dragging && r.index == dragSkill) {
            int right = width - 50;
            if (right % 2 == 0) --right;
            BmpFillRect(listLeft + 22, top, right, top + 15, mark, bmp);
        }
        const ClipRect nameClip{listLeft + 22, 0, width - 90, int(bmp->height)};
        FontManager::DrawStringBufEllips(listLeft + 22, top + skillBase, kSkillFont, kSkillHue, skillNames[skill],
                                         bmp->pixels(), bmp->width, nameClip);
        char value[16];
        FormatTenths(value, sizeof value, ShownValue(skill));
        const ClipRect all{0, 0, int(bmp->width), int(bmp->height)};
        // Values are right-aligned: the measured width is taken off a fixed edge 74 pixels from
        // the right, so the decimals line up under each other.
        FontManager::DrawStringBufLine(width - 74 - TextWidth(kSkillFont, value), top + skillBase, kSkillFont,
                                       kSkillHue, value, bmp->pixels(), bmp->width, all);
    }
    // The buttons are made from the same rows that were just painted, so each stands beside its
    // own skill.
    RebuildRowButtons(rows);

    int total = 0;
    // The total covers the whole table, including skills in closed groups, and takes skillValues
    // whichever set the rows show.
    for (int s = 0; s < kMaxSkills; ++s) total += skillValues[s];
    char text[24];
    FormatTenths(text, sizeof text, total);
    const ClipRect whole{0, 0, int(bmp->width), int(bmp->height)};
    FontManager::DrawStringBufLine(width - 110, height - 42 + BaseLine(kTotalFont), kTotalFont, kTotalHue, text,
                                   bmp->pixels(), bmp->width, whole);
    if (!minimized) DirtyRect(ScreenRect());
}

// Deletes the buttons of the previous rows and makes new ones. The next link is read before the
// delete, because it is gone afterwards. Use buttons are told from the window's fixed buttons by
// reportsId, so setting that flag on a fixed button would get it deleted here.
void CSkillGump::RebuildRowButtons(const std::vector<Row>& rows) {
    for (CGump* c = firstChild; c;) {
        CGump* next = c->next;
        const bool rowButton = c->IsSkillStateButton() || (c->IsButtonGump() && static_cast<CButtonGump*>(c)->reportsId);
        if (rowButton) delete c;
        c = next;
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].isGroup) continue;
        const int skill = skillOrder[rows[k].index];
        const int top = RowTop(int(k));
        CGumpManager::AddGump(new SkillStateButton(listRight + 24, top, skill), this, 0);
        // Bit 0 marks a skill that can be used directly; the others get no use button.
        if (!(skillUsable[skill] & 1)) continue;
        auto* use = new CButtonGump(listLeft + 8, top + 1, this, 0, 0, ButtonCallback(&CSkillGump::UseSkill), 2103, 2104, 0);
        // The button carries the skill number, which UseSkill reads back from pressedButtonId.
        use->buttonId = skill;
        use->reportsId = 1;
        CGumpManager::AddGump(use, this, 0);
    }
}

void CSkillGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    curFrame = minimized ? 1 : 0;
    CToggleControlGump::DrawBitmap(*this, dirty, curFrame);
    if (minimized) return;  // no button of this window shows while it is minimised
    for (CGump* c = lastChild; c; c = c->prev) c->Draw(dirty);
}

bool CSkillGump::HitTest(int px, int py) {
    // The frame is chosen here as well as in Draw, so the test looks at the right bitmap even if
    // the state has changed since the last paint.
    curFrame = minimized ? 1 : 0;
    const BMP* bmp = frames ? frames[curFrame].pBMP : nullptr;
    if (bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height && bmp->pixels()[size_t(py) * bmp->width + px])
        return true;
    if (minimized) return false;
    for (CGump* c = firstChild; c; c = c->next)
        if (c->visible && c->HitTest(px - c->x, py - c->y)) return true;
    return false;
}

// ------------------------------------------------------------------ groups

void CSkillGump::NewGroup() {
    EndRename();
    if (numSkillGroups >= kMaxSkillGroups) {
        ShowWaitingGump("Too many skill groups.", this, 1, 0, 0);
        return;
    }
    const int g = numSkillGroups++;
    SetSkillGroupName(g, "New Group");
    groupOpen[g] = 0;
    SetTop({true, g});
    Redraw(-1);
    PlaceThumb();
    SaveSkillGroups();
}

// Group 0 cannot be deleted. The rename and the selection are ended before the tables change,
// because they hold a group number that would afterwards mean another group.
bool CSkillGump::DeleteGroup(int group, bool tellPlayer) {
    if (group == 0) {
        ShowWaitingGump("Cannot delete this group.", this, 1, 0, 0);
        return false;
    }
    if (group < 0 || group >= numSkillGroups) return false;
    EndRename();
    ClearSelection();
    const Row top{topIsGroup, topIndex};
    const int moved = DeleteSkillGroupTables(group);
    // The open flags move down with the groups: when group 2 goes, the flag of 3 becomes that of
    // 2, and so on. The last slot is closed for the next new group.
    for (int g = group; g + 1 < kMaxSkillGroups; ++g) groupOpen[g] = groupOpen[g + 1];
    groupOpen[kMaxSkillGroups - 1] = 0;
    // The first row is found again from the thumb's place in the new list.
    SetTop(top);
    rowCount = int(Walk().size());
    if (thumb) OnThumbMove(thumb->Position(), thumb->Range(), thumb);
    else Redraw(-1);
    PlaceThumb();
    SaveSkillGroups();
    if (moved > 0 && tellPlayer) AddSystemMessage(0, 3, "Skills moved to Miscellaneous.");
    return true;
}

// ------------------------------------------------------------------ rename in place

void CSkillGump::StartRename(int group, int rowTop) {
    if (group < 0 || group >= numSkillGroups) return;
    auto* field = new CInputControlGump(listLeft + 13, rowTop - 8, this, listRight - listLeft + 1,
                                        FontHeight(kHeaderFont) + 4, kInputText, 16, kHeaderFont, kHeaderHue, 1, 0, 0);
    CGumpManager::AddGump(field, this, 0);
    field->SetText(skillGroupNames[group]);
    field->cursor = field->TextLength();
    field->Redraw();
    renameField = field;
    // Taking the focus ends whatever rename the window had (none by now) before this one starts.
    CGumpManager::SetFocus(field);
    selectedGroup = group;
    renaming = true;
    Redraw(-1);
}

// The flag and the pointer are cleared before the field is deleted, so a second call made
// meanwhile returns at once and cannot delete it twice. An empty text keeps the old name. The name
// is stored before selectedGroup is reset, as that says which group it belongs to.
void CSkillGump::EndRename() {
    if (!renaming) return;
    renaming = false;
    CInputControlGump* field = renameField;
    renameField = nullptr;
    if (field && field->text[0] && selectedGroup >= 0 && selectedGroup < numSkillGroups) {
        SetSkillGroupName(selectedGroup, field->text);
    }
    delete field;
    selectedGroup = -1;
    Redraw(-1);
    SaveSkillGroups();
}

void CSkillGump::ClearSelection() { selectedGroup = -1; }

void CSkillGump::OnEnter() { EndRename(); }

// The box reports a change and the flag is flipped here, so showReal has to start out matching the
// box.
void CSkillGump::OnChildChanged(CGump* child) {
    if (child != showRealBox) return;
    showReal = !showReal;
    Redraw(-1);
}

void CSkillGump::Resize(int w, int h, int) {
    // Rounds the width up to a multiple of 8: 345 becomes 352, while 352 stays.
    w = (w + 7) & ~7;
    const int dw = w - width, dh = h - height;
    if (dw == 0 && dh == 0) return;
    const int oldW = width, oldH = height;
    // Children in the right or lower half of the old window move with that edge, the others stay.
    // Growing from 300 to 400 high moves those below y 150 down by 100. The thumb has its travel
    // lengthened instead.
    for (CGump* c = firstChild; c; c = c->next) {
        if (c == thumb) {
            thumb->maxY += dh;
            continue;
        }
        if (c->x > oldW / 2) c->x += dw;
        if (c->y > oldH / 2) c->y += dh;
    }
    width = w;
    height = h;
    pitch = w;
    // The bitmap must match the new size before Redraw paints into it. The minimised frame has a
    // fixed size and is left alone.
    FreeBMP(frames[0].pBMP);
    frames[0].pBMP = CreateBMP(width, height);
    listBottom = height - H2094() - 70;
    Redraw(-1);
    PlaceThumb();
}

// ------------------------------------------------------------------ the server's side

void CSkillGump::UseSkill() {
    const int skill = pressedButtonId;
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", skill, 0);
    CApp::SendTextCommand(0x24, text);
    CApp::lastSkill = skill;
}
