#pragma once
#include <cstddef>
#include <cstdint>

// Blowfish CFB-64 over the client's game-server stream. One per connection; the key schedules of
// the 25 key records are built once and shared.
class GameCipher {
public:
    static constexpr uint32_t kKeyChangeBytes = 21036;

    GameCipher() = default;
    ~GameCipher();
    GameCipher(const GameCipher&) = delete;
    GameCipher& operator=(const GameCipher&) = delete;

    // Loads the feedback record of that number (from the first table when firstKey is non-zero,
    // else from the second) and restarts at position 0 under that key; records of 25 or more
    // are taken modulo 25.
    void SelectKey(int firstKey, unsigned record);
    // Enciphers count bytes (out may equal in); the feedback block and position carry over, so
    // successive calls encipher one continuous stream. Returns 1.
    int Encrypt(const uint8_t* in, uint8_t* out, size_t count);
    // The test shard's side: the same stream deciphered.
    int Decrypt(const uint8_t* in, uint8_t* out, size_t count);

    // The key the client moves to at a key change.
    static unsigned NextKeyRecord(unsigned current) { return (current + 3) % 11; }

    // Tests: encipher under this raw Blowfish key and 8-byte IV (through the same calls)
    // instead of the key records, until the next SelectKey.
    void UseKeyForTests(const uint8_t* key, int length, const uint8_t* iv8);

    uint8_t feedback[16] = {};
    uint8_t position = 0;
    uint8_t keyIndex = 0;

private:
    friend int GameCipherCall(GameCipher&, const uint8_t*, uint8_t*, size_t, int);
    void* testKey = nullptr; // a BF_KEY while UseKeyForTests is in force
};

// Enciphers a run that may cross key-change marks: count is the bytes enciphered under the
// current key so far, and moves on as the run is enciphered. Shared by the client's flush and
// the test shard's reader (decrypt = true).
void GameCipherRun(GameCipher& cipher, uint32_t& count, const uint8_t* in, uint8_t* out, size_t n,
                   bool decrypt = false);
