/*
 * Turns what the engine wants heard into stereo samples. source_requests reduces playing sources
 * to plain requests, sync matches those against the running voices, and mix renders the voices and
 * removes the finished ones. Both sync and mix hold the mutex while they touch the voice list.
 * Voices point straight at the bank's sample vectors, so the bank must outlive the mixer and keep
 * those vectors in place.
 */
#include "frontend/mixer.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio.hpp"

namespace rc {

// Without a listener, spatial sources play centred and without fall-off.
std::vector<VoiceRequest> source_requests(const std::vector<AudioItem>& sources, float master, const Listener* listener) {
  std::vector<VoiceRequest> out;
  for (const AudioItem& item : sources) {
    const AudioSource& src = *item.source;
    if (!src.is_playing() || src.clip.empty()) continue;
    VoiceRequest r;
    r.key = &src;
    r.clip = src.clip.name;
    r.volume = std::clamp(src.volume, 0.0f, 1.0f) * (src.mute ? 0.0f : 1.0f) * master;
    r.pitch = src.pitch;
    r.loop = src.loop;
    r.position = src.play_position();
    if (src.spatial && listener) {
      const glm::vec3 d = item.position - listener->position;
      const float dist = glm::length(d);
      // Full level within 4 units, then falling: at distance 16 the factor is 1 / (1 + 12/12) =
      // 0.5.
      r.volume *= 1.0f / (1.0f + std::max(0.0f, dist - 4.0f) / 12.0f);
      // The distance check avoids dividing by zero for a source at the listener. The 0.7 keeps a
      // sound that is fully to one side audible in the far ear, at a gain of about 0.33.
      if (dist > 0.01f) r.pan = std::clamp(glm::dot(d / dist, listener->right), -1.0f, 1.0f) * 0.7f;
    }
    out.push_back(std::move(r));
  }
  return out;
}

void Mixer::sync(const std::vector<VoiceRequest>& sources, const std::vector<VoiceRequest>& one_shots) {
  std::lock_guard lock(mutex_);
  const double rate = bank_->rate();
  // Assume every source is gone; the loop below clears the mark for those still listed. So each
  // call needs the full list. One-shots have no key and play out.
  for (Voice& v : voices_)
    if (v.key) v.stopping = true;
  for (const VoiceRequest& r : sources) {
    const std::vector<float>* samples = bank_->find(r.clip);
    if (!samples) continue;
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key && v.key == r.key && v.clip == r.clip; });
    // Going back by up to 0.05 s counts as jitter in the reported position, not as a restart.
    const bool restarted = it != voices_.end() && r.position + 0.05 < it->reported;
    if (it == voices_.end() || restarted) {
      if (it != voices_.end()) {
        it->key = nullptr;  // the old one fades out on its own
        it->stopping = true;
      }
      double pos = r.position * rate;
      if (r.loop && !samples->empty()) pos = std::fmod(pos, static_cast<double>(samples->size()));
      // A source may still be listed after its clip has run out; it must not get a new voice.
      if (!r.loop && pos >= static_cast<double>(samples->size())) continue;
      voices_.push_back({samples, r.key, r.clip, pos, 0.0f, r.volume, r.pitch, r.pan, r.loop, false, r.position});
      // Sounds that start from their beginning start at full level; joining late fades in.
      if (r.position < 0.02) voices_.back().volume = r.volume;
      continue;
    }
    // The voice keeps its own pos and is not moved to the reported position, which would make
    // audible jumps.
    it->stopping = false;
    it->target = r.volume;
    it->pitch = r.pitch;
    it->pan = r.pan;
    it->loop = r.loop;
    it->reported = r.position;
  }
  for (const VoiceRequest& r : one_shots) {
    const std::vector<float>* samples = bank_->find(r.clip);
    if (!samples) continue;
    // The cap is checked for one-shots only; voices of sources may exceed it.
    if (voices_.size() >= max_voices) {
      // Drop the oldest one-shot rather than refuse the newest sound.
      auto old = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.key; });
      if (old == voices_.end()) continue;
      voices_.erase(old);
    }
    voices_.push_back({samples, nullptr, r.clip, 0.0, r.volume, r.volume, r.pitch, r.pan, false, false, 0.0});
  }
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  // Volume changes glide over about 10 ms, so level changes never click.
  const float step = 1.0f / (0.01f * static_cast<float>(bank_->rate()));
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    const double n = static_cast<double>(s.size());
    // Pan becomes an angle from 0 to a quarter turn, for constant power across the sides. The
    // factor of root two gives both channels a gain of 1 at the centre.
    const float angle = (std::clamp(v.pan, -1.0f, 1.0f) + 1.0f) * 0.785398f;
    const float gl = std::cos(angle) * 1.41421f, gr = std::sin(angle) * 1.41421f;
    const float target = v.stopping ? 0.0f : v.target;
    const double pitch = std::clamp(static_cast<double>(v.pitch), 0.05, 8.0);
    for (int f = 0; f < frames; ++f) {
      if (v.pos >= n) {
        if (!v.loop || n <= 0.0) break;
        // Wrapping keeps the fraction, so a loop at an odd pitch stays in time.
        v.pos = std::fmod(v.pos, n);
      }
      const auto i = static_cast<std::size_t>(v.pos);
      const float frac = static_cast<float>(v.pos - static_cast<double>(i));
      const float a = s[i];
      // The last sample of a loop blends into the first, so the seam does not click; otherwise it
      // blends into silence.
      const float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
      const float x = a + (b - a) * frac;
      if (v.volume < target) v.volume = std::min(target, v.volume + step);
      else if (v.volume > target) v.volume = std::max(target, v.volume - step);
      out[f * 2] += x * v.volume * gl;
      out[f * 2 + 1] += x * v.volume * gr;
      v.pos += pitch;
    }
  }
  // A muted source is not stopping, so its voice stays and keeps advancing at zero volume.
  std::erase_if(voices_, [](const Voice& v) {
    const bool ended = !v.loop && v.pos >= static_cast<double>(v.samples->size());
    const bool faded = v.stopping && v.volume <= 0.0f;
    return ended || faded;
  });
  // Gentle limiter: linear up to 0.8, then a soft knee, so many sounds at once never wrap.
  for (int i = 0; i < frames * 2; ++i) {
    // The knee meets the straight part with the same slope; an input of 1.2 gives 0.8 + 0.2 *
    // tanh(2), about 0.99.
    const float x = out[i];
    const float ax = std::abs(x);
    if (ax > 0.8f) out[i] = std::copysign(0.8f + 0.2f * std::tanh((ax - 0.8f) / 0.2f), x);
  }
}

std::size_t Mixer::voice_count() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

}  // namespace rc
