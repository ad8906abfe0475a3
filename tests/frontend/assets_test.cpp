// The things the renderer builds in code: meshes, surface textures, UI pictures and text layout.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include <glm/geometric.hpp>

#include "frontend/font.hpp"
#include "frontend/mesh_builder.hpp"
#include "frontend/sprites.hpp"
#include "frontend/textures.hpp"

namespace rc {
namespace {

struct MeshCase {
  MeshKind kind;
  glm::vec3 size;
  int variant;
};

// Includes shapes at their awkward proportions, such as a capsule wider than it is tall, each road
// and kerb variant, and each car style by number. A zero in a size marks a flat axis, which the
// bounds test leaves out.
std::vector<MeshCase> mesh_cases() {
  std::vector<MeshCase> cases = {
      {MeshKind::box, {2, 3, 4}, 0},        {MeshKind::cylinder, {1, 2, 1}, 0}, {MeshKind::sphere, {1, 1, 1}, 0},
      {MeshKind::plane, {10, 0, 10}, 0},    {MeshKind::cone, {1, 2, 1}, 0},     {MeshKind::capsule, {0.8f, 2, 0.8f}, 0},
      {MeshKind::capsule, {2, 0.5f, 2}, 0}, {MeshKind::ramp, {3, 1, 4}, 0},     {MeshKind::road, {8, 0, 20}, 0},
      {MeshKind::road, {8, 0.2f, 8}, 1},    {MeshKind::road, {8, 0, 8}, 2},     {MeshKind::kerb, {0.4f, 0.25f, 6}, 0},
      {MeshKind::kerb, {6, 0.25f, 0.4f}, 1}, {MeshKind::wheel, {0.3f, 0.7f, 0.7f}, 0}, {MeshKind::person, {0.5f, 1.8f, 0.3f}, 2},
      {MeshKind::star, {1, 1, 0.3f}, 0},    {MeshKind::arrow, {1, 0.2f, 2}, 0}, {MeshKind::ring, {4, 4, 0.3f}, 0},
      {MeshKind::car_body, {1.8f, 1.4f, 4.2f}, -1},
  };
  for (int v = 0; v < car_body_styles; ++v) cases.push_back({MeshKind::car_body, {2.0f, 1.6f, 4.5f}, v});
  return cases;
}

TEST(Meshes, EveryKindIsAWellFormedSolidFacingOutwards) {
  for (const MeshCase& c : mesh_cases()) {
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + " variant " + std::to_string(c.variant));
    const MeshData m = build_mesh({c.kind, c.size, c.variant});
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Must come before the triangle loop, which uses these indices to reach into the vertices
    // without a check of its own.
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const MeshVertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    // Winding matches the normals, so back-face culling never eats a front face.
    int against = 0, total = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &d = m.vertices[m.indices[t + 2]];
      // The cross product points to the side from which the corners run counter-clockwise, and its
      // length is twice the triangle's area.
      const glm::vec3 g = glm::cross(b.position - a.position, d.position - a.position);
      // A triangle squeezed to a line or point has no facing to compare, as may happen where a
      // surface narrows to a tip.
      if (glm::length(g) < 1e-9f) continue;
      ++total;
      // Adding the three vertex normals gives the rough facing even on smooth shapes, where each
      // corner's normal differs. A sum at right angles to the triangle counts as wrong too.
      if (glm::dot(g, a.normal + b.normal + d.normal) <= 0.0f) ++against;
    }
    // Without this, a mesh made only of degenerate triangles would pass, having nothing to
    // disagree with.
    EXPECT_GT(total, 0);
    EXPECT_EQ(against, 0) << "of " << total << " triangles";
  }
}

