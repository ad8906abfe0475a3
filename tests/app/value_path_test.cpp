// Value paths over a small scene built here: scripts with references and lists, platform
// components, a class-wide block with and without live instances, objects whose names hold
// slashes and dots.
#include <gtest/gtest.h>

#include "app/value_path.hpp"
#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"

namespace rc {
namespace {

// Holds one field for each case a path can meet: a plain value, an object, a list, a component, a
// reference never set and one whose object is destroyed.
class Rider : public Script<Rider> {
 public:
  int laps = 0;
  Ref<GameObject> car;
  std::vector<Ref<GameObject>> wheels;
  Ref<Camera> cam;
  Ref<Rider> rival;  // never set
  Ref<GameObject> gone;

  static TypeInfo reflect() {
    // Error messages list the fields in the order they are registered here, so reordering these
    // calls changes the expected texts below.
    return TypeBuilder<Rider>("Rider")
        .field("laps", &Rider::laps)
        .field("car", &Rider::car)
        .field("wheels", &Rider::wheels)
        .field("cam", &Rider::cam)
        .field("rival", &Rider::rival)
        .field("gone", &Rider::gone);
  }
};

// Shares the name Rider with the script class, so `Rider.count` is looked up beside the instance
// fields and gives 7 whichever instance is named. `home` stays unset and reads as none.
struct RiderShared {
  static constexpr std::string_view class_name = "Rider";
  int count = 7;
  Ref<GameObject> home;
  static void reflect(SharedTable<RiderShared>& t) { t.member("count", &RiderShared::count).member("home", &RiderShared::home); }
};

// A class that has class-wide members but no instance in the scene.
struct GhostShared {
  static constexpr std::string_view class_name = "Ghost";
  int no = 4;
  static void reflect(SharedTable<GhostShared>& t) { t.member("no", &GhostShared::no); }
};

// The order of creation is part of the tests: components are listed and indexed in the order they
// are added, and Rider instances in the order their objects are made.
void build_paths_scene(Engine& e) {
  GameObject& car = e.create("Car");
  // The tag differs from the name, so `@Player` can be found only by tag and `@Car` only by name.
  car.tag = "Player";
  car.add<Rigidbody>(RigidbodyDef{.mass = 1000.0f, .kinematic = true});
  // Only the box is a trigger. `Collider` therefore reads true for the first shape, the box, and
  // false for `Collider[1]`, the sphere.
  car.add<BoxCollider>(glm::vec3(2.0f)).is_trigger = true;
  car.add<SphereCollider>(0.5f);
  car.add<AudioSource>().volume = 0.25f;
  car.add<ParticleSystem>().max_particles = 300;
  Animator& anim = car.add<Animator>();
  anim.clips.push_back({.name = "spin", .length = 2.0f, .keys = {}, .loop = true});

  GameObject& rig = e.create("Cam Rig");
  GameObject& view = e.create("View", &rig);
  Camera& cam = view.add<Camera>();
  cam.field_of_view = 47.0f;

  // The dot in the name tests that a path is matched against real object names and not simply cut
  // at its first dot.
  GameObject& sign = e.create("Sign 1.5");
  sign.add<Text>().text = "hello";
  sign.add<Slider>();
  sign.add<Toggle>().set_on_without_notify(true);
  sign.add<Image>().set_fill_amount(0.4f);

  GameObject& front = e.create("Front", &car);
  GameObject& back = e.create("Back", &car);
  // Back has a collider and Front has none, so `Rider.wheels[1].BoxCollider` works only if list
  // indexes start at 0.
  back.add<BoxCollider>();
  GameObject& doomed = e.create("Doomed");
  doomed.add<Rigidbody>();

  GameObject& a = e.create("Rider A");
  Rider& ra = a.add<Rider>();
  // Rider has no field called Text, so `Rider.Text` has to fall back to this component on the
  // script's own object.
  a.add<Text>().text = "first";
  ra.laps = 3;
  ra.car = car;
  ra.wheels = {front, back};
  ra.cam = cam;
  // The reference is set while its object is alive; the fixture destroys the object later, which
  // makes this case different from `rival`.
  ra.gone = doomed;

  GameObject& b = e.create("Rider B");
  b.add<Rider>().laps = 5;
  // An inactive object still counts as `Rider[1]` and can be read through `@Rider B`, but it is
  // not found as a place by its bare name.
  b.set_active(false);
}

// The members depend on their order: prefs is built from log, and engine from both, so each must
// be declared after what it uses.
struct PathFixture : ::testing::Test {
  Log log;
  Prefs prefs = Prefs::in_memory(log);
  Engine engine{log, prefs};

