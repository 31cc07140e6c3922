/*
 * Paints a spellbook as two facing pages and turns clicks and drags into page turns, casts and
 * icon windows. CollectSpells reads the container's items into spells and pageCount, and Redraw
 * repeats that before painting the pages from leftPage on. Index pages come first, then one page
 * for each entry of spells. OnMouseTick passes on a single click once the double-click time is
 * over, while OnLButtonUp passes on a double click. A drag from a spell's icon hands the mouse to
 * a CSpellIconGump; other drags move the book. Hit tests repeat the painted positions, so change
 * both together.
 */
#include "windows/CSpellbookGump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "media/SoundManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "windows/CSpellIconGump.h"
#include "windows/SpellTable.h"
#include "world/CObj.h"

namespace {
constexpr int kTitleFont = 6, kLineFont = 9, kWordsFont = 8;
constexpr int kInkHue = 0, kLineHue = 648;
constexpr int kWrapStep = 14;

void playPageSound() { SoundManager::PlaySound(CBookGump::kSound, 0, 0, 0, 0, 0); }

void ArtSize(int id, int* w, int* h) {
    *w = *h = 0;
    GetGumpArtSize(id, w, h);
}
int BaseLine(int font) {
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &b);
    return b;
}
int FontHeight(int font) {
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfo(font, "Aq", &w, &h, &b);
    // At least 1, because IndexHit divides by this height.
    return std::max(h, 1);
}

CContainerObj* BookOf(CDrawItem* item) {
    // The live check must come before the dynamic_cast, which reads the object itself and would be
    // undefined on one already destroyed. Callers get null for an item that is gone or is no
    // container.
    if (!item || !MemoryManager::isLive(item)) return nullptr;
    auto* obj = dynamic_cast<CObj*>(item);
    return obj && obj->IsContainer() ? static_cast<CContainerObj*>(obj) : nullptr;
}
}  // namespace

CSpellbookGump::CSpellbookGump(int gx, int gy, CDrawItem* book) : CBookGump(gx, gy, book, 2) {
    name = "spellbook gump";
    artId = kBookArt;
    int w = 0, h = 0;
    ArtSize(kBookArt, &w, &h);
    width = w;
    height = h + 20;
    pitch = width;
    ArtSize(kMinimizedArt, &minWidth, &minHeight);
    if (frames) {
        if (width > 0) frames[0].pBMP = CreateBMP(width, height);
        // Frame 1 holds the minimized picture, painted once here; Redraw repaints frame 0 alone.
        if (minWidth > 0 && minHeight > 0) {
            frames[1].pBMP = CreateBMP(minWidth, minHeight);
            std::fill_n(frames[1].pBMP->pixels(), frames[1].pBMP->pixelCount(), uint16_t(0));
            DrawGumpArt(SpanCopyTransparent, kMinimizedArt, 0, 0, frames[1].pBMP->pixels(), minWidth, minHeight);
        }
    }
    // A container that already has a window keeps it.
    if (CContainerObj* container = BookOf(book); container && !container->containerGump)
        container->containerGump = this;
    // A gx of -1 asks for the centre of the gameplay window, whatever gy is. This needs width and
    // height, so it follows the art sizes.
    if (gx == -1) {
        x = normalX = minimizedX = gumpOffsetX + GraphicManager::getGameplayWindowCenterX() - width / 2;
        y = normalY = minimizedY = gumpOffsetY + GraphicManager::getGameplayWindowCenterY() - height / 2;
    }
    CGumpManager::AddGump(new CButtonGump(3, 100, 21, 118, nullptr, 0, 0, &CGump::Minimize, 0), this);
    // Must run before the search below, which looks for the last cast spell in spells.
    CollectSpells();
    leftPage = 1;
    if (CApp::lastSpell != -1 && std::find(spells.begin(), spells.end(), CApp::lastSpell) != spells.end())
        leftPage = CApp::lastSpell / kSpellsPerCircle + 1;
    Redraw();
    playPageSound();
}

// ---------------------------------------------------------------- the book's spells