// The shadow pass leaves out the faces turned from the sun. That hides nothing where a ray into
// a shape from above meets a face turned towards it first: the shape is closed, or open only
// underneath (a car body has no floor), so its outward areas sum to nothing sideways and
// nothing downwards. Planes and roads are open; they cast no shadow.
TEST(Meshes, EveryCastingKindIsClosedButForItsUnderside) {
  for (const MeshCase& c : mesh_cases()) {
    if (c.kind == MeshKind::plane || c.kind == MeshKind::road) continue;
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + " variant " + std::to_string(c.variant));
    const MeshData m = build_mesh({c.kind, c.size, c.variant});
    // On a closed surface the area vectors cancel out. Take a 2 by 4 box without its floor: the
    // sides still cancel, but the top's 8 units upwards have no partner, so the sum is (0, 8, 0).
    // An open top would give -8 and fail.
    glm::vec3 sum(0.0f);
    float area = 0.0f;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                      d = m.vertices[m.indices[t + 2]].position;
      // Half the cross product is the triangle's area, pointing along its outward side.
      const glm::vec3 g = glm::cross(b - a, d - a) * 0.5f;
      sum += g;
      area += glm::length(g);
    }
    // The tolerance grows with the surface, since rounding does too: a mesh of 50 square units may
    // be off by 0.1.
    const float tolerance = area * 2e-3f;
    EXPECT_LT(std::abs(sum.x), tolerance);
    EXPECT_LT(std::abs(sum.z), tolerance);
    EXPECT_GT(sum.y, -tolerance) << "an opening faces up or out";
  }
}

TEST(Meshes, BoundsFitTheSizeTheyAreBuiltFor) {
  for (const MeshCase& c : mesh_cases()) {
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)));
    const MeshData m = build_mesh({c.kind, c.size, c.variant});
    // Scaling kinds are unit meshes the instance scales; the rest are built at their size.
    const glm::vec3 want = mesh_scales_with_size(c.kind) ? glm::vec3(1.0f) : c.size;
    const glm::vec3 extent = m.bounds_max - m.bounds_min;
    // Bumpers, lamps and trim may stand a few centimetres proud of a car's nominal box.
    const float slack = c.kind == MeshKind::car_body ? 0.08f : 0.01f;
    for (int a = 0; a < 3; ++a) {
      // An axis of zero size has nothing to fit. The plane's height is named separately because a
      // kind that scales has a wanted extent of 1 on each axis, whatever size was asked for.
      if (want[a] <= 0.0f || (c.kind == MeshKind::plane && a == 1)) continue;
      // A capsule is never shorter than it is wide.
      const float limit = c.kind == MeshKind::capsule && a == 1 ? std::max(c.size.y, std::min(c.size.x, c.size.z)) : want[a];
      // For the capsule of size {2, 0.5, 2} the height limit is max(0.5, min(2, 2)) = 2, as its
      // round ends alone need that much.
      EXPECT_LE(extent[a], limit + slack) << "axis " << a;
      // The lower limit catches meshes built far too small: a wanted extent of 1 accepts 0.6 up to
      // 1.01. Capsules and rings are held to the upper limit only.
      if (c.kind != MeshKind::capsule && c.kind != MeshKind::ring) {
        EXPECT_GE(extent[a], want[a] * 0.6f) << "axis " << a;
      }
    }
  }
}

TEST(Meshes, CarStylesDifferAndWindowsKeepTheirOwnColour) {
  // Vertex counts stand in for shape: two styles with different counts can't be the same mesh.
  // Styles may share a count, so only four distinct ones are asked for.
  std::set<std::size_t> vertex_counts;
  for (int v = 0; v < car_body_styles; ++v) {
    const MeshData m = build_mesh({MeshKind::car_body, {2.0f, 1.5f, 4.5f}, v});
    vertex_counts.insert(m.vertices.size());
    int painted = 0, fixed = 0;
    // Alpha is used as a marker here, not as opacity: 255 means the vertex takes the car's paint,
    // any other value that it keeps its own colour. The conditional picks which counter to raise.
    for (const MeshVertex& vx : m.vertices) (vx.color.a == 255 ? painted : fixed)++;
    EXPECT_GT(painted, 0) << "style " << v << " takes the paint";
    EXPECT_GT(fixed, 0) << "style " << v << " has glass and trim";
  }
  EXPECT_GE(vertex_counts.size(), 4u);
}

