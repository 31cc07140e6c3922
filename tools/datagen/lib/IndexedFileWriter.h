#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datagen {

// An index/data pair (artidx.mul + art.mul, gumpidx.mul + gumpart.mul, ...): the index holds
// one 12-byte record {int32 offset, int32 length, int32 extra} per item, little-endian; items
// not given get offset -1.
class IndexedFileWriter {
public:
    void setItem(int number, const std::vector<uint8_t>& bytes, int32_t extra = 0);
    // A raw record, for fixtures with bad offsets or lengths (nothing goes into the data file).
    void setRawRecord(int number, int32_t offset, int32_t length, int32_t extra);
    // Number of index records written (at least one past the highest item; can be raised).
    void setCount(int count) { minCount_ = count; }

    std::vector<uint8_t> indexBytes() const;
    std::vector<uint8_t> dataBytes() const;
    bool write(const std::string& indexPath, const std::string& dataPath) const;

private:
    struct Entry {
        bool raw = false;
        std::vector<uint8_t> bytes;
        int32_t offset = -1, length = 0, extra = 0;
    };
    void layout(std::vector<uint8_t>* idx, std::vector<uint8_t>* dat) const;
    std::map<int, Entry> items_;
    int minCount_ = 0;
};

} // namespace datagen
