#pragma once

struct BMP;

// Loads an uncompressed (type 2) or run-length (type 10) true-colour TGA of 24 or 16 bits per
// pixel into the bitmap, which must already have the picture's size. 1 when loaded, else 0:
// a missing file or another size silently, a wrong kind or depth with the "Invalid TGA file."
// box. Rows run bottom-up unless the descriptor's origin bit says top-down; 16-bit pixels keep
// their low 15 bits. The loaded picture has no transparent pixel (0 becomes the near-black of
// 8, 8, 8). A file that fails leaves the bitmap untouched.
int LoadTGA(const char* path, BMP* bmp);

// The same from bytes in memory (the file's contents).
int LoadTGAFromMemory(const unsigned char* data, long size, BMP* bmp);
