/*
 * Decodes the 12-byte records of a multi and keeps its components as a doubly linked list of
 * nodes. Append fills the list, Place moves the components into the world, and Release, Clear and
 * Destroy take it apart, with keepParts deciding whether the objects are released along with the
 * nodes.
 */
#include "world/MultiComponentList.h"

#include "core/NVReport.h"
#include "world/CObj.h"
#include "world/MapManager.h"

std::vector<MultiRecord> DecodeMultiRecords(const uint8_t* data, int32_t length) {
    std::vector<MultiRecord> out;
    if (!data || length <= 0) return out;
    if (length % kMultiRecordSize != 0)
        NVReport::warning("DecodeMultiRecords: multi item of %d bytes is not a whole number of records; the rest is "
                          "ignored.\n",
                          int(length));
    // 30 bytes give 2 records; the last 6 bytes are dropped.
    const int count = length / kMultiRecordSize;
    out.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = data + size_t(i) * kMultiRecordSize;
        auto u16 = [p](int o) { return uint16_t(p[o] | (p[o + 1] << 8)); };
        MultiRecord& r = out[size_t(i)];
        r.graphic = u16(0);
        // Offsets are signed: bytes FE FF read as 0xFFFE and become -2.
        r.dx = int16_t(u16(2));
        r.dy = int16_t(u16(4));
        r.dz = int16_t(u16(6));
        // Each byte is widened to unsigned first; as an int, a top byte of 0x80 or more would be
        // shifted into the sign bit.
        r.flags = uint32_t(p[8]) | uint32_t(p[9]) << 8 | uint32_t(p[10]) << 16 | uint32_t(p[11]) << 24;
    }
    return out;
}

MultiComponentList::~MultiComponentList() {
    // The objects belong to whoever released the list; only nodes may be left here.
    for (MultiComponentNode* n = head; n;) {
        MultiComponentNode* next = n->next;
        delete n;
        n = next;
    }
}

void MultiComponentList::Append(CObj* object, int dx, int dy, int dz) {
    auto* n = new MultiComponentNode;
    n->object = object;
    n->dx = int16_t(dx);
    n->dy = int16_t(dy);
    n->dz = int16_t(dz);
    n->prev = tail;
    if (tail) tail->next = n;
    else head = n;
    tail = n;
}

int MultiComponentList::Count() const {
    int c = 0;
    for (const MultiComponentNode* n = head; n; n = n->next) ++c;
    return c;
}

void MultiComponentList::Place(const MapPoint& at) {
    for (MultiComponentNode* n = head; n; n = n->next) {
        CObj* o = n->object;
        if (!o) continue;
        // An object already in the world is taken out first, so a second Place moves it rather
        // than adding it twice.
        if (!o->notPlaced) o->RemoveFromWorld();
        o->AddToWorld(at.x + n->dx, at.y + n->dy, at.z + n->dz);
    }
    placed = 1;
}

namespace {
void Empty(MultiComponentList& l, bool releaseObjects) {
    for (MultiComponentNode* n = l.head; n;) {
        MultiComponentNode* next = n->next;
        if (releaseObjects && n->object) n->object->Release();
        delete n;
        n = next;
    }
    l.head = l.tail = nullptr;
    l.placed = 0;
    // With -1 here PlaceMulti sees a different id and rebuilds the list instead of placing an
    // empty one.
    l.multiId = -1;
}
} // namespace

void MultiComponentList::Release() {
    if (keepParts) return;
    Empty(*this, true);
}

void MultiComponentList::Clear() { Empty(*this, !keepParts); }

void MultiComponentList::Destroy(MultiComponentList* list) {
    if (!list) return;
    list->Clear();
    delete list;
}
