#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "IndexedFileWriter.h"

namespace datagen {

// Gump art (gumpidx.mul + gumpart.mul): each image is one u32 row offset per row (in u32 units
// from the start of the item), then each row's runs as u32 {colour low 16 bits, length high 16};
// the index extra word is width << 16 | height.
std::vector<uint8_t> EncodeGumpArt(int width, int height, const std::vector<uint16_t>& pixels);
inline int32_t GumpArtExtra(int width, int height) { return int32_t((uint32_t(width) << 16) | uint32_t(height)); }

class GumpArtWriter {
public:
    // pixels: width x height, rows from the top, 5-5-5 (0 transparent).
    void setImage(int id, int width, int height, const std::vector<uint16_t>& pixels);
    // Raw item bytes with a given size word, for fixtures with bad data.
    void setRawImage(int id, const std::vector<uint8_t>& bytes, int width, int height);
    const IndexedFileWriter& files() const { return files_; }
    bool write(const std::string& indexPath, const std::string& dataPath) const;

private:
    IndexedFileWriter files_;
};

// The install's gump art: the snow flake pictures 6000 and 6001.
GumpArtWriter MakeInstallGumpArt();
bool WriteGumpArtFiles(const std::string& dir);

} // namespace datagen
