#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A map from live addresses to one word each, kept in one open-addressed array (linear probing,
// deletion by moving the later entries of the run back). It allocates only when it grows, never
// per entry: every draw item of the world view registers itself when made and unregisters when
// freed, and a node allocation for each was most of what making a land tile cost.
// The null address is never a key.
class AddressTable {
public:
    // The value stored for p, or null when p is not a key.
    const uintptr_t* Find(const void* p) const {
        if (!p || slots_.empty()) return nullptr;
        for (size_t i = Home(p);; i = (i + 1) & mask_) {
            if (slots_[i].key == p) return &slots_[i].value;
            if (!slots_[i].key) return nullptr;
        }
    }
    bool Contains(const void* p) const { return Find(p) != nullptr; }

    // Adds p with value v, or replaces the value of p.
    void Set(const void* p, uintptr_t v) {
        if (!p) return;
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(p);
        while (slots_[i].key && slots_[i].key != p) i = (i + 1) & mask_;
        if (!slots_[i].key) ++count_;
        slots_[i] = Slot{p, v};
    }

    // Removes p; false when it was not a key.
    bool Erase(const void* p) {
        if (!p || slots_.empty()) return false;
        size_t i = Home(p);
        while (slots_[i].key != p) {
            if (!slots_[i].key) return false;
            i = (i + 1) & mask_;
        }
        // Every later entry of the run whose home does not lie in (i, j] moves back into the
        // hole, so that no lookup stops early at it.
        for (size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
            const size_t home = Home(slots_[j].key);
            const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = Slot{};
        --count_;
        return true;
    }

    size_t size() const { return count_; }

private:
    struct Slot {
        const void* key = nullptr;
        uintptr_t value = 0;
    };
    size_t Home(const void* p) const {
        uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(p));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return size_t(x) & mask_;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.key) Set(s.key, s.value);
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};
