/*
 * When something tagged "Player" hits the pedestrian, it plays a sound and a clip, leaves its
 * waypoints, is pushed forward and up, and is removed together with its parent after a delay.
 */
#include "game/world/destroyman.hpp"

#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "packages/waypoints/waypoint_follower.hpp"

namespace rc {

TypeInfo destroyman::reflect() {
  TypeInfo info = TypeBuilder<destroyman>("destroyman")
                      .field("hitsound", &destroyman::hitsound)
                      .field("anim1", &destroyman::anim1)
                      .build();
  // Added by hand because the field exposes just the clip's name, not the clip itself.
  info.fields.push_back({"anim2", [](Component& c) { return FieldValue{static_cast<destroyman&>(c).anim2.name}; }});
  return info;
}

void destroyman::on_collision_enter(const Collision& collision) {
  if (!collision.other.compare_tag("Player")) return;
  hitsound->play();
  GameObject& body = object();
  anim1 = body.need<Animator>();
  // Looked up by name first, so a second hit before removal does not add the clip again.
  if (!anim1->find(anim2.name)) anim1->clips.push_back(anim2);
  anim1->play(anim2.name);
  body.need<WaypointFollower>().set_enabled(false);
  Rigidbody& rb = body.need<Rigidbody>();
  rb.add_force(body.forward() * push_forward);
  rb.add_force(body.up() * push_up);
  GameObject* root = body.parent();
  if (!root) throw MissingReference("the pedestrian has no parent object to remove");
  engine().destroy(*root, remove_after);
}

}  // namespace rc