TEST(Textures, EveryKindTilesAndIsDeterministic) {
  const int n = 128;
  for (int k = 0; k < texture_kind_count; ++k) {
    SCOPED_TRACE("texture " + std::to_string(k));
    const auto a = generate_texture(static_cast<TextureKind>(k), n);
    // Four bytes per pixel, so 128 * 128 * 4 = 65536. The lookups below rely on this size.
    ASSERT_EQ(a.size(), static_cast<std::size_t>(n * n * 4));
    // A second call with the same arguments must match byte for byte, so the generator can't
    // depend on state left over from earlier calls.
    EXPECT_EQ(a, generate_texture(static_cast<TextureKind>(k), n));
    // The step from the last column to the first (and the last row to the first) is no harsher
    // than the harshest step inside the texture: it tiles.
    auto px = [&](int x, int y, int c) { return static_cast<int>(a[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)]); };
    // Adds up the colour differences between two whole columns. Alpha is left out, as it marks
    // paint rather than being seen.
    auto column_step = [&](int x0, int x1) {
      int sum = 0;
      for (int y = 0; y < n; ++y)
        for (int c = 0; c < 3; ++c) sum += std::abs(px(x1, y, c) - px(x0, y, c));
      return sum;
    };
    auto row_step = [&](int y0, int y1) {
      int sum = 0;
      for (int x = 0; x < n; ++x)
        for (int c = 0; c < 3; ++c) sum += std::abs(px(x, y1, c) - px(x, y0, c));
      return sum;
    };
    int worst_col = 0, worst_row = 0;
    for (int i = 1; i < n; ++i) {
      worst_col = std::max(worst_col, column_step(i - 1, i));
      worst_row = std::max(worst_row, row_step(i - 1, i));
    }
    // Compares the wrap-around step with the worst inner one, plus a quarter and n. A worst step
    // of 4000 allows 5000 + 128 = 5128. The added n, one level per pixel along the edge, keeps
    // nearly flat textures from failing on tiny noise.
    EXPECT_LE(column_step(n - 1, 0), worst_col * 5 / 4 + n);
    EXPECT_LE(row_step(n - 1, 0), worst_row * 5 / 4 + n);
  }
}

TEST(Textures, MarkingsAreUntintedPaint) {
  // Turns a position given as fractions into a byte index and reads the alpha, where 0 marks
  // paint. For u = 0.5 and v = 0.25 that is column 128 of row 64, so the pixel starts at (64 * 256
  // + 128) * 4 = 66048. Both fractions must stay below 1, or the index runs into the next row or
  // off the end.
  auto paint_at = [](TextureKind k, float u, float v) {
    const int n = 256;
    const auto t = generate_texture(k, n);
    const std::size_t i = (static_cast<std::size_t>(v * n) * n + static_cast<std::size_t>(u * n)) * 4;
    return t[i + 3] == 0;
  };
  EXPECT_TRUE(paint_at(TextureKind::road_lines, 0.5f, 0.25f));   // the centre dash
  EXPECT_FALSE(paint_at(TextureKind::road_lines, 0.5f, 0.75f));  // between dashes
  EXPECT_TRUE(paint_at(TextureKind::road_lines, 0.06f, 0.6f));   // the edge line
  EXPECT_FALSE(paint_at(TextureKind::road_lines, 0.3f, 0.3f));
  EXPECT_TRUE(paint_at(TextureKind::parking_bay, 0.01f, 0.5f));
  EXPECT_FALSE(paint_at(TextureKind::parking_bay, 0.5f, 0.5f));
  // A texture without markings serves as the control: its alpha must not read as paint.
  EXPECT_FALSE(paint_at(TextureKind::grass, 0.5f, 0.5f));
}

TEST(Sprites, EveryNamedPictureIsDrawnAndUnknownNamesAreNot) {
  const SpriteAtlas atlas = build_sprite_atlas();
  for (const char* name : {"logo", "lock", "star", "coin", "car", "gift", "gear", "music", "sound", "play", "pause", "home", "restart",
                           "next", "arrow_left", "arrow_right", "steering_wheel", "pedal_gas", "pedal_brake", "close", "check"}) {
    const int i = atlas.find(name);
    // Stops the test on a missing picture, because -1 must not go on to the alpha lookups as an
    // index.
    ASSERT_GE(i, 0) << name;
    // Samples the centres of a 16 by 16 grid, so the total runs from 0 to 256. The limits below
    // ask for more than a sixteenth of the cell and less than about 98 percent of it.
    float covered = 0.0f;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) covered += atlas.alpha_at(i, (static_cast<float>(x) + 0.5f) / 16.0f, (static_cast<float>(y) + 0.5f) / 16.0f);
    EXPECT_GT(covered, 16.0f) << name << " is nearly empty";
    EXPECT_LT(covered, 250.0f) << name << " fills its whole cell";
    EXPECT_EQ(atlas.alpha_at(i, 0.0f, 0.0f), 0.0f) << name << " touches the cell corner (bleeds when filtered)";
  }
  EXPECT_EQ(atlas.find("no_such_picture"), -1);
  // Mirror pictures really are mirrored.
  const int l = atlas.find("arrow_left"), r = atlas.find("arrow_right");
  // The two samples lie equally far from opposite edges, so swapping the pictures or drawing one
  // of them twice would be noticed.
  EXPECT_GT(atlas.alpha_at(l, 0.1f, 0.5f), 0.5f);
  EXPECT_GT(atlas.alpha_at(r, 0.9f, 0.5f), 0.5f);
}

