// The landmarks the missions drive between, each on its own block with its front to the lane
// its place lies on: hospital, fire station, bus station and stop, court, prison, fuel station,
// depot with its gateway, the hideout, race gantries and the harbour's cranes and containers.
#include <cmath>
#include <string>

#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"

namespace rc::city {

namespace {

// Puts up the buildings and props that belong to particular blocks, the pier and the ring road.
// build_landmarks makes a group with a child object for each landmark, the two gantries sharing
// one, and each function fills its child through the shared CityBuilder. Positions are city
// coordinates, partly literals and partly offsets from the edges block() gives, so a change to the
// grid moves only the offsets. Most heights are ground plus half the piece's height, which stands
// it on the pavement. Passing false to box keeps a piece, such as a roof slab or paving, out of
// the collision mesh.
constexpr glm::vec4 white{0.92f, 0.92f, 0.90f, 1.0f};
constexpr glm::vec4 red{0.80f, 0.12f, 0.10f, 1.0f};
constexpr glm::vec4 dark{0.16f, 0.17f, 0.19f, 1.0f};

glm::vec3 at(float x, float y, float z) { return {x, y, z}; }
const float ground = pavement_height;

void hospital(CityBuilder& b, GameObject& g) {
  const Block k = block(4, 4);  // front on the north street
  const auto walls = b.tint(b.palette().glass, white, {5.0f, 4.0f});
  b.box(g, "Main", at(135, ground + 12, 150), {56, 24, 30}, walls);
  // The slab is 0.4 m thick and centred 0.2 m above the 24 m walls, so it rests on them, and it is
  // 1 m longer and wider to give a half-metre overhang on each side.
  b.box(g, "MainRoof", at(135, ground + 24.2f, 150), {57, 0.4f, 31}, b.palette().roof, false);
  b.box(g, "Wing", at(112, ground + 7, 118), {22, 14, 30}, walls);
  b.box(g, "WingRoof", at(112, ground + 14.2f, 118), {23, 0.4f, 31}, b.palette().roof, false);
  // The red cross over the entrance, and the emergency canopy.
  const auto cross = b.tint(b.palette().stripe, red);
  // Two bars with the same centre, 2 by 7 m and 7 by 2 m, make the cross; move them together.
  b.box(g, "CrossV", at(135, ground + 19, k.z1 - 9.7f), {2.0f, 7.0f, 0.4f}, cross, false);
  b.box(g, "CrossH", at(135, ground + 19, k.z1 - 9.7f), {7.0f, 2.0f, 0.4f}, cross, false);
  b.box(g, "Canopy", at(135, ground + 4.2f, k.z1 - 7.0f), {16, 0.5f, 6}, b.tint(b.palette().stripe, white), false);
  // The posts go through mesh, not box, so they are drawn but add nothing to the collision mesh.
  // Their tops reach ground + 4.0, just inside the canopy, whose underside is at ground + 3.95.
  for (float x : {128.0f, 142.0f})
    b.mesh(g, "CanopyPost", MeshDesc{MeshKind::cylinder, glm::vec3(1.0f)}, at(x, ground + 2.0f, k.z1 - 4.6f), {0.3f, 4.0f, 0.3f},
           b.palette().metal);
  b.box(g, "Helipad", at(160, ground + 24.5f, 150), {10, 0.2f, 10}, b.palette().concrete, false);
}

void fire_station(CityBuilder& b, GameObject& g) {
  const Block k = block(1, 3);  // front on the east street
  const auto brick = b.tint(b.palette().brick, {0.74f, 0.28f, 0.22f, 1.0f}, {8.0f, 3.0f});
  b.box(g, "Hall", at(k.x1 - 20, ground + 6, 45), {28, 12, 40}, brick);
  b.box(g, "HallRoof", at(k.x1 - 20, ground + 12.2f, 45), {29, 0.4f, 41}, b.palette().roof, false);
  b.box(g, "Tower", at(k.x1 - 38, ground + 11, 62), {7, 22, 7}, brick);
  // The hall's east face is at k.x1 - 6 (centre 20 m in, half of 28 m forward). A door 0.2 m thick
  // centred at k.x1 - 5.9 has its back exactly on that face. The doors are centred on z = 33, 45
  // and 57, within the hall's 25 to 65.
  for (int i = 0; i < 3; ++i)
    b.box(g, "Door" + std::to_string(i), at(k.x1 - 5.9f, ground + 2.8f, 33.0f + 12.0f * static_cast<float>(i)), {0.2f, 5.6f, 8.5f},
          b.tint(b.palette().stripe, {0.85f, 0.2f, 0.16f, 1.0f}), false);
  // Fills the 6 m from the hall's face to the block's edge. It is only 2 cm thick and not solid,
  // so it puts no step in the collision mesh.
  b.box(g, "Apron", at(k.x1 - 3.0f, ground + 0.01f, 45), {6, 0.02f, 40}, b.palette().concrete, false);
}

void bus_station(CityBuilder& b, GameObject& g) {
  const Block k = block(0, 1);  // front on the north street
  const auto walls = b.tint(b.palette().glass, {0.70f, 0.78f, 0.86f, 1.0f}, {4.0f, 1.0f});
  b.box(g, "Terminal", at(-246, ground + 5, -150), {26, 10, 44}, walls);
  b.box(g, "TerminalRoof", at(-246, ground + 10.2f, -150), {27, 0.4f, 45}, b.palette().roof, false);
  b.box(g, "Canopy", at(-212, ground + 5.5f, -118), {40, 0.6f, 22}, b.tint(b.palette().metal, {0.9f, 0.55f, 0.15f, 1.0f}), false);
  // Six posts in a 3 by 2 grid under the canopy. They end at ground + 5.4 and the canopy's
  // underside is at ground + 5.2, so they run 0.2 m into it and leave no gap.
  for (float x : {-230.0f, -212.0f, -194.0f})
    for (float z : {-127.0f, -109.0f})
      b.box(g, "Post", at(x, ground + 2.7f, z), {0.4f, 5.4f, 0.4f}, b.palette().metal);
  b.box(g, "Apron", at(-212, ground + 0.01f, -114), {46, 0.02f, 30}, b.tint(b.palette().concrete, {0.45f, 0.46f, 0.48f, 1.0f}, {6.0f, 4.0f}),
        false);
  // The stripes stand at x = -226, -217, -208 and -199, marking bays 9 m apart. They top out at
  // ground + 0.03, a centimetre above the apron, so the two surfaces don't share a plane.
  for (int i = 0; i < 4; ++i)
    b.box(g, "Bay" + std::to_string(i), at(-226.0f + 9.0f * static_cast<float>(i), ground + 0.02f, -118), {0.2f, 0.02f, 16},
          b.palette().stripe, false);
  (void)k;
}

void bus_stop(CityBuilder& b, GameObject& g) {
  const CityPlace p = city_place("bus_stop");  // on the lane; the shelter on the kerb to its right
  // Only the place's position is read, not its yaw: the offsets suit a lane heading along +z with
  // its kerb towards +x. A stop moved to a street running another way needs new offsets.
  const float x = p.position.x + 5.0f;
  b.box(g, "ShelterRoof", at(x, ground + 2.7f, p.position.z), {2.2f, 0.15f, 6.0f}, b.tint(b.palette().metal, {0.2f, 0.45f, 0.8f, 1.0f}), false);
  b.box(g, "ShelterBack", at(x + 1.0f, ground + 1.3f, p.position.z), {0.1f, 2.6f, 6.0f}, b.tint(b.palette().glass, {0.7f, 0.8f, 0.9f, 1.0f}));
  b.box(g, "Bench", at(x + 0.5f, ground + 0.45f, p.position.z), {0.6f, 0.1f, 4.0f}, b.palette().wood, false);
  b.box(g, "Sign", at(x - 1.7f, ground + 1.6f, p.position.z - 3.6f), {0.1f, 3.2f, 0.1f}, b.palette().metal);
  b.box(g, "SignPlate", at(x - 1.7f, ground + 2.9f, p.position.z - 3.6f), {0.05f, 0.6f, 0.6f}, b.tint(b.palette().stripe, {0.95f, 0.8f, 0.1f, 1.0f}), false);
}

void court(CityBuilder& b, GameObject& g) {
  const Block k = block(2, 4);  // front on the south street
  const auto stone = b.tint(b.palette().concrete, {0.88f, 0.85f, 0.76f, 1.0f}, {6.0f, 3.0f});
  b.box(g, "Hall", at(-45, ground + 9, 140), {50, 18, 34}, stone);
  b.box(g, "Pediment", at(-45, ground + 19, k.z0 + 18.5f), {40, 2.0f, 8}, stone);
  b.box(g, "Steps", at(-45, ground + 0.4f, k.z0 + 10.0f), {36, 0.8f, 6}, stone);
  // Eight columns share 34 m in seven gaps, from x = -62 to x = -28, about 4.86 m apart and
  // centred on the hall's x = -45.
  for (int i = 0; i < 8; ++i)
    b.mesh(g, "Column" + std::to_string(i), MeshDesc{MeshKind::cylinder, glm::vec3(1.0f)},
           at(-62.0f + 34.0f * static_cast<float>(i) / 7.0f, ground + 9.4f, k.z0 + 18.5f), {1.4f, 17.0f, 1.4f}, stone);
  // The columns are drawn only, so this one box is solid for the whole row. It spans x = -63 to
  // -27, just past the outer columns' edges at -62.7 and -27.3, and closes the gaps between them
  // too. Change it along with the columns.
  b.solid_box(at(-45, ground + 9, k.z0 + 18.5f), {36, 18, 3});
}

void prison(CityBuilder& b, GameObject& g) {
  const Block k = block(5, 0);  // front on the north street
  const auto grey = b.tint(b.palette().concrete, {0.58f, 0.58f, 0.56f, 1.0f}, {20.0f, 2.0f});
  // The walls' centre lines run 6 m inside the block's edges; the towers below use the same four
  // corners.
  const float x0 = k.x0 + 6, x1 = k.x1 - 6, z0 = k.z0 + 6, z1 = k.z1 - 6, h = 7.0f;
  const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
  // The north wall is in two pieces that leave room for the gate. This one runs from x0 - 0.5 to
  // x1 - 27.5 and the next from x1 - 14 to x1, so the opening is 13.5 m wide.
  b.box(g, "WallN", at(cx - 14, ground + h * 0.5f, z1), {x1 - x0 - 28.0f + 1.0f, h, 1.0f}, grey);
  b.box(g, "WallN2", at(x1 - 7, ground + h * 0.5f, z1), {14, h, 1.0f}, grey);
  b.box(g, "WallS", at(cx, ground + h * 0.5f, z0), {x1 - x0, h, 1.0f}, grey);
  b.box(g, "WallE", at(x1, ground + h * 0.5f, cz), {1.0f, h, z1 - z0}, grey);
  b.box(g, "WallW", at(x0, ground + h * 0.5f, cz), {1.0f, h, z1 - z0}, grey);
  // Width and centre come from the opening: x1 - 20.75 is midway between x1 - 27.5 and x1 - 14. A
  // change to either wall piece must be carried over here.
  b.box(g, "Gate", at(x1 - 20.75f, ground + 2.5f, z1), {13.5f, 5.0f, 0.4f}, b.tint(b.palette().metal, dark));
  b.box(g, "Cells", at(cx, ground + 6, cz - 6), {40, 12, 24}, b.tint(b.palette().glass, {0.6f, 0.6f, 0.58f, 1.0f}, {6.0f, 2.0f}));
  // The corners are given at height 0 and ground is added for each part. The 5 m cap sits on the
  // 12 m shaft and overhangs it by 0.75 m on each side.
  for (glm::vec3 c : {at(x0, 0, z0), at(x1, 0, z0), at(x0, 0, z1), at(x1, 0, z1)}) {
    b.box(g, "Tower", c + glm::vec3(0, ground + 6.0f, 0), {3.5f, 12.0f, 3.5f}, grey);
    b.box(g, "TowerTop", c + glm::vec3(0, ground + 12.5f, 0), {5.0f, 1.0f, 5.0f}, b.tint(b.palette().metal, dark), false);
  }
}

void fuel_station(CityBuilder& b, GameObject& g) {
  const Block k = block(4, 1);  // front on the west street
  const float cx = k.x0 + 16.0f, cz = -135.0f;
  b.box(g, "Forecourt", at(cx, ground + 0.01f, cz), {24, 0.02f, 30}, b.palette().concrete, false);
  b.box(g, "Canopy", at(cx, ground + 5.2f, cz), {16, 0.8f, 22}, b.tint(b.palette().stripe, {0.1f, 0.55f, 0.3f, 1.0f}), false);
  // The posts end at ground + 4.8, exactly the canopy's underside (5.2 less half of 0.8). They
  // stand 6 m either side of the pumps' line, leaving about 5.25 m clear for a car between pump
  // and post.
  for (float dx : {-6.0f, 6.0f})
    for (float dz : {-8.0f, 8.0f}) b.box(g, "Post", at(cx + dx, ground + 2.4f, cz + dz), {0.5f, 4.8f, 0.5f}, b.palette().stripe);
  for (float dz : {-4.0f, 4.0f})
    b.box(g, "Pump", at(cx, ground + 0.8f, cz + dz), {1.0f, 1.6f, 0.7f}, b.tint(b.palette().stripe, {0.85f, 0.15f, 0.12f, 1.0f}));
  b.box(g, "Shop", at(k.x0 + 40.0f, ground + 3.5f, cz), {14, 7, 22}, b.tint(b.palette().glass, white, {2.0f, 1.0f}));
  b.box(g, "Sign", at(k.x0 + 3.0f, ground + 4.0f, cz - 14.0f), {0.6f, 8.0f, 2.0f}, b.tint(b.palette().stripe, {0.1f, 0.55f, 0.3f, 1.0f}));
}

// The depot's walls are colliders of their own, so a driver planning its way through the
// gateway sees them.
void depot(CityBuilder& b, GameObject& g) {
  const Block k = block(0, 4);  // gateway on the east street
  const CityPlace gate = city_place("depot_gate");
  const auto fence = b.tint(b.palette().concrete, {0.66f, 0.64f, 0.60f, 1.0f}, {12.0f, 1.0f});
  // The east wall is laid through the gate's place, so moving that place in x resizes the yard.
  // The place's z must stay more than half the opening, 5 m, inside z0 and z1, or a piece of the
  // east wall gets a negative length.
  const float x0 = k.x0 + 6, x1 = gate.position.x, z0 = k.z0 + 6, z1 = k.z1 - 6, h = 3.0f, opening = 10.0f;
  // Passing false keeps the wall out of the shared collision mesh, where it would otherwise be
  // solid twice. The collider takes 1.0 on each axis as the mesh does, because the wall's real
  // size is in the object's scale.
  auto wall = [&](const std::string& name, glm::vec3 c, glm::vec3 size) {
    GameObject& w = b.box(g, name, c, size, fence, false);
    w.add<BoxCollider>(glm::vec3(1.0f));
  };
  const float gz = gate.position.z;
  wall("WallN", at((x0 + x1) * 0.5f, ground + h * 0.5f, z1), {x1 - x0, h, 0.8f});
  wall("WallS", at((x0 + x1) * 0.5f, ground + h * 0.5f, z0), {x1 - x0, h, 0.8f});
  wall("WallW", at(x0, ground + h * 0.5f, (z0 + z1) * 0.5f), {0.8f, h, z1 - z0});
  // The two east pieces stop 5 m either side of the gate: this one covers gz + 5 to z1, the next
  // z0 to gz - 5.
  wall("WallE1", at(x1, ground + h * 0.5f, (z1 + gz + opening * 0.5f) * 0.5f), {0.8f, h, z1 - gz - opening * 0.5f});
  wall("WallE2", at(x1, ground + h * 0.5f, (z0 + gz - opening * 0.5f) * 0.5f), {0.8f, h, gz - opening * 0.5f - z0});
  // The posts are centred on the ends of the opening and are 1.2 m wide, so 8.8 m of the 10 m
  // stays clear between them.
  for (float dz : {-opening * 0.5f, opening * 0.5f})
    b.box(g, "GatePost", at(x1, ground + 2.2f, gz + dz), {1.2f, 4.4f, 1.2f}, b.tint(b.palette().stripe, {0.9f, 0.7f, 0.1f, 1.0f}));
  b.box(g, "Yard", at((x0 + x1) * 0.5f, ground + 0.01f, (z0 + z1) * 0.5f), {x1 - x0 - 1, 0.02f, z1 - z0 - 1}, b.palette().asphalt, false);
  // Sheds along the north wall, clear of the way from the gate to the yard's middle.
  for (int i = 0; i < 3; ++i) {
    // The sheds are 16 m long on a 20 m pitch, which leaves 4 m between them; they cover x0 + 4 to
    // x0 + 60. In z they reach from z1 - 15 to z1 - 3. Like the walls, they carry their own
    // colliders.
    GameObject& s = b.box(g, "Shed" + std::to_string(i), at(x0 + 12.0f + 20.0f * static_cast<float>(i), ground + 4.0f, z1 - 9.0f),
                          {16, 8, 12}, b.tint(b.palette().brick, {0.55f, 0.58f, 0.62f, 1.0f}, {3.0f, 2.0f}), false);
    s.add<BoxCollider>(glm::vec3(1.0f));
  }
}

void hideout(CityBuilder& b, GameObject& g) {
  const Block k = block(5, 3);  // front on the south street
  const auto boards = b.tint(b.palette().wood, {0.45f, 0.36f, 0.28f, 1.0f});
  b.box(g, "Shed", at(224, ground + 3.5f, k.z0 + 20.0f), {22, 7, 16}, boards);
  b.box(g, "ShedRoof", at(224, ground + 7.2f, k.z0 + 20.0f), {23, 0.4f, 17}, b.tint(b.palette().metal, {0.45f, 0.3f, 0.25f, 1.0f}), false);
  // The shed's front face is at k.z0 + 12, so the door's back lies on it and its 0.2 m stands out
  // towards the street.
  b.box(g, "Door", at(224, ground + 2.4f, k.z0 + 11.9f), {8, 4.8f, 0.2f}, b.tint(b.palette().metal, dark), false);
  for (int i = 0; i < 4; ++i)
    b.box(g, "Crate" + std::to_string(i), at(206.0f + 2.5f * static_cast<float>(i), ground + 0.6f, k.z0 + 8.0f), {1.2f, 1.2f, 1.2f}, b.palette().wood);
  b.box(g, "Scrap", at(246, ground + 2.0f, k.z0 + 40.0f), {14, 4, 10}, b.tint(b.palette().brick, {0.4f, 0.38f, 0.36f, 1.0f}));
  // The rest of the block: old houses.
  for (int i = 0; i < 3; ++i)
    b.box(g, "House" + std::to_string(i), at(200.0f + 24.0f * static_cast<float>(i), ground + 5.0f, k.z1 - 16.0f), {16, 10, 14},
          b.tint(b.palette().glass, {0.66f, 0.6f, 0.54f, 1.0f}, {1.0f, 1.0f}));
}

// A gantry across the road at a place, with a chequered line under it.
void gantry(CityBuilder& b, GameObject& g, const std::string& name, const CityPlace& p, float road_width, glm::vec4 colour) {
  // Yaw 0 faces +z with right at +x; yaw 90 faces +x with right at -z. This matches the turn box
  // gives a piece, so a box's own x axis lies along right and its width spans the road.
  const float yaw = p.yaw_degrees;
  const glm::vec3 fwd{std::sin(glm::radians(yaw)), 0.0f, std::cos(glm::radians(yaw))};
  const glm::vec3 right{fwd.z, 0.0f, -fwd.x};
  // The place is on a lane; the gantry spans the whole road about its centre line.
  const glm::vec3 centre = p.position - right * ring_lane;
  // Its posts stand 3 m off the road's edges: a race holds the car where it came onto the start,
  // and one that came on over the kerb must not face a post at GO.
  const float span = road_width + 6.0f;
  // With a 14 m road the span is 20 m and the posts stand 10 m from the centre line. The solid
  // flag is written out here because yaw comes after it.
  for (float s : {-0.5f, 0.5f})
    b.box(g, name + "Post", centre + right * (span * s) + glm::vec3(0, 3.5f, 0), {0.6f, 7.0f, 0.6f}, b.palette().metal, true, yaw);
  b.box(g, name + "Banner", centre + glm::vec3(0, 6.6f, 0), {span, 1.4f, 0.3f}, b.tint(b.palette().stripe, colour), false, yaw);
  // Must repeat the banner's centre, size and yaw, as nothing ties the two together.
  b.view_block(centre + glm::vec3(0, 6.6f, 0), {span, 1.4f, 0.3f}, yaw);
  // Drawn only, with its underside 2 cm above the place's height so it lies clear of the road
  // surface. The tiling is one repeat per 3 m in both directions (0.5 over 1.5 m), which keeps the
  // pattern's proportions on a road of another width.
  b.mesh(g, name + "Line", MeshDesc{MeshKind::box, glm::vec3(1.0f)}, centre + glm::vec3(0, 0.03f, 0), {road_width, 0.02f, 1.5f},
         std::make_shared<Material>(Material{.color = {1, 1, 1, 1}, .texture = TextureKind::checker, .tiling = {road_width / 3.0f, 0.5f}}), yaw);
}

void harbour(CityBuilder& b, GameObject& g) {
  const glm::vec4 colours[] = {{0.75f, 0.2f, 0.15f, 1.0f}, {0.15f, 0.35f, 0.7f, 1.0f}, {0.9f, 0.6f, 0.1f, 1.0f}, {0.2f, 0.55f, 0.35f, 1.0f}};
  // Two rows of containers along the pier, every third one with another on top.
  for (int i = 0; i < 8; ++i) {
    const float x = i % 2 == 0 ? -53.0f : -49.0f;
    // The integer division puts containers 0 and 1 level, then 2 and 3, and so on. Rows are 14 m
    // apart for 12 m containers, leaving 2 m between ends.
    const float z = quay_z - 12.0f - 14.0f * static_cast<float>(i / 2);
    const auto paint = b.tint(b.palette().metal, colours[i % 4]);
    b.box(g, "Container" + std::to_string(i), at(x, 1.3f, z), {2.4f, 2.6f, 12.0f}, paint);
    // Containers 0, 3 and 6 get a second one, resting at 2.6 m on the first. The colour is the
    // next in the table, so it differs from the one below.
    if (i % 3 == 0) b.box(g, "ContainerTop" + std::to_string(i), at(x, 3.9f, z), {2.4f, 2.6f, 12.0f}, b.tint(b.palette().metal, colours[(i + 1) % 4]));
  }
  const auto yellow = b.tint(b.palette().metal, {0.92f, 0.72f, 0.12f, 1.0f});
  for (int c = 0; c < 2; ++c) {
    // A gantry crane on the pier's east half, its jib out over the water.
    const float x = -38.0f, z = quay_z - 25.0f - 35.0f * static_cast<float>(c);
    for (float dx : {-3.5f, 3.5f})
      for (float dz : {-2.5f, 2.5f}) b.box(g, "CraneLeg", at(x + dx, 9.0f, z + dz), {0.9f, 18.0f, 0.9f}, yellow);
    // The jib is 34 m long and centred 6 m east of the legs, so it runs from x = -49 to x = -15,
    // 17 m past the pier's edge at -32. It and the cab are left out of the collision mesh; the
    // legs carry the solid part.
    b.box(g, "CraneJib", at(x + 6.0f, 18.5f, z), {34.0f, 1.2f, 1.4f}, yellow, false);
    b.box(g, "CraneCab", at(x, 16.5f, z), {5.0f, 3.0f, 5.5f}, yellow, false);
  }
}

}  // namespace

void build_landmarks(CityBuilder& b) {
  GameObject& marks = b.group("Landmarks");
  // The children are created without a position or turn of their own, which keeps the city
  // coordinates used by the functions above valid for both the drawn pieces and the collision
  // mesh.
  auto in = [&](const char* name) -> GameObject& { return b.engine().create(name, &marks); };
  hospital(b, in("Hospital"));
  fire_station(b, in("FireStation"));
  bus_station(b, in("BusStation"));
  bus_stop(b, in("BusStop"));
  court(b, in("Court"));
  prison(b, in("Prison"));
  fuel_station(b, in("FuelStation"));
  depot(b, in("Depot"));
  hideout(b, in("Hideout"));
  GameObject& race = in("Race");
  gantry(b, race, "Start", city_place("race_start"), ring_width, {0.15f, 0.45f, 0.85f, 1.0f});
  gantry(b, race, "Finish", city_place("race_finish"), ring_width, {0.85f, 0.15f, 0.15f, 1.0f});
  harbour(b, in("HarbourYard"));
}

}  // namespace rc::city
