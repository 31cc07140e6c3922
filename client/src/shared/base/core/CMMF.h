#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace nvplatform {
class MappedFile;
}

// A whole data file mapped read-only. `size` and `base` describe the view; readers keep
// pointers into it while it stays mapped.
class CMMF {
public:
    explicit CMMF(const char* name);
    ~CMMF();
    CMMF(const CMMF&) = delete;
    CMMF& operator=(const CMMF&) = delete;

    void setName(const char* newName);
    const uint8_t* Open();
    // Copies `length` bytes at `offset` of the view. Out-of-range requests copy nothing and
    // return 0 (the view is never read past its end).
    int32_t Read(int32_t offset, int32_t length, void* destination) const;
    int Close();

    const uint8_t* getBase() const { return base; }
    int32_t getSize() const { return size; }
    const char* getName() const { return name; }

    // The "MMF Error" message box; tests replace it.
    using BoxHook = std::function<void(const std::string& text, const std::string& caption)>;
    static void setBoxHookForTests(BoxHook hook);
    static void showBox(const std::string& text, const std::string& caption);

protected:
    CMMF() = default;
    nvplatform::MappedFile* file = nullptr;
    void* mapping = nullptr; // kept for the layout; the host mapping lives in `file`
    int32_t size = 0;
    uint8_t* base = nullptr;
    char* name = nullptr;
};

// A file of fixed size mapped read-write and exclusively; what is written into the view lands
// in the file. The destructor flushes.
class CMMF_Wr : public CMMF {
public:
    CMMF_Wr(const char* theName, int theSize);
    ~CMMF_Wr();
    uint8_t* Open();
    uint8_t* getWritableBase() const { return base; }
};
