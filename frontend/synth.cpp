/*
 * Generates the game's sounds as mono float samples from sines, filtered noise and decay curves,
 * with no audio files involved. Each recipe allocates a silent buffer, fills it sample by sample
 * and finally scales it to a chosen peak, so levels inside a recipe matter only relative to each
 * other. Clips meant to loop also close their seam, through whole cycles, wrapped notes or a
 * crossfade. ClipBank renders the whole list once at a given rate. Its lookup first reduces a
 * free-form name to one of the fixed clip names by searching for keywords.
 */
#include "frontend/synth.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace rc {

namespace {

constexpr double two_pi = 6.283185307179586;

// A xorshift generator with a fixed seed, so a recipe gives the same samples on each run. The
// state must never be zero, because shifts and xors would keep it there.
struct Noise {
  std::uint32_t s = 0x9E3779B9u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Uses the low 24 bits, which a float holds exactly: 0 maps to -1 and 16777215 / 8388607.5 - 1
    // to +1.
    return static_cast<float>(s & 0xffffff) / 8388607.5f - 1.0f;
  }
};

// A first-order smoothing filter. low moves y a fraction a of the way to the input, and high
// returns what that smoothing removed. Both advance the same y, so an instance should serve one
// signal and get one call per sample. At 48000 samples a second a 400 Hz cutoff gives a of about
// 0.051.
struct OnePole {
  float a = 0.0f, y = 0.0f;
  OnePole(float cutoff, int rate) : a(1.0f - std::exp(static_cast<float>(-two_pi) * cutoff / static_cast<float>(rate))) {}
  float low(float x) { return y += a * (x - y); }
  float high(float x) { return x - low(x); }
};

// A resonant band-pass (RBJ cookbook), for tyre squeal and hiss.
struct BandPass {
  // x1, x2, y1 and y2 hold the last two inputs and outputs and start silent. There is no b1
  // because that coefficient is zero for this filter.
  float b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // q sets how narrow the band is, roughly f / q wide: 1150 Hz with q 6 passes a band of about 190
  // Hz. Dividing by a0 here saves doing it for each sample.
  BandPass(float f, float q, int rate) {
    const float w = static_cast<float>(two_pi) * f / static_cast<float>(rate);
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0f * std::cos(w) / a0;
    a2 = (1.0f - alpha) / a0;
  }
  float run(float x) {
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value has to be shifted before the newer one is overwritten.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Note 69 is 440 Hz and twelve steps double the pitch, so 81 gives 880 Hz.
float midi_hz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// Band-limited-ish square: the first odd harmonics only, so it buzzes without aliasing.
float soft_square(double phase) {
  float v = 0.0f;
  // Harmonics 1, 3, 5 and 7 at strength 1 / k. phase is in radians, as it is for triangle.
  for (int k = 1; k <= 7; k += 2) v += static_cast<float>(std::sin(phase * k)) / static_cast<float>(k);
  return v * 0.9f;
}
// Rises from -1 at phase 0 to 1 at half a turn and falls back. phase must not be negative, since
// fmod keeps the sign.
float triangle(double phase) {
  const double t = std::fmod(phase / two_pi, 1.0);
  return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
}

std::vector<float> make(float seconds, int rate) { return std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.0f); }

// Called last in the recipes, because the summed layers can reach any level. A silent buffer is
// left alone, which avoids dividing by zero.
void normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::abs(v));
  if (m > 0.0f)
    for (float& v : s) v *= peak / m;
}

// Noise loops: the tail is faded into the head, so the seam cannot be heard.
void crossfade_loop(std::vector<float>& s, int fade) {
  // The clip gets shorter by fade samples: 1.1 seconds with a fade of rate / 10 leaves 1.0. fade
  // must not exceed half the clip, or the tail would be read after being overwritten.
  const std::size_t n = s.size() - static_cast<std::size_t>(fade);
  for (int i = 0; i < fade; ++i) {
    // At i = 0 the head is purely s[n], the sample that originally followed the last one kept, so
    // playback passes the seam without a jump. From there the original head takes over linearly.
    const float t = static_cast<float>(i) / static_cast<float>(fade);
    s[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(i)] * t + s[n + static_cast<std::size_t>(i)] * (1.0f - t);
  }
  s.resize(n);
}

