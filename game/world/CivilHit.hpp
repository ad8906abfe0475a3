#pragma once
// A zone that stops any pedestrian walking into it for the rest of the level.
#include "engine/audio.hpp"
#include "engine/component.hpp"

namespace rc {

class CivilHit : public Script<CivilHit> {
 public:
  Ref<AudioSource> hitsound;

  static TypeInfo reflect() { return TypeBuilder<CivilHit>("CivilHit").field("hitsound", &CivilHit::hitsound); }
  void remap_refs(const CloneMap& map) override { hitsound.remap(map); }

  void on_trigger_enter(GameObject& other) override;
};

}  // namespace rc