const std::string font_dir = "/usr/share/fonts/truetype/dejavu";

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(font_dir + "/DejaVuSans.ttf")) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // Loading happens once for all the tests of this class. The flag is set only after success, so
    // a failed load is tried again by the next test instead of handing out an empty atlas.
    static FontAtlas shared;
    static bool loaded = false;
    if (!loaded) {
      std::string error;
      ASSERT_TRUE(shared.load(font_dir + "/DejaVuSans.ttf", font_dir + "/DejaVuSans-Bold.ttf", error)) << error;
      loaded = true;
    }
    atlas = &shared;
  }
  // Points to the shared atlas and doesn't own it. It stays null when SetUp skips or fails, but
  // then the test body isn't run.
  const FontAtlas* atlas = nullptr;
};

TEST_F(Text, WrapsAtSpacesKeepsLongWordsAndHonoursNewlines) {
  const Font& f = atlas->regular;
  // The width of one word is the yardstick for the limits below, so they don't depend on the
  // font's exact measures.
  const float one = text_width(f, decode_utf8("Garage"), 28.0f);
  ASSERT_GT(one, 40.0f);
  // A maximum width of 0 means no limit, not a line with no room.
  EXPECT_EQ(layout_text(f, "Garage Garage Garage", 28.0f, 0.0f).size(), 1u);
  // Room for 2.2 words fits two with the space between them but never three, which makes two
  // lines.
  const auto wrapped = layout_text(f, "Garage Garage Garage", 28.0f, one * 2.2f);
  ASSERT_EQ(wrapped.size(), 2u);
  for (const TextLine& l : wrapped) EXPECT_LE(l.width, one * 2.2f);
  // A single word wider than the limit stays whole on a line that is too long.
  EXPECT_EQ(layout_text(f, "Supercalifragilistic", 28.0f, 10.0f).size(), 1u);
  // The empty line between the two newlines counts as a line of its own.
  EXPECT_EQ(layout_text(f, "one\ntwo\n\nfour", 28.0f, 0.0f).size(), 4u);
  EXPECT_GT(text_width(atlas->bold, decode_utf8("Garage"), 28.0f), one);
  EXPECT_NEAR(text_width(f, decode_utf8("Garage"), 56.0f), one * 2.0f, 0.5f);
}

TEST_F(Text, SymbolsTheGameUsesHaveGlyphs) {
  for (std::uint32_t cp : decode_utf8("Aé€×★✓…")) {
    const Glyph* g = atlas->regular.glyph(cp);
    ASSERT_NE(g, nullptr) << cp;
    // A glyph may be found and still have nothing to draw, so finding it isn't enough.
    EXPECT_TRUE(g->has_bitmap) << cp;
  }
}

TEST(Utf8, BadBytesBecomeReplacementCharacters) {
  // A two-byte sequence gives one code point: the low bits of C3 are 3 and those of A9 are 41, and
  // 3 * 64 + 41 = 233, which is E9.
  EXPECT_EQ(decode_utf8("a\xC3\xA9z"), (std::vector<std::uint32_t>{'a', 0xE9, 'z'}));
  // Input that ends in the middle of a sequence must neither read past the end nor lose the broken
  // byte silently.
  EXPECT_EQ(decode_utf8("a\xC3"), (std::vector<std::uint32_t>{'a', 0xFFFD}));
  EXPECT_EQ(decode_utf8("\xFF\x41"), (std::vector<std::uint32_t>{0xFFFD, 'A'}));
  // E2 promises two more bytes but only one follows. Each of the two stray bytes gets its own
  // replacement, and the z after them is kept.
  EXPECT_EQ(decode_utf8("\xE2\x82z"), (std::vector<std::uint32_t>{0xFFFD, 0xFFFD, 'z'}));
}

}  // namespace
}  // namespace rc
