#pragma once
#include <cstdint>

// Index of the first occurrence of the pattern in the text, compared without regard to case
// (8-bit: A to Z; UTF-16: UnicodeToLower), or -1. The empty pattern is found at 0; a pattern
// longer than the text, or a null argument, gives -1. Main thread only (static tables).
int StrFindNoCase(const char* pattern, const char* text);
int UnicodeFindNoCase(const uint16_t* pattern, const uint16_t* text);

// The text up to its first "(", without the character just before it ("Heal (x)" gives
// "Heal"); a text without "(" loses its last character. The result lives in one static buffer
// of 80 characters that the next call overwrites; longer results are cut to 79 characters.
const char* TextBeforeParenthesis(const char* text);

// True when the pointer is neither null nor the fill of freed memory.
bool IsValidPointer(const void* p);
inline constexpr uintptr_t kFreedMemoryFill = 0xDDDDDDDDu;

// The registry of live objects: a list head that stays empty, since the register and
// unregister hooks of draw items and gumps do nothing.
class PointerRegistry {
public:
    struct Node {
        void* object;
        void* owner;
        Node* next;  // the third member is the link
    };
    PointerRegistry() : head(nullptr) {}
    ~PointerRegistry() { Clear(); }
    void Clear();
    Node* head;
};
extern PointerRegistry* pointerRegistry;
void EmptyObjectHook(void* object);
