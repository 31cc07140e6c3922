/*
 * Stores effects, mobile actions and sounds as packed byte entries and plays them one after
 * another, repeating the whole list by a count. The SequenceRecord functions pack their arguments
 * with Writer and append them through AddEntry; PlayEntry unpacks them with Reader in the same
 * order, so both sides must change together. Start begins playback. An effect or action then holds
 * it until PlayNext is called, while sounds and skipped entries run straight on. A sequence
 * deletes itself after its last pass, so it must be created with new, and its entries must be
 * recorded before Start, which deletes an empty one.
 */
#include "world/CSequence.h"

#include <cstring>
#include <unordered_set>

#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "media/SoundManager.h"
#include "world/CMissileGump.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"

int32_t sequencing = 0;
// Does not own the sequence; the destructor clears it when that sequence goes away.
CSequence* currentSequence = nullptr;

namespace {

// Addresses of all constructed sequences, kept by the constructor and destructor. Being a
// function-local static, the set exists on first use, whatever the order of static initialisation.
std::unordered_set<const CSequence*>& LiveSet() {
    static std::unordered_set<const CSequence*> live;
    return live;
}

// Entry data: the values in order, little-endian as the machine holds them. A mobile is its
// pointer followed by its serial, so that a new mobile at a reused address is not taken for it.

class Writer {
public:
    void U8(int v) { Put(uint8_t(v)); }
    void U16(int v) { Put(uint16_t(v)); }
    void I16(int v) { Put(int16_t(v)); }
    void U32(uint32_t v) { Put(v); }
    // A null mobile is written as a null pointer and serial 0, which keeps the layout fixed; on
    // playback the Reader reports it as missing and the entry is skipped.
    void Mobile(CMobile* m) {
        Put(m);
        Put(uint32_t(m ? m->serial : 0));
    }
    const uint8_t* Data() const { return buf; }
    size_t Length() const { return len; }

private:
    template <class T>
    void Put(T v) {
        // A value that doesn't fit is left out whole. The largest entry recorded here, a hued
        // flight between two mobiles, takes 2 + 12 + 12 + 3 + 8 = 37 bytes with 8-byte pointers,
        // so the 64 are enough.
        if (len + sizeof v > sizeof buf) return;
        std::memcpy(buf + len, &v, sizeof v);
        len += sizeof v;
    }
    uint8_t buf[64] = {};
    size_t len = 0;
};

// Unpacks an entry without ever reading past its end. Errors are collected in two flags, so a
// caller can read all its fields first and test Ok once before using them.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : data(d), length(n) {}
    int U8() { return Get<uint8_t>(); }
    int U16() { return Get<uint16_t>(); }
    int I16() { return Get<int16_t>(); }
    uint32_t U32() { return Get<uint32_t>(); }
    // The mobile when it is still in the world (same address and serial), else null; missing
    // is set then.
    CMobile* Mobile() {
        CMobile* m = Get<CMobile*>();
        const uint32_t serial = Get<uint32_t>();
        // Both parts are consumed before the test, so later fields stay aligned even when the
        // mobile is gone. The list is searched before m->serial is read, because the stored
        // pointer may refer to a deleted mobile.
        if (!m || !CObjectManager::mobiles.Contains(m) || m->serial != serial) {
            missing = true;
            return nullptr;
        }
        return m;
    }
    bool Ok() const { return !shortData && !missing; }
    bool shortData = false;
    bool missing = false;

private:
    template <class T>
    T Get() {
        T v{};
        // A short read yields zero and doesn't advance; the flag stays set for the rest of the
        // entry.
        if (pos + sizeof v > length) {
            shortData = true;
            return v;
        }
        std::memcpy(&v, data + pos, sizeof v);
        pos += sizeof v;
        return v;
    }
    const uint8_t* data;
    size_t length;
    size_t pos = 0;
};

// The three bytes that end each flight before its optional hue and mode, whichever way its two
// ends are stored.
void WriteFlightTail(Writer& w, int speed, int fixedDirection, int explode) {
    w.U8(speed);
    w.U8(fixedDirection);
    w.U8(explode);
}

} // namespace

// ------------------------------------------------------------------ life

CSequence::CSequence() {
    NVReport::message("CSequence::CSequence(): begin.\n");
    LiveSet().insert(this);
}

