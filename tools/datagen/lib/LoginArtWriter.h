#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GumpArtWriter.h"

namespace datagen {

// A 5-5-5 picture being painted: plain rectangles, frames, triangles and text in a DejaVu face.
class Canvas {
public:
    Canvas(int width, int height, uint16_t fill = 0);
    void Rect(int x, int y, int w, int h, uint16_t colour);
    // A one-pixel frame of the rectangle.
    void Border(int x, int y, int w, int h, uint16_t colour);
    // A right- (dir 1) or left-pointing (dir -1) triangle filling the box.
    void Arrow(int x, int y, int w, int h, int dir, uint16_t colour);
    // An up- (dir -1) or down-pointing (dir 1) triangle filling the box.
    void ArrowV(int x, int y, int w, int h, int dir, uint16_t colour);
    // Text centred in the box, in the face at the pixel size (nothing when the face is missing).
    void Text(const std::string& text, int x, int y, int w, int h, uint16_t colour, int pixelSize = 12,
              const std::string& face = "DejaVuSans-Bold.ttf");
    // A filled rectangle in a one-pixel frame of the edge colour.
    void Panel(int x, int y, int w, int h, uint16_t fill, uint16_t edge);
    // Writes the picture as gump art item id.
    void Put(GumpArtWriter& g, int id) const;
    int width, height;
    std::vector<uint16_t> pixels;
};

// A w x h picture of the fill in a one-pixel frame of the edge colour, with the label (when
// there is one) centred on it in the ink: the windows' plain panels, tabs and buttons.
Canvas FramedPanel(int w, int h, uint16_t fill, uint16_t edge, const std::string& label = "", uint16_t ink = 0,
                   int pixelSize = 12);

// An open book of w x h: the cover in its edge, the two pages in theirs, and the spine between
// them, drawn before the pages' edges.
struct Area {
    int x, y, w, h;
};
Canvas OpenBook(int w, int h, uint16_t cover, uint16_t coverEdge, Area leftPage, Area rightPage, uint16_t page,
                uint16_t pageEdge, Area spine, uint16_t spineColour);

// The art only the login screens use: the main menu's backdrop, title and side buttons, the
// account panel's frame, the login and back arrows, the shard list's frame, scroll track and
// sort buttons, the character screen's frame and its New and Delete buttons, the character
// password box, and the slider track and thumb.
void AddLoginArt(GumpArtWriter& g);

}  // namespace datagen