std::vector<float> engine(int rate) {
  // 55 Hz and its harmonics fit a whole number of times into one second: a seamless loop that
  // the vehicle pitches up and down with the revs.
  auto s = make(1.0f, rate);
  // Has to stay a multiple of 5: the throb runs at f0 * 0.2 = 11 Hz, and a partial cycle in the
  // one-second buffer would click at the seam.
  const double f0 = 55.0;
  const float amps[] = {1.0f, 0.7f, 0.45f, 0.5f, 0.25f, 0.2f, 0.12f, 0.08f};
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    float v = 0.0f;
    for (int k = 0; k < 8; ++k) v += amps[k] * static_cast<float>(std::sin(two_pi * f0 * (k + 1) * t + k * 0.7));
    // Firing pulses: a throb at a fifth of the base (whole cycles per second, like the rest).
    const float throb = 0.75f + 0.25f * static_cast<float>(std::sin(two_pi * f0 * 0.2 * t));
    s[i] = v * throb;
  }
  normalize(s, 0.5f);
  return s;
}

std::vector<float> horn(int rate) {
  auto s = make(0.7f, rate);
  OnePole lp(2200.0f, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Rises over 15 ms and falls over the last 80 ms, so neither end clicks. It is applied after
    // the low-pass filter, whose lag would otherwise smear the fade.
    const float env = std::min(1.0f, static_cast<float>(t) / 0.015f) * std::min(1.0f, static_cast<float>(0.7 - t) / 0.08f);
    const float v = soft_square(two_pi * 415.0 * t) + 0.8f * soft_square(two_pi * 523.0 * t);
    s[i] = lp.low(v) * env;
  }
  normalize(s, 0.6f);
  return s;
}

std::vector<float> siren(int rate) {
  // One wail up and down in two seconds; the phase closes the loop exactly.
  auto s = make(2.0f, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Sweeps from 650 Hz up to 1250 and back in two seconds. The cosine averages out over that
    // time, leaving 950 * 2 = 1900 whole cycles.
    const double f = 950.0 - 300.0 * std::cos(two_pi * 0.5 * t);
    // With a moving pitch the phase must be summed step by step; multiplying f by t would bend the
    // pitch away from f.
    phase += two_pi * f / rate;
    s[i] = static_cast<float>(std::sin(phase) + 0.25 * std::sin(3.0 * phase));
  }
  normalize(s, 0.45f);
  return s;
}

std::vector<float> crash(int rate) {
  auto s = make(1.1f, rate);
  Noise n;
  OnePole lp(1800.0f, rate), thump_lp(200.0f, rate);
  const float partials[] = {523.0f, 1187.0f, 1675.0f, 2311.0f};
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float noise = lp.low(n.next()) * std::exp(-t / 0.12f);
    const float thump = thump_lp.low(n.next()) * 3.0f * std::exp(-t / 0.08f) + 0.8f * std::sin(static_cast<float>(two_pi) * 55.0f * t) * std::exp(-t / 0.15f);
    float metal = 0.0f;
    // The higher partials die sooner, with decay times falling from 0.35 to 0.17 seconds, as in
    // struck metal.
    for (int k = 0; k < 4; ++k) metal += std::sin(static_cast<float>(two_pi) * partials[k] * t) * std::exp(-t / (0.35f - 0.06f * static_cast<float>(k)));
    // Bits of glass ticking down afterwards.
    const float tick = (n.next() > 0.9985f && t > 0.1f) ? 0.6f * std::exp(-t / 0.5f) : 0.0f;
    s[i] = noise * 1.2f + thump + metal * 0.18f + tick;
  }
  normalize(s, 0.8f);
  return s;
}

