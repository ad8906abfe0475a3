// The city's blocks: a raised pavement with kerbs round each, and inside it towers downtown,
// mid-rise streets round them, houses towards the edges, warehouses on the harbour side and a
// few parks. Landmark blocks get their pavement here and their buildings from the landmarks.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/city.hpp"
#include "content/city_parts.hpp"
#include "engine/engine.hpp"

namespace rc::city {

namespace {

// One letter a block, north row first: T towers, M mid-rise, R houses, I warehouses, P park,
// L a landmark's block.
constexpr std::array<const char*, 6> block_rows = {
    "RPRRRR",  // bz = 5
    "LMLTLR",  // bz = 4: depot, court, hospital
    "RLPTTL",  // bz = 3: fire station, hideout
    "RMTTPR",  // bz = 2
    "LRMMLR",  // bz = 1: bus station, fuel station
    "IIIIIL",  // bz = 0: the harbour side; the prison
};

// Mixes three integers into a repeatable number from 0 to 1. The layout depends on this
// repeatability: the same block and lot give the same sizes on each call, so code that computes
// the lots again finds the buildings where they were built. The arithmetic is unsigned, so
// overflow wraps and is well defined.
float hash01(int a, int b, int c) {
  std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u ^
                    static_cast<std::uint32_t>(c) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Both ends can occur: 0xffff gives exactly 1. Callers that pick from a table therefore multiply
  // by a little less than its length.
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// towers() picks with a factor of 5.99, which fits these six entries; a change in their number
// needs a change there.
const glm::vec4 facade_colours[] = {{0.82f, 0.78f, 0.70f, 1.0f}, {0.62f, 0.68f, 0.76f, 1.0f}, {0.75f, 0.62f, 0.52f, 1.0f},
                                    {0.86f, 0.84f, 0.80f, 1.0f}, {0.55f, 0.60f, 0.58f, 1.0f}, {0.70f, 0.72f, 0.78f, 1.0f}};
// Five entries, matched by the factor 4.99 in houses().
const glm::vec4 house_colours[] = {{0.90f, 0.86f, 0.72f, 1.0f}, {0.78f, 0.52f, 0.42f, 1.0f}, {0.70f, 0.78f, 0.82f, 1.0f},
                                   {0.92f, 0.90f, 0.86f, 1.0f}, {0.80f, 0.70f, 0.50f, 1.0f}};

// at is the foot of the trunk and s scales the whole tree. At s = 1 the crown is centred at 4.6 m
// and is 3.8 m high, so it starts at 2.7 m and swallows the top of the 3.2 m trunk.
void tree(CityBuilder& b, GameObject& parent, int n, glm::vec3 at, float s) {
  b.mesh(parent, "Trunk" + std::to_string(n), MeshDesc{MeshKind::cylinder, glm::vec3(1.0f)}, at + glm::vec3(0, 1.6f * s, 0),
         glm::vec3(0.45f, 3.2f, 0.45f) * s, b.palette().bark);
  b.mesh(parent, "Crown" + std::to_string(n), MeshDesc{MeshKind::sphere, glm::vec3(1.0f)}, at + glm::vec3(0, 4.6f * s, 0),
         glm::vec3(4.2f, 3.8f, 4.2f) * s, b.palette().leaves);
  // The crown is only reported as something that hides the view; the solid added below is a thin
  // cylinder at the trunk.
  b.view_block(at + glm::vec3(0, 4.6f * s, 0), glm::vec3(4.2f, 3.8f, 4.2f) * s, 0.0f, true);
  b.solid_cylinder(at, 0.3f * s, 3.0f * s);
}

void pavement(CityBuilder& b, GameObject& parent, const Block& k) {
  const glm::vec3 c = k.centre();
  const float w = k.x1 - k.x0, d = k.z1 - k.z0;
  b.box(parent, "Pavement", c + glm::vec3(0, pavement_height * 0.5f, 0), {w, pavement_height, d}, b.palette().pavement);
  // The kerb stands 4 cm proud of the pavement. Each strip is moved in by half its width, so its
  // outer face lies on the block's edge and does not reach into the road.
  const float kh = pavement_height + 0.04f, kw = 0.3f;
  const float y = kh * 0.5f;
  b.mesh(parent, "KerbN", MeshDesc{MeshKind::kerb, {w, kh, kw}}, {c.x, y, k.z1 - kw * 0.5f}, glm::vec3(1.0f), b.palette().kerb);
  b.mesh(parent, "KerbS", MeshDesc{MeshKind::kerb, {w, kh, kw}}, {c.x, y, k.z0 + kw * 0.5f}, glm::vec3(1.0f), b.palette().kerb);
  b.mesh(parent, "KerbE", MeshDesc{MeshKind::kerb, {kw, kh, d}}, {k.x1 - kw * 0.5f, y, c.z}, glm::vec3(1.0f), b.palette().kerb);
  b.mesh(parent, "KerbW", MeshDesc{MeshKind::kerb, {kw, kh, d}}, {k.x0 + kw * 0.5f, y, c.z}, glm::vec3(1.0f), b.palette().kerb);
}

// A building with windows on a lot, its roof a shade darker and a little proud of the walls.
void building(CityBuilder& b, GameObject& parent, const std::string& name, glm::vec3 base, glm::vec3 size, glm::vec4 colour,
              float pane = 3.2f) {
  // One texture repeat spans four panes, 12.8 m at the default pane. A building 20 by 24 m and 50
  // m high gets 22 / 12.8, rounded to 2, across and 50 / 12.8, rounded to 4, up. Rounding keeps
  // whole repeats, and the lower limit of 1 stops a small building from getting none. All walls
  // share the tiling, hence the mean of the two sides.
  const glm::vec2 tiling{std::max(1.0f, std::round((size.x + size.z) * 0.5f / (4.0f * pane))),
                         std::max(1.0f, std::round(size.y / (4.0f * pane)))};
  b.box(parent, name, base + glm::vec3(0, size.y * 0.5f, 0), size, b.tint(b.palette().glass, colour, tiling));
  // The slab is 0.4 m thick and centred 0.2 m above the walls, so it rests on them, and it
  // overhangs by 0.2 m on each side.
  b.box(parent, name + "Roof", base + glm::vec3(0, size.y + 0.2f, 0), {size.x + 0.4f, 0.4f, size.z + 0.4f}, b.palette().roof, false);
}

struct Lot {
  glm::vec3 base{0.0f};  // centre of the footprint, on the pavement
  // lots_of leaves y at 0; the caller chooses the height.
  glm::vec3 size{0.0f};
  // Grid position: i counts along +x (east), j along +z (north).
  int i = 0, j = 0;
};

// A block's lots in a lots x lots grid, each building a little smaller than its lot.
std::vector<Lot> lots_of(const Block& k, int lots) {
  const float margin = pavement_width + 2.0f, gap = 8.0f;
  // The width of one lot after both margins and the gaps between lots are taken off. With 78 m
  // between the margins and 3 lots it is (78 - 16) / 3, about 20.7 m.
  const float w = (k.x1 - k.x0 - 2.0f * margin - gap * static_cast<float>(lots - 1)) / static_cast<float>(lots);
  const float d = (k.z1 - k.z0 - 2.0f * margin - gap * static_cast<float>(lots - 1)) / static_cast<float>(lots);
  std::vector<Lot> out;
  for (int i = 0; i < lots; ++i)
    for (int j = 0; j < lots; ++j) {
      // One factor from 0.8 to 1 for both sides, which keeps the lot's proportions. i * 5 + j
      // differs for each lot as long as a row has at most five. The building stays centred on its
      // lot, so shrinking only widens the space round it.
      const float shrink = 0.8f + 0.2f * hash01(k.bx, k.bz, i * 5 + j);
      out.push_back({{k.x0 + margin + (w + gap) * static_cast<float>(i) + w * 0.5f, pavement_height,
                      k.z0 + margin + (d + gap) * static_cast<float>(j) + d * 0.5f},
                     {w * shrink, 0.0f, d * shrink}, i, j});
    }
  return out;
}

struct ShopFront {
  glm::vec3 facade{0.0f};  // middle of the shop window, on the pavement
  glm::vec3 out{0.0f};     // towards the street
  float width = 0.0f;
};

// The mid-rise blocks' outer lots have a shop on the street: the corner ones on their north or
// south side.
std::vector<ShopFront> shop_fronts_of(const Block& k) {
  std::vector<ShopFront> out;
  // Must use the same grid of 3 as the towers() call for mid-rise blocks, or the shop windows
  // would not lie on the walls.
  for (const Lot& l : lots_of(k, 3)) {
    glm::vec3 dir{0.0f};
    // j is tested before i, which is what turns the corners north or south: lot (2, 0) faces
    // south, lot (2, 1) east. The middle lot (1, 1) touches no street and is skipped, leaving
    // eight fronts.
    if (l.j == 2) dir = {0, 0, 1};
    else if (l.j == 0) dir = {0, 0, -1};
    else if (l.i == 2) dir = {1, 0, 0};
    else if (l.i == 0) dir = {-1, 0, 0};
    else continue;
    // For a front facing east or west the wall is half of size.x from the centre and as wide as
    // size.z; for north and south the two swap.
    const float half = std::abs(dir.x) > 0.0f ? l.size.x * 0.5f : l.size.z * 0.5f;
    out.push_back({l.base + dir * half, dir, std::abs(dir.x) > 0.0f ? l.size.z : l.size.x});
  }
  return out;
}

// Serves both downtown and mid-rise blocks: lo and hi bound the building heights in metres, and a
// grid of 3 lots also brings the shops.
void towers(CityBuilder& b, GameObject& parent, const Block& k, float lo, float hi, int lots) {
  for (const Lot& l : lots_of(k, lots)) {
    const int n = l.i * lots + l.j;
    // One number sets both height and colour, so buildings of like height look alike. With heights
    // from 32 to 78, r = 0.5 gives 55 m and colour 2, since 2.995 is cut down to 2.
    const float r = hash01(k.bx * 7 + l.i, k.bz * 7 + l.j, lots);
    const float h = lo + (hi - lo) * r;
    const glm::vec4 colour = facade_colours[static_cast<std::size_t>(r * 5.99f)];
    building(b, parent, "Building" + std::to_string(n), l.base, {l.size.x, h, l.size.z}, colour);
    // Mid-rise blocks stop at 26 m, so only downtown towers get this roof box. It spans 0.2 to 3 m
    // above the walls and so sits partly sunk in the 0.4 m roof slab.
    if (h > 30.0f)
      b.box(parent, "Plant" + std::to_string(n), l.base + glm::vec3(l.size.x * 0.2f, h + 1.6f, -l.size.z * 0.1f),
            {l.size.x * 0.35f, 2.8f, l.size.z * 0.3f}, b.palette().roof, false);
  }
  // The shop fronts are worked out for a 3 x 3 grid only.
  if (lots != 3) return;
  const glm::vec4 awnings[] = {{0.80f, 0.20f, 0.18f, 1.0f}, {0.15f, 0.45f, 0.75f, 1.0f}, {0.20f, 0.60f, 0.35f, 1.0f}, {0.90f, 0.65f, 0.15f, 1.0f}};
  int n = 0;
  for (const ShopFront& f : shop_fronts_of(k)) {
    // Radians to degrees, with x as the first argument so that 0 is +z and 90 is +x, the yaw
    // convention of CityPlace.
    const float yaw = std::atan2(f.out.x, f.out.z) * 57.29578f;
    const float wide = f.width * 0.8f;
    // Half the pane's 0.12 m thickness is the offset, so its back touches the wall.
    b.box(parent, "ShopWindow" + std::to_string(n), f.facade + f.out * 0.06f + glm::vec3(0, 1.5f, 0), {wide, 2.8f, 0.12f},
          b.tint(b.palette().glass, {0.35f, 0.40f, 0.45f, 1.0f}, {std::max(1.0f, wide / 6.0f), 0.7f}), false, yaw);
    // Centred half its 1.6 m depth from the wall, so it reaches from the wall out over the
    // pavement, above the window's top at 2.9 m.
    b.box(parent, "Awning" + std::to_string(n), f.facade + f.out * 0.8f + glm::vec3(0, 3.3f, 0), {wide, 0.15f, 1.6f},
          b.tint(b.palette().stripe, awnings[static_cast<std::size_t>(n + k.bx) % 4]), false, yaw);
    ++n;
  }
}

void houses(CityBuilder& b, GameObject& parent, const Block& k) {
  // A ring of houses facing the four streets, gardens in the middle.
  const float margin = pavement_width + 3.0f;
  const int per_side = 4;
  const float w = k.x1 - k.x0 - 2.0f * margin, d = k.z1 - k.z0 - 2.0f * margin;
  int n = 0;
  for (int side = 0; side < 4; ++side)
    for (int i = 0; i < per_side; ++i) {
      // The middle of each quarter of the side: 0.125, 0.375, 0.625 and 0.875.
      const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(per_side);
      glm::vec3 base{0.0f, pavement_height, 0.0f};
      const float depth = 11.0f, front = (side % 2 == 0 ? w : d) / per_side - 3.0f;
      glm::vec3 size{front, 6.0f + 5.0f * hash01(k.bx, k.bz, n), depth};
      // Sides 0 to 3 are north, south, east and west. The size is first made with the front along
      // x, so the east and west houses swap x and z to turn their front to the street.
      switch (side) {
        case 0: base.x = k.x0 + margin + w * t; base.z = k.z1 - margin - depth * 0.5f; break;
        case 1: base.x = k.x0 + margin + w * t; base.z = k.z0 + margin + depth * 0.5f; break;
        case 2: base.z = k.z0 + margin + d * t; base.x = k.x1 - margin - depth * 0.5f; std::swap(size.x, size.z); break;
        default: base.z = k.z0 + margin + d * t; base.x = k.x0 + margin + depth * 0.5f; std::swap(size.x, size.z); break;
      }
      // The block numbers are swapped against the height's hash, so colour does not simply follow
      // height, except in blocks where bx equals bz.
      const glm::vec4 colour = house_colours[static_cast<std::size_t>(hash01(k.bz, k.bx, n) * 4.99f)];
      building(b, parent, "House" + std::to_string(n), base, size, colour, 2.2f);
      ++n;
    }
  // Numbering starts again because the trees have names of their own.
  n = 0;
  // Street trees on the pavement, between the lamps.
  for (int side = 0; side < 4; ++side)
    for (int i = 0; i < 3; ++i) {
      // Gives 0.25, 0.58 and 0.92 of the side's length.
      const float t = (static_cast<float>(i) + 0.75f) / 3.0f;
      const float in = pavement_width - 1.2f;
      const glm::vec3 at = side == 0   ? glm::vec3(k.x0 + (k.x1 - k.x0) * t, pavement_height, k.z1 - in)
                           : side == 1 ? glm::vec3(k.x0 + (k.x1 - k.x0) * t, pavement_height, k.z0 + in)
                           : side == 2 ? glm::vec3(k.x1 - in, pavement_height, k.z0 + (k.z1 - k.z0) * t)
                                       : glm::vec3(k.x0 + in, pavement_height, k.z0 + (k.z1 - k.z0) * t);
      tree(b, parent, n++, at, 0.8f + 0.3f * hash01(k.bx + side, k.bz, i));
    }
  const glm::vec3 c = k.centre();
  // The houses reach 11 m in from the margin and this lawn starts at 12 m, leaving 1 m behind
  // them.
  b.box(parent, "Gardens", c + glm::vec3(0, pavement_height + 0.01f, 0), {w - 24.0f, 0.02f, d - 24.0f}, b.palette().grass, false);
}

void warehouses(CityBuilder& b, GameObject& parent, const Block& k) {
  const float margin = pavement_width + 3.0f;
  // Two halls share the depth with a 10 m yard between them: 90 m between the margins gives 40 m
  // each, and the second centre lies 50 m beyond the first.
  const float w = k.x1 - k.x0 - 2.0f * margin, d = (k.z1 - k.z0 - 2.0f * margin - 10.0f) * 0.5f;
  for (int j = 0; j < 2; ++j) {
    // Heights run from 9 to 13 m. bz is not in the hash; warehouses stand only in the row bz = 0,
    // so bx and j tell them apart.
    const float h = 9.0f + 4.0f * hash01(k.bx, j, 3);
    const glm::vec3 base{k.centre().x, pavement_height, k.z0 + margin + d * 0.5f + (d + 10.0f) * static_cast<float>(j)};
    const glm::vec4 colour = j == 0 ? glm::vec4(0.62f, 0.55f, 0.48f, 1.0f) : glm::vec4(0.50f, 0.56f, 0.62f, 1.0f);
    b.box(parent, "Warehouse" + std::to_string(j), base + glm::vec3(0, h * 0.5f, 0), {w, h, d},
          b.tint(b.palette().brick, colour, {w / 6.0f, h / 4.0f}));
    b.box(parent, "Warehouse" + std::to_string(j) + "Roof", base + glm::vec3(0, h + 0.25f, 0), {w + 0.6f, 0.5f, d + 0.6f},
          b.palette().metal, false);
  }
}

void park(CityBuilder& b, GameObject& parent, const Block& k) {
  const glm::vec3 c = k.centre();
  const float w = k.x1 - k.x0 - 2.0f * pavement_width, d = k.z1 - k.z0 - 2.0f * pavement_width;
  // Lawn, paths and pond are thin slabs with tops at 4, 7 and 9 cm above the pavement. The steps
  // decide which one shows where they overlap; at equal heights the surfaces would flicker.
  b.box(parent, "Lawn", c + glm::vec3(0, pavement_height + 0.02f, 0), {w, 0.04f, d}, b.tint(b.palette().grass, {0.38f, 0.6f, 0.3f, 1.0f}, {w / 6.0f, d / 6.0f}), false);
  b.box(parent, "PathX", c + glm::vec3(0, pavement_height + 0.05f, 0), {w, 0.04f, 4.0f}, b.palette().sand, false);
  b.box(parent, "PathZ", c + glm::vec3(0, pavement_height + 0.05f, 0), {4.0f, 0.04f, d}, b.palette().sand, false);
  b.box(parent, "Pond", c + glm::vec3(0, pavement_height + 0.07f, 0), {14.0f, 0.04f, 14.0f}, b.palette().water, false, 45.0f);
  // A hedge round the lawn with a walker's gap where each path meets it: cars keep to the
  // streets, and a race is not won by cutting across the grass.
  const std::shared_ptr<Material> hedge = b.tint(b.palette().leaves, {0.16f, 0.36f, 0.14f, 1.0f}, {6.0f, 1.0f});
  // Puts the hedge's outer face 0.5 m inside the lawn's edge.
  const float inset = 0.5f + hedge_thickness * 0.5f;
  const float hx = w * 0.5f - inset, hz = d * 0.5f - inset;
  const float y = pavement_height + hedge_height * 0.5f;
  int piece = 0;
  // from is the middle of a side, where the path crosses it, and half_length is measured from
  // there to the hedge's end. If the gap were 4 m and half_length 40, each run would be 38 m long
  // and centred 21 m from the middle, covering 2 to 40 m.
  auto side = [&](glm::vec3 from, glm::vec3 along, float half_length) {
    // Two runs, one each side of the path's gap.
    const float run = half_length - park_gate_width * 0.5f;
    for (const float sign : {-1.0f, 1.0f}) {
      const glm::vec3 mid = from + along * (sign * (park_gate_width * 0.5f + run * 0.5f));
      const bool on_x = std::abs(along.x) > 0.5f;
      const glm::vec3 size = on_x ? glm::vec3(run, hedge_height, hedge_thickness) : glm::vec3(hedge_thickness, hedge_height, run);
      b.box(parent, "Hedge" + std::to_string(piece++), mid + glm::vec3(0, y, 0), size, hedge);
    }
  };
  // The north and south hedges run half a thickness past the corner and the east and west ones
  // stop half a thickness short, so they meet with neither a hole nor an overlap.
  side(c + glm::vec3(0, 0, hz), {1, 0, 0}, hx + hedge_thickness * 0.5f);
  side(c + glm::vec3(0, 0, -hz), {1, 0, 0}, hx + hedge_thickness * 0.5f);
  side(c + glm::vec3(hx, 0, 0), {0, 0, 1}, hz - hedge_thickness * 0.5f);
  side(c + glm::vec3(-hx, 0, 0), {0, 0, 1}, hz - hedge_thickness * 0.5f);
  int n = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // Leaving out the middle row and column of the 5 x 5 grid leaves 16 trees.
      if (i == 2 || j == 2) continue;  // the paths
      // Up to 4 m either way. On a lawn 80 m wide the cell next to the path is centred 24 m in, so
      // its trunk stays within 20 to 28 m, short of the path that begins at 38 m.
      const float jitter_x = (hash01(k.bx + i, k.bz, j) - 0.5f) * 8.0f, jitter_z = (hash01(k.bx, k.bz + j, i) - 0.5f) * 8.0f;
      const glm::vec3 at{k.x0 + pavement_width + w * (static_cast<float>(i) + 0.5f) / 5.0f + jitter_x, pavement_height,
                         k.z0 + pavement_width + d * (static_cast<float>(j) + 0.5f) / 5.0f + jitter_z};
      tree(b, parent, n++, at, 0.8f + 0.5f * hash01(i, j, k.bx + k.bz));
    }
}

}  // namespace

void build_blocks(CityBuilder& b) {
  GameObject& blocks = b.group("Blocks");
  for (int bz = 0; bz < 6; ++bz)
    for (int bx = 0; bx < 6; ++bx) {
      const Block k = block(bx, bz);
      // Both numbers are single digits, so the names are unique: Block05 is bx = 0, bz = 5.
      GameObject& g = b.engine().create("Block" + std::to_string(bx) + std::to_string(bz), &blocks);
      pavement(b, g, k);
      // The table lists the north row first while bz grows northwards, hence 5 - bz: block (1, 5)
      // reads row 0 and is the park P, block (5, 0) reads row 5 and is L.
      switch (block_rows[static_cast<std::size_t>(5 - bz)][bx]) {
        case 'T': towers(b, g, k, 32.0f, 78.0f, 2); break;
        case 'M': towers(b, g, k, 12.0f, 26.0f, 3); break;
        case 'R': houses(b, g, k); break;
        case 'I': warehouses(b, g, k); break;
        case 'P': park(b, g, k); break;
        default: {
          // A landmark's block: lawn round its buildings, which its builder adds.
          const float w = k.x1 - k.x0 - 2.0f * pavement_width, d = k.z1 - k.z0 - 2.0f * pavement_width;
          b.box(g, "Lawn", k.centre() + glm::vec3(0, pavement_height + 0.004f, 0), {w, 0.008f, d},
                b.tint(b.palette().grass, {0.40f, 0.58f, 0.30f, 1.0f}, {w / 6.0f, d / 6.0f}), false);
          break;
        }
      }
    }
}

}  // namespace rc::city

namespace rc {

// Needs no engine and no built city: it derives the fronts again from the letter table and the lot
// hash, so the points match the windows that towers() puts up.
std::vector<CityPlace> city_shop_fronts() {
  using namespace city;
  std::vector<CityPlace> out;
  for (int bz = 0; bz < 6; ++bz)
    for (int bx = 0; bx < 6; ++bx) {
      if (city::block_rows[static_cast<std::size_t>(5 - bz)][bx] != 'M') continue;
      // The point lies 1.5 m out from the wall. Adding 360 before the remainder brings the yaw
      // into 0 up to 360: a west front's -90 becomes 270, and a north front's 0 stays 0.
      for (const city::ShopFront& f : city::shop_fronts_of(block(bx, bz)))
        out.push_back({f.facade + f.out * 1.5f, std::fmod(std::atan2(f.out.x, f.out.z) * 57.29578f + 360.0f, 360.0f)});
    }
  return out;
}

}  // namespace rc
