// Synthesized clips and the mixer, listened to without a sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "frontend/mixer.hpp"
#include "frontend/synth.hpp"

namespace rc {
namespace {

// Built on first use and then shared, so the clips are made only once. It also outlives every
// mixer that the tests create from it.
const ClipBank& bank() {
  static const ClipBank b;
  return b;
}

// Measures loudness from index `from` to the end, which lets a caller skip a fade. A start at or
// past the end gives 0 instead of dividing by zero.
float rms(const std::vector<float>& s, std::size_t from = 0) {
  double sum = 0;
  for (std::size_t i = from; i < s.size(); ++i) sum += s[i] * s[i];
  return s.size() > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(s.size() - from))) : 0.0f;
}

// The output is stereo with two floats per frame, so 4800 frames return 9600 values. Indices into
// the result count floats, not frames.
std::vector<float> run(Mixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  m.mix(out.data(), frames);
  return out;
}

TEST(Clips, EveryClipIsAudibleAndInRange) {
  for (const std::string& name : ClipBank::names()) {
    SCOPED_TRACE(name);
    const std::vector<float>* s = bank().find(name);
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->size(), 1000u);
    float peak = 0.0f;
    for (float v : *s) {
      // Has to come before the peak: std::max keeps the old peak when it is compared with a NaN,
      // so a bad sample would otherwise go unnoticed.
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(rms(*s), 0.01f);
  }
}

TEST(Clips, LoopsJoinWithoutAClick) {
  for (const std::string& name : ClipBank::names()) {
    if (!clip_loops_seamlessly(name)) continue;
    SCOPED_TRACE(name);
    const std::vector<float>& s = *bank().find(name);
    // The largest step between neighbouring samples is what the clip itself treats as normal. With
    // 0.02 as the largest, the jump from the end back to the start may be up to 0.0301.
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), step * 1.5f + 1e-4f);
  }
}

TEST(Clips, ContentNamesMapLoosely) {
  const std::pair<const char*, const char*> cases[] = {
      {"music", "music"},         {"bg_music", "music"},     {"MenuTheme", "music"},   {"EngineSound", "engine"},
      {"police_siren", "siren"},  {"Horn", "horn"},          {"crash", "crash"},       {"collision", "crash"},
      {"coin_pickup", "coin"},    {"star", "coin"},          {"fireworks", "fireworks"}, {"fire_loop", "fire"},
      {"button_click", "click"},  {"win", "win"},            {"LevelComplete", "win"}, {"fail", "fail"},
      {"tyre_skid", "skid"},      {"water_jet", "water"},    {"", ""},                 {"xyzzy", ""},
  };
  // Case and surrounding words don't matter, and a name that matches nothing gives an empty
  // string.
  for (const auto& [name, want] : cases) EXPECT_EQ(canonical_clip(name), want) << name;
  EXPECT_EQ(bank().find("xyzzy"), nullptr);
}

class SourcesTest : public ::testing::Test {
 protected:
  AudioSource& source(const char* clip, float volume, bool loop = true) {
    GameObject& o = engine.create(std::string("Src ") + clip);
    AudioSource& s = o.add<AudioSource>();
    s.clip = {clip, 1.0f};
    s.volume = volume;
    s.loop = loop;
    s.play();
    // The position is copied at this moment. Moving the object later doesn't change the item, so a
    // test that wants distance edits the item itself.
    items.push_back({&s, o.position()});
    return s;
  }
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  // The engine uses the log and the preferences, so it is declared after them and destroyed before
  // them.
  Engine engine{log, prefs};
  std::vector<AudioItem> items;
};

TEST_F(SourcesTest, VolumeIsSourceTimesMuteTimesMaster) {
  source("music", 0.8f);
  AudioSource& muted = source("engine", 1.0f);
  muted.mute = true;
  AudioSource& stopped = source("siren", 1.0f);
  stopped.stop();
  // The stopped source yields no request, while the muted one stays in the list at volume 0 so
  // that its loop can go on. The first one comes to 0.8 * 0.5 = 0.4.
  const auto req = source_requests(items, 0.5f, nullptr);
  ASSERT_EQ(req.size(), 2u);
  EXPECT_FLOAT_EQ(req[0].volume, 0.4f);
  EXPECT_TRUE(req[0].loop);
  EXPECT_FLOAT_EQ(req[1].volume, 0.0f);
}

