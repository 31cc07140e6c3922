#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// One light shape: width x height bytes, row by row, values 0..31.
struct LightShapeSpec {
    int id;
    int width;
    int height;
    std::vector<uint8_t> values;
};

// A round glow of the given size: 31 at the centre falling to 0 at the ellipse's rim.
LightShapeSpec MakeRoundLight(int id, int width, int height);

// lightidx.mul (100 records of 12 bytes: i32 offset, i32 length, u16 width, u16 height; an
// unused id has offset and length -1) and light.mul (the shapes' bytes, one after another).
void MakeLightFiles(const std::vector<LightShapeSpec>& shapes, std::vector<uint8_t>* idx,
                    std::vector<uint8_t>* data);
// The synthetic set: round glows of a few sizes for ids 1..9 (id 2, the blue lamp, included).
std::vector<LightShapeSpec> SyntheticLightShapes();
// Writes lightidx.mul and light.mul into dir.
bool WriteLightFiles(const std::string& dir);

}  // namespace datagen
