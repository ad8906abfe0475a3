/*
 * Folds the state of a running engine into one 64-bit hash and formats it as a line of text;
 * objects are hashed in the order for_each_object() visits them, so that order counts as well as
 * their values.
 */
#include "app/record_digest.hpp"

#include <bit>
#include <cstdio>

#include "engine/engine.hpp"

namespace rc {

namespace {

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // The closing zero byte is hashed too, so the texts "ab", "c" and "a", "bc" do not feed in the
  // same bytes.
  void text(const std::string& s) { bytes(s.data(), s.size() + 1); }
  // By bits, so -0 and 0 or two NaNs never hide a difference.
  void number(float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    bytes(&bits, sizeof bits);
  }
};

}  // namespace

WorldDigest world_digest(Engine& engine) {
  Fnv f;
  WorldDigest d;
  engine.for_each_object([&](GameObject& o) {
    f.text(o.path());
    const unsigned char active = o.active_self() ? 1 : 0;
    f.bytes(&active, 1);
    const glm::vec3 p = o.position();
    const glm::quat q = o.rotation();
    for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) f.number(v);
    ++d.objects;
  });
  // A copy draws without moving the game's own generator on.
  Random probe = engine.random();
  f.number(probe.value());
  d.time = engine.time().time();
  f.bytes(&d.time, sizeof d.time);
  d.hash = f.h;
  return d;
}

std::string digest_text(const WorldDigest& digest) {
  char line[96];
  // The %016llx keeps leading zeros, so a hash of 255 prints as 00000000000000ff, the 16
  // characters read_recording() asks of an end line.
  std::snprintf(line, sizeof line, "digest %016llx over %zu objects at %.3f s", static_cast<unsigned long long>(digest.hash),
                digest.objects, digest.time);
  return line;
}

}  // namespace rc
