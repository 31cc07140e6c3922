// The pictures of figures: mobiles, the player and corpses, drawn from animation frames with
// their mount, worn items and the effects that play on them.
#include "render/FigureDraw.h"

#include <algorithm>

#include "core/CApp.h"
#include "net/PacketManagerRecvLogin.h"
#include "render/AnimFrames.h"
#include "render/ArtBlit.h"
#include "render/GraphicManager.h"
#include "render/SeatedFigure.h"
#include "render/ViewRender.h"
#include "windows/CMapGump.h"
#include "windows/IsEquipmentLayerHidden.h"
#include "world/CMissileGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/PlayerWalk.h"

// Both DrawClip methods read this. At 0 they may cut the picture at the anchor line; above 0 they
// leave the clip to the caller that draws the slice.
int figureSliceDepth = 0;

bool BodyHasNoShadow(int body) {
    return body == 21 || body == 52 || body == 95 || body == 150 || body == 151 || body == 221;
}

namespace {
// Replaces a figure's own hue when the figure is hidden, and the hue of other figures and corpses
// while the player is dead.
constexpr uint16_t kGreyHue = 995;

// A rectangle without extent at the anchor. It stands in when there is no frame to measure, so the
// rectangle still says where the figure is.
ClipRect PointRect(int x, int y) { return ClipRect{x, y, x, y}; }
// Grows r in place until it also holds o. Even an o without extent counts, because its edges enter
// the minimum and maximum like those of a real picture.
void Merge(ClipRect& r, const ClipRect& o) {
    r.left = std::min(r.left, o.left);
    r.top = std::min(r.top, o.top);
    r.right = std::max(r.right, o.right);
    r.bottom = std::max(r.bottom, o.bottom);
}
bool PlayerIsDead() { return pPlayerObject && pPlayerObject->IsDead(); }
// The graphic is masked to 14 bits before the tile lookup. Callers turn a true result into bit
// 0x8000 of the item's hue.
bool IsPartialHue(const CObj* item) { return (CObjectManager::ItemTile(item->graphic & 0x3FFF).flags & 0x40000) != 0; }

// The first item of a container's contents with this serial.
CObj* FindInContents(CContainerObj* c, uint32_t serial) {
    // Serial 0 marks an empty layer slot on a corpse, so it must find nothing rather than match an
    // item whose serial is 0.
    if (!c || !serial) return nullptr;
    for (CObj* o = c->contents.head; o; o = LiveLink(o->worldLinks.next))
        if (o->serial == serial) return o;
    return nullptr;
}

// What a figure is drawn with this tick: the anchor and the step state.
struct FigureState {
    int ax = 0, ay = 0;
    int frameCounter = 0;
    int running = 0;
    bool player = false;
};

// Besides returning the state, this stores bandTop on the mobile, which GetScreenAnchor and
// DrawClip read later. With diagonal 10 and drawZ 5, bandTop is 220 - 20 + 20 = 220. The step
// offset is added for the player but subtracted for the others, so the two sources must not be
// swapped.
FigureState StateOf(CMobile* m) {
    FigureState s;
    s.player = m->IsPlayer();
    m->bandTop = m->diagonal * 22 - m->drawZ * 4 + 20;
    if (s.player) {
        s.ax = m->columnKey * 22 + 1 + walkPixelOffsetX;
        s.ay = m->bandTop + walkPixelOffsetY;
        s.frameCounter = walkAnimState.animFrame;
        s.running = walkAnimState.running;
    } else {
        s.ax = m->columnKey * 22 + 1 - m->pixelOffsetX;
        s.ay = m->bandTop - m->pixelOffsetY;
        s.frameCounter = m->frameCounter;
        s.running = m->running;
    }
    return s;
}

// Body, mount and garments all pass through here with the same direction, counter and action,
// which keeps them in step. Only animId differs. On false, entry and frame must not be used.
bool IndexFor(CMobile* m, const FigureState& s, int animId, int* entry, int* frame) {
    return ComputeAnimIndex(animId, m->direction, s.frameCounter, m->GetActionFrame(), m->groupFrameCount,
                            int(m->action) + int(m->actionRepetition), s.running, entry, frame, m);
}

// The item shown on a layer: the worn one, or for a dying mobile the one its corpse holds.
CObj* LayerItem(CMobile* m, int layer, bool corpseFallback, bool* worn) {
    *worn = false;
    // A worn item wins over one on the corpse, and worn tells the caller which of the two it got.
    // The range check also lets callers pass a layer number straight from a loop or an order
    // table.
    if (layer < 0 || layer >= kEquipmentLayers) return nullptr;
    if (CObj* item = m->layers[layer]) {
        *worn = true;
        return item;
    }
    // Only mobiles whose serial has the top bit set are looked up by corpse. Layers above 25 stop
    // here, before the layer is used as an index into corpseLayerSerials.
    if (!corpseFallback || !(m->serial & 0x80000000u) || layer > 25) return nullptr;
    CObj* c = FindCorpseByMobileSerial(m->serial);
    if (!c || !c->IsCorpse()) return nullptr;
    auto* corpse = static_cast<CCorpse*>(c);
    return FindInContents(corpse, corpse->corpseLayerSerials[layer]);
}

bool FigureEquipmentId(int id) { return id >= 400 && id <= 999; }

// Measures the body first, then joins the worn items, then grows the result for attached effects.
// It also updates bandTop, cellShift, groupFrameCount and the effect growth on the mobile, so
// calling it just to measure still changes state.
void FigureBounds(CMobile* m, ClipRect& r, bool withShadow) {
    const FigureState s = StateOf(m);
    const int body = m->graphic;
    if (body >= 1000) {
        r = PointRect(s.ax, s.ay);
        m->cellShift = 0; // a point reaches no further cell
        return;
    }
    // A dead figure borrows the animation two numbers lower; HitTestMobileAt makes the same step
    // for bodies 402 and 403, giving 400 and 401.
    const int animId = m->IsDead() ? body - 2 : body;
    const bool mirrored = animDirFlip[m->direction & 7];
    int entry = 0, frame = 0;
    AnimFrameRef f;
    uint32_t count = 0;
    const AnimFetch got = IndexFor(m, s, animId, &entry, &frame) ? FetchAnimFrame(entry, frame, &f, &count)
                                                                  : AnimFetch::NoEntry;
    // The count is kept on the mobile because IndexFor passes it to the next frame choice. Without
    // an entry there is no count, so the old one stays.
    if (got != AnimFetch::NoEntry) m->groupFrameCount = uint16_t(count);
    if (got == AnimFetch::NoEntry || got == AnimFetch::ZeroOffset) {
        r = PointRect(s.ax, s.ay);
        m->cellShift = 0;
        return;
    }
    // Unlike the two cases above, a bad index leaves r and cellShift as they were, so the last
    // good measurement remains in force.
    if (got == AnimFetch::BadIndex) return;
    r = AnimFrameBounds(s.ax, s.ay, f, mirrored);
    // Taken from the body's right edge alone, before the shadow and the garments widen r. Moving
    // this line down would change which cells the figure is said to reach.
    m->cellShift = FigureCellShift(r.right, s.ax);
    // The shadow reaches out to the right by half the frame's height plus any positive centreY:
    // height 60 and centreY 10 add 35 pixels.
    if (withShadow && !BodyHasNoShadow(body)) r.right += (f.height + std::max(f.centreY, 0)) / 2;

    if (body >= 400) {
        for (int layer = 1; layer <= 25; ++layer) {
            if (layer == LAYER_BACKPACK) continue;
            bool worn = false;
            CObj* item = LayerItem(m, layer, !s.player, &worn);
            if (!item) continue;
            if (s.player && IsEquipmentLayerHidden(layer, m->layers)) continue;
            const int id = EquipmentAnimId(item);
            if (!FigureEquipmentId(id)) continue;
            AnimFrameRef g;
            if (!IndexFor(m, s, id, &entry, &frame) || FetchAnimFrame(entry, frame, &g, nullptr) != AnimFetch::Ok)
                continue;
            ClipRect b = AnimFrameBounds(s.ax, s.ay, g, mirrored);
            // DrawClip gives the mount its own shadow, so its rectangle is one and a half frame
            // widths: 80 pixels become 120. This happens whether or not withShadow is set.
            if (layer == LAYER_MOUNT) b.right = b.left + g.width + g.width / 2;
            Merge(r, b);
        }
    }

    // Growth is counted afresh on each measurement. An effect larger than r pushes opposite edges
    // out equally, which keeps the centre DrawAttachedEffects uses: art 100 wide over a rectangle
    // of 60 adds 20 on each side and 20 to effectGrowX. A later effect is compared with the
    // rectangle already grown, so the amounts add up.
    m->effectGrowX = m->effectGrowY = 0;
    for (CGump* e = m->attachedEffects; e; e = static_cast<CMissileGump*>(e)->nextEffect) {
        const ArtEntry* art = GetArt(static_cast<CMissileGump*>(e)->art + 0x4000);
        if (!art) continue;
        const int dx = art->width - (r.right - r.left);
        if (dx > 0) {
            r.left -= dx / 2;
            r.right += dx / 2;
            m->effectGrowX += dx / 2;
        }
        const int dy = art->height - (r.bottom - r.top);
        if (dy > 0) {
            r.top -= dy / 2;
            r.bottom += dy / 2;
            m->effectGrowY += dy / 2;
        }
    }
}

void Blit(bool mirrored, uint16_t hue, int ax, int ay, const ClipRect& clip, const AnimFrameRef& f) {
    BlitAnimFrame(mirrored, hue, ax, ay, clip, f);
}
void Shadow(bool mirrored, int ax, int ay, const ClipRect& clip, const AnimFrameRef& f) {
    DrawAnimFrameShadow(mirrored, ax, ay, clip, f.runs, f.runsSize);
}
} // namespace

