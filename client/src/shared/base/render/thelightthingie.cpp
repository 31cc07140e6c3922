/*
 * Finds light shapes in two mapped files and hands out pointers into the mapping instead of
 * copies. startup fills the shared pointers and sizes, GetShape reads through them, and
 * ParseLightShape does the bounds checks. A LightShape is therefore good only while the bytes
 * behind it stay mapped, so none may be kept across shutdown.
 */
#include "render/thelightthingie.h"

#include "core/CApp.h"
#include "core/CMMF.h"
#include "core/NVReport.h"

#include <cstring>

namespace {
CMMF* idxFile = nullptr;
CMMF* dataFile = nullptr;
uint8_t badReported[kLightShapeCount];

// Joining single bytes works at any alignment and host byte order; the unsigned casts keep the top
// byte's shift out of the sign bit.
int32_t ReadI32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

const uint8_t* Map(CMMF*& file, const char* name, size_t* size) {
    file = new CMMF(CApp::get_HDpath(name));
    const uint8_t* base = file->Open();
    // A file that does not open leaves a null base and size 0, which GetShape answers with false.
    if (!base) {
        delete file;
        file = nullptr;
        *size = 0;
        return nullptr;
    }
    *size = size_t(file->getSize() > 0 ? file->getSize() : 0);
    return base;
}
} // namespace

bool ParseLightShape(const uint8_t* idx, size_t idxSize, const uint8_t* data, size_t dataSize, int id,
                     LightShape* out) {
    if (!idx || !data || !out || id < 0 || id >= kLightShapeCount) return false;
    // The division counts whole records: 1200 bytes give 100, so id 99 passes, while 1199 give 99
    // and it is refused.
    if (idxSize / kLightIdxEntrySize <= size_t(id)) return false;
    const uint8_t* rec = idx + size_t(id) * kLightIdxEntrySize;
    LightIdxEntry e;
    e.offset = ReadI32(rec);
    e.length = ReadI32(rec + 4);
    e.width = uint16_t(rec[8] | rec[9] << 8);
    e.height = uint16_t(rec[10] | rec[11] << 8);
    if (e.offset < 0 || e.length <= 0 || e.width == 0 || e.height == 0) return false;
    const size_t area = size_t(e.width) * e.height;
    if (area > size_t(e.length)) return false;
    // The offset is compared first so that the subtraction cannot wrap below zero.
    if (size_t(e.offset) > dataSize || dataSize - size_t(e.offset) < size_t(e.length)) return false;
    out->values = data + e.offset;
    out->width = e.width;
    out->height = e.height;
    return true;
}

bool thelightthingie::GetShape(int id, LightShape* out) {
    if (id < 0 || id >= kLightShapeCount || !lightIdx || !lightData) return false;
    if (ParseLightShape(lightIdx, lightIdxSize, lightData, lightDataSize, id, out)) return true;
    // A record of length -1 is an unused slot; anything else that fails is a damaged file.
    const size_t at = size_t(id) * kLightIdxEntrySize;
    // A record cut off by the end of the index is not unused, so it is reported.
    const bool unused = lightIdxSize >= at + kLightIdxEntrySize && ReadI32(lightIdx + at + 4) <= 0;
    if (!unused && !badReported[id]) {
        badReported[id] = 1;
        NVReport::error("thelightthingie: light shape %d does not fit light.mul; it is not drawn.\n", id);
    }
    return false;
}

void thelightthingie::SetDataForTests(const uint8_t* idx, size_t idxSize, const uint8_t* data, size_t dataSize) {
    lightIdx = idx;
    lightIdxSize = idx ? idxSize : 0;
    lightData = data;
    lightDataSize = data ? dataSize : 0;
    std::memset(badReported, 0, sizeof badReported);
}

void thelightthingie::startup() {
    NVReport::outputText("thelightthingie::startup:\n");
    lightIdx = Map(idxFile, "lightidx.mul", &lightIdxSize);
    lightData = Map(dataFile, "light.mul", &lightDataSize);
    std::memset(badReported, 0, sizeof badReported);
    started = 1;
}

void thelightthingie::shutdown() {
    NVReport::outputText("thelightthingie::shutdown:\n");
    lightIdx = lightData = nullptr;
    lightIdxSize = lightDataSize = 0;
    delete idxFile;
    delete dataFile;
    idxFile = dataFile = nullptr;
    started = 0;
}
