/*
 * Plays keyframed clips on an object's local transform. play() finds a clip by name and poses its
 * start; each update() then advances the clock by the scaled frame time and has apply() write the
 * pose. Only the clip's name is kept between frames, and an empty name means nothing is playing.
 */
#include "engine/animation.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace rc {

const AnimationClip* Animator::find(const std::string& clip) const {
  for (const auto& c : clips)
    if (c.name == clip) return &c;
  return nullptr;
}

bool Animator::play(const std::string& clip) {
  const AnimationClip* c = find(clip);
  if (!c) {
    log().warning("animator on '" + object().path() + "' has no clip '" + clip + "'");
    return false;
  }
  playing_ = clip;
  time_ = 0.0f;
  apply(*c, 0.0f);
  return true;
}

float Animator::length(const std::string& clip) const {
  const AnimationClip* c = find(clip);
  return c ? c->length : 0.0f;
}

void Animator::on_start() {
  if (!play_on_start.empty()) play(play_on_start);
}

void Animator::update() {
  if (playing_.empty()) return;
  const AnimationClip* c = find(playing_);
  // The clip was removed or renamed during play: stop, leaving the last pose.
  if (!c) {
    playing_.clear();
    return;
  }
  time_ += engine().time().delta() * speed;
  if (time_ >= c->length) {
    // A looping clip of zero length ends like a one-shot, since fmod by zero gives NaN.
    if (c->loop && c->length > 0.0f) {
      time_ = std::fmod(time_, c->length);
    } else {
      apply(*c, c->length);
      playing_.clear();
      return;
    }
  }
  apply(*c, time_);
}

void Animator::apply(const AnimationClip& clip, float t) {
  if (clip.keys.empty()) return;
  const auto& keys = clip.keys;
  if (t <= keys.front().time || keys.size() == 1) {
    object().local_position = keys.front().position;
    object().set_local_euler(keys.front().euler);
    return;
  }
  // The first key later than t; t is past the front key here, so next - 1 exists. With keys at 0,
  // 1 and 3 and t = 1.5, a is at 1, b at 3, u = 0.25 and s is about 0.16.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  if (next == keys.end()) {
    object().local_position = keys.back().position;
    object().set_local_euler(keys.back().euler);
    return;
  }
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
  // Smoothstep between keys: lifts and barriers ease in and out.
  const float s = u * u * (3.0f - 2.0f * u);
  object().local_position = glm::mix(a.position, b.position, s);
  // Angles blend as plain numbers: 350 to 10 degrees turns back through 180, not across 0.
  object().set_local_euler(glm::mix(a.euler, b.euler, s));
}

const Readings& Animator::readings() const {
  static const Readings table = readings_with_enabled({
      reading<Animator>("playing", [](const Animator& a) { return a.is_playing(); }),
      reading<Animator>("clip", [](const Animator& a) { return a.playing_clip(); }),
  });
  return table;
}

}  // namespace rc