void CMobile::GetScreenAnchor(int* x, int* y) const {
    // The player's row comes from the stored bandTop, so bounds or drawing must have run since the
    // last move. For other mobiles the row is worked out here from diagonal and drawZ.
    if (IsPlayer()) {
        *x = columnKey * 22 + 1 + walkPixelOffsetX;
        *y = bandTop + walkPixelOffsetY;
    } else {
        *x = columnKey * 22 + 1 - pixelOffsetX;
        *y = diagonal * 22 - drawZ * 4 + 20 - pixelOffsetY;
    }
}

// Measures without the body's shadow and leaves screenRect alone, though the other fields
// FigureBounds writes are still updated.
void CMobile::ComputeFigureBounds(ClipRect* out) {
    if (!out) return;
    if (IsSeated(this)) return CalcSeatedBounds(out);
    FigureBounds(this, *out, false);
}

void CMobile::CalcScreenRect() {
    if (IsSeated(this)) return CalcSeatedBounds(&screenRect);
    FigureBounds(this, screenRect, true);
}

// Paints from back to front: body shadow, mount, body, worn items, effects. Each blit covers the
// earlier ones, so the order of the blocks is the order of overlap.
void CMobile::DrawClip(const ClipRect& clipIn) {
    const int body = graphic;
    if (body >= 1000) return;
    if (IsSeated(this)) return DrawSeated(clipIn);
    const FigureState s = StateOf(this);
    const bool playerDead = PlayerIsDead();
    const bool hidden = (statusFlags & 0x80) != 0;

    bool fixed = false;
    uint16_t fixedHue = 0;
    // The player's own figure takes no marking hue. For others, the notoriety hue marks the mobile
    // under the pointer while targeting or in war mode, and the current combatant; the hidden test
    // comes last so that grey replaces it. The check for serial 0 keeps a zero combatant from
    // matching.
    if (!s.player) {
        const auto* view = static_cast<CMapGump*>(GraphicManager::pMapGump);
        const bool hovered = view && view->onMobile == this;
        if ((hovered && (CApp::targeting || (pPlayerObject && pPlayerObject->warMode))) ||
            (serial != 0 && serial == currentCombatant)) {
            fixedHue = uint16_t(GetNotorietyHue(this));
            fixed = true;
        }
        if (hidden) fixedHue = kGreyHue, fixed = true;
    }

    // A copy is narrowed, because the effects at the end are drawn with the untouched clipIn and
    // may reach below the anchor line.
    ClipRect clip = clipIn;
    // Subtracting viewScreenOffsetY takes the anchor from world to view pixels: bandTop 500 with
    // an offset of 300 cuts at 200. Bodies from 400 up are not cut here.
    if (body < 400 && figureSliceDepth == 0) clip.bottom = std::min(clip.bottom, bandTop - viewScreenOffsetY);

    const int animId = IsDead() ? body - 2 : body;
    const bool mirrored = animDirFlip[direction & 7];
    int entry = 0, frame = 0;
    AnimFrameRef f;
    uint32_t count = 0;
    if (!IndexFor(this, s, animId, &entry, &frame)) return;
    const AnimFetch got = FetchAnimFrame(entry, frame, &f, &count);
    if (got == AnimFetch::NoEntry) return;
    groupFrameCount = uint16_t(count);
    if (got == AnimFetch::BadIndex) return;
    if (got == AnimFetch::ZeroOffset) {
        screenRect = PointRect(s.ax, s.ay);
        return;
    }

    // The player loses the body shadow when hidden or dead, while other figures keep theirs in
    // both states.
    const bool bodyShadow = !BodyHasNoShadow(body) && (!s.player || (!hidden && !IsDead()));
    if (bodyShadow) Shadow(mirrored, s.ax, s.ay, clip, f);

    // Drawn before the body so that the rider covers it. The notoriety hue is not used here: a
    // marked rider changes colour but the mount keeps its own, unless the player is dead.
    if (CObj* mount = layers[LAYER_MOUNT]) {
        const int id = EquipmentAnimId(mount);
        AnimFrameRef g;
        if (FigureEquipmentId(id) && IndexFor(this, s, id, &entry, &frame) &&
            FetchAnimFrame(entry, frame, &g, nullptr) == AnimFetch::Ok) {
            Shadow(mirrored, s.ax, s.ay, clip, g);
            uint16_t h = mount->hue;
            if (s.player) h = hidden ? kGreyHue : mount->hue;
            else if (playerDead) h = kGreyHue;
            Blit(mirrored, h, s.ax, s.ay, clip, g);
        }
        // The mount's fetch may have pushed the body's entry out of the cache.
        if (!IndexFor(this, s, animId, &entry, &frame) || FetchAnimFrame(entry, frame, &f, nullptr) != AnimFetch::Ok)
            return;
    }

    // For other figures the grey of a dead player is assigned last and so beats any marking hue.
    // The player's own body turns grey only when hidden.
    uint16_t bodyHue = hue;
    if (s.player) bodyHue = hidden ? kGreyHue : hue;
    else {
        if (fixed) bodyHue = fixedHue;
        if (playerDead) bodyHue = kGreyHue;
    }
    Blit(mirrored, bodyHue, s.ax, s.ay, clip, f);

    const bool hideHair = layers[22] && layers[22]->graphic == 8270;
    if (body >= 400) {
        // The facing picks the layer order, and later garments cover earlier ones.
        const int* order = equipmentDrawOrder[direction & 7];
        for (int k = 1; k <= 24; ++k) {
            const int layer = order[k];
            if (layer == LAYER_BACKPACK) continue;
            bool worn = false;
            CObj* item = LayerItem(this, layer, !s.player, &worn);
            if (!item) continue;
            // The hiding rule judges by the worn layers, so it is not applied to an item taken
            // from the corpse.
            if (worn && IsEquipmentLayerHidden(layer, layers)) continue;
            if (hideHair && IsHairOrBeard(item)) continue;
            int id = EquipmentAnimId(item);
            if (!FigureEquipmentId(id)) continue;
            // HitTestMobileAt makes the same substitution, and the two must change together or the
            // pointer would test another shape than the one on screen.
            if (id == 538 && body == 401) id = 986;
            AnimFrameRef g;
            if (!IndexFor(this, s, id, &entry, &frame) || FetchAnimFrame(entry, frame, &g, nullptr) != AnimFetch::Ok)
                continue;
            // Only an item's own hue can carry the 0x8000 mark, as when 0x0021 becomes 0x8021.
            // Grey and marking hues go without it.
            uint16_t h;
            if (s.player) {
                h = hidden ? kGreyHue : uint16_t(item->hue | (IsPartialHue(item) ? 0x8000 : 0));
            } else if (fixed) {
                h = playerDead ? kGreyHue : fixedHue;
            } else if (playerDead) {
                h = kGreyHue;
            } else {
                h = uint16_t(item->hue | (IsPartialHue(item) ? 0x8000 : 0));
            }
            Blit(mirrored, h, s.ax, s.ay, clip, g);
        }
    }

    DrawAttachedEffects(this, clipIn);
}

