#pragma once
#include <cstdint>

// Masks, in place, every word of CApp::obsceneWords found in the text (case ignored): each
// character c of an occurrence becomes "!@#$%&*"[c % 7]. Lengths never change, and an
// occurrence that would cut a UTF-16 surrogate pair in half is left alone.
void MaskObsceneWords(char* text);
void MaskObsceneWordsUnicode(uint16_t* text);
// A UTF-16 text: its characters below 128 through the 8-bit mask, then the UTF-16 mask.
void MaskObsceneText(uint16_t* text);