void CSpellbookGump::CollectSpells() {
    // An item's amount names its spell, counted from 1: amount 5 is stored as spell 4. The list
    // keeps the container's order, which is also the order of the spell pages, and two items with
    // the same amount give two entries. Without a live book it stays empty.
    spells.clear();
    CContainerObj* book = BookOf(object);
    // Bounds the walk, so that links forming a loop cannot hang the client.
    int guard = 0;
    for (CObj* o = book ? LiveLink(book->contents.head) : nullptr; o && guard < 100000;
         o = LiveLink(o->worldLinks.next), ++guard) {
        // Spell numbers index the tables and the art, so an amount outside the range is reported
        // and skipped before it gets into spells.
        if (o->amount < 1 || o->amount > kSpellCount) {
            NVReport::warning("CSpellbookGump: item 0x%08X of spellbook 0x%08X names spell %u, outside 1-%d; "
                              "it is left out of the book.\n",
                              o->serial, book->serial, unsigned(o->amount), kSpellCount);
            continue;
        }
        spells.push_back(o->amount - 1);
    }
    // Pages count from 1, so this is also the number of the last page.
    pageCount = kIndexPages + int(spells.size());
}

// Finds the n-th spell of a circle, both counted from 0. The && lowers n just for spells of that
// circle, so n = 2 passes over two matches and returns the third. -1 means the circle has no more,
// which ends the index painting loop.
int CSpellbookGump::SpellOfCircle(int circle, int n) const {
    for (int s : spells)
        if (s / kSpellsPerCircle == circle && n-- == 0) return s;
    return -1;
}

int CSpellbookGump::SpellOfPage(int page) const {
    // The first spell page, kIndexPages + 1, maps to position 0; index pages give a negative
    // position and so -1.
    const int position = page - (kIndexPages + 1);
    return position >= 0 && position < int(spells.size()) ? spells[size_t(position)] : -1;
}

// ---------------------------------------------------------------- painting

void CSpellbookGump::PaintIndexPage(uint16_t* px, int circle, int left, int right, int ribbonX, int ribbonTopArt,
                                    int ribbonArt) {
    // The clip's right and bottom edges are exclusive, hence the + 1 on the inclusive page limits.
    const ClipRect page{left, kTextTop, right + 1, kTextBottom + 1};
    const int title = BaseLine(kTitleFont);
    FontManager::DrawStringBufLine(left + 44, kTextTop + title, kTitleFont, kInkHue, "INDEX", px, width, page);
    FontManager::DrawStringBufLine(left, 30 + title, kTitleFont, kInkHue, CircleName(circle - 1), px, width, page);
    const int lineHeight = FontHeight(kLineFont), base = BaseLine(kLineFont);
    // The circle parameter counts from 1 like the page numbers, while SpellOfCircle counts from 0.
    // The step between lines must stay the FontHeight that IndexHit divides by.
    for (int n = 0, y = 46;; ++n, y += lineHeight) {
        const int s = SpellOfCircle(circle - 1, n);
        if (s < 0) break;
        FontManager::DrawStringBufEllips(left, y + base, kLineFont, kLineHue, SpellName(s).c_str(), px, width, page);
        // A ribbon marks the last cast spell: its top piece sits at the page's upper edge and the
        // other hangs beside the spell's line. A ribbonX of 184 tells the left page from the
        // right.
        if (s == CApp::lastSpell) {
            DrawGumpArt(SpanCopyTransparent, ribbonTopArt, ribbonX, ribbonX == 184 ? 2 : 3, px, width, height);
            DrawGumpArt(SpanCopyTransparent, ribbonArt, ribbonX, y + 6, px, width, height);
        }
    }
}