void DrawAttachedEffects(const CMobile* mobile, const ClipRect& clip) {
    const ClipRect& r = mobile->screenRect;
    for (CGump* e = mobile->attachedEffects; e; e = static_cast<CMissileGump*>(e)->nextEffect) {
        auto* fx = static_cast<CMissileGump*>(e);
        const ArtEntry* art = GetArt(fx->art + 0x4000);
        if (!art) continue;
        // Centres the art on screenRect, with right and bottom exclusive. A rectangle from 100 to
        // 160 and art 40 wide give 130 - 20 = 110 to 150.
        ClipRect at;
        at.left = (r.left + r.right) / 2 - art->width / 2;
        at.top = (r.top + r.bottom) / 2 - art->height / 2;
        at.right = at.left + art->width;
        at.bottom = at.top + art->height;
        DrawArtItem(fx->art, 0, at, clip, fx->hue, fx->renderMode);
    }
}

// ---------------------------------------------------------------- corpses

void CCorpse::CalcScreenRect() {
    // A corpse has no step offset and uses z, not drawZ. Its body number is kept in amount. The
    // point rectangle is set before anything can fail, so each early return leaves a usable
    // result, and bandTop is ready for DrawClip.
    const int ax = columnKey * 22 + 1;
    bandTop = diagonal * 22 - z * 4 + 20;
    const int ay = bandTop;
    const int body = amount;
    screenRect = PointRect(ax, ay);
    cellShift = 0; // until a pose frame reaches further
    if (body >= 1000) return;
    int entry = 0, frame = 0;
    AnimFrameRef f;
    if (!ComputeCorpseAnimIndex(body, direction, &entry, &frame) || FetchAnimFrame(entry, frame, &f, nullptr) != AnimFetch::Ok)
        return;
    const bool mirrored = animDirFlip[direction & 7];
    screenRect = AnimFrameBounds(ax, ay, f, mirrored);
    cellShift = FigureCellShift(screenRect.right, ax);
    if (body < 400) return;
    for (int layer = 0; layer <= 24; ++layer) {
        if (layer == LAYER_BACKPACK || corpseLayerSerials[layer] == 0) continue;
        CObj* item = FindInContents(this, corpseLayerSerials[layer]);
        const int id = EquipmentAnimId(item);
        if (!item || !FigureEquipmentId(id)) continue;
        AnimFrameRef g;
        if (!ComputeCorpseAnimIndex(id, direction, &entry, &frame) || FetchAnimFrame(entry, frame, &g, nullptr) != AnimFetch::Ok)
            continue;
        Merge(screenRect, AnimFrameBounds(ax, ay, g, mirrored));
    }
}

