// Turns a level row into objects: the bay with its markings and the block that completes the run,
// cones, barriers, walls, parked cars, islands, ramps, decks, a lift or a boom barrier, the stars
// and the fly-through camera. Every solid thing that fails the run carries its own renderer, so
// the crash blink has a material to turn red.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "content/parking_parts.hpp"
#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render.hpp"
#include "game/parking/Cam_Move_Anim.hpp"
#include "game/parking/LevelStart.hpp"
#include "game/parking/LiftRide.hpp"
#include "game/parking/Spin.hpp"
#include "packages/vehicle/car_tuning.hpp"

namespace rc {

namespace {

namespace look {
// The positional fields run colour, texture, tiling, emission, as the designated initialisers in
// build_parking_lot show. Only the colour of this entry and of the grass is reused there, because
// the lot sets its own tiling for the larger area.
const Material asphalt{{0.30f, 0.31f, 0.33f, 1.0f}, TextureKind::asphalt, {1.0f, 1.0f}};
// Green-tinted asphalt inside the bay; the painted lines keep their white.
const Material bay{{0.24f, 0.42f, 0.29f, 1.0f}, TextureKind::parking_bay, {1.0f, 1.0f}};
// The trailing 0.55 is emission, which makes the block glow; materials that leave it out get the
// default of the Material type.
const Material target{{0.25f, 1.0f, 0.40f, 1.0f}, TextureKind::none, {1.0f, 1.0f}, 0.55f};
const Material board{{0.10f, 0.32f, 0.78f, 1.0f}};
const Material sign{{0.95f, 0.95f, 0.98f, 1.0f}, TextureKind::none, {1.0f, 1.0f}, 0.3f};
const Material cone{{1.0f, 0.42f, 0.05f, 1.0f}};
const Material cone_band{{0.97f, 0.97f, 0.97f, 1.0f}, TextureKind::none, {1.0f, 1.0f}, 0.1f};
const Material barrier{{1.0f, 1.0f, 1.0f, 1.0f}};
const Material wall{{0.74f, 0.72f, 0.68f, 1.0f}, TextureKind::concrete, {2.0f, 1.0f}};
const Material brick{{0.70f, 0.40f, 0.32f, 1.0f}, TextureKind::brick, {3.0f, 1.0f}};
const Material kerb{{0.80f, 0.80f, 0.78f, 1.0f}, TextureKind::concrete, {2.0f, 1.0f}};
const Material grass{{0.32f, 0.62f, 0.28f, 1.0f}, TextureKind::grass, {2.0f, 2.0f}};
const Material pillar{{0.86f, 0.80f, 0.34f, 1.0f}, TextureKind::concrete, {1.0f, 3.0f}};
const Material deck{{0.62f, 0.63f, 0.66f, 1.0f}, TextureKind::concrete, {4.0f, 4.0f}};
const Material ramp{{0.55f, 0.56f, 0.60f, 1.0f}, TextureKind::concrete, {2.0f, 3.0f}};
const Material rail{{0.95f, 0.78f, 0.15f, 1.0f}, TextureKind::concrete, {3.0f, 1.0f}};
const Material lift{{0.95f, 0.72f, 0.10f, 1.0f}, TextureKind::checker, {3.0f, 5.0f}};
const Material post{{0.20f, 0.22f, 0.26f, 1.0f}};
const Material star{{1.0f, 0.80f, 0.12f, 1.0f}, TextureKind::none, {1.0f, 1.0f}, 0.35f};
const Material tyre{{0.08f, 0.08f, 0.09f, 1.0f}};
// Picked by a prop's variant modulo the array size, so adding or reordering paints recolours the
// parked cars of existing level rows.
const glm::vec4 car_paints[] = {{0.80f, 0.12f, 0.12f, 1.0f}, {0.15f, 0.38f, 0.85f, 1.0f}, {0.95f, 0.95f, 0.95f, 1.0f},
                                {0.12f, 0.12f, 0.14f, 1.0f}, {0.95f, 0.75f, 0.10f, 1.0f}, {0.20f, 0.62f, 0.35f, 1.0f},
                                {0.62f, 0.64f, 0.68f, 1.0f}, {0.55f, 0.22f, 0.62f, 1.0f}};
}  // namespace look

constexpr float barrier_height = 0.9f;
constexpr float barrier_thickness = 0.6f;
constexpr float wall_thickness = 0.4f;
constexpr float parapet_thickness = 0.3f;
constexpr float parapet_above = 0.7f;  // how far deck and ramp walls stand above the driving surface
// Fixed for humps, so a taller hump is a steeper one: a height of 0.5 gives atan(0.5 / 4), about 7
// degrees. Level ramps take their run from the row instead.
constexpr float ramp_run = 4.0f;       // length of each slope of a hump
constexpr float lift_width = 3.8f;
constexpr float lift_length = 6.6f;
constexpr float lift_plate = 0.2f;
// Also the time of the second key in the lift's clip, so changing it shifts the whole ride and not
// just the wait.
constexpr float lift_hold = 2.0f;      // seconds the lift waits before it rises
constexpr float lift_speed = 0.8f;     // metres per second while rising

// Unit vector on the ground plane for a yaw in degrees: 0 points along +z and 90 along +x. The
// unit length lets callers multiply it by metres.
glm::vec3 dir_of(float yaw) {
  const float r = glm::radians(yaw);
  return {std::sin(r), 0.0f, std::cos(r)};
}

// Position and yaw are relative to the parent, so pieces can be laid out in a prop's own axes and
// turn with it.
GameObject& child(Engine& engine, GameObject& parent, const std::string& name, glm::vec3 local, float yaw = 0.0f) {
  GameObject& o = engine.create(name, &parent);
  o.local_position = local;
  o.set_local_euler({0.0f, yaw, 0.0f});
  return o;
}

// A solid box that fails the run when touched: renderer and collider on one object.
GameObject& solid_box(Engine& engine, GameObject& parent, const std::string& name, glm::vec3 local, float yaw,
                      glm::vec3 size, const Material& mat, MeshKind mesh = MeshKind::box, int variant = 0) {
  // No tag is set here, and an untagged solid is what fails the run; a caller that wants another
  // outcome sets the tag on the returned object, as the bay does for its block. The collider is a
  // box of the full size whatever the mesh, so a cone is hit by its bounding box.
  GameObject& o = child(engine, parent, name, local, yaw);
  o.add<MeshRenderer>(MeshDesc{mesh, size, variant}, mat);
  o.add<BoxCollider>(size);
  return o;
}

// Drivable surface: tagged "Ground", so touching it is harmless.
GameObject& ground_box(Engine& engine, GameObject& parent, const std::string& name, glm::vec3 local, float yaw,
                       glm::vec3 size, const Material& mat) {
  // The local position is the centre of the box, so a surface at height y needs a centre at y
  // minus half the thickness. The lot's ground, 0.5 thick and centred at -0.25, has its top at 0.
  GameObject& o = child(engine, parent, name, local, yaw);
  o.tag = "Ground";
  o.add<MeshRenderer>(MeshDesc{MeshKind::box, size}, mat);
  o.add<BoxCollider>(size);
  return o;
}

// A slope rising along the object's +z from `base` to `base + height` over `run` metres. The
// mesh is the wedge; the wheels ride on a thin tilted box whose top is the slope.
GameObject& slope(Engine& engine, GameObject& parent, const std::string& name, glm::vec3 local, float yaw,
                  float width, float height, float run, float base = 0.0f) {
  // The local position is the middle of the footprint, not the low end: the slope covers half the
  // run to each side of it along z.
  GameObject& o = child(engine, parent, name, local, yaw);
  o.tag = "Ground";
  GameObject& wedge = child(engine, o, "Wedge", {0.0f, base + height * 0.5f, 0.0f});
  wedge.tag = "Ground";
  wedge.add<MeshRenderer>(MeshDesc{MeshKind::ramp, {width, height, run}}, look::ramp);
  // For a height of 3 over a run of 4 the angle is about 36.9 degrees and the tilted length 5. The
  // collider takes that length rather than the run, or it would stop short of both ends of the
  // wedge.
  const float angle = std::atan2(height, run);
  const float len = std::sqrt(height * height + run * run);
  const float thick = 0.3f;
  GameObject& surface = engine.create("Surface", &o);
  surface.tag = "Ground";
  // The box is centred below the slope's midpoint by half its thickness, measured along the
  // slope's normal and not straight down, so that its top face coincides with the slope. With the
  // 3 by 4 example the shift is 0.12 down and 0.09 towards +z.
  surface.local_position = glm::vec3(0.0f, base + height * 0.5f, 0.0f) +
                           glm::vec3(0.0f, -std::cos(angle), std::sin(angle)) * (thick * 0.5f);
  // A negative pitch lifts the +z end, matching the side on which the wedge is high.
  surface.set_local_euler({-glm::degrees(angle), 0.0f, 0.0f});
  surface.add<BoxCollider>(glm::vec3(width, thick, len));
  return o;
}

// The group sits on the bay's floor with +z towards the head, so a car enters from -z. The floor
// height lets the same bay stand on a deck.
void bay(Engine& engine, GameObject& root, const BaySpec& b) {
  GameObject& g = child(engine, root, "Bay", {b.pose.x, b.floor, b.pose.z}, b.pose.yaw);
  // Lifted 2 cm off the floor so that the markings don't flicker against the surface below. They
  // have no collider, and the car drives over them.
  GameObject& lines = child(engine, g, "Lines", {0.0f, 0.02f, 0.0f});
  lines.add<MeshRenderer>(MeshDesc{MeshKind::plane, {b.width, 0.0f, b.length}}, look::bay).cast_shadows = false;
  // The glowing block across the head of the bay: touching it parks the car.
  const glm::vec3 block{std::max(1.2f, b.width - 0.9f), 0.6f, 0.45f};
  // The block stops 0.1 short of the head, where the board's front face begins. For a bay 2.6 wide
  // and 5.5 long it is 1.7 wide, centred at z 2.425, and spans 2.2 to 2.65. The lower limit of 1.2
  // keeps it from shrinking away in narrow bays.
  GameObject& dest = solid_box(engine, g, "Destination", {0.0f, block.y * 0.5f, b.length * 0.5f - block.z * 0.5f - 0.1f}, 0.0f,
                               block, look::target);
  // The tag is what separates this block from the solid boxes that fail the run, the board right
  // behind it included.
  dest.tag = "Destination";
  // A board behind the block: the bay is parked in from its open end, not touched from behind.
  GameObject& board = solid_box(engine, g, "Board", {0.0f, 0.45f, b.length * 0.5f + 0.1f}, 0.0f, {b.width, 0.9f, 0.2f},
                                look::board);
  // The board is 0.2 thick, so an offset of -0.11 lays the 0.02 thick sign on the face turned to
  // the arriving car.
  GameObject& sign = child(engine, board, "Sign", {0.0f, 0.0f, -0.11f});
  sign.add<MeshRenderer>(MeshDesc{MeshKind::box, {0.5f, 0.5f, 0.02f}}, look::sign);
}

// Takes the point on the floor, and raises the body by half its height of 0.75. Band and foot are
// placed from the body's centre and have no colliders, so only the body's 0.42 wide box counts as
// a hit, not the wider foot.
void cone(Engine& engine, GameObject& root, const std::string& name, glm::vec3 at) {
  GameObject& c = solid_box(engine, root, name, at + glm::vec3(0.0f, 0.375f, 0.0f), 0.0f, {0.42f, 0.75f, 0.42f}, look::cone,
                            MeshKind::cone);
  GameObject& band = child(engine, c, "Band", {0.0f, 0.08f, 0.0f});
  band.add<MeshRenderer>(MeshDesc{MeshKind::cylinder, {0.3f, 0.1f, 0.3f}}, look::cone_band);
  GameObject& foot = child(engine, c, "Foot", {0.0f, -0.35f, 0.0f});
  foot.add<MeshRenderer>(MeshDesc{MeshKind::box, {0.5f, 0.05f, 0.5f}}, look::cone);
}

void parked_car(Engine& engine, GameObject& root, const std::string& name, const Prop& p) {
  // Same shapes as the cars that can be driven, so a bay between two reads true to size.
  const CarTuning& t = car_preset(p.variant % car_preset_count);
  // Paint and shape wrap by their own counts, so one variant number selects both: variant 9 takes
  // paint 1 of the eight and shape 9 modulo the number of presets.
  const glm::vec4 paint = look::car_paints[static_cast<std::size_t>(p.variant) % std::size(look::car_paints)];
  GameObject& body = solid_box(engine, root, name, {p.pose.x, p.floor + t.body_center_y(), p.pose.z}, p.pose.yaw,
                               {t.width, t.body_height, t.length}, Material{paint}, MeshKind::car_body, p.variant % car_preset_count);
  const float x = t.track * 0.5f;
  const float z = t.wheelbase * 0.5f;
  // Wheels hang from the body's centre, so its height is taken off again; in the scene each wheel
  // centre ends up one wheel radius above the floor and the tyre touches it.
  const float y = t.wheel_radius - t.body_center_y();
  for (int i = 0; i < 4; ++i) {
    // The index gives front left, front right, rear left, rear right. The wheels are for show:
    // contact is with the body's box.
    GameObject& w = child(engine, body, "Wheel", {i % 2 == 0 ? -x : x, y, i < 2 ? z : -z});
    w.add<MeshRenderer>(MeshDesc{MeshKind::wheel, {0.24f, t.wheel_radius * 2.0f, t.wheel_radius * 2.0f}}, look::tyre);
  }
}

void island(Engine& engine, GameObject& root, const std::string& name, const Prop& p) {
  const float h = 0.35f;
  // The kerb holds the island's only collider, 0.35 high; grass, trunk and crown are meshes
  // without one.
  GameObject& k = solid_box(engine, root, name, {p.pose.x, p.floor + h * 0.5f, p.pose.z}, p.pose.yaw, {p.size.x, h, p.size.z},
                            look::kerb, MeshKind::kerb);
  // One centimetre above the kerb's top, and 0.15 in from each edge so that a rim of kerb stays
  // visible.
  GameObject& top = child(engine, k, "Grass", {0.0f, h * 0.5f + 0.01f, 0.0f});
  top.add<MeshRenderer>(MeshDesc{MeshKind::plane, {p.size.x - 0.3f, 0.0f, p.size.z - 0.3f}}, look::grass).cast_shadows = false;
  // A small tree on longer islands: shade for the lot, and one more thing not to hit.
  if (p.size.z >= 6.0f && p.size.x >= 1.6f) {
    // Heights count from the kerb's centre. The trunk spans 0.1 to 1.7 and so starts inside the
    // kerb, whose top is at 0.175, and the crown begins at 1.55, which leaves no gap between the
    // parts.
    GameObject& trunk = child(engine, k, "Trunk", {0.0f, 0.9f, 0.0f});
    trunk.add<MeshRenderer>(MeshDesc{MeshKind::cylinder, {0.22f, 1.6f, 0.22f}}, Material{{0.42f, 0.30f, 0.20f, 1.0f}});
    GameObject& crown = child(engine, k, "Crown", {0.0f, 2.3f, 0.0f});
    crown.add<MeshRenderer>(MeshDesc{MeshKind::sphere, {1.6f, 1.5f, 1.6f}}, Material{{0.22f, 0.50f, 0.22f, 1.0f}});
  }
}

void hump(Engine& engine, GameObject& root, const std::string& name, const Prop& p) {
  // The row's size is read as width, height and length of the flat top; the two slopes add 4 m
  // each to the footprint.
  const float w = p.size.x, h = p.size.y, flat = p.size.z;
  GameObject& g = child(engine, root, name, {p.pose.x, p.floor, p.pose.z}, p.pose.yaw);
  g.tag = "Ground";
  const float half = flat * 0.5f;
  // With a flat top of 3 m this slope is centred at z -3.5 and covers -5.5 to -1.5, meeting the
  // top's edge.
  slope(engine, g, "Up", {0.0f, 0.0f, -half - ramp_run * 0.5f}, 0.0f, w, h, ramp_run);
  // Turned by 180 degrees so that its high end faces the flat top; the same builder then serves
  // both sides.
  slope(engine, g, "Down", {0.0f, 0.0f, half + ramp_run * 0.5f}, 180.0f, w, h, ramp_run);
  ground_box(engine, g, "Top", {0.0f, h * 0.5f, 0.0f}, 0.0f, {w, h, flat}, look::deck);
  const float len = flat + 2.0f * ramp_run;
  for (int side = -1; side <= 1; side += 2) {
    // The rails stand outside the width, so all of it stays drivable. They are level along their
    // length and reach 0.7 above the top, hence much higher than that above the foot of each
    // slope.
    solid_box(engine, g, side < 0 ? "RailLeft" : "RailRight",
              {static_cast<float>(side) * (w * 0.5f + parapet_thickness * 0.5f), (h + parapet_above) * 0.5f, 0.0f}, 0.0f,
              {parapet_thickness, h + parapet_above, len}, look::rail);
  }
}

void deck(Engine& engine, GameObject& root, const std::string& name, const Prop& p) {
  const float w = p.size.x, h = p.size.y, l = p.size.z;
  // Decks start from the lot's ground and take their height from the size; the row's floor value
  // is not read here, nor for ramps and lifts.
  GameObject& g = child(engine, root, name, {p.pose.x, 0.0f, p.pose.z}, p.pose.yaw);
  ground_box(engine, g, "Slab", {0.0f, h * 0.5f, 0.0f}, 0.0f, {w, h, l}, look::deck);
  const float wall_h = h + parapet_above;
  const float t = parapet_thickness;
  struct Side {
    int bit;
    glm::vec3 at;
    glm::vec3 size;
    const char* name;
  };
  // The north and south walls are longer by a wall thickness at each end and fill the corners, so
  // the east and west walls can keep the slab's length without gaps or overlap.
  const Side sides[] = {{deck_north, {0.0f, wall_h * 0.5f, l * 0.5f + t * 0.5f}, {w + 2.0f * t, wall_h, t}, "ParapetN"},
                        {deck_south, {0.0f, wall_h * 0.5f, -l * 0.5f - t * 0.5f}, {w + 2.0f * t, wall_h, t}, "ParapetS"},
                        {deck_east, {w * 0.5f + t * 0.5f, wall_h * 0.5f, 0.0f}, {t, wall_h, l}, "ParapetE"},
                        {deck_west, {-w * 0.5f - t * 0.5f, wall_h * 0.5f, 0.0f}, {t, wall_h, l}, "ParapetW"}};
  // The variant is a set of bits, one for each side that gets a wall. With deck_north | deck_east
  // the south and west sides stay open, where a ramp or lift can join.
  for (const Side& s : sides)
    if (p.variant & s.bit) solid_box(engine, g, s.name, s.at, 0.0f, s.size, look::rail);
}

void ramp(Engine& engine, GameObject& root, const std::string& name, const Prop& p) {
  const float w = p.size.x, h = p.size.y, run = p.size.z;
  // Placed by the middle of its run, with the high end at +z. To meet a deck of the same height,
  // the centre has to lie half a run away from the deck's edge.
  GameObject& g = child(engine, root, name, {p.pose.x, 0.0f, p.pose.z}, p.pose.yaw);
  g.tag = "Ground";
  slope(engine, g, "Slope", {0.0f, 0.0f, 0.0f}, 0.0f, w, h, run);
  for (int side = -1; side <= 1; side += 2) {
    solid_box(engine, g, side < 0 ? "RailLeft" : "RailRight",
              {static_cast<float>(side) * (w * 0.5f + parapet_thickness * 0.5f), (h + parapet_above) * 0.5f, 0.0f}, 0.0f,
              {parapet_thickness, h + parapet_above, run}, look::rail);
  }
}

void lift(Engine& engine, GameObject& root, const std::string& name, const Prop& p) {
  const float rise = p.size.y;
  // Half the plate's thickness below zero, so its top is flush with the ground and the car rolls
  // on without a step. After a rise of 3 the top stands at exactly 3, level with a deck of that
  // height.
  GameObject& g = child(engine, root, name, {p.pose.x, -lift_plate * 0.5f, p.pose.z}, p.pose.yaw);
  g.tag = "lift";
  g.add<MeshRenderer>(MeshDesc{MeshKind::box, {lift_width, lift_plate, lift_length}}, look::lift);
  // Kinematic, so the clip's keys move the plate and the car's weight doesn't push it down.
  g.add<Rigidbody>(RigidbodyDef{.mass = 1000.0f, .kinematic = true});
  g.add<BoxCollider>(glm::vec3(lift_width, lift_plate, lift_length));
  // Small and near the far end: the car's nose reaches it only once all four wheels are on.
  BoxCollider& sensor = g.add<BoxCollider>(glm::vec3(1.2f, 1.0f, 1.0f), glm::vec3(0.0f, 0.8f, lift_length * 0.5f - 1.0f));
  // This second box only detects; the first one carries the car. It spans z 1.8 to 2.8 on a plate
  // that ends at 3.3, and starts 0.2 above the plate's top.
  sensor.is_trigger = true;
  for (int side = -1; side <= 1; side += 2) {
    // The rails are children of the plate and rise with it. Both ends stay open for driving on and
    // off.
    solid_box(engine, g, side < 0 ? "RailLeft" : "RailRight",
              {static_cast<float>(side) * (lift_width * 0.5f + parapet_thickness * 0.5f), 0.55f, 0.0f}, 0.0f,
              {parapet_thickness, 1.0f, lift_length}, look::rail);
  }
  Animator& anim = g.add<Animator>();
  // Read after the group has been placed: the keys hold full poses, so they must repeat its
  // position and yaw or the lift would jump when the clip starts.
  const glm::vec3 down = g.local_position;
  const glm::vec3 up = down + glm::vec3(0.0f, rise, 0.0f);
  const glm::vec3 euler{0.0f, p.pose.yaw, 0.0f};
  const float ride = lift_hold + rise / lift_speed;
  // Two equal keys make the wait, and the third makes the climb. A rise of 3 gives 2 + 3 / 0.8 =
  // 5.75 seconds in all.
  anim.clips.push_back({"lift", ride, {{0.0f, down, euler}, {lift_hold, down, euler}, {ride, up, euler}}, false});
  anim.play_on_start = "lift";
  // Disabled while building, since play_on_start would otherwise set the lift going before a car
  // is on it.
  anim.set_enabled(false);
  g.add<LiftRide>().animator = &anim;
}

void boom(Engine& engine, GameObject& root, const std::string& name, const Prop& p) {
  const float w = p.size.x;
  GameObject& g = child(engine, root, name, {p.pose.x, p.floor, p.pose.z}, p.pose.yaw);
  // The post stands clear of the opening: its inner face is 0.125 outside the width given by the
  // row. It is untagged, so hitting it fails the run.
  solid_box(engine, g, "Post", {-w * 0.5f - 0.35f, 0.6f, 0.0f}, 0.0f, {0.45f, 1.2f, 0.45f}, look::post);
  // The arm turns about its hinge on the post; the first "midbreaker" in the level is this pivot.
  GameObject& pivot = child(engine, g, "Arm", {-w * 0.5f - 0.35f, 1.05f, 0.0f});
  pivot.tag = "midbreaker";
  pivot.add<Rigidbody>(RigidbodyDef{.mass = 50.0f, .kinematic = true});
  // The offset undoes the pivot's, which centres the bar on the opening while its left end stays
  // at the hinge. For a width of 5 the hinge is at -2.85 and the bar reaches from there to 2.85.
  GameObject& bar = child(engine, pivot, "Bar", {w * 0.5f + 0.35f, 0.0f, 0.0f});
  bar.tag = "midbreaker";
  bar.add<MeshRenderer>(MeshDesc{.kind = MeshKind::kerb, .size = {w + 0.7f, 0.16f, 0.16f}, .variant = 1}, look::barrier);
  bar.add<BoxCollider>(glm::vec3(w + 0.7f, 0.16f, 0.16f));
  Animator& anim = pivot.add<Animator>();
  const glm::vec3 hinge = pivot.local_position;
  // The hinge position is the same in both keys, so only the roll changes: the free end swings up
  // to 82 degrees in 1.4 seconds.
  anim.clips.push_back({"open", 1.4f, {{0.0f, hinge, {0.0f, 0.0f, 0.0f}}, {1.4f, hinge, {0.0f, 0.0f, 82.0f}}}, false});
  anim.play_on_start = "open";
  anim.set_enabled(false);
  // Covers z -7.5 to -2.5, ahead of the arm on the -z side, so the approach has to come from there
  // for the car to meet the sensor before the bar.
  GameObject& sensor = child(engine, g, "Sensor", {0.0f, 1.0f, -5.0f});
  sensor.tag = "midbreaker";
  sensor.add<BoxCollider>(glm::vec3(w, 2.0f, 5.0f)).is_trigger = true;
}

// The vector is packed as a plan position plus a height: x and y are the ground's x and z, and z
// is the floor. A star given as (3, 8, 2.5) ends up at (3, 3.45, 8).
void star(Engine& engine, GameObject& root, const std::string& name, glm::vec3 s) {
  GameObject& o = child(engine, root, name, {s.x, s.z + 0.95f, s.y});
  o.tag = "star";
  o.add<MeshRenderer>(MeshDesc{MeshKind::star, {0.9f, 0.9f, 0.9f}}, look::star).cast_shadows = false;
  // A trigger, so the car drives through it; the radius of 0.8 is larger than the mesh, which
  // makes a near pass count as contact.
  o.add<SphereCollider>(0.8f).is_trigger = true;
  o.add<Spin>();
}

void prop(Engine& engine, GameObject& root, const Prop& p, int index) {
  // Names count from 1 over the whole list of props, not per kind: a wall in third place is "Wall
  // 3" even if it is the only one.
  const std::string n = std::to_string(index + 1);
  const glm::vec3 at{p.pose.x, p.floor, p.pose.z};
  switch (p.kind) {
    case Prop::Kind::cone: cone(engine, root, "Cone " + n, at); break;
    case Prop::Kind::cone_row: {
      const glm::vec3 to{p.to.x, p.floor, p.to.z};
      const int count = std::max(1, p.count);
      for (int i = 0; i < count; ++i) {
        // Spreads the cones evenly with one on each end: five cones sit at 0, 0.25, 0.5, 0.75 and
        // 1. A single cone stays at the start, which also avoids dividing by zero.
        const float u = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
        cone(engine, root, "Cone " + n + "." + std::to_string(i + 1), at + (to - at) * u);
      }
      break;
    }
    case Prop::Kind::barrier:
      // The row's size.x is the length, and it is laid along local z: at yaw 0 a barrier or wall
      // runs along z, not x.
      solid_box(engine, root, "Barrier " + n, at + glm::vec3(0.0f, barrier_height * 0.5f, 0.0f), p.pose.yaw,
                {barrier_thickness, barrier_height, p.size.x}, look::barrier, MeshKind::kerb, 1);
      break;
    case Prop::Kind::wall: {
      // A height of zero or less in the row means the default of 1.6.
      const float h = p.size.y > 0.0f ? p.size.y : 1.6f;
      solid_box(engine, root, "Wall " + n, at + glm::vec3(0.0f, h * 0.5f, 0.0f), p.pose.yaw, {wall_thickness, h, p.size.x},
                p.variant == 1 ? look::brick : look::wall);
      break;
    }
    case Prop::Kind::parked_car: parked_car(engine, root, "Parked car " + n, p); break;
    case Prop::Kind::island: island(engine, root, "Island " + n, p); break;
    case Prop::Kind::pillar:
      solid_box(engine, root, "Pillar " + n, at + glm::vec3(0.0f, 1.75f, 0.0f), p.pose.yaw, {0.7f, 3.5f, 0.7f}, look::pillar);
      break;
    case Prop::Kind::hump: hump(engine, root, "Hump " + n, p); break;
    case Prop::Kind::deck: deck(engine, root, "Deck " + n, p); break;
    case Prop::Kind::ramp: ramp(engine, root, "Ramp " + n, p); break;
    case Prop::Kind::lift: lift(engine, root, "Lift " + n, p); break;
    case Prop::Kind::boom: boom(engine, root, "Boom " + n, p); break;
  }
}

// The opening flight: a crane shot that keeps one view direction (the fly-through never turns)
// and slides from the bay to just behind the car's start.
void fly_through(Engine& engine, GameObject& root, const ParkingLevel& level) {
  const glm::vec3 car{level.start.x, 0.0f, level.start.z};
  const glm::vec3 bay_at{level.bay.pose.x, level.bay.floor, level.bay.pose.z};
  const glm::vec3 behind = dir_of(level.start.yaw) * -11.0f + glm::vec3(0.0f, 8.5f, 0.0f);
  const glm::vec3 end = car + behind;
  // From 8.5 m up and 11 m behind, aimed 1 m above the car's start, the view tilts down by about
  // 34 degrees.
  const glm::vec3 look_dir = glm::normalize(car + glm::vec3(0.0f, 1.0f, 0.0f) - end);
  // Backs away from the bay along that same direction, so the bay is centred at the start of the
  // flight and the car at its end although the camera doesn't turn.
  const glm::vec3 begin = bay_at + glm::vec3(0.0f, 1.0f, 0.0f) - look_dir * 26.0f;
  GameObject& cam = child(engine, root, "FlyCam", begin);
  cam.look_at(begin + look_dir);
  Camera& c = cam.add<Camera>();
  c.depth = 10;
  c.field_of_view = 55.0f;
  GameObject& path = child(engine, root, "FlyPath", {0.0f, 0.0f, 0.0f});
  // Raised 3 m above the halfway point, which makes the path an arc of two legs instead of a
  // straight slide.
  const glm::vec3 mid = (begin + end) * 0.5f + glm::vec3(0.0f, 3.0f, 0.0f);
  Cam_Move_Anim& fly = cam.add<Cam_Move_Anim>();
  GameObject& p1 = child(engine, path, "Point 1", mid);
  GameObject& p2 = child(engine, path, "Point 2", end);
  fly.targets = {Ref<GameObject>(&p1), Ref<GameObject>(&p2)};
  // Sum of both legs. Between 24 and 72 m the speed works out at four seconds; a path of 100 m is
  // held to 18 and takes about 5.6.
  const float length = glm::length(mid - begin) + glm::length(end - mid);
  // About four seconds whatever the distance, never a crawl nor a blur.
  fly.speed = std::clamp(length / 4.0f, 6.0f, 18.0f);
}

}  // namespace

GameObject& build_parking_level(Engine& engine, int number, const ParkingLevel& level, const std::vector<GameObject*>& cars) {
  GameObject& root = engine.create("Level " + std::to_string(number));
  // Deactivated before anything is added, so the level is assembled under a sleeping root; it is
  // returned that way, and the caller has to activate it.
  root.set_active(false);
  GameObject& start = child(engine, root, "StartPoint", {level.start.x, 0.0f, level.start.z}, level.start.yaw);
  LevelStart& placer = start.add<LevelStart>();
  for (GameObject* car : cars) placer.cars.emplace_back(car);
  bay(engine, root, level.bay);
  for (std::size_t i = 0; i < level.props.size(); ++i) prop(engine, root, level.props[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.stars.size(); ++i) star(engine, root, "Star " + std::to_string(i + 1), level.stars[i]);
  fly_through(engine, root, level);
  return root;
}

void build_parking_lot(Engine& engine) {
  GameObject& lot = engine.create("Lot");
  const float half = lot_half_size;
  // The asphalt reaches 4 m past the lot on each side, which puts the fence and the lamps, at most
  // 1.4 m out, on it.
  const float span = 2.0f * half + 8.0f;
  ground_box(engine, lot, "Ground", {0.0f, -0.25f, 0.0f}, 0.0f, {span, 0.5f, span},
             Material{.color = look::asphalt.color, .texture = TextureKind::asphalt, .tiling = {span / 4.0f, span / 4.0f}});
  // Slightly below the asphalt, so the large plane shows only where the asphalt ends.
  GameObject& grass = child(engine, lot, "Grass", {0.0f, -0.03f, 0.0f});
  grass.add<MeshRenderer>(MeshDesc{MeshKind::plane, {420.0f, 0.0f, 420.0f}},
                          Material{.color = look::grass.color, .texture = TextureKind::grass, .tiling = {84.0f, 84.0f}}).cast_shadows = false;

  // The fence round the lot: low brick walls with a gap-free run, lamps along them.
  for (int side = 0; side < 4; ++side) {
    // Sides 0 to 3 are +z, +x, -z and -x.
    const bool along_x = side % 2 == 0;
    const float sign = side < 2 ? 1.0f : -1.0f;
    const glm::vec3 at = along_x ? glm::vec3{0.0f, 0.6f, sign * (half + 0.2f)} : glm::vec3{sign * (half + 0.2f), 0.6f, 0.0f};
    // The wall's inner face lies exactly on the lot's edge, as its centre is half a thickness
    // further out. The extra 0.8 of length closes the corners.
    solid_box(engine, lot, "Fence " + std::to_string(side + 1), at, along_x ? 90.0f : 0.0f,
              {wall_thickness, 1.2f, 2.0f * half + 0.8f}, look::brick);
    for (int k = -3; k <= 3; ++k) {
      // Seven lamps spaced half / 3.5 apart: with a half size of 35 they stand from -30 to 30,
      // clear of the corners.
      const float u = static_cast<float>(k) * half / 3.5f;
      const glm::vec3 base = along_x ? glm::vec3{u, 0.0f, sign * (half + 1.4f)} : glm::vec3{sign * (half + 1.4f), 0.0f, u};
      GameObject& pole = child(engine, lot, "Lamp", base + glm::vec3(0.0f, 3.0f, 0.0f));
      pole.add<MeshRenderer>(MeshDesc{MeshKind::cylinder, {0.18f, 6.0f, 0.18f}}, look::post);
      GameObject& lamp = child(engine, pole, "Head", {0.0f, 3.0f, 0.0f});
      lamp.add<MeshRenderer>(MeshDesc{MeshKind::box, {0.7f, 0.2f, 0.4f}},
                             Material{.color = {1.0f, 0.95f, 0.75f, 1.0f}, .texture = TextureKind::none, .tiling = {1.0f, 1.0f}, .emission = 0.8f});
    }
  }
  // Trees and buildings beyond the fence, for a place rather than a void.
  for (int k = 0; k < 28; ++k) {
    const float a = static_cast<float>(k) / 28.0f * 6.2831853f;
    // The remainder scatters the distances by 0 to 6 m in a fixed pattern, so the lot looks the
    // same after each build.
    const float r = half + 9.0f + static_cast<float>((k * 37) % 7);
    GameObject& tree = child(engine, lot, "Tree", {std::sin(a) * r, 0.0f, std::cos(a) * r});
    GameObject& trunk = child(engine, tree, "Trunk", {0.0f, 1.2f, 0.0f});
    trunk.add<MeshRenderer>(MeshDesc{MeshKind::cylinder, {0.4f, 2.4f, 0.4f}}, Material{{0.42f, 0.30f, 0.20f, 1.0f}});
    const float s = 3.0f + static_cast<float>((k * 13) % 4) * 0.5f;
    // Lifted by half the crown's height, so its underside starts at the trunk's top of 2.4 for
    // each size.
    GameObject& crown = child(engine, tree, "Crown", {0.0f, 2.4f + s * 0.45f, 0.0f});
    crown.add<MeshRenderer>(MeshDesc{MeshKind::sphere, {s, s * 0.9f, s}}, Material{{0.20f + 0.02f * static_cast<float>(k % 4), 0.48f, 0.20f, 1.0f}});
  }
  const Material fronts[] = {{{0.82f, 0.76f, 0.66f, 1.0f}, TextureKind::windows, {4.0f, 3.0f}},
                             {{0.62f, 0.70f, 0.80f, 1.0f}, TextureKind::windows, {5.0f, 5.0f}},
                             {{0.76f, 0.52f, 0.44f, 1.0f}, TextureKind::windows, {4.0f, 4.0f}}};
  for (int k = 0; k < 10; ++k) {
    const float a = (static_cast<float>(k) + 0.5f) / 10.0f * 6.2831853f;
    const float r = half + 34.0f;
    const float h = 10.0f + static_cast<float>((k * 7) % 4) * 5.0f;
    // Turned by its own angle on the circle, so the 18 m wide face looks towards the lot.
    // Buildings, like the trees, have no colliders; the fence is the solid limit.
    GameObject& b = child(engine, lot, "Building", {std::sin(a) * r, h * 0.5f, std::cos(a) * r}, glm::degrees(a));
    b.add<MeshRenderer>(MeshDesc{MeshKind::box, {18.0f, h, 12.0f}}, fronts[k % 3]);
  }
}

}  // namespace rc