// Runs from delete this in Start, PlayNext and PlayEntry as well as from outside. It drops the
// references that mobiles and currentSequence hold and frees the entries with their data.
CSequence::~CSequence() {
    LiveSet().erase(this);
    // A mobile whose action this sequence waits on must not call back into it after it is gone.
    for (CMobile* m = CObjectManager::mobiles.head; m; m = LiveLink(m->mobileLinks.next))
        if (m->pendingSequence == this) m->pendingSequence = nullptr;
    for (SequenceEntry* e = firstEntry; e;) {
        SequenceEntry* next = e->next;
        delete[] e->data;
        delete e;
        e = next;
    }
    firstEntry = currentEntry = lastEntry = nullptr;
    if (currentSequence == this) currentSequence = nullptr;
}

// Compares the address only and never dereferences it, so a pointer to a deleted sequence may be
// passed.
bool CSequence::IsLive(const CSequence* s) { return s && LiveSet().count(s) != 0; }
size_t CSequence::LiveCount() { return LiveSet().size(); }

// Appends a private copy of the data, so the caller's buffer may go out of scope. Null data with a
// length gives zeroed bytes. Returns false, leaving the list unchanged, when a limit is reached.
bool CSequence::AddEntry(int kind, const void* data, size_t length) {
    // Since byteCount never exceeds kMaxBytes, the subtraction can't wrap, while adding a huge
    // length to byteCount could.
    if (entryCount >= kMaxEntries || length > kMaxBytes - byteCount) {
        NVReport::warning("CSequence::AddEntry(): the sequence is full, entry of kind %d dropped.\n", kind);
        return false;
    }
    auto* e = new SequenceEntry;
    e->kind = kind;
    e->length = length;
    if (length) {
        e->data = new uint8_t[length];
        if (data) std::memcpy(e->data, data, length);
        else std::memset(e->data, 0, length);
    }
    if (lastEntry) lastEntry->next = e;
    else firstEntry = e;
    lastEntry = e;
    ++entryCount;
    byteCount += length;
    return true;
}

// The count is kept in 8 bits and is the number of passes: 3 plays the list three times. 0 wraps
// to 255 after the first pass and so gives 256. The sequence may already be deleted when this
// returns, for instance if it holds only sounds, so the caller must not touch it afterwards.
void CSequence::Start(int count) {
    repeatCount = uint8_t(count);
    currentEntry = firstEntry;
    if (!firstEntry) {
        delete this;
        return;
    }
    PlayEntry(firstEntry);
}

// ------------------------------------------------------------------ playing

void CSequence::PlayNext() {
    if (playDepth > 0) {
        // Called back while an entry is being started: the loop in PlayEntry goes on.
        playAgain = true;
        return;
    }
    if (currentEntry && currentEntry->next) {
        currentEntry = currentEntry->next;
    } else {
        // The old value is tested, not the decremented one: 1 means that the pass just finished
        // was the last.
        const uint8_t was = repeatCount;
        repeatCount = uint8_t(repeatCount - 1);
        if (was == 1 || !firstEntry) {
            delete this;
            return;
        }
        currentEntry = firstEntry;
    }
    PlayEntry(currentEntry);
}