void CSpellbookGump::PaintSpellPage(uint16_t* px, int page, bool leftSide) {
    const int spell = SpellOfPage(page);
    const SpellEntry* entry = SpellAt(spell);
    if (!entry) return;
    const int left = leftSide ? kLeftX : kRightX, right = leftSide ? kLeftRight : kRightRight;
    const ClipRect area{left, kTextTop, right + 1, kTextBottom + 1};
    int iw = 0, ih = 0;
    ArtSize(kFirstIconArt + spell, &iw, &ih);

    // The circle's name centred on the page, kept clear of the corners.
    const char* circle = CircleName(spell / kSpellsPerCircle);
    const int cw = FontManager::GetStringWidthN(kTitleFont, int(std::strlen(circle)), circle);
    int cx = 0;
    if (leftSide) {
        int pw = 0, ph = 0;
        ArtSize(kPreviousArt, &pw, &ph);
        // Centres the name in 120 pixels but starts it no further left than the end of the
        // previous-page corner, which is drawn at 50.
        cx = std::max(kLeftX + (120 - cw) / 2, 50 + pw);
    } else {
        // The name should end before the next-page corner at 321. The inner max keeps the upper
        // bound from falling below kRightX when the name is very wide, since std::clamp needs
        // ordered bounds.
        cx = std::clamp(kRightX + (123 - cw) / 2, kRightX, std::max(kRightX, 321 - cw));
    }
    FontManager::DrawStringBufEllips(cx, kTextTop + BaseLine(kTitleFont), kTitleFont, kInkHue, circle, px, width, area);

    // The icon, opaque.
    DrawGumpArt(SpanCopy, kFirstIconArt + spell, left, 40, px, width, height);

    // The name, then the words of power, wrapped beside the icon.
    const int textX = (leftSide ? 64 : 227) + iw + 4;
    // The text gets what the icon leaves: on the left page an icon 44 wide gives textX 64 + 44 + 4
    // = 112 and a wrap width of 114 - 44 = 70. The floor of 1 keeps the width positive beside a
    // very wide icon.
    const int wrap = std::max((leftSide ? 114 : 117) - iw, 1);
    const ClipRect beside{textX, kTextTop, right + 1, kTextBottom + 1};
    const std::string spellName = SpellName(spell);
    // The name may wrap onto several lines, so its returned height decides where the words of
    // power start.
    const int nameHeight = FontManager::DrawstringBuf(textX, 34, kTitleFont, kInkHue, spellName.c_str(), wrap, px,
                                                      width, beside, 0, kWrapStep, 0);
    FontManager::DrawstringBuf(textX, 38 + nameHeight, kWordsFont, kLineHue, entry->words, wrap, px, width, beside, 0,
                               kWrapStep, 0);

    // A rule under the icon across the page, the last piece cut at the page's edge.
    int rw = 0, rh = 0;
    ArtSize(kRuleArt, &rw, &rh);
    // Without a positive width the loop below would not advance and would never end.
    if (rw > 0 && rh > 0) {
        const ClipRect rule{left, ih + 44, right, ih + 44 + rh};
        for (int rx = left; rx < right; rx += rw)
            DrawGumpArtClipped(SpanCopyTransparent, kRuleArt, rule, rx, ih + 44, px, width, height);
    }

    // The reagents, one a line.
    FontManager::DrawStringBufLine(left, ih + 48 + BaseLine(kTitleFont), kTitleFont, kInkHue, "Reagents:", px, width,
                                   area);
    const int base = BaseLine(kLineFont);
    int y = ih + 64;
    // Each character of the string stands for one reagent, up to the terminating zero; three
    // characters give lines at y, y + 14 and y + 28.
    for (const char* r = entry->reagents; *r; ++r, y += kWrapStep)
        FontManager::DrawStringBufLine(left, y + base, kLineFont, kLineHue, ReagentName(*r), px, width, area);

    if (spell == CApp::lastSpell) {
        DrawGumpArt(SpanCopyTransparent, leftSide ? kLeftRibbonTop : kRightRibbonTop, leftSide ? 184 : 203,
                    leftSide ? 2 : 3, px, width, height);
        DrawGumpArt(SpanCopyTransparent, leftSide ? kLeftRibbon : kRightRibbon, leftSide ? 184 : 203, 40, px, width,
                    height);
    }
}

void CSpellbookGump::Redraw() {
    ++redraws;
    // Collected again at every repaint, so spells added or removed since the last one show up and
    // pageCount is current for the tests below.
    CollectSpells();
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    // Pixels left at 0 count as outside the window in HitTest, so the old picture has to be
    // cleared first.
    std::fill_n(px, bmp->pixelCount(), uint16_t(0));
    DrawGumpArt(SpanCopyTransparent, kBookArt, 0, 0, px, width, height);
    if (leftPage > 1) DrawGumpArt(SpanCopyTransparent, kPreviousArt, 50, 8, px, width, height);
    // The corner appears when a page follows the right-hand one: with pageCount 11 it shows at
    // leftPage 9, as 10 < 11, but not at 11. NextPage applies the same test.
    if (leftPage + 1 < pageCount) DrawGumpArt(SpanCopyTransparent, kNextArt, 321, 8, px, width, height);
    for (int k = 0; k < 8; ++k) DrawGumpArt(SpanCopyTransparent, kFirstTabArt + k, kTabX[k], kTabY, px, width, height);
    if (leftPage <= kIndexPages) {
        PaintIndexPage(px, leftPage, kLeftX, kLeftRight, 184, kLeftRibbonTop, kLeftRibbon);
        PaintIndexPage(px, leftPage + 1, kRightX, kRightRight, 203, kRightRibbonTop, kRightRibbon);
    } else {
        PaintSpellPage(px, leftPage, true);
        // With an odd number of pages the last spell stands alone on the left.
        if (leftPage + 1 <= pageCount) PaintSpellPage(px, leftPage + 1, false);
    }
}

