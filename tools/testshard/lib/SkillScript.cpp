// The player's skills on the shard: the list on request, using a skill, changing its lock.
#include "tools/testshard/lib/SkillScript.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace testshard {
namespace {
using Kind = ShardConnection::Kind;
constexpr uint8_t kStatusRequest = 0x34, kSkills = 0x3A, kTextCommand = 0x12;
constexpr uint8_t kSkillsRequest = 5, kUseSkill = 0x24;

// One instance is shared by the three handlers of an installed script, so raised values and
// changed locks outlive a connection and appear in the next full list. The mutex guards the list.
struct SkillState {
    std::mutex lock;
    std::vector<ShardSkill> skills = DefaultShardSkills();
};
}  // namespace

std::vector<ShardSkill> DefaultShardSkills() {
    // Sixteen skills, as many as the synthetic install names; varied values, all locks up.
    std::vector<ShardSkill> s;
    for (int i = 0; i < 16; ++i) {
        // In tenths: skill 0 gets 100 (10.0) and skill 15 gets 655 (65.5), with the real value
        // always half a point higher.
        const uint16_t value = uint16_t(100 + 37 * i);
        s.push_back({value, uint16_t(value + 5), 0});
    }
    return s;
}

std::vector<uint8_t> SkillListPacket(const std::vector<ShardSkill>& skills) {
    ShardPacket p(kSkills, true);
    p.U8(0);
    for (size_t i = 0; i < skills.size(); ++i)
        p.U16(uint16_t(i + 1)).U16(skills[i].value).U16(skills[i].real).U8(skills[i].lock);
    p.U16(0);
    return p.Done();
}

std::vector<uint8_t> SkillUpdatePacket(uint16_t skill, const ShardSkill& s) {
    return ShardPacket(kSkills, true).U8(255).U16(skill).U16(s.value).U16(s.real).U8(s.lock).Done();
}

void InstallSkillScript(ShardScript& script) {
    auto state = std::make_shared<SkillState>();
    script.Chain(Kind::Game, kStatusRequest, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        // Byte 5 holds the request type. Returning here does not stop other handlers chained on
        // 0x34.
        if (n < 10 || p[5] != kSkillsRequest) return;  // a mobile's status: not the skills' business
        std::lock_guard<std::mutex> g(state->lock);
        c.Send(SkillListPacket(state->skills));
    });
    script.Chain(Kind::Game, kTextCommand, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 5 || p[3] != kUseSkill) return;
        // Copied into a string because strtol needs a terminator, which the packet need not have.
        // Parsing stops at the first non-digit, so "3 0" is skill 3; text without a number reads
        // as skill 0.
        const std::string text(reinterpret_cast<const char*>(p + 4), n - 4);
        const long skill = std::strtol(text.c_str(), nullptr, 10);
        std::lock_guard<std::mutex> g(state->lock);
        // The sign is tested first, since a negative number cast to size_t would become huge.
        if (skill < 0 || size_t(skill) >= state->skills.size()) {
            c.shard.Problem("use of unknown skill " + text);
            return;
        }
        ShardSkill& s = state->skills[size_t(skill)];
        ++s.value;
        ++s.real;
        c.Send(SkillUpdatePacket(uint16_t(skill), s));
    });
    script.Chain(Kind::Game, kSkills, [state](ShardConnection& c, const uint8_t* p, size_t n) {
        if (n < 6) return;
        const uint16_t skill = ReadU16(p + 3);
        const uint8_t lock = p[5];
        std::lock_guard<std::mutex> g(state->lock);
        // Locks are 0, 1 or 2. A refused change is recorded as a problem, leaves the state alone
        // and gets no reply.
        if (skill >= state->skills.size() || lock > 2) {
            c.shard.Problem("lock change of skill " + std::to_string(skill) + " to " + std::to_string(lock));
            return;
        }
        state->skills[skill].lock = lock;
        c.Send(SkillUpdatePacket(skill, state->skills[skill]));
    });
}

}  // namespace testshard