// Starts one entry and returns once something has to be waited for. playDepth marks the time in
// which an entry is being started; a PlayNext arriving then only sets playAgain, which keeps the
// sequence from advancing or deleting itself beneath this loop.
void CSequence::PlayEntry(SequenceEntry* entry) {
    // Entries that end at once (sounds, skipped entries) go straight on to the next one in
    // this loop instead of through nested calls.
    while (entry) {
        currentEntry = entry;
        ++playDepth;
        playAgain = false;
        bool endedAtOnce = false;
        const int kind = entry->kind;
        Reader r(entry->data, entry->length);
        // Kinds 9 to 15 are kinds 0 to 6 with a hue and render mode appended, so 12 is read as
        // base 3 plus two 32-bit values.
        const bool hued = kind >= 9 && kind <= 15;
        const int base = hued ? kind - 9 : kind;
        CMissileGump* effect = nullptr;
        switch (kind) {
        case SEQ_ACTION:
        case SEQ_ACTION_2: {
            CMobile* m = r.Mobile();
            const int action = r.U16(), frames = r.U16(), delay = r.U16(), repeats = r.U16(), back = r.U16(),
                      bounceV = r.U16();
            if (!r.Ok()) {
                endedAtOnce = true;
                break;
            }
            // Set before the action starts, so that the mobile already knows its sequence if the
            // action ends within the call.
            m->pendingSequence = this;
            const int32_t wasSequencing = sequencing;
            // The action starts with sequencing at zero; the previous value is put back so that
            // the surrounding state is unchanged.
            sequencing = 0;
            m->StartAction(action, frames, delay, repeats, back, bounceV);
            sequencing = wasSequencing;
            break;
        }
        case SEQ_SOUND: {
            const int sound = r.U16(), sx = r.U16(), sy = r.U16(), sz = r.U16();
            // The height was stored as 16 unsigned bits, and the cast brings its sign back: -5 is
            // read as 65531 and becomes -5 again.
            if (r.Ok()) SoundManager::PlaySoundAt(sound, sx, sy, int16_t(sz), 1, 0, 0, 0);
            endedAtOnce = true;
            break;
        }
        default:
            if (base < 0 || base > 6) {
                // An unknown kind plays nothing; the sequence goes on rather than wait forever.
                endedAtOnce = true;
                break;
            }
            switch (base) {
            case 0: {
                const int px = r.U16(), py = r.U16(), pz = r.I16(), graphic = r.U16();
                const int speed = r.U8(), duration = r.U8(), back = r.U8(), bounceV = r.U8();
                const uint32_t hue = hued ? r.U32() : 0, mode = hued ? r.U32() : 0;
                if (r.Ok()) effect = new CMissileGump(px, py, pz, graphic, speed, duration, back, bounceV, hue, mode);
                break;
            }
            case 1: {
                CMobile* m = r.Mobile();
                const int graphic = r.U16(), speed = r.U8(), duration = r.U8(), back = r.U8(), bounceV = r.U8();
                const uint32_t hue = hued ? r.U32() : 0, mode = hued ? r.U32() : 0;
                if (r.Ok()) effect = new CMissileGump(m, graphic, speed, duration, back, bounceV, hue, mode);
                break;
            }
            case 2: {
                CMobile* m = r.Mobile();
                const uint32_t hue = hued ? r.U32() : 0, mode = hued ? r.U32() : 0;
                if (r.Ok()) effect = new CMissileGump(m, hue, mode);
                break;
            }
            // The base tells how each end is stored: 3 is place to place, 4 place to mobile, 5
            // mobile to place and 6 mobile to mobile. A place takes 6 bytes and a mobile a pointer
            // and a serial, so the wrong branch would shift every later field.
            default: { // flights, 3-6
                const int graphic = r.U16();
                CMobile* src = nullptr;
                CMobile* dst = nullptr;
                int sx = 0, sy = 0, sz = 0, dx = 0, dy = 0, dz = 0;
                if (base == 3 || base == 4) {
                    sx = r.U16();
                    sy = r.U16();
                    sz = r.I16();
                } else {
                    src = r.Mobile();
                }
                if (base == 3 || base == 5) {
                    dx = r.U16();
                    dy = r.U16();
                    dz = r.I16();
                } else {
                    dst = r.Mobile();
                }
                const int speed = r.U8(), fixed = r.U8(), explodeV = r.U8();
                const uint32_t hue = hued ? r.U32() : 0, mode = hued ? r.U32() : 0;
                if (!r.Ok()) break;
                if (base == 3) effect = new CMissileGump(sx, sy, sz, dx, dy, dz, graphic, speed, fixed, explodeV, hue, mode);
                else if (base == 4) effect = new CMissileGump(sx, sy, sz, dst, graphic, speed, fixed, explodeV, hue, mode);
                else if (base == 5) effect = new CMissileGump(src, dx, dy, dz, graphic, speed, fixed, explodeV, hue, mode);
                else effect = new CMissileGump(src, dst, graphic, speed, fixed, explodeV, hue, mode);
                break;
            }
            }
            // A created effect leaves endedAtOnce false, so playback stops below and the effect
            // carries the pointer back to this sequence. A vanished mobile skips the entry
            // silently; only truncated data is logged.
            if (effect) {
                CGumpManager::AddGump(effect, nullptr, 1);
                effect->sequence = this;
            } else if (!r.Ok()) {
                if (r.shortData)
                    NVReport::warning("CSequence::PlayEntry(): entry of kind %d is too short, skipped.\n", kind);
                endedAtOnce = true;
            }
            break;
        }
        // Lowered before the decision below, so that a PlayNext arriving after the return advances
        // the sequence directly.
        --playDepth;
        if (!endedAtOnce && !playAgain) return; // waits for the effect or the action to end
        // Goes on with the next entry, or the next repetition.
        if (currentEntry->next) {
            entry = currentEntry->next;
            continue;
        }
        // Counts passes just as PlayNext does. After delete this, no member may be touched, hence
        // the immediate return.
        const uint8_t was = repeatCount;
        repeatCount = uint8_t(repeatCount - 1);
        if (was == 1) {
            delete this;
            return;
        }
        entry = firstEntry;
    }
}