std::vector<float> coin(int rate) {
  auto s = make(0.42f, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const bool second = t > 0.075;
    // Two notes, B5 for 75 ms and then E6, a fourth higher.
    const double f = second ? midi_hz(88) : midi_hz(83);
    // The first note is held at full level; the second starts at full level and decays from its
    // own start, hence the subtraction.
    const float env = second ? std::exp(-static_cast<float>(t - 0.075) / 0.12f) : 1.0f;
    s[i] = soft_square(two_pi * f * t) * env * 0.5f + static_cast<float>(std::sin(two_pi * f * 2.0 * t)) * env * 0.15f;
  }
  normalize(s, 0.5f);
  return s;
}

std::vector<float> fireworks(int rate) {
  auto s = make(2.2f, rate);
  Noise n;
  OnePole boom_lp(500.0f, rate), whistle_lp(4000.0f, rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    float v = 0.0f;
    if (t < 0.6f) {
      // The whistle climbs from 900 to 2500 Hz over 0.6 seconds, with the phase summed because the
      // pitch moves. It is followed by 20 ms of silence before the burst.
      phase += two_pi * (900.0 + 1600.0 * t / 0.6) / rate;
      v += 0.18f * static_cast<float>(std::sin(phase)) * (t / 0.6f) + 0.05f * whistle_lp.low(n.next());
    }
    if (t >= 0.62f) {
      const float tb = t - 0.62f;
      v += boom_lp.low(n.next()) * 2.5f * std::exp(-tb / 0.35f) + 0.9f * std::sin(static_cast<float>(two_pi) * 48.0f * tb) * std::exp(-tb / 0.25f);
      // Crackles begin 0.15 seconds into the burst. The second draw gives each one a random sign,
      // so they do not all push the same way.
      if (tb > 0.15f && n.next() > 0.997f) v += 0.7f * std::exp(-(tb - 0.15f) / 0.7f) * (n.next() > 0 ? 1.0f : -1.0f);
    }
    s[i] = v;
  }
  normalize(s, 0.8f);
  return s;
}

std::vector<float> click(int rate) {
  auto s = make(0.06f, rate);
  Noise n;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    // The noise dies in about 2 ms and the tone in about 12, so the ear gets a sharp attack
    // followed by a short pitch.
    s[i] = std::sin(static_cast<float>(two_pi) * 1500.0f * t) * std::exp(-t / 0.012f) + 0.3f * n.next() * std::exp(-t / 0.002f);
  }
  normalize(s, 0.45f);
  return s;
}

// Adds a note; with wrap, what runs past the end goes on at the start, so looped music has no
// seam.
void add_note(std::vector<float>& s, int rate, double start, double length, float hz, float amp, int voice, bool wrap = true) {
  const std::size_t n = s.size();
  const auto first = static_cast<std::size_t>(start * rate);
  // Adds 0.4 seconds beyond the nominal length so the sound can ring out after the note ends.
  const auto count = static_cast<std::size_t>((length + 0.4) * rate);
  for (std::size_t k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / rate;
    const double ph = two_pi * hz * t;
    float env, v;
    switch (voice) {
      case 0:  // bass: round pluck
        env = std::min(1.0f, static_cast<float>(t) / 0.005f) * std::exp(-static_cast<float>(t) / 0.35f);
        v = static_cast<float>(std::sin(ph) + 0.3 * std::sin(2.0 * ph));
        break;
      case 1:  // pad: soft triangle with slow attack
        env = std::min(1.0f, static_cast<float>(t) / 0.08f) * (t < length ? 1.0f : std::exp(-static_cast<float>(t - length) / 0.12f));
        // The sine runs 0.3 percent sharp of the triangle, so the two drift in and out of phase
        // and the pad shimmers slightly.
        v = triangle(ph) * 0.7f + static_cast<float>(std::sin(ph * 1.003)) * 0.3f;
        break;
      default:  // lead: bright pluck
        env = std::min(1.0f, static_cast<float>(t) / 0.003f) * std::exp(-static_cast<float>(t) / 0.18f);
        v = soft_square(ph) * 0.5f + static_cast<float>(std::sin(2.0 * ph)) * 0.3f;
        break;
    }
    // Silences the remaining 0.05 seconds. A pad has faded to about 5 percent of its level by
    // then.
    if (t > length + 0.35) env *= 0.0f;
    // A one-shot clip stops at the end of the buffer, or its tail would sound at the very start.
    if (!wrap && first + k >= n) break;
    // Samples are added, never replaced, so overlapping notes mix. In the music the last lead note
    // starts at beat 15.5, about 8.30 seconds, and its ring passes the 8.57 second end, so the
    // modulo carries the rest to the beginning.
    s[(first + k) % n] += v * env * amp;
  }
}

