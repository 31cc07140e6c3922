#pragma once
#include <cstddef>
#include <cstdint>

class CMobile;

// One recorded packet of a sequence: its kind and a copy of its data, owned by the entry.
struct SequenceEntry {
    int32_t kind = 0;
    uint8_t* data = nullptr;
    size_t length = 0;
    SequenceEntry* next = nullptr;
};

// Entry kinds (the hued effect kinds are the plain ones + 9).
enum SequenceKind : int32_t {
    SEQ_STANDING = 0,
    SEQ_ON_MOBILE = 1,
    SEQ_LIGHTNING = 2,
    SEQ_LOC_TO_LOC = 3,
    SEQ_LOC_TO_MOBILE = 4,
    SEQ_MOBILE_TO_LOC = 5,
    SEQ_MOBILE_TO_MOBILE = 6,
    SEQ_ACTION = 7,
    SEQ_SOUND = 8,
    SEQ_HUED = 9,
    SEQ_ACTION_2 = 16,
};

// Effects, mobile actions and positional sounds recorded between the opening and closing
// sequence packets, then played one after another (each waiting for the one before it to end)
// repeatCount times. Owns itself: it deletes itself after its last repetition. A mobile in an
// entry is kept as its pointer and serial and looked up again before use.
class CSequence {
public:
    CSequence();
    virtual ~CSequence();
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;

    // Appends a copy of length bytes of data. A recording holds at most kMaxEntries entries
    // and kMaxBytes bytes of data: beyond that the entry is dropped (reported) and the answer
    // is false, so a server cannot make the client hold an unbounded list.
    bool AddEntry(int kind, const void* data, size_t length);
    // Plays one entry; entries that end at once (sounds, skipped entries) go on with the next.
    void PlayEntry(SequenceEntry* entry);
    // Goes on after the current entry ended (its effect was destroyed, its action stopped).
    void PlayNext();
    // Closes a recording: count repetitions from the first entry; an empty one deletes itself.
    void Start(int count);

    size_t EntryCount() const { return entryCount; }

    static constexpr size_t kMaxEntries = 1024;
    static constexpr size_t kMaxBytes = 64 * 1024;

    SequenceEntry* firstEntry = nullptr;
    SequenceEntry* currentEntry = nullptr;
    uint8_t repeatCount = 0;

    // Whether s is a live sequence (a lookup, never a read of s).
    static bool IsLive(const CSequence* s);
    static size_t LiveCount();

private:
    SequenceEntry* lastEntry = nullptr;
    size_t entryCount = 0;
    size_t byteCount = 0;
    // Set while an entry is being started: an entry that ends inside its own start, or a run
    // of entries that end at once, loops in PlayEntry instead of nesting calls.
    int playDepth = 0;
    bool playAgain = false;
};

// A sequence is being recorded, and the sequence being recorded (or the last one recorded,
// cleared when it deletes itself).
extern int32_t sequencing;
extern CSequence* currentSequence;

// Appends the entry of an effect start (kinds 0-6, or 9-15 when hued) to the sequence.
void SequenceRecordEffect(CSequence* s, int type, CMobile* source, CMobile* target, int graphic, int srcX, int srcY,
                          int srcZ, int dstX, int dstY, int dstZ, int speed, int duration, int startBackwards,
                          int bounce, int fixedDirection, int explode, uint32_t hue, uint32_t renderMode, bool hued);
// Appends an action start (kind 7) of the mobile.
void SequenceRecordAction(CSequence* s, CMobile* mobile, int action, int frameCount, int delay, int repeatCount,
                          int backward, int bounce);
// Appends a positional sound (kind 8): sound id, x, y, z as four u16 values.
void SequenceRecordSound(CSequence* s, int soundId, int x, int y, int z);
