/*
 * Runs Blowfish in CFB-64 mode over a byte stream, keeping the feedback block and position in the
 * cipher object so that successive calls continue one keystream. SelectKey loads a record's
 * feedback and makes the shared schedules ready. Encrypt and Decrypt both go through
 * GameCipherCall, where a raw test key, while set, goes before the shared schedules. GameCipherRun
 * cuts longer runs at the key-change marks.
 */
#include "net/GameCipher.h"

// Blowfish is deprecated in OpenSSL 3 but is what the protocol uses.
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/blowfish.h>

#include <cstring>
#include <mutex>

#include "net/ProtocolConstants.h"

namespace {
struct Schedules {
    BF_KEY keys[ProtocolConstants::kKeyCount];
    unsigned generation = 0;
};
Schedules gSchedules;
std::mutex gScheduleLock;

const BF_KEY* schedulesFor(const ProtocolConstants& c) {
    unsigned gen = ProtocolConstantsGeneration();
    std::lock_guard<std::mutex> g(gScheduleLock);
    // The schedules are rebuilt only when the constants' generation has moved on, since Blowfish
    // key setup is slow compared with enciphering.
    if (gSchedules.generation != gen) {
        for (int i = 0; i < ProtocolConstants::kKeyCount; ++i)
            BF_set_key(&gSchedules.keys[i], ProtocolConstants::kKeyBytes, c.keys[i]);
        gSchedules.generation = gen;
    }
    return gSchedules.keys;
}
const BF_KEY* gReady = nullptr;
} // namespace

GameCipher::~GameCipher() { delete static_cast<BF_KEY*>(testKey); }

void GameCipher::UseKeyForTests(const uint8_t* key, int length, const uint8_t* iv8) {
    if (!testKey) testKey = new BF_KEY;
    BF_set_key(static_cast<BF_KEY*>(testKey), length, key);
    std::memset(feedback, 0, sizeof feedback);
    std::memcpy(feedback, iv8, 8);
    position = 0;
}

void GameCipher::SelectKey(int firstKey, unsigned record) {
    // Dropping the test key is what sends GameCipherCall back to the key records.
    delete static_cast<BF_KEY*>(testKey);
    testKey = nullptr;
    const ProtocolConstants& c = GetProtocolConstants();
    gReady = schedulesFor(c);
    record %= ProtocolConstants::kKeyCount;
    std::memcpy(feedback, firstKey ? c.firstFeedback[record] : c.nextFeedback[record], sizeof(feedback));
    position = 0;
    keyIndex = static_cast<uint8_t>(record);
}

int GameCipherCall(GameCipher& gc, const uint8_t* in, uint8_t* out, size_t count, int dir) {
    if (count == 0) return 1;
    if (!gReady && !gc.testKey) gc.SelectKey(1, gc.keyIndex);
    const BF_KEY* key = gc.testKey ? static_cast<const BF_KEY*>(gc.testKey)
                                   : &gReady[gc.keyIndex % ProtocolConstants::kKeyCount];
    int num = gc.position;
    BF_cfb64_encrypt(in, out, static_cast<long>(count), key, gc.feedback, &num, dir);
    gc.position = static_cast<uint8_t>(num);
    return 1;
}

int GameCipher::Encrypt(const uint8_t* in, uint8_t* out, size_t count) { return GameCipherCall(*this, in, out, count, BF_ENCRYPT); }

int GameCipher::Decrypt(const uint8_t* in, uint8_t* out, size_t count) { return GameCipherCall(*this, in, out, count, BF_DECRYPT); }

void GameCipherRun(GameCipher& cipher, uint32_t& count, const uint8_t* in, uint8_t* out, size_t n, bool decrypt) {
    while (n > 0) {
        // Tested before each piece, so a run that ends exactly on the mark leaves the change to
        // the next byte. With count 21000 and n 100, 36 bytes go under the old key, then 64 under
        // the next.
        if (count >= GameCipher::kKeyChangeBytes) {
            cipher.SelectKey(0, GameCipher::NextKeyRecord(cipher.keyIndex));
            count = 0;
        }
        size_t take = GameCipher::kKeyChangeBytes - count;
        if (take > n) take = n;
        if (decrypt)
            cipher.Decrypt(in, out, take);
        else
            cipher.Encrypt(in, out, take);
        count += static_cast<uint32_t>(take);
        in += take;
        out += take;
        n -= take;
    }
}
