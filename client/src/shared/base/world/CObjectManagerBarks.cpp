// Overhead texts kept for a few seconds after their object left, so that they show again when
// the object returns.
#include <string>

#include "comms/CBarkGump.h"
#include "comms/TextManager.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
struct SavedBark {
    uint32_t serial = 0;
    std::string text;
    int16_t hue = 0;
    int16_t font = 0;
    uint8_t age = 0;
    int values[2] = {0, 0};
    SavedBark* prev = nullptr;
    SavedBark* next = nullptr;
};

struct SavedBarkList {
    SavedBark* head = nullptr;
    SavedBark* tail = nullptr;
    int count = 0;
    void Append(SavedBark* b) {
        b->prev = tail;
        b->next = nullptr;
        if (tail) tail->next = b;
        else head = b;
        tail = b;
        ++count;
    }
    // Deletes b as well as unlinking it, so a loop must read the neighbour it needs before calling
    // this.
    void Remove(SavedBark* b) {
        if (b->prev) b->prev->next = b->next;
        else head = b->next;
        if (b->next) b->next->prev = b->prev;
        else tail = b->prev;
        --count;
        delete b;
    }
    ~SavedBarkList() {
        while (head) Remove(head);
    }
};
SavedBarkList saved;
}  // namespace

// Walks from the newest text to the older ones, so an object's newest text comes first in the
// saved list.
void SaveObjectBarks(CObj* object) {
    if (!object) return;
    for (CBarkGump* b = object->barks; b; b = b->older) {
        SavedBark* s = new SavedBark;
        s->serial = object->serial;
        s->text = b->text;
        s->hue = int16_t(b->hue);
        s->font = int16_t(b->font);
        saved.Append(s);
    }
}

// Walks from the tail because saving ran newest first: the oldest text is added back first and the
// chain regains its order. A restored entry leaves the list, so it comes back only once.
void RestoreObjectBarks(CObj* object) {
    if (!object) return;
    for (SavedBark* s = saved.tail; s;) {
        SavedBark* prev = s->prev;
        if (s->serial == object->serial) {
            // The former value is put back after each text, so a mute that was already on stays
            // on.
            const uint8_t muted = TextManager::journalMuted;
            TextManager::journalMuted = 1;
            object->AddBark(s->text.c_str(), s->hue, s->font, nullptr, 0);
            TextManager::journalMuted = muted;
            saved.Remove(s);
        }
        s = prev;
    }
}

void AgeSavedBarks() {
    for (SavedBark* s = saved.head; s;) {
        SavedBark* next = s->next;
        // A text is dropped at the fifth call after it was saved, when its age goes from 4 to 5.
        if (++s->age >= 5) saved.Remove(s);
        s = next;
    }
}

void FreeSavedBarks() {
    while (saved.head) saved.Remove(saved.head);
}

int SavedBarkCount() { return saved.count; }