  PathFixture() {
    log.set_quiet(true);
    engine.scenes().add("Paths", build_paths_scene);
    engine.load_scene_now("Paths");
    engine.session().declare<RiderShared>();
    engine.session().declare<GhostShared>();
    engine.step_frame(1.0f / 60.0f);
    // Done only after the scene is loaded and stepped, so that `Rider.gone` is left pointing at an
    // object that no longer exists. It must read as none, as must whatever follows it in a path.
    engine.destroy_now(*engine.find("Doomed"));
    // Turned off so that `Rider.cam.enabled` gives false while `Rider.enabled` gives true, which
    // shows that the two are read from different components.
    engine.find("Cam Rig/View")->get<Camera>()->set_enabled(false);
    // Started after the last step, so no frame passes between this and the reads that expect
    // `spin` to be playing.
    engine.find("Car")->get<Animator>()->play("spin");
  }

  // The prefix tells which stage refused a path: `parse: ` for bad syntax, found without looking
  // at the scene, and `error: ` for a well-formed path that leads nowhere.
  std::string read(const std::string& text) {
    std::string error;
    auto path = parse_value_path(text, error);
    if (!path) return "parse: " + error;
    auto value = read_path(engine, *path, error);
    return value ? *value : "error: " + error;
  }
};

// A link that is unset or destroyed ends the path with `none` and no error, however many steps
// follow: `Rider.rival.car.Rigidbody.kinematic` stops at `rival`. A bare reference to a live
// object reads as `active`, and a bare list as its length.
TEST_F(PathFixture, PathsReadFieldsReferencesComponentsAndClassWideMembers) {
  const struct {
    const char* path;
    const char* text;
  } cases[] = {
      {"Rider.laps", "3"},
      {"Rider[1].laps", "5"},  // an inactive object's instance still counts
      {"Rider.car", "active"},
      {"Rider.car.Rigidbody.kinematic", "true"},
      {"Rider.car.Rigidbody.speed", "0"},
      {"Rider.wheels", "2"},
      {"Rider.wheels[1].BoxCollider.enabled", "true"},
      {"Rider.wheels[1].Collider.is_trigger", "false"},
      {"Rider.cam.field_of_view", "47"},
      {"Rider.cam.enabled", "false"},
      {"Rider.enabled", "true"},
      {"Rider.Text.text", "first"},  // no field of that name: the script's own object
      {"Rider.count", "7"},
      {"Rider[1].count", "7"},
      {"Ghost.no", "4"},  // class-wide with no live instance
      {"Rider.rival", "none"},
      {"Rider.rival.laps", "none"},
      {"Rider.rival.car.Rigidbody.kinematic", "none"},
      {"Rider.gone", "none"},
      {"Rider.gone.Rigidbody.speed", "none"},
      {"Rider.home", "none"},
      {"Rider.home.Camera", "none"},
      {"@Player.Collider.is_trigger", "true"},  // any shape, in component order
      {"@Player.Collider[1].is_trigger", "false"},
      {"@Player.SphereCollider.enabled", "true"},
      {"@Player.AudioSource.volume", "0.25"},
      {"@Player.AudioSource.playing", "false"},
      {"@Player.ParticleSystem.max_particles", "300"},
      {"@Player.ParticleSystem.emitting", "false"},
      {"@Player.Animator.playing", "true"},
      {"@Player.Animator.clip", "spin"},
      {"@Car.Rigidbody.kinematic", "true"},  // no such tag: an object name
      {"@Cam Rig/View.Camera.field_of_view", "47"},
      {"@Sign 1.5.Text.text", "hello"},
      {"@Sign 1.5.Slider.value", "0"},
      {"@Sign 1.5.Toggle.on", "true"},
      {"@Sign 1.5.Image.fill", "0.4"},
      {"@Rider B.Rider.laps", "5"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.path), c.text) << c.path;
}

// Each message names the part of the path that did resolve, then what could have come next.
// Indexes start at 0 but the count in the text does not: `Collider[5]` asks for a sixth shape,
// hence `2 Collider, not 6`.
TEST_F(PathFixture, AStepThatNamesNothingSaysWhatIsThere) {
  const struct {
    const char* path;
    const char* text;
  } cases[] = {
      {"Nobody.x", "error: no live Nobody in scene 'Paths'"},
      {"Ghost.other", "error: no live Ghost in scene 'Paths' (class-wide: Ghost.no)"},
      {"Rider[2].laps", "error: no live Rider[2] in scene 'Paths' (class-wide: Rider.count, Rider.home)"},
      {"Rider.nothing",
       "error: Rider has no field, reading or component 'nothing' (fields: laps, car, wheels, cam, rival, gone; readings: "
       "enabled; components of its object: Rider, Text)"},
      {"Rider.cam.fov",
       "error: Rider.cam (Camera) has no field, reading or component 'fov' (fields: none; readings: enabled, field_of_view; "
       "components of its object: Camera)"},
      {"@Player.Camera",
       "error: @Player (object 'Car') has no component 'Camera' (components: Rigidbody, BoxCollider, SphereCollider, "
       "AudioSource, ParticleSystem, Animator)"},
      {"@Player.Collider[5]", "error: @Player has 2 Collider, not 6"},
      {"Rider.laps.x", "error: Rider.laps is a value (3), which has no 'x'"},
      {"Rider.wheels.Rigidbody", "error: Rider.wheels is a list of 2, which has no 'Rigidbody'"},
      {"Rider.wheels[9]", "error: Rider.wheels[9] is outside a list of 2"},
      {"Rider.laps[0]", "error: Rider.laps is not a list"},
      {"@Nowhere.Rigidbody", "error: no active object tagged 'Nowhere' and no object named 'Nowhere'"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.path), c.text) << c.path;
  // These break the grammar itself, through an empty step, an unclosed bracket or an index that is
  // not a whole number from 0 up, so the parser must refuse them before any lookup.
  for (const char* bad : {"", ".x", "@", "@.x", "a..b", "a.b[", "a[x].b", "a.b[-1]"})
    EXPECT_EQ(read(bad).rfind("parse: expected a value path", 0), 0u) << bad << ": " << read(bad);
}

// A place must end at an object, so a component stands for the object that holds it, while values,
// lists and empty references are refused. Here an unset reference is an error, unlike in a read,
// where it gives `none`.
TEST_F(PathFixture, PlacesEndAtAnObjectThroughPathsClassesTagsOrNames) {
  const struct {
    const char* place;
    const char* object;  // its path, or the error
  } cases[] = {
      {"Rider.car", "Car"},
      {"Rider.wheels[1]", "Car/Back"},
      {"Rider.cam", "Cam Rig/View"},  // a component: its object
      {"@Player", "Car"},
      {"Rider", "Rider A"},  // a bare class: the object of its first instance
      {"Rider[1]", "Rider B"},
      {"Player", "Car"},  // no such class: a tag
      {"Cam Rig/View", "Cam Rig/View"},
      {"Sign 1.5", "Sign 1.5"},  // a dot in an object's name
      {"Rider.laps", "Rider.laps is a value (3), not an object"},
      {"Rider.wheels", "Rider.wheels is a list of 2, not an object"},
      {"Rider.rival", "Rider.rival is none"},
      {"Ghost.no", "Ghost.no is a value (4), not an object"},
      {"Nowhere", "no script class, active tag or active object named 'Nowhere'"},
      {"Rider B", "no script class, active tag or active object named 'Rider B'"},  // inactive
  };
  for (const auto& c : cases) {
    std::string error;
    GameObject* g = find_place(engine, c.place, error);
    // A null result means the reason is in `error`, so one column of the table can hold either the
    // object's path or the message.
    EXPECT_EQ(g ? g->path() : error, c.object) << c.place;
  }
  // Read-time checks: an error only for a malformed `@` path.
  EXPECT_FALSE(check_place("@Player.Rigidbody"));
  // A leading `@` can only begin a path, so the open bracket is known to be wrong without a scene.
  EXPECT_TRUE(check_place("@Player.Rigidbody.x["));
  EXPECT_FALSE(check_place("Level 2/Cone 1.1"));  // may be an object's name: known only once the scene exists
}

}  // namespace
}  // namespace rc