void CCorpse::DrawClip(const ClipRect& clipIn) {
    const int body = amount;
    if (body >= 1000) return;
    // The dying mobile still plays its death: the corpse shows once it has ended.
    if (HasDeathRecord(serial, 0)) return;
    const bool hidden = (statusFlags & 0x80) != 0;
    ClipRect clip = clipIn;
    // Corpses of every body number are cut at the anchor line, unlike living figures, where only
    // bodies below 400 are.
    if (figureSliceDepth == 0) clip.bottom = std::min(clip.bottom, bandTop - viewScreenOffsetY);
    const int ax = columnKey * 22 + 1, ay = bandTop;
    int entry = 0, frame = 0;
    AnimFrameRef f;
    if (!ComputeCorpseAnimIndex(body, direction, &entry, &frame)) return;
    const AnimFetch got = FetchAnimFrame(entry, frame, &f, nullptr);
    if (got == AnimFetch::ZeroOffset) screenRect = PointRect(ax, ay);
    if (got != AnimFetch::Ok) return;
    const bool mirrored = animDirFlip[direction & 7];
    const bool playerDead = PlayerIsDead();
    // The hidden state greys the pose alone; the garments below turn grey only when the player is
    // dead.
    const uint16_t poseHue = playerDead ? kGreyHue : hidden ? kGreyHue : hue;
    BlitAnimFrame(mirrored, poseHue, ax, ay, clip, f);
    if (body < 400) return;
    const int* order = equipmentDrawOrder[direction & 7];
    for (int k = 0; k < 25; ++k) {
        const int layer = order[k];
        if (layer == LAYER_BACKPACK || layer == LAYER_MOUNT) continue;
        // An empty slot holds serial 0, finds no item and is dropped by the test for null two
        // lines down.
        CObj* item = FindInContents(this, corpseLayerSerials[layer]);
        const int id = EquipmentAnimId(item);
        if (!item || !FigureEquipmentId(id)) continue;
        AnimFrameRef g;
        if (!ComputeCorpseAnimIndex(id, direction, &entry, &frame) || FetchAnimFrame(entry, frame, &g, nullptr) != AnimFetch::Ok)
            continue;
        const uint16_t h = playerDead ? kGreyHue : uint16_t(item->hue | (IsPartialHue(item) ? 0x8000 : 0));
        BlitAnimFrame(mirrored, h, ax, ay, clip, g);
    }
}

