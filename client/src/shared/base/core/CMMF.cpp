/*
 * Maps whole files into memory, for reading through CMMF and for writing through CMMF_Wr, and
 * hands out the start of the view. The constructors only record the name, and for CMMF_Wr the
 * size; the file itself is opened in Open, which gives null on failure. A non-null base marks an
 * open view: Read, Close and the destructors all test it, and pointers from Open are good only
 * until the view is closed.
 */
#include "core/CMMF.h"

#include "core/CApp.h"
#include "core/NVReport.h"
#include "platform/Files.h"
#include "platform/InstanceSlots.h"
#include "platform/MappedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
CMMF::BoxHook& boxHook() {
    static CMMF::BoxHook h;
    return h;
}
} // namespace

void CMMF::setBoxHookForTests(BoxHook hook) { boxHook() = std::move(hook); }

void CMMF::showBox(const std::string& text, const std::string& caption) {
    if (boxHook())
        boxHook()(text, caption);
    else
        nvplatform::ShowMessageBox(text, caption, true);
}

CMMF::CMMF(const char* theName) {
    NVReport::message("CMMF::CMMF: begin. file '%s'\n", theName ? theName : "(null)");
    file = nullptr;
    mapping = nullptr;
    base = nullptr;
    size = 0;
    setName(theName);
}

CMMF::~CMMF() {
    if (file && base) Close();
    delete file;
    file = nullptr;
    delete[] name;
    name = nullptr;
}

void CMMF::setName(const char* newName) {
    if (!newName) {
        NVReport::fatal("CMMF::setName: new_name == NULL\n");
        return;
    }
    size_t n = std::strlen(newName);
    // The buffer is kept when the new name is no longer than the present one: "art.mul" after
    // "verdata.mul" reuses its 12 bytes. The test sees the current name, not the capacity, so
    // going back to "verdata.mul" allocates again.
    if (!name || std::strlen(name) < n) {
        delete[] name;
        name = new char[n + 1];
    }
    std::memcpy(name, newName, n + 1);
}

const uint8_t* CMMF::Open() {
    if (!name || !*name) return nullptr;
    // Opening again drops the old view first, so earlier pointers die even if this attempt fails.
    if (base) Close();

    // The size as a stream sees it; 0 when the file cannot be measured.
    int64_t measured = nvplatform::FileSize(name);
    // A file of 3000000000 bytes is clamped to 2147483647 here, but measured keeps the true size
    // for the refusal below.
    size = measured < 0 ? 0 : measured > INT32_MAX ? INT32_MAX : int32_t(measured);

    if (!file) file = new nvplatform::MappedFile();
    char text[1400];
    if (!file->openRead(name)) {
        int err = file->lastError();
        if (err == ENOMEM) CApp::OutOfMemoryHandler();
        std::snprintf(text, sizeof text, "Failed to open mmf %s: Error %d.", name, err);
        showBox(text, "MMF Error");
        base = nullptr;
        return nullptr;
    }
    if (measured > INT32_MAX) {
        // Offsets in the data files are 32-bit; a bigger file cannot be addressed safely.
        file->close();
        std::snprintf(text, sizeof text, "Failed to create mapping for mmf %s: Error %d.", name, EFBIG);
        showBox(text, "MMF Error");
        base = nullptr;
        return nullptr;
    }
    if (!file->mapRead()) {
        int err = file->lastError();
        if (err == ENOMEM) CApp::OutOfMemoryHandler();
        std::snprintf(text, sizeof text, "Failed to create mapping for mmf %s: Error %d.", name, err);
        showBox(text, "MMF Error");
        file->close();
        base = nullptr;
        return nullptr;
    }
    base = file->data();
    // The view is what is readable; keep size to it so no check can pass past the view.
    size = int32_t(file->size());
    // An alias, not a second owner: only file is deleted.
    mapping = file;
    return base;
}

int32_t CMMF::Read(int32_t offset, int32_t length, void* destination) const {
    // The sum is taken in 64 bits: offset 2147483647 with length 1 would overflow an int32_t, but
    // here gives 2147483648 and is refused.
    if (!base || !destination || offset < 0 || length < 0 || int64_t(offset) + length > int64_t(size)) return 0;
    std::memcpy(destination, base + offset, size_t(length));
    return length;
}

// Keeps the file object for the next Open; returns 1 only if a view was open.
int CMMF::Close() {
    if (!base) return 0;
    if (file) file->close();
    mapping = nullptr;
    base = nullptr;
    return 1;
}

CMMF_Wr::CMMF_Wr(const char* theName, int theSize) {
    NVReport::message("CMMF_Wr::CMMF_Wr(const char *theName, int theSize): begin.\n");
    file = nullptr;
    mapping = nullptr;
    base = nullptr;
    size = theSize;
    setName(theName);
}

CMMF_Wr::~CMMF_Wr() {
    if (file && base) {
        file->flush();
        file->close();
        base = nullptr;
        mapping = nullptr;
    }
}

uint8_t* CMMF_Wr::Open() {
    if (!name || !*name) return nullptr;
    // Unlike CMMF::Open, a repeated call keeps the view and its pointers.
    if (base) return base;
    if (!file) file = new nvplatform::MappedFile();
    char text[1400];
    if (!file->openReadWrite(name)) {
        int err = file->lastError();
        if (err == ENOMEM) CApp::OutOfMemoryHandler();
        std::snprintf(text, sizeof text, "Failed to open mmf_wr %s: Error %d.", name, err);
        showBox(text, "MMF Error");
        base = nullptr;
        return nullptr;
    }
    // The size is tested first, since a negative one would turn into a huge size_t.
    if (size <= 0 || !file->mapReadWrite(size_t(size))) {
        int err = size <= 0 ? EINVAL : file->lastError();
        if (err == ENOMEM) CApp::OutOfMemoryHandler();
        std::snprintf(text, sizeof text, "Failed to create mapping for mmf_wr %s: Error %d.", name, err);
        NVReport::error("CMMF_Wr::Open: %s", text);
        file->close();
        base = nullptr;
        return nullptr;
    }
    base = file->data();
    mapping = file;
    return base;
}
