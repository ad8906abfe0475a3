#pragma once
// A fingerprint of the running game: every object's path, active flag and transform, the game
// clock and the random generator's state. Two runs that agree on it agree on the world.
#include <cstdint>
#include <string>

namespace rc {
class Engine;
struct WorldDigest {
  std::uint64_t hash = 0;
  std::size_t objects = 0;
  double time = 0.0;
};
WorldDigest world_digest(Engine& engine);
// "digest 0123456789abcdef over N objects at T s", as the log and replay files carry it.
std::string digest_text(const WorldDigest& digest);
}  // namespace rc
