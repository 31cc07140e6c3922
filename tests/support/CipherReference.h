#pragma once
// The game cipher worked out with OpenSSL directly: CFB-64 under one key record of the
// protocol constants, from position 0 of the given feedback record.
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/blowfish.h>

#include <cstring>
#include <vector>

#include "net/ProtocolConstants.h"

namespace nvtest {

inline std::vector<uint8_t> ReferenceCfb64(int record, const uint8_t* iv16, const std::vector<uint8_t>& in) {
    const ProtocolConstants& c = GetProtocolConstants();
    BF_KEY k;
    BF_set_key(&k, ProtocolConstants::kKeyBytes, c.keys[record]);
    uint8_t iv[8];
    std::memcpy(iv, iv16, 8);
    int num = 0;
    std::vector<uint8_t> out(in.size());
    BF_cfb64_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &k, iv, &num, BF_ENCRYPT);
    return out;
}

} // namespace nvtest