std::vector<float> music(int rate) {
  // Four bars of a bright I-V-vi-IV at 112 bpm.
  const double beat = 60.0 / 112.0;
  auto s = make(static_cast<float>(16 * beat), rate);
  const int roots[] = {48, 43, 45, 41};  // C, G, A, F
  const int chords[][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
  const int melody[] = {72, 76, 79, 76, 74, 79, 83, 79, 72, 76, 81, 76, 72, 77, 81, 77};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int e = 0; e < 8; ++e) {
      // The fourth and eighth bass notes of a bar jump up an octave.
      const int note = roots[bar] + ((e % 4 == 3) ? 12 : 0);
      add_note(s, rate, t0 + e * beat * 0.5, beat * 0.45, midi_hz(note), 0.32f, 0);
    }
    // The pad holds nearly the whole bar; its release covers the change to the next chord.
    for (int k = 0; k < 3; ++k) add_note(s, rate, t0, beat * 3.9, midi_hz(chords[bar][k]), 0.07f, 1);
    for (int q = 0; q < 4; ++q) {
      const int note = melody[(bar * 4 + q) % 16];
      add_note(s, rate, t0 + q * beat, beat * 0.5, midi_hz(note), 0.1f, 2);
      // A quieter offbeat answer: a fifth above the melody on even beats and a fourth below on odd
      // ones, which is the same note name in a lower octave.
      add_note(s, rate, t0 + q * beat + beat * 0.5, beat * 0.4, midi_hz(note + (q % 2 ? -5 : 7)), 0.06f, 2);
    }
  }
  // Drums: kick on one and three, snare on two and four, hats on the eighths.
  Noise n;
  const std::size_t total = s.size();
  for (int b = 0; b < 16; ++b) {
    // Positions are computed from the beat number each time, so rounding to whole samples does not
    // build up over the bars.
    const auto at = static_cast<std::size_t>(b * beat * rate);
    const bool kick = b % 2 == 0;
    // New filters for each beat, so no state carries over from the previous hit. Both hats of the
    // beat share hp.
    OnePole hp(6000.0f, rate), snare_lp(3500.0f, rate);
    for (std::size_t k = 0; k < static_cast<std::size_t>(0.25 * rate); ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(rate);
      float v;
      if (kick) {
        // The sweep starts at 140 Hz and settles at 50 with a 30 ms time constant, giving the kick
        // its initial knock.
        const float f = 50.0f + 90.0f * std::exp(-t / 0.03f);
        v = 0.55f * std::sin(static_cast<float>(two_pi) * f * t) * std::exp(-t / 0.12f);
      } else {
        v = 0.22f * snare_lp.low(n.next()) * std::exp(-t / 0.07f) + 0.1f * std::sin(static_cast<float>(two_pi) * 190.0f * t) * std::exp(-t / 0.05f);
      }
      s[(at + k) % total] += v;
    }
    // One hat on the beat and one halfway to the next. They go on top of the drums already
    // written, so the order of these loops does not change the timing.
    for (int h = 0; h < 2; ++h) {
      const auto hat = static_cast<std::size_t>((b + h * 0.5) * beat * rate);
      for (std::size_t k = 0; k < static_cast<std::size_t>(0.05 * rate); ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(rate);
        s[(hat + k) % total] += 0.05f * hp.high(n.next()) * std::exp(-t / 0.015f);
      }
    }
  }
  normalize(s, 0.55f);
  return s;
}