// ------------------------------------------------------------------ recording

void SequenceRecordEffect(CSequence* s, int type, CMobile* source, CMobile* target, int graphic, int srcX, int srcY,
                          int srcZ, int dstX, int dstY, int dstZ, int speed, int duration, int startBackwards,
                          int bounce, int fixedDirection, int explode, uint32_t hue, uint32_t renderMode, bool hued) {
    if (!s) return;
    Writer w;
    int kind = -1;
    switch (type) {
    case 2:
        kind = SEQ_STANDING;
        w.U16(srcX);
        w.U16(srcY);
        w.I16(srcZ);
        w.U16(graphic);
        w.U8(speed);
        w.U8(duration);
        w.U8(startBackwards);
        w.U8(bounce);
        break;
    case 3:
        kind = SEQ_ON_MOBILE;
        w.Mobile(source);
        w.U16(graphic);
        w.U8(speed);
        w.U8(duration);
        w.U8(startBackwards);
        w.U8(bounce);
        break;
    case 1:
        kind = SEQ_LIGHTNING;
        w.Mobile(source);
        break;
    // For a flight, a non-null source or target is stored as a mobile and its coordinates are
    // dropped; otherwise the coordinates are stored. The kind chosen below must match these two
    // choices, as it alone tells the reader which form to expect.
    case 0:
        w.U16(graphic);
        if (source) w.Mobile(source);
        else {
            w.U16(srcX);
            w.U16(srcY);
            w.I16(srcZ);
        }
        if (target) w.Mobile(target);
        else {
            w.U16(dstX);
            w.U16(dstY);
            w.I16(dstZ);
        }
        WriteFlightTail(w, speed, fixedDirection, explode);
        kind = source ? (target ? SEQ_MOBILE_TO_MOBILE : SEQ_MOBILE_TO_LOC)
                      : (target ? SEQ_LOC_TO_MOBILE : SEQ_LOC_TO_LOC);
        break;
    default:
        return;
    }
    // Hue and mode go last, so the plain and hued forms share the same leading layout.
    if (hued) {
        w.U32(hue);
        w.U32(renderMode);
        kind += SEQ_HUED;
    }
    s->AddEntry(kind, w.Data(), w.Length());
}

// Without a mobile there is nothing to animate, so no entry is made. Each number is cut to 16
// bits, the width PlayEntry reads.
void SequenceRecordAction(CSequence* s, CMobile* mobile, int action, int frameCount, int delay, int repeatCount,
                          int backward, int bounce) {
    if (!s || !mobile) return;
    Writer w;
    w.Mobile(mobile);
    w.U16(action);
    w.U16(frameCount);
    w.U16(delay);
    w.U16(repeatCount);
    w.U16(backward);
    w.U16(bounce);
    s->AddEntry(SEQ_ACTION, w.Data(), w.Length());
}

// The position is stored as plain coordinates, so the sound doesn't depend on any mobile still
// being there when its turn comes.
void SequenceRecordSound(CSequence* s, int soundId, int x, int y, int z) {
    if (!s) return;
    Writer w;
    w.U16(soundId);
    w.U16(x);
    w.U16(y);
    w.U16(z);
    s->AddEntry(SEQ_SOUND, w.Data(), w.Length());
}
