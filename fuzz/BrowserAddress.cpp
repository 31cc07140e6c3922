// Web addresses arrive from the server (the open-web-page packet) and from HTML links: the
// check must never accept something that is not a plain http(s) address, and the argument
// vector must always carry the address whole, as its last argument.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Browser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    // First line: a command; the rest: the address.
    size_t nl = input.find('\n');
    std::string command = nl == std::string::npos ? std::string("browser \"%1\"") : input.substr(0, nl);
    std::string address = nl == std::string::npos ? input : input.substr(nl + 1);

    if (nvplatform::Browser::isSafeAddress(address)) {
        auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
        std::string head;
        for (size_t i = 0; i < address.size() && i < 8; ++i) head += lower(address[i]);
        if (head.rfind("http://", 0) != 0 && head.rfind("https://", 0) != 0) std::abort();
        for (unsigned char c : address)
            if (c < 0x20 || c == 0x7F || c == ' ') std::abort();
    }
    auto argv = nvplatform::Browser::buildArgv(command, address);
    if (argv.empty() || argv.back() != address) std::abort();
    return 0;
}