std::vector<float> win(int rate) {
  auto s = make(1.7f, rate);
  const int notes[] = {72, 76, 79, 84};
  // Four rising notes 0.11 seconds apart lead into the full chord at 0.46. Wrapping is off because
  // that chord rings slightly past the 1.7 second buffer.
  for (int i = 0; i < 4; ++i) add_note(s, rate, 0.11 * i, 0.1, midi_hz(notes[i]), 0.3f, 2, false);
  for (int n : {72, 76, 79, 84}) add_note(s, rate, 0.46, 0.9, midi_hz(n), 0.12f, 1, false);
  add_note(s, rate, 0.46, 0.9, midi_hz(88), 0.2f, 2, false);
  normalize(s, 0.6f);
  return s;
}

std::vector<float> fail(int rate) {
  auto s = make(1.5f, rate);
  const int notes[] = {67, 66, 65, 64};
  const double starts[] = {0.0, 0.28, 0.56, 0.84};
  double phase = 0.0;
  OnePole lp(1400.0f, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    int k = 0;
    while (k < 3 && t >= starts[k + 1]) ++k;
    // Time since the current note began; the envelope and the vibrato both restart from it.
    const double local = t - starts[k];
    // Just the last note wavers, by 1.2 percent six times a second.
    const double vib = k == 3 ? 1.0 + 0.012 * std::sin(two_pi * 6.0 * local) : 1.0;
    // The phase runs on across note changes, so the waveform does not jump when the pitch steps
    // down a semitone. The - 12 plays the tune an octave below the listed notes.
    phase += two_pi * midi_hz(notes[k] - 12) * vib / rate;
    const double len = k == 3 ? 0.62 : 0.26;
    const float env = std::min(1.0f, static_cast<float>(local) / 0.02f) * (local < len ? 1.0f : std::max(0.0f, 1.0f - static_cast<float>(local - len) / 0.05f));
    s[i] = lp.low(soft_square(phase) * 0.6f + triangle(phase) * 0.4f) * env;
  }
  normalize(s, 0.55f);
  return s;
}

std::vector<float> skid(int rate) {
  auto s = make(1.1f, rate);
  Noise n;
  BandPass bp(1150.0f, 6.0f, rate), bp2(2300.0f, 8.0f, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float x = n.next();
    // Both filters hear the same noise, so the upper band, an octave higher, blends with the lower
    // as one squeal.
    s[i] = bp.run(x) + 0.4f * bp2.run(x);
  }
  // The crossfade comes before the scaling because mixing head and tail can change the peak.
  crossfade_loop(s, rate / 10);
  normalize(s, 0.4f);
  return s;
}

std::vector<float> water(int rate) {
  auto s = make(1.1f, rate);
  Noise n;
  OnePole hp(900.0f, rate), lp(7000.0f, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    // The 3 Hz swell makes three whole cycles in the 1.0 second left after the crossfade, so head
    // and tail are equally loud where they are mixed.
    s[i] = lp.low(hp.high(n.next())) * (0.8f + 0.2f * std::sin(static_cast<float>(two_pi) * 3.0f * t));
  }
  crossfade_loop(s, rate / 10);
  normalize(s, 0.35f);
  return s;
}

std::vector<float> fire(int rate) {
  auto s = make(1.6f, rate);
  Noise n;
  OnePole lp(400.0f, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    float v = lp.low(n.next()) * 1.5f;
    // About 0.04 percent of samples get a crackle, whose size and sign come from a second draw. It
    // bypasses the low-pass filter and so stays sharp against the rumble.
    if (n.next() > 0.9992f) v += 0.8f * n.next();
    s[i] = v;
  }
  crossfade_loop(s, rate / 10);
  normalize(s, 0.45f);
  return s;
}

std::vector<float> beep(int rate, float hz, float seconds) {
  auto s = make(seconds, rate);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    // A 5 ms rise and a 30 ms fall, tied to seconds so that both beep lengths end in silence.
    const float env = std::min(1.0f, t / 0.005f) * std::min(1.0f, (seconds - t) / 0.03f);
    s[i] = (std::sin(static_cast<float>(two_pi) * hz * t) + 0.2f * std::sin(static_cast<float>(two_pi) * hz * 2.0f * t)) * env;
  }
  normalize(s, 0.45f);
  return s;
}