void CSpellbookGump::Draw(const ClipRect& dirty) {
    // The frame must be chosen before the base class draws.
    curFrame = minimized ? 1 : 0;
    CBookGump::Draw(dirty);
}

bool CSpellbookGump::HitTest(int px, int py) {
    // Tests the bitmap now on show, as the minimized picture has its own size. A pixel of 0 is
    // transparent and does not count as a hit.
    const int frame = minimized ? 1 : 0;
    const BMP* bmp = frames ? frames[frame].pBMP : nullptr;
    return bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height &&
           bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

// ---------------------------------------------------------------- pages

void CSpellbookGump::ShowPage(int page) {
    // The contents may come after the page: any page a book can have is kept.
    page = std::clamp(page, 1, kIndexPages + kSpellCount);
    // Index pages open as asked. A spell page goes on the side its number gives, odd left and even
    // right, so an even page opens the spread that starts one page earlier.
    leftPage = page <= kIndexPages ? page : page - ((page & 1) ? 0 : 1);
    Redraw();
}

void CSpellbookGump::NextPage() {
    if (leftPage + 1 >= pageCount) return;
    leftPage += 2;
    Redraw();
    playPageSound();
}

void CSpellbookGump::PreviousPage() {
    if (leftPage < 2) return;
    leftPage -= 2;
    Redraw();
    playPageSound();
}

// ---------------------------------------------------------------- hit tests

int CSpellbookGump::IndexHit(int px, int py) const {
    if (leftPage < 1 || leftPage > kIndexPages || py < kTextTop || py > kTextBottom) return -1;
    int circle = 0;
    if (px >= kLeftX && px <= kLeftRight) circle = leftPage;
    else if (px >= kRightX && px <= kRightRight) circle = leftPage + 1;
    else return -1;
    // Counts lines by the index's line height. Below the last spell SpellOfCircle returns -1, so
    // empty space hits nothing.
    const int offset = py - 48;
    if (offset < 0) return -1;
    return SpellOfCircle(circle - 1, offset / FontHeight(kLineFont));
}

int CSpellbookGump::IconAt(int px, int py) const {
    if (leftPage <= kIndexPages || minimized) return -1;
    for (int side = 0; side < 2; ++side) {
        const int page = leftPage + side;
        const int spell = SpellOfPage(page);
        if (spell < 0) continue;
        int w = 0, h = 0;
        // Uses the icon's own art size and the top of 40 where PaintSpellPage draws it, so the hit
        // area follows the picture.
        ArtSize(kFirstIconArt + spell, &w, &h);
        const int left = side == 0 ? kLeftX : kRightX;
        if (px >= left && px < left + w && py >= 40 && py < 40 + h) return spell;
    }
    return -1;
}

void CSpellbookGump::OnClick(int px, int py) {
    if (minimized) return;
    int tw = 0, th = 0;
    ArtSize(kFirstTabArt, &tw, &th);
    if (py > kTabY - 1 && py < kTabY + th) {
        int tab = -1;
        for (int k = 0; k < 8; ++k)
            if (px >= kTabX[k] && px < kTabX[k] + tw) tab = k + 1;
        if (tab > 0) {
            // Tabs count from 1 and open the spread that holds their circle: tab 4 shows pages 3
            // and 4.
            leftPage = (tab & 1) ? tab : tab - 1;
            Redraw();
            return;
        }
    }
    int pw = 0, ph = 0, nw = 0, nh = 0;
    ArtSize(kPreviousArt, &pw, &ph);
    ArtSize(kNextArt, &nw, &nh);
    if (px >= 50 && px < 50 + pw && py > 7 && py < 8 + ph) {
        PreviousPage();
    } else if (px > 320 && px < 321 + nw && py > 7 && py < 8 + nh) {
        NextPage();
    } else if (const int spell = IndexHit(px, py); spell >= 0) {
        // IndexHit took the spell from spells, so the search finds it. Its position gives its
        // page, and an even page steps back one to open as the right-hand side.
        const auto at = std::find(spells.begin(), spells.end(), spell) - spells.begin();
        leftPage = kIndexPages + 1 + int(at);
        if (!(leftPage & 1)) --leftPage;
        Redraw();
    }
}

void CSpellbookGump::OnDoubleClick(int px, int py) {
    if (minimized) {
        Restore();
        return;
    }
    int pw = 0, ph = 0, nw = 0, nh = 0;
    ArtSize(kPreviousArt, &pw, &ph);
    ArtSize(kNextArt, &nw, &nh);
    // A double click on a corner goes all the way, to the first spread here and to the last one
    // below.
    if (px >= 50 && px < 50 + pw && py > 7 && py < 8 + ph && leftPage > 1) {
        leftPage = 1;
        Redraw();
        playPageSound();
    } else if (px > 320 && px < 321 + nw && py > 7 && py < 8 + nh) {
        // The last spread starts at the last odd page: 11 for a pageCount of 11 or 12.
        leftPage = pageCount - ((pageCount & 1) ? 0 : 1);
        Redraw();
        playPageSound();
    } else if (const int icon = IconAt(px, py); icon >= 0) {
        Cast(icon);
    } else if (const int spell = IndexHit(px, py); spell >= 0) {
        Cast(spell);
    }
}

void CSpellbookGump::Cast(int spell) {
    const SpellEntry* entry = SpellAt(spell);
    CContainerObj* book = BookOf(object);
    // The request carries the book's serial, so nothing is sent once the book is gone.
    if (!entry || !book) return;
    char text[32];
    // The spell is sent counted from 1, followed by the serial: spell 4 goes out as 5.
    std::snprintf(text, sizeof text, "%d %u", spell + 1, unsigned(book->serial));
    CApp::SendTextCommand(kCastCommand, text);
    Minimize();
    // Set before Redraw, so that the ribbon moves to the spell just cast.
    CApp::lastSpell = spell;
    Redraw();
}

// ---------------------------------------------------------------- mouse

void CSpellbookGump::OnLButtonDown(int px, int py) {
    BringToFront(1);
    click.Press(px, py, CApp::TickCount());
    pressX = px;
    pressY = py;
    // Remembered from the press, as the pointer may have left the icon by the time OnDrag sees
    // enough movement.
    iconUnderPress = IconAt(px, py);
}

void CSpellbookGump::StartIconDrag(int spell) {
    // Forgets the press, so that the coming release is no click on the book and further moves do
    // not drag it.
    click = ClickSequence{};
    iconUnderPress = -1;
    // An icon window already open for the spell is fetched to the mouse instead of making a second
    // one.
    CSpellIconGump* icon = CSpellIconGump::Find(spell);
    if (icon) {
        icon->BringToFront(0);
    } else {
        int mx = 0, my = 0;
        MouseManager::GetPosition(&mx, &my);
        icon = new CSpellIconGump(mx - 20, my - 20, spell);
        CGumpManager::AddGump(icon, nullptr, 0);
    }
    icon->FollowMouse();
}

void CSpellbookGump::OnDrag(int px, int py) {
    if (!click.buttonDown) return;
    if (iconUnderPress >= 0) {
        // It takes at least 5 pixels along either axis to pull the icon out. Until then the return
        // below keeps the book still, so a slightly shaky double click can still cast.
        if (std::abs(px - click.pressX) > 4 || std::abs(py - click.pressY) >= 5) StartIconDrag(iconUnderPress);
        return;
    }
    click.Move(px, py);
    if (px != click.pressX || py != click.pressY) MoveBy(px - click.pressX, py - click.pressY, 1);
}

void CSpellbookGump::OnMouseTick() {
    if (click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime()) == ClickSequence::Result::SingleClick)
        OnClick(click.pressX, click.pressY);
}

void CSpellbookGump::OnLButtonUp(int px, int py) {
    const ClickSequence::Result r = click.Release();
    // After an icon was dragged out the capture belongs to its window, and clearing it here would
    // cut that drag short.
    if (MouseManager::pCapture == this) MouseManager::SetCapture(nullptr);
    if (r == ClickSequence::Result::DoubleClick) OnDoubleClick(px, py);
}