// ---------------------------------------------------------------- pointer tests

bool HitTestMobileAt(CMobile* m, int wx, int wy) {
    if (!m || m->graphic >= 1000) return false;
    if (IsSeated(m)) return m->HitTestFigure(wx, wy);
    // Builds its own state rather than calling StateOf, so a pointer test does not write bandTop.
    // The anchor is the same one: (5 - drawZ) * 4 equals 20 - drawZ * 4.
    FigureState s;
    s.player = m->IsPlayer();
    if (s.player) {
        s.ax = m->columnKey * 22 + walkPixelOffsetX + 1;
        s.ay = m->diagonal * 22 + walkPixelOffsetY + (5 - m->drawZ) * 4;
        s.frameCounter = walkAnimState.animFrame;
        s.running = walkAnimState.running;
    } else {
        s.ax = m->columnKey * 22 - m->pixelOffsetX + 1;
        s.ay = m->diagonal * 22 + (5 - m->drawZ) * 4 - m->pixelOffsetY;
        s.frameCounter = m->frameCounter;
        s.running = m->running;
    }
    const int body = m->graphic;
    const int animId = (body == 402 || body == 403) ? body - 2 : body;
    const bool mirrored = animDirFlip[m->direction & 7];
    int entry = 0, frame = 0;
    AnimFrameRef f;
    // The frame's pixel runs are tested, not its rectangle, so gaps in the picture do not count.
    // The first hit ends the search.
    if (IndexFor(m, s, animId, &entry, &frame) && FetchAnimFrame(entry, frame, &f, nullptr) == AnimFetch::Ok &&
        HitTestAnimFrame(wx, wy, mirrored, s.ax, s.ay, f.runs, f.runsSize))
        return true;
    if (body < 400) return false;
    // Only worn items are tested, not those on a dying mobile's corpse. Each order value indexes
    // layers directly, so the table may hold valid layer numbers only.
    for (int k = 0; k < 25; ++k) {
        const int layer = equipmentDrawOrder[m->direction & 7][k];
        if (layer == LAYER_BACKPACK) continue;
        CObj* item = m->layers[layer];
        if (!item || IsEquipmentLayerHidden(layer, m->layers)) continue;
        int id = EquipmentAnimId(item);
        if (!FigureEquipmentId(id)) continue;
        if (id == 538 && body == 401) id = 986; // the garment as it is drawn
        if (IndexFor(m, s, id, &entry, &frame) && FetchAnimFrame(entry, frame, &f, nullptr) == AnimFetch::Ok &&
            HitTestAnimFrame(wx, wy, mirrored, s.ax, s.ay, f.runs, f.runsSize))
            return true;
    }
    return false;
}

// Only the pose of the body is tested; the garments on the corpse do not take part.
bool HitTestCorpseAt(CCorpse* c, int wx, int wy) {
    if (!c || c->amount >= 1000) return false;
    int entry = 0, frame = 0;
    AnimFrameRef f;
    if (!ComputeCorpseAnimIndex(c->amount, c->direction, &entry, &frame) ||
        FetchAnimFrame(entry, frame, &f, nullptr) != AnimFetch::Ok)
        return false;
    const int ax = c->columnKey * 22 + 1, ay = c->diagonal * 22 + (5 - c->z) * 4;
    return HitTestAnimFrame(wx, wy, animDirFlip[c->direction & 7], ax, ay, f.runs, f.runsSize);
}