// Finds a word anywhere in s, even inside a longer word, and is case-sensitive, so the caller
// lowers the name first.
bool contains(const std::string& s, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

// Maps a free-form clip name to a fixed one, or to an empty string when no keyword fits. The first
// matching line wins, so the order of the tests is part of the behaviour: "Fire_Hose" becomes
// water because the water words are tried before fire, and "menu_click" becomes music. The fixed
// names map to themselves, so passing one in also works.
std::string canonical_clip(std::string_view name) {
  std::string s(name);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s.empty()) return "";
  if (contains(s, {"music", "menu", "bgm", "background", "theme", "song"})) return "music";
  if (contains(s, {"engine", "motor", "idle"})) return "engine";
  if (contains(s, {"siren", "police", "ambulance", "alarm"})) return "siren";
  if (contains(s, {"horn", "honk"})) return "horn";
  if (contains(s, {"crash", "hit", "collid", "collision", "impact", "bump"})) return "crash";
  if (contains(s, {"coin", "star", "cash", "pickup", "collect", "money"})) return "coin";
  // Has to come before the fire test, since "firework" contains "fire".
  if (contains(s, {"firework"})) return "fireworks";
  if (contains(s, {"click", "button", "tap"})) return "click";
  if (contains(s, {"win", "complete", "success", "victory"})) return "win";
  if (contains(s, {"fail", "lose", "lost", "gameover", "game_over"})) return "fail";
  if (contains(s, {"skid", "brake", "tyre", "tire", "screech", "drift"})) return "skid";
  if (contains(s, {"water", "spray", "hose"})) return "water";
  if (contains(s, {"fire", "flame", "burn"})) return "fire";
  // Two letters turn up inside many words, so this comes after the more specific tests:
  // "cargo_horn" has already returned horn.
  if (contains(s, {"go"})) return "go";
  if (contains(s, {"beep", "count", "tick"})) return "beep";
  return "";
}

// Expects a fixed clip name, not a free-form one. The list must match the recipes that close their
// seam: engine and siren by whole cycles, music by wrapped notes, and skid, water and fire by
// crossfading.
bool clip_loops_seamlessly(std::string_view c) {
  return c == "engine" || c == "siren" || c == "music" || c == "skid" || c == "water" || c == "fire";
}

// Matches fixed names exactly and returns an empty buffer for others. rate is in samples per
// second and sets the buffer length, not the pitch.
std::vector<float> synthesize_clip(std::string_view c, int rate) {
  if (c == "engine") return engine(rate);
  if (c == "horn") return horn(rate);
  if (c == "siren") return siren(rate);
  if (c == "crash") return crash(rate);
  if (c == "coin") return coin(rate);
  if (c == "fireworks") return fireworks(rate);
  if (c == "click") return click(rate);
  if (c == "music") return music(rate);
  if (c == "win") return win(rate);
  if (c == "fail") return fail(rate);
  if (c == "skid") return skid(rate);
  if (c == "water") return water(rate);
  if (c == "fire") return fire(rate);
  if (c == "beep") return beep(rate, 880.0f, 0.18f);
  // Shares the beep recipe, a fifth higher and two and a half times as long.
  if (c == "go") return beep(rate, 1320.0f, 0.45f);
  return {};
}

// Must stay in step with synthesize_clip: a name listed without a recipe would be stored as an
// empty clip, which find reports as missing.
const std::vector<std::string>& ClipBank::names() {
  static const std::vector<std::string> n = {"engine", "horn", "siren", "crash", "coin", "fireworks", "click", "music",
                                             "win",    "fail", "skid",  "water", "fire", "beep",      "go"};
  return n;
}

// Renders the whole list up front, so the synthesis cost falls here and lookups do no audio work.
ClipBank::ClipBank(int rate) : rate_(rate) {
  for (const std::string& n : names()) clips_.emplace(n, synthesize_clip(n, rate));
}

// Returns null when the name matches no keyword or the clip is empty. Otherwise the pointer refers
// to the bank's own samples, so it must not outlive the bank.
const std::vector<float>* ClipBank::find(std::string_view name) const {
  auto it = clips_.find(canonical_clip(name));
  return it == clips_.end() || it->second.empty() ? nullptr : &it->second;
}

}  // namespace rc
