#pragma once
#include <string>

class CGump;
class HTMLBox;

// Replaces a login screen's description box (deleted when present) by a new read-only HTML box
// of the owner holding the text (8-bit, widened); returns the new box.
HTMLBox* ReplaceDescriptionBox(CGump* owner, HTMLBox* old, int flags, int x, int y, int width, int height,
                               const std::string& text);