TEST_F(SourcesTest, SpatialSourcesFadeWithDistanceAndPan) {
  AudioSource& near_src = source("siren", 1.0f);
  near_src.spatial = true;
  AudioSource& far_src = source("siren", 1.0f);
  far_src.spatial = true;
  // Puts the second source 200 units off, on the side opposite the listener's second vector, hence
  // a negative pan.
  items[1].position = {-200.0f, 0.0f, 0.0f};
  const Listener ear{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
  const auto req = source_requests(items, 1.0f, &ear);
  ASSERT_EQ(req.size(), 2u);
  EXPECT_FLOAT_EQ(req[0].volume, 1.0f);
  EXPECT_LT(req[1].volume, 0.1f);
  EXPECT_LT(req[1].pan, -0.5f);
}

TEST(MixerTest, LevelFollowsTheRequestedVolume) {
  Mixer loud(bank()), quiet(bank());
  // The pointer is a made-up address that serves only to identify the source from one sync to the
  // next.
  loud.sync({{reinterpret_cast<void*>(1), "music", 1.0f, 1.0f, 0.0f, true, 0.0}}, {});
  quiet.sync({{reinterpret_cast<void*>(1), "music", 0.25f, 1.0f, 0.0f, true, 0.0}}, {});
  const float a = rms(run(loud, 24000)), b = rms(run(quiet, 24000));
  ASSERT_GT(a, 0.01f);
  EXPECT_NEAR(b / a, 0.25f, 0.02f);

  // Muted (volume 0) goes silent after a short glide, without stopping the loop.
  loud.sync({{reinterpret_cast<void*>(1), "music", 0.0f, 1.0f, 0.0f, true, 0.5}}, {});
  const auto out = run(loud, 4800);
  // Skips 2000 floats, which is the first 1000 frames, to leave room for the glide down.
  EXPECT_LT(rms(out, 2000), 1e-4f);
  EXPECT_EQ(loud.voice_count(), 1u);
}

TEST(MixerTest, StoppedSourcesFadeOutAndOneShotsEnd) {
  Mixer m(bank());
  // The first list holds sources that must be repeated in each sync to keep sounding; the second
  // starts one-shots, which need no further mention.
  m.sync({{reinterpret_cast<void*>(1), "engine", 1.0f, 1.0f, 0.0f, true, 0.0}}, {{nullptr, "coin", 1.0f, 1.0f, 0.0f, false, 0.0}});
  EXPECT_EQ(m.voice_count(), 2u);
  run(m, 4800);
  m.sync({}, {});  // the engine source stopped
  run(m, 4800);
  EXPECT_EQ(m.voice_count(), 1u);  // the coin is still ringing
  run(m, 48000);
  EXPECT_EQ(m.voice_count(), 0u);
  EXPECT_LT(rms(run(m, 1024)), 1e-6f);
}

TEST(MixerTest, PlayingAgainRestartsAndPitchChangesSpeed) {
  Mixer m(bank());
  const void* key = reinterpret_cast<void*>(7);
  m.sync({{key, "horn", 1.0f, 1.0f, 0.0f, false, 0.0}}, {});
  run(m, 48000);  // the 0.7 s horn has ended
  EXPECT_EQ(m.voice_count(), 0u);
  // The source reports an earlier position than before: play() was called again.
  m.sync({{key, "horn", 1.0f, 1.0f, 0.0f, false, 0.0}}, {});
  EXPECT_EQ(m.voice_count(), 1u);
  EXPECT_GT(rms(run(m, 4800)), 0.01f);

  // Twice the pitch plays a one-shot in half the time.
  Mixer fast(bank());
  fast.sync({}, {{nullptr, "win", 1.0f, 2.0f, 0.0f, false, 0.0}});
  const auto length = static_cast<int>(bank().find("win")->size());
  // At double pitch each output frame uses up two samples of the clip, so half its length is
  // enough; the 100 extra frames cover rounding at the end.
  run(fast, length / 2 + 100);
  EXPECT_EQ(fast.voice_count(), 0u);
}

TEST(MixerTest, ManyLoudSoundsNeverClip) {
  Mixer m(bank());
  // Sixty copies of one clip start together at full volume, so their peaks line up. That is the
  // worst case for the sum and also asks for more voices than may be allowed.
  std::vector<VoiceRequest> shots(60, VoiceRequest{nullptr, "crash", 1.0f, 1.0f, 0.0f, false, 0.0});
  m.sync({}, shots);
  EXPECT_LE(m.voice_count(), Mixer::max_voices);
  for (float v : run(m, 9600)) ASSERT_LE(std::abs(v), 1.0f);
}

}  // namespace
}  // namespace rc
