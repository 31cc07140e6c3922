#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Builds a FORM/CHUNK image: tags of four characters, big-endian u32 sizes, one pad byte after
// an odd-sized item (not counted in its size). A FORM's size counts its type and its children
// with their pad bytes.
class IffWriter {
public:
    void beginForm(const char type[4]);
    void endForm();
    void beginChunk(const char tag[4]);
    void endChunk();
    // A whole chunk at once.
    void chunk(const char tag[4], const std::vector<uint8_t>& body);

    // Chunk data.
    void putString(const std::string& s); // with its terminator
    void putInt32(int32_t v);             // little-endian
    void putInt32BE(int32_t v);
    void putU16(uint16_t v);
    void putU8(uint8_t v);
    void putBytes(const std::vector<uint8_t>& b);

    // The image (all items must be closed).
    const std::vector<uint8_t>& bytes() const { return b_; }
    bool write(const std::string& path) const;

private:
    void begin(const char tag[4]);
    size_t end();
    std::vector<uint8_t> b_;
    std::vector<size_t> open_; // positions of the size fields
};

} // namespace datagen
