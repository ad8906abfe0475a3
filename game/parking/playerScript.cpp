/*
 * Turns the car's contacts into the outcome of the run. The first collision that counts sets
 * collide, which shuts out later ones, and makes the body kinematic so the car stops. The bay then
 * leads to GameCompleat through one delayed call, while an obstacle goes through blinking and
 * blinking2, which schedule each other until Gamefail. These delayed steps rely on gm, tempMat and
 * temp as the collision stored them. Triggers take a separate path that collide does not block.
 */
#include "game/parking/playerScript.hpp"

#include <cstdio>

#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"
#include "game/parking/Gamemanager.hpp"
#include "packages/vehicle/chase_camera.hpp"

namespace rc {

namespace {

std::string colour_text(const glm::vec4& c) {
  // Clamps to 0..1 and rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, printed as 80.
  auto channel = [](float v) { return static_cast<int>(v < 0.0f ? 0.0f : (v > 1.0f ? 255.0f : v * 255.0f + 0.5f)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b));
  return buf;
}

// The bay's "Destination" tag is not listed because on_collision_enter deals with it before asking
// here.
bool harmless(const GameObject& o) {
  return o.tag == "Ground" || o.tag == "star" || o.tag == "lift" || o.tag == "midbreaker";
}

}  // namespace

TypeInfo playerScript::reflect() {
  TypeInfo info = TypeBuilder<playerScript>("playerScript")
                      .field("gm", &playerScript::gm)
                      .field("collide", &playerScript::collide)
                      .field("audioo", &playerScript::audioo)
                      .field("s1", &playerScript::s1)
                      .field("aa", &playerScript::aa)
                      .op("gameCompleat", &playerScript::gameCompleat)
                      .op("blinking", &playerScript::blinking)
                      .op("blinking2", &playerScript::blinking2)
                      .op("liftup", &playerScript::liftup)
                      .build();
  // Colours read as #rrggbb: the struck obstacle's colour now, and the one it had before.
  info.fields.push_back({"tempMat", [](Component& c) -> FieldValue {
                           MeshRenderer* r = static_cast<playerScript&>(c).tempMat.get_if();
                           // Until a crash has stored a renderer, the field reads as missing
                           // rather than as some colour.
                           if (!r) return {MissingValue{}};
                           return {colour_text(r->current_material().color)};
                         }});
  info.fields.push_back({"temp", [](Component& c) { return FieldValue{colour_text(static_cast<playerScript&>(c).temp)}; }});
  return info;
}

// Refreshes gm as a side effect; the delayed gameCompleat and blinking2 use that reference without
// a lookup of their own.
Gamemanager& playerScript::find_manager() {
  GameObject* holder = engine().find("GameManager");
  gm = holder ? holder->get<Gamemanager>() : nullptr;
  return *gm;
}

void playerScript::on_start() { audioo = object().get<AudioSource>(); }

void playerScript::on_collision_enter(const Collision& collision) {
  if (collide) return;
  guarded([&] {
    Gamemanager& manager = find_manager();
    GameObject& other = collision.other;
    if (other.tag == "Destination") {
      invoke("gameCompleat", bay_delay);
      manager.fireWork->set_active(true);
      manager.fireWork2->set_active(true);
      // The two fireworks end up 4 units apart along world z, with the bay's position midway
      // between them.
      const glm::vec3 p = other.position();
      manager.fireWork->set_position(p + glm::vec3(0.0f, 0.0f, 2.0f));
      manager.fireWork2->set_position(p - glm::vec3(0.0f, 0.0f, 2.0f));
      s1->play();
      manager.DriveCam->need<ChaseCamera>().set_enabled(false);
      object().need<Rigidbody>().set_kinematic(true);
      collide = true;
      return;
    }
    if (harmless(other)) return;

    log().info("collide with " + other.name);
    if (other.get<MeshRenderer>()) manager.height = Gamemanager::crash_height;
    manager.DriveCam->need<ChaseCamera>().set_enabled(false);
    manager.NewTarget = other;
    manager.gameOver = true;
    MeshRenderer& renderer = other.need<MeshRenderer>();
    tempMat = renderer;
    // Must be read before the material is painted red below, or blinking would put back red
    // instead of the obstacle's own colour.
    temp = renderer.material().color;
    manager.panelGamePlay->set_active(false);
    renderer.material().color = crash_red;
    invoke("blinking", blink_interval);
    object().need<Rigidbody>().set_kinematic(true);
    collide = true;
    audioo->play();
  });
}

void playerScript::on_trigger_enter(GameObject& other) {
  if (other.tag == "star") {
    guarded([&] {
      find_manager().collected();
      engine().destroy(other);
      // The saved total grows at the pickup itself, for instance from 20 to 25, without waiting
      // for the run to end.
      Prefs& prefs = engine().prefs();
      prefs.set_int(key::coins, prefs.get_int(key::coins) + coins_per_star);
    });
  }
  if (other.tag == "lift") {
    guarded([&] { other.need<Animator>().set_enabled(true); });
  }
  if (other.tag == "midbreaker") {
    guarded([&] {
      // The animator comes from the object the tag lookup returns, which need not be the trigger
      // that was touched.
      GameObject* barrier = engine().find_with_tag("midbreaker");
      if (!barrier) throw MissingReference("no object tagged midbreaker");
      barrier->need<Animator>().set_enabled(true);
    });
  }
}

void playerScript::gameCompleat() {
  guarded([&] { gm->GameCompleat(); });
}

void playerScript::blinking() {
  guarded([&] {
    tempMat->material().color = temp;
    invoke("blinking2", blink_interval);
  });
}

void playerScript::blinking2() {
  guarded([&] {
    ++aa;
    tempMat->material().color = crash_red;
    // aa counts the returns to red. With 0.5 between calls the obstacle is red at 0, restored at
    // 0.5, red at 1.0 (aa 1), restored at 1.5 and red at 2.0 (aa 2), when the run fails.
    if (aa > 1) {
      gm->Gamefail();
    } else {
      invoke("blinking", blink_interval);
    }
  });
}

void playerScript::liftup() {
  guarded([&] { object().need<Rigidbody>().set_kinematic(false); });
}

}  // namespace rc
