#pragma once
// Keeps the minimap camera straight above the player, looking down, turned with the player's
// heading so that up on the map is where the player drives. Runs after every update, so it sees
// the player's final place for the frame.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace rc {

class MiniMap : public Script<MiniMap> {
 public:
  Ref<GameObject> player;

  static TypeInfo reflect() { return TypeBuilder<MiniMap>("MiniMap").field("player", &MiniMap::player); }
  void remap_refs(const CloneMap& map) override { player.remap(map); }

  void late_update() override;
};

}  // namespace rc
