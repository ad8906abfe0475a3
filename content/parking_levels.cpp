// The forty parking levels, easiest first. Each row: name, start pose, bay, props, stars.
// Sizes are checked against the largest car (4.5 m by 1.9 m, turning circle about 9 m across):
// every level is driven to its bay by the autopilot in tests/game/parking_levels_test.cpp.
#include "content/parking_levels.hpp"

#include <algorithm>

namespace rc {

namespace {

using K = Prop::Kind;

// The meaning of size depends on the kind: x holds a length or width, y a height, and z a flat,
// length or run. A wall 22 long is {22, 1.6, 0}, while an island 2.4 by 12 is {2.4, 0, 12}. Yaw is
// in degrees. Floor is left at its default here, and on() sets it afterwards.
Prop make(K kind, float x, float z, float yaw, glm::vec3 size = glm::vec3(0.0f), int variant = 0) {
  Prop p;
  p.kind = kind;
  p.pose = {x, z, yaw};
  p.size = size;
  p.variant = variant;
  return p;
}
Prop cone(float x, float z) { return make(K::cone, x, z, 0.0f); }
// The pose holds one end of the line and `to` the other, so the two points may lie in any
// direction from each other. Nothing here works out the spacing, so a longer line needs a larger
// count to stay as dense.
Prop cones(float x0, float z0, float x1, float z1, int count) {
  Prop p = make(K::cone_row, x0, z0, 0.0f);
  p.to = {x1, z1, 0.0f};
  p.count = count;
  return p;
}
// Barriers and walls run along their yaw: 0 north-south, 90 east-west.
Prop barrier(float x, float z, float yaw, float length) { return make(K::barrier, x, z, yaw, {length, 0.0f, 0.0f}); }
Prop wall(float x, float z, float yaw, float length, float height = 1.6f) {
  return make(K::wall, x, z, yaw, {length, height, 0.0f});
}
// Differs from wall() only in variant 1, so the two are interchangeable in a layout without moving
// anything else.
Prop brick(float x, float z, float yaw, float length, float height = 1.6f) {
  return make(K::wall, x, z, yaw, {length, height, 0.0f}, 1);
}
Prop car(float x, float z, float yaw, int variant) { return make(K::parked_car, x, z, yaw, {}, variant); }
Prop island(float x, float z, float yaw, float width, float length) { return make(K::island, x, z, yaw, {width, 0.0f, length}); }
Prop pillar(float x, float z) { return make(K::pillar, x, z, 0.0f); }
Prop hump(float x, float z, float yaw, float width, float height, float flat) {
  return make(K::hump, x, z, yaw, {width, height, flat});
}
// For a deck the variant carries the bit mask of edges, not a look: deck_north | deck_east |
// deck_west leaves the south edge out of the mask for a ramp or lift.
Prop deck(float x, float z, float width, float length, float height, int sides) {
  return make(K::deck, x, z, 0.0f, {width, height, length}, sides);
}
Prop ramp(float x, float z, float yaw, float width, float height, float run) {
  return make(K::ramp, x, z, yaw, {width, height, run});
}
// Only the rise is stored, with no width or length, which is why lift_deck() uses fixed distances
// to fit its walls and deck round the lift.
Prop lift(float x, float z, float yaw, float rise) { return make(K::lift, x, z, yaw, {0.0f, rise, 0.0f}); }
Prop boom(float x, float z, float yaw, float width) { return make(K::boom, x, z, yaw, {width, 0.0f, 0.0f}); }
// A prop standing on a deck.
Prop on(float floor, Prop p) {
  // Works on its own copy, so calls can be nested as on(2.0f, car(...)). Only the floor changes: x
  // and z stay level coordinates, not offsets from the deck, and the floor has to be given the
  // same height as the deck.
  p.floor = floor;
  return p;
}

using Props = std::vector<Prop>;

// Lets a level join helper results with hand-placed props in reading order. C++ does not accept a
// bare brace list as an operand of +, so the levels write Props{...} around such lists.
Props operator+(Props a, const Props& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Parked cars side by side along +x from x0, every `pitch` metres, leaving the places in `gaps`.
Props row(float x0, float z, float yaw, float pitch, int count, std::vector<int> gaps = {}, int paint = 0, float floor = 0.0f) {
  Props out;
  for (int i = 0; i < count; ++i) {
    // Gaps are indices from 0, not positions. A skipped place still uses up its pitch, and an
    // index outside 0 to count - 1 matches nothing. The bay is not placed by this, so its x must
    // be worked out to match: x0 -11.7 with pitch 3.9 and gap 3 gives 0.
    if (std::find(gaps.begin(), gaps.end(), i) != gaps.end()) continue;
    // The variant is counted from the place index, so opening a gap does not change the other
    // cars. It is not wrapped here: paint 6 with 9 places reaches 30.
    out.push_back(on(floor, car(x0 + pitch * static_cast<float>(i), z, yaw, paint + 3 * i)));
  }
  return out;
}

// Parked cars nose to tail along +z from z0 (kerbside parking).
Props column(float x, float z0, float yaw, float pitch, int count, std::vector<int> gaps = {}, int paint = 0) {
  Props out;
  for (int i = 0; i < count; ++i) {
    if (std::find(gaps.begin(), gaps.end(), i) != gaps.end()) continue;
    // The pitch sets how hard a kerb space is. With place 3 empty, its neighbours are two pitches
    // apart, so at 6.9 m cars of 4.5 m leave 13.8 - 4.5 = 9.3 m clear, and at 5.85 m only 7.2 m.
    out.push_back(car(x, z0 + pitch * static_cast<float>(i), yaw, paint + 5 * i));
  }
  return out;
}

// Walls round a yard from (x0, z0) to (x1, z1) on the sides named (deck_north ... deck_west).
Props yard(float x0, float z0, float x1, float z1, int sides, float height = 1.6f) {
  Props out;
  // Expects x0 < x1 and z0 < z1, as the spans become wall lengths. North is the z1 side and east
  // the x1 side. Corners (-2.8, -23.2) and (2.8, 7.2) give centre (0, -8), width 5.6 and length
  // 30.4.
  const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f, w = x1 - x0, l = z1 - z0;
  // The extra 0.4 carries this wall 0.2 m past each corner, so it covers the ends of the side
  // walls, which stop exactly at z0 and z1.
  if (sides & deck_north) out.push_back(wall(cx, z1, 90, w + 0.4f, height));
  if (sides & deck_south) out.push_back(wall(cx, z0, 90, w + 0.4f, height));
  if (sides & deck_east) out.push_back(wall(x1, cz, 0, l, height));
  if (sides & deck_west) out.push_back(wall(x0, cz, 0, l, height));
  return out;
}

// A deck w by l centred at (x, z), h high, entered from the south up a ramp `run` long; its other
// edges have parapets, and walls close the south edge beside the ramp.
Props ramp_deck(float x, float z, float w, float l, float h, float run, float ramp_width = 4.2f) {
  // The deck is given by its centre, but the ramp and walls hang off its south edge. For z 14 and
  // l 12 the edge is at z 8, and a 9 m run puts the ramp's middle at 3.5 and its foot at -1.
  const float south = z - l * 0.5f;
  // Half the opening between the two walls: half the ramp plus 0.3 m of clearance. A 4.2 m ramp
  // gives 2.4.
  const float gap = ramp_width * 0.5f + 0.3f;
  // Each wall runs from the opening to 0.3 m beyond the deck's side, which works out as (w -
  // ramp_width) / 2. The deck must therefore be wider than the ramp; 8 m with a 4.2 m ramp gives
  // walls of 1.9 m.
  const float side = w * 0.5f + 0.3f - gap;
  // South is missing from the mask because the ramp joins there. The two walls have no floor set,
  // so their height includes the deck's: a 1.5 m deck gets 2.2 m walls, 0.7 m above its surface.
  return {deck(x, z, w, l, h, deck_north | deck_east | deck_west),
          ramp(x, south - run * 0.5f, 0, ramp_width, h, run),
          wall(x - gap - side * 0.5f, south - 0.15f, 90, side, h + 0.7f),
          wall(x + gap + side * 0.5f, south - 0.15f, 90, side, h + 0.7f)};
}

// The same with a car lift at the south edge instead of a ramp.
Props lift_deck(float x, float z, float w, float l, float h) {
  const float south = z - l * 0.5f;
  // Fixed, unlike in ramp_deck(), because a lift has no width parameter. The opening is 4.4 m, and
  // the deck must be wider than 3.8 m or the wall length below is no longer positive.
  const float gap = 2.2f;
  const float side = w * 0.5f + 0.3f - gap;
  // The lift's position is 3.3 m south of the deck edge, whatever the deck's size, and its rise
  // equals the deck height so that the car arrives level. With z 11.3 and l 12 the edge is at 5.3
  // and the lift at 2.0.
  return {deck(x, z, w, l, h, deck_north | deck_east | deck_west),
          lift(x, south - 3.3f, 0, h),
          wall(x - gap - side * 0.5f, south - 0.15f, 90, side, h + 0.7f),
          wall(x + gap + side * 0.5f, south - 0.15f, 90, side, h + 0.7f)};
}

// Builds the list in play order. Start and bay poses are x, z and yaw, where yaw 0 faces +z and 90
// faces +x, but the third number of a star is a height: 0.75 is halfway up a 1.5 m ramp. A bay on
// a deck repeats the deck's height in .floor, and the helpers do not check that they agree.
std::vector<ParkingLevel> make_levels() {
  std::vector<ParkingLevel> l;

  // ---- 1-10: first bays, turns, a row, reversing, a hump ----
  l.push_back({.name = "Straight into the bay", .start = {0, -20, 0}, .bay = {.pose = {0, 10, 0}, .width = 4.4f, .length = 7.0f},
               .props = {cone(-3.2f, 6.0f), cone(3.2f, 6.0f), cones(-9, -8, -9, 8, 5), cones(9, -8, 9, 8, 5)},
               .stars = {{0, -6, 0}}});

  l.push_back({.name = "Keep left", .start = {0, -22, 0}, .bay = {.pose = {-7, 12, 0}, .width = 4.2f, .length = 6.5f},
               .props = {cones(4, -12, 4, 14, 8), cone(-10.0f, 8.0f), cone(-4.0f, 8.0f)},
               .stars = {{-1, -8, 0}, {-5, 2, 0}}});

  // The cones make an L: a 10 m lane between x -19 and -9, then a 12 m lane between z 2 and 14,
  // ending at a bay turned to 90.
  l.push_back({.name = "Turn right", .start = {-14, -18, 0}, .bay = {.pose = {12, 8, 90}, .width = 4.0f, .length = 6.5f},
               .props = {cones(-19, -20, -19, 14, 10), cones(-19, 14, 16, 14, 11), cones(-9, -20, -9, 2, 7), cones(-9, 2, 6, 2, 6),
                         cone(11, 4), cone(11, 12)},
               .stars = {{-14, -6, 0}, {-6, 8, 0}}});

  // Place 3 of the row falls at -11.7 + 3 * 3.9 = 0, the bay's x, and the pitch equals the bay's
  // width.
  l.push_back({.name = "Between two cars", .start = {0, -20, 0}, .bay = {.pose = {0, 10, 0}, .width = 3.9f, .length = 6.0f},
               .props = row(-11.7f, 10, 0, 3.9f, 7, {3}, 1) + Props{wall(0, 14.2f, 90, 28)},
               .stars = {{0, -8, 0}, {0, 0, 0}}});

  // Each cross line stops 1.5 m short of the middle on alternate sides, and the stars sit in the
  // open halves at x 4.5, -4.5 and 4.5 to mark the way through.
  l.push_back({.name = "Cone slalom", .start = {0, -28, 0}, .bay = {.pose = {0, 22, 0}, .width = 3.9f, .length = 6.5f},
               .props = {cones(-8, -16, -1.5f, -16, 4), cones(1.5f, -4, 8, -4, 4), cones(-8, 8, -1.5f, 8, 4), cones(-9, -24, -9, 16, 11),
                         cones(9, -24, 9, 16, 11)},
               .stars = {{4.5f, -16, 0}, {-4.5f, -4, 0}, {4.5f, 8, 0}}});

  // The wall covers x -11 to 11 and the cone lines stand at 19, leaving 8 m round either end. Both
  // stars are on the west side, so collecting them settles the route.
  l.push_back({.name = "Round the wall", .start = {0, -24, 0}, .bay = {.pose = {0, 12, 0}, .width = 3.8f, .length = 6.5f},
               .props = {wall(0, -6, 90, 22), cones(-19, -20, -19, 16, 10), cones(19, -20, 19, 16, 10), cone(-2.6f, 8.0f), cone(2.6f, 8.0f)},
               .stars = {{-14, -6, 0}, {-7, 4, 0}}});

  // The rows stand at z 14 and 1, so the car starts on the middle line of the aisle at 7.5. Cars
  // 4.5 m long leave 8.5 m between the rows.
  l.push_back({.name = "Into the row", .start = {-24, 7.5f, 90}, .bay = {.pose = {0, 14, 0}, .width = 3.6f, .length = 6.0f},
               .props = row(-14.4f, 14, 0, 3.6f, 9, {4}, 2) + row(-14.4f, 1, 180, 3.6f, 9, {}, 5) + Props{wall(0, 18.2f, 90, 36)},
               .stars = {{-13, 7.5f, 0}, {-5, 7.5f, 0}}});

  // The yard is 5.6 m wide, less than the 9 m turning circle, so the car cannot turn round and has
  // to reverse 16 m.
  l.push_back({.name = "Back it in", .start = {0, 0, 0}, .bay = {.pose = {0, -16, 180}, .width = 3.6f, .length = 6.0f},
               .props = yard(-2.8f, -23.2f, 2.8f, 7.2f, deck_all),
               .stars = {{0, -8, 0}}});

  // Barriers are placed by their middle, so the ends have to be worked out to meet. The east one
  // covers z -24.1 to 2.9 and closes on the barrier at z 2.7, which starts at x 3.8. The lanes are
  // 7.6 m and then 10.6 m wide.
  l.push_back({.name = "The bend", .start = {0, -20, 0}, .bay = {.pose = {19.5f, 8, 90}, .width = 3.6f, .length = 6.0f},
               .props = {barrier(-3.8f, -5.5f, 0, 37), barrier(3.8f, -10.6f, 0, 27), barrier(10.1f, 13.3f, 90, 28), barrier(14.0f, 2.7f, 90, 20.4f),
                         barrier(24.0f, 8.0f, 0, 11), barrier(0, -24.3f, 90, 8)},
               .stars = {{0, -6, 0}, {10, 8, 0}}});

  l.push_back({.name = "Over the hump", .start = {0, -22, 0}, .bay = {.pose = {0, 17, 0}, .width = 3.8f, .length = 6.5f},
               .props = {barrier(-4.2f, -7, 0, 38), barrier(4.2f, -7, 0, 38), hump(0, -4, 0, 4.2f, 0.6f, 3.0f), cones(-4.2f, 13, -4.2f, 20, 4),
                         cones(4.2f, 13, 4.2f, 20, 4)},
               .stars = {{0, -4, 0.6f}, {0, 8, 0}}});

  // ---- 11-20: reversing into rows, gates, pillars, islands, parallel, ramp, chicane, barrier, lift ----
  l.push_back({.name = "Back into the gap", .start = {6, 4.3f, 90}, .bay = {.pose = {0, 10, 0}, .width = 3.5f, .length = 6.0f},
               .props = row(-10.5f, 10, 0, 3.5f, 7, {3}, 4) + yard(-13.8f, 0.2f, 13.8f, 13.6f, deck_all),
               .stars = {{-8, 4.3f, 0}}});

  // Each wall is 18.6 m long about x 10.8 or -10.8, so the inner ends are at 1.5 and -1.5. The
  // gate is 3 m wide, which gives a 1.9 m car 0.55 m on each side.
  l.push_back({.name = "Through the gate", .start = {-8, -18, 0}, .bay = {.pose = {0, 13, 0}, .width = 3.5f, .length = 6.0f},
               .props = {wall(-10.8f, 0, 90, 18.6f), wall(10.8f, 0, 90, 18.6f), wall(-20, 10, 0, 20), wall(20, 10, 0, 20), wall(0, 20, 90, 40),
                         car(-4, 13, 0, 7), car(4, 13, 0, 2)},
               .stars = {{0, 0, 0}, {-8, -8, 0}}});

  // Pillars stand every 6 m, with places midway between them at x -9, -3, 3 and 9. Cars fill
  // three, and the bay takes the one at 3.
  l.push_back({.name = "Among the pillars", .start = {-14, -18, 0}, .bay = {.pose = {3, 12, 0}, .width = 3.4f, .length = 6.0f},
               .props = Props{pillar(-12, 9), pillar(-6, 9), pillar(0, 9), pillar(6, 9), pillar(12, 9), pillar(-12, -3), pillar(-6, -3), pillar(0, -3),
                     pillar(6, -3), pillar(12, -3), car(-9, 12, 0, 1), car(-3, 12, 0, 6), car(9, 12, 0, 3), brick(0, 15.7f, 90, 26)},
               .stars = {{-6, 3, 0}, {6, 3, 0}}});

  // The islands beside the bay are 1.4 m wide at x 3.4 and -3.4, so their inner edges leave 5.4 m
  // round a 3.5 m bay.
  l.push_back({.name = "Island bay", .start = {0, -22, 0}, .bay = {.pose = {0, 12, 0}, .width = 3.5f, .length = 6.0f},
               .props = {island(-7, -8, 0, 2.4f, 12), island(7, -8, 0, 2.4f, 12), island(-3.4f, 12, 0, 1.4f, 6.0f), island(3.4f, 12, 0, 1.4f, 6.0f),
                         car(-7.2f, 12, 0, 4), car(7.2f, 12, 0, 5), wall(0, 15.6f, 90, 20)},
               .stars = {{0, -8, 0}, {0, 4, 0}}});

  // The empty kerb place is at -21.6 + 3 * 6.9 = -0.9, and the bay is set at -1 to match.
  l.push_back({.name = "Parallel at the kerb", .start = {-1, -20, 0}, .bay = {.pose = {4.6f, -1, 0}, .width = 2.8f, .length = 8.0f},
               .props = Props{island(6.8f, 0, 0, 1.6f, 44)} + column(4.6f, -21.6f, 0, 6.9f, 6, {3}, 3) + Props{cones(-5, -22, -5, 18, 11)},
               .stars = {{-1, -10, 0}, {-1, 6, 0}}});

  // The first star is on the ramp's midpoint, z 3.5, at half the deck's height. Moving the deck or
  // changing the run means moving this star too.
  l.push_back({.name = "Up the ramp", .start = {0, -20, 0}, .bay = {.pose = {0, 16, 0}, .width = 3.6f, .length = 6.0f, .floor = 1.5f},
               .props = ramp_deck(0, 14, 8, 12, 1.5f, 9) + Props{cones(-6, -14, -6, 6, 6), cones(6, -14, 6, 6, 6)},
               .stars = {{0, 3.5f, 0.75f}, {0, 10, 1.5f}}});

  // Each 9 m barrier reaches 0.1 m past the middle line, so no straight path is left, and the way
  // round it is about 9 m wide.
  l.push_back({.name = "Barrier chicane", .start = {0, -28, 0}, .bay = {.pose = {0, 24, 0}, .width = 3.6f, .length = 6.0f},
               .props = {barrier(-4.4f, -14, 90, 9), barrier(4.4f, -2, 90, 9), barrier(-4.4f, 10, 90, 9), barrier(-9.2f, -2, 0, 44),
                         barrier(9.2f, -2, 0, 44)},
               .stars = {{4.5f, -14, 0}, {-4.5f, -2, 0}, {4.5f, 10, 0}}});

  l.push_back({.name = "Tight row", .start = {22, 6, 270}, .bay = {.pose = {0, 12.5f, 0}, .width = 3.0f, .length = 6.0f},
               .props = row(-12, 12.5f, 0, 3.0f, 9, {4}, 6) + row(-12, -0.5f, 180, 3.0f, 9, {}, 1) + Props{wall(0, 16.4f, 90, 30)},
               .stars = {{12, 6, 0}, {5, 6, 0}}});

  // The boom is 6.2 m wide in a 6.6 m lane, leaving 0.2 m at each side. The yard omits its south
  // wall, and the two 6 m walls at z 6 close that edge up to the lane.
  l.push_back({.name = "Wait for the barrier", .start = {0, -14, 0}, .bay = {.pose = {0, 14, 0}, .width = 3.6f, .length = 6.0f},
               .props = Props{wall(-3.3f, -6, 0, 24), wall(3.3f, -6, 0, 24), boom(0, 2, 0, 6.2f), wall(0, -18.2f, 90, 7)} +
                   yard(-9, 6, 9, 19, deck_north | deck_east | deck_west) + Props{wall(-6.2f, 6, 90, 6), wall(6.2f, 6, 90, 6)},
               .stars = {{0, -8, 0}, {0, 9, 0}}});

  l.push_back({.name = "The car lift", .start = {0, -16, 0}, .bay = {.pose = {0, 13, 0}, .width = 3.6f, .length = 6.0f, .floor = 2.0f},
               .props = lift_deck(0, 11.3f, 8, 12, 2.0f) + Props{cones(-3.2f, -10, -3.2f, -2, 5), cones(3.2f, -10, 3.2f, -2, 5)},
               .stars = {{0, -6, 0}, {0, 7.5f, 2.0f}}});

  // ---- 21-30: the same ideas, tighter and combined ----
  l.push_back({.name = "Reverse parallel", .start = {-1, -16, 0}, .bay = {.pose = {4.6f, 2, 0}, .width = 2.7f, .length = 7.4f},
               .props = Props{island(6.8f, 0, 0, 1.6f, 44)} + column(4.6f, -17.1f, 0, 6.4f, 7, {3}, 2) + Props{cones(-4.6f, -22, -4.6f, 20, 12)},
               .stars = {{-1, -6, 0}, {0.5f, 10, 0}}});

  l.push_back({.name = "Slalom to the row", .start = {-26, -20, 0}, .bay = {.pose = {10.8f, 14, 0}, .width = 3.2f, .length = 6.0f},
               .props = Props{cones(-26, -12, -26, 10, 8), cones(-20, -14, -20, 4, 6)} + row(-3.6f, 14, 0, 3.6f, 7, {4}, 3) +
                   Props{wall(7, 18, 90, 28), cone(-23, -8), cone(-23, 0), cone(-14, 6), cone(-8, 4), cone(-2, 6)},
               .stars = {{-23, -4, 0}, {-11, 6.5f, 0}, {2, 7.5f, 0}}});

  // The yard leaves out its north side because the brick wall already stands on that line, z 12.6.
  // Adding deck_north would put two walls in the same place.
  l.push_back({.name = "Pillars, backwards", .start = {10, 3, 90}, .bay = {.pose = {0, 9, 0}, .width = 3.3f, .length = 6.0f},
               .props = Props{pillar(-3, 6.2f), pillar(3, 6.2f), pillar(-9, 6.2f), pillar(9, 6.2f), car(-6, 9, 0, 4), car(6, 9, 0, 7),
                     pillar(-9, -2.2f), pillar(-3, -2.2f), pillar(3, -2.2f), pillar(9, -2.2f), brick(0, 12.6f, 90, 26)} +
                   yard(-13.5f, -4.8f, 13.5f, 12.6f, deck_east | deck_west | deck_south),
               .stars = {{-6, 2, 0}}});

  l.push_back({.name = "Twin humps", .start = {0, -28, 0}, .bay = {.pose = {0, 24, 0}, .width = 3.6f, .length = 6.0f},
               .props = {barrier(-4.2f, -4, 0, 48), barrier(4.2f, -4, 0, 48), hump(0, -12, 0, 4.2f, 0.5f, 2.5f), hump(0, 6, 0, 4.2f, 0.7f, 2.0f)},
               .stars = {{0, -12, 0.5f}, {0, -3, 0}, {0, 6, 0.7f}}});

  l.push_back({.name = "Gate, then the row", .start = {-20, -16, 0}, .bay = {.pose = {3.2f, 14, 0}, .width = 3.2f, .length = 6.0f},
               .props = Props{wall(-23.3f, -8, 0, 24), wall(-16.7f, -8, 0, 24), boom(-20, 2, 0, 6.2f), wall(-20, -20.2f, 90, 7)} +
                   row(-9.6f, 14, 0, 3.2f, 8, {4}, 2) + Props{wall(-6, 17.8f, 90, 36), wall(12.2f, 8, 0, 20), cone(-12, 4), cone(-6, 4)},
               .stars = {{-20, -8, 0}, {-12, 8, 0}}});

  // Gaps 1 and 3 leave x -3.2 and 3.2 free, but only the first is the bay. The height 1.6 appears
  // in the deck, the row and the bay's floor, so all three must change together.
  l.push_back({.name = "Deck parking", .start = {0, -22, 0}, .bay = {.pose = {-3.2f, 14.5f, 0}, .width = 3.2f, .length = 6.0f, .floor = 1.6f},
               .props = ramp_deck(0, 12.5f, 14, 14, 1.6f, 9) + row(-6.4f, 14.5f, 0, 3.2f, 5, {1, 3}, 5, 1.6f),
               .stars = {{0, 1, 0.8f}, {3.2f, 9, 1.6f}}});

  l.push_back({.name = "Dead end", .start = {0, -14, 0}, .bay = {.pose = {-5.6f, 8, 270}, .width = 3.4f, .length = 6.0f},
               .props = yard(-9.2f, -22, 3.2f, 12, deck_north | deck_west | deck_south) + Props{wall(3.2f, -5, 0, 34)} +
                   Props{car(-5.6f, 4.3f, 270, 3), car(-5.6f, 11.7f, 270, 6)},
               .stars = {{0, -4, 0}}});

  // At yaw 90 an island's length runs along x. In the second line the islands cover x -17 to 1 and
  // 9 to 19, leaving an 8 m gap between them.
  l.push_back({.name = "Island maze", .start = {-20, -22, 0}, .bay = {.pose = {16, 16, 0}, .width = 3.3f, .length = 6.0f},
               .props = {island(-14, -10, 90, 2.4f, 14), island(4, -10, 90, 2.4f, 18), island(-8, 2, 90, 2.4f, 18), island(14, 2, 90, 2.4f, 10),
                         pillar(-2, 10), pillar(6, 10), car(12.7f, 16, 0, 4), car(19.3f, 16, 0, 1), wall(16, 19.6f, 90, 12)},
               .stars = {{-20, -4, 0}, {6, -4, 0}, {4, 8, 0}}});

  // The gap is the last place of three, at -3.4 + 2 * 3.4 = 3.4, which is the bay's x.
  l.push_back({.name = "Lift to the row", .start = {0, -18, 0}, .bay = {.pose = {3.4f, 13.5f, 0}, .width = 3.3f, .length = 6.0f, .floor = 2.0f},
               .props = lift_deck(0, 10.5f, 14, 14, 2.0f) + row(-3.4f, 13.5f, 0, 3.4f, 3, {2}, 6, 2.0f) + Props{on(2.0f, car(-5.4f, 13.5f, 0, 2))},
               .stars = {{0, -8, 0}, {0, 6, 2.0f}}});

  l.push_back({.name = "Tight parallel", .start = {-1, -16, 0}, .bay = {.pose = {4.6f, 2, 0}, .width = 2.6f, .length = 7.0f},
               .props = Props{island(6.8f, 0, 0, 1.6f, 44)} + column(4.6f, -16.2f, 0, 6.05f, 7, {3}, 4) + Props{cones(-4.4f, -22, -4.4f, 20, 12)},
               .stars = {{-1, -8, 0}, {0, 12, 0}}});

  // ---- 31-40: everything at once ----
  l.push_back({.name = "Chicane to a tight bay", .start = {0, -28, 0}, .bay = {.pose = {0, 26, 0}, .width = 2.9f, .length = 6.0f},
               .props = Props{barrier(-4.4f, -16, 90, 9), barrier(4.4f, -4, 90, 9), barrier(-4.4f, 8, 90, 9), barrier(-9.2f, -2, 0, 36),
                     barrier(9.2f, -2, 0, 36)} +
                   row(-8.7f, 26, 0, 2.9f, 7, {3}, 1) + Props{wall(0, 29.8f, 90, 22)},
               .stars = {{4.5f, -16, 0}, {-4.5f, -4, 0}, {4.5f, 8, 0}}});

  // The cone lines widen from 3.3 m off the middle at z -8 to 5.5 m at z 0, leading from the gate
  // lane to the ramp, whose foot is at z -1.
  l.push_back({.name = "Gate and ramp", .start = {0, -26, 0}, .bay = {.pose = {0, 17, 0}, .width = 3.2f, .length = 6.0f, .floor = 1.5f},
               .props = Props{wall(-3.3f, -17, 0, 18), wall(3.3f, -17, 0, 18), boom(0, -10, 0, 6.2f)} + ramp_deck(0, 14, 8, 12, 1.5f, 9) +
                   Props{cones(-3.3f, -8, -5.5f, 0, 4), cones(3.3f, -8, 5.5f, 0, 4), on(1.5f, car(-2.4f, 13.5f, 0, 3))},
               .stars = {{0, -18, 0}, {0, 3, 0.75f}}});

  l.push_back({.name = "Crowded lot", .start = {-28, -28, 45}, .bay = {.pose = {26, 26, 0}, .width = 3.1f, .length = 6.0f},
               .props = Props{car(-20, -18, 30, 1), car(-12, -24, 100, 4), car(-14, -10, 200, 6), car(-4, -16, 70, 2), car(-2, -4, 160, 5),
                     car(8, -12, 20, 7), car(4, 6, 250, 3), car(14, 0, 120, 0), car(16, 14, 80, 6), car(-8, 10, 10, 4),
                     car(22.9f, 26, 0, 2), car(29.1f, 26, 0, 5), cone(-16, -16), cone(0, -10), cone(10, 4), cone(20, 16),
                     cone(6, 16), wall(26, 29.8f, 90, 12)},
               .stars = {{-14, -16, 0}, {2, -6, 0}, {16, 8, 0}}});

  // The pillar centres are 3.7 m apart across a 3 m bay, with one pair near each end, so the car
  // has to be straight before it backs in.
  l.push_back({.name = "Reverse between pillars", .start = {8, 3, 90}, .bay = {.pose = {0, 8.6f, 0}, .width = 3.0f, .length = 6.0f},
               .props = Props{pillar(-1.85f, 5.9f), pillar(1.85f, 5.9f), pillar(-1.85f, 11.3f), pillar(1.85f, 11.3f), car(-4.4f, 8.6f, 0, 5),
                     car(4.4f, 8.6f, 0, 0), brick(0, 12, 90, 22)} +
                   yard(-11, -1.4f, 11, 12, deck_east | deck_west | deck_south),
               .stars = {{-5, 2.5f, 0}}});

  // The 20 m deck covers z 3 to 23 while the bay ends at 15, which leaves 8 m beyond it for
  // manoeuvring.
  l.push_back({.name = "Lift, then reverse", .start = {0, -18, 0}, .bay = {.pose = {-3.6f, 12, 180}, .width = 3.2f, .length = 6.0f, .floor = 2.0f},
               .props = lift_deck(0, 13, 14, 20, 2.0f) + Props{on(2.0f, car(-0.3f, 12, 180, 4)), on(2.0f, cone(4.5f, 8)), on(2.0f, cone(4.5f, 15))},
               .stars = {{0, -8, 0}, {2, 8, 2.0f}}});

  // Counts here are the line's length / 2 + 1: 18 m takes 10 cones and 32 m takes 17, for 2 m
  // spacing with a cone at each end. Keep to this when lengthening a line, or it gains holes. The
  // first two lines leave a 4 m opening between x -8 and -4.
  l.push_back({.name = "Cone maze", .start = {-22, -24, 0}, .bay = {.pose = {22, 22, 0}, .width = 3.2f, .length = 6.0f},
               .props = {cones(-26, -14, -8, -14, 10), cones(-16, -4, 4, -4, 11), cones(-4, -14, 20, -14, 13), cones(-6, 6, 26, 6, 17),
                         cones(-26, -14, -26, 16, 16), cones(-6, 6, -6, 16, 6), cones(12, 14, 20, 14, 5), car(18.8f, 22, 0, 3),
                         car(25.2f, 22, 0, 6), wall(22, 25.6f, 90, 14)},
               .stars = {{-20, -8, 0}, {10, -8, 0}, {10, 10, 0}}});

  l.push_back({.name = "Humps and cones", .start = {0, -28, 0}, .bay = {.pose = {0, 26, 0}, .width = 3.0f, .length = 6.0f},
               .props = Props{barrier(-4.2f, -14, 0, 24), barrier(4.2f, -14, 0, 24), hump(0, -14, 0, 4.2f, 0.6f, 3.0f), cones(-1.8f, 0, -7, 0, 3),
                     cones(1.8f, 8, 7, 8, 3), cones(-1.8f, 16, -7, 16, 3), cones(-8, -2, -8, 22, 9), cones(8, -2, 8, 22, 9)} +
                   row(-6, 26, 0, 3.0f, 5, {2}, 4),
               .stars = {{0, -14, 0.6f}, {4, 0, 0}, {-4, 8, 0}}});

  // The two single cones at x 1.2 narrow the lane to 5.4 m before and after the space. The
  // neighbours' centres are 11.7 m apart, so 4.5 m cars leave 7.2 m for a 6.8 m bay.
  l.push_back({.name = "Squeeze at the kerb", .start = {-1, -18, 0}, .bay = {.pose = {4.6f, 2, 0}, .width = 2.5f, .length = 6.8f},
               .props = Props{island(6.8f, 0, 0, 1.6f, 44)} + column(4.6f, -15.6f, 0, 5.85f, 7, {3}, 6) +
                   Props{cones(-4.2f, -22, -4.2f, 20, 12), cone(1.2f, -8), cone(1.2f, 12)},
               .stars = {{-1, -8, 0}, {0, 14, 0}}});

  // The boom at z -11 stands just inside the walls, which end at z -10, so it cannot be passed at
  // the side. The row's gap is at 5.8 + 3 * 2.9 = 14.5, the bay's x.
  l.push_back({.name = "Gate, slalom, row", .start = {-24, -26, 0}, .bay = {.pose = {14.5f, 20, 0}, .width = 2.9f, .length = 6.0f},
               .props = Props{wall(-27.3f, -18, 0, 16), wall(-20.7f, -18, 0, 16), boom(-24, -11, 0, 6.2f), cones(-28, -4, -20, -4, 4),
                     cones(-16, 2, -8, 2, 4), cones(-4, -4, 4, -4, 4)} +
                   row(5.8f, 20, 0, 2.9f, 7, {3}, 2) + Props{wall(14.5f, 23.8f, 90, 22), cones(-30, -8, -30, 12, 8)},
               .stars = {{-24, -4, 0}, {-12, -4, 0}, {0, 2, 0}}});

  // The deck's south edge is at 14.3 - 6 = 8.3, so the lift stands at z 5, beyond the cone lines
  // that end at -6. The parked car is 2.8 m from the bay's centre, exactly one bay width.
  l.push_back({.name = "The grand finale", .start = {0, -30, 0}, .bay = {.pose = {-2.6f, 16.2f, 0}, .width = 2.8f, .length = 6.0f, .floor = 2.0f},
               .props = Props{cones(-5, -24, -1.5f, -24, 3), cones(1.5f, -18, 5, -18, 3), cones(-5, -12, -1.5f, -12, 3), cones(-7, -28, -7, -6, 9),
                     cones(7, -28, 7, -6, 9)} +
                   lift_deck(0, 14.3f, 10, 12, 2.0f) + Props{on(2.0f, car(0.2f, 16.2f, 0, 6))},
               .stars = {{3, -24, 0}, {-3, -18, 0}, {3, -12, 0}, {2.5f, 12, 2.0f}}});

  return l;
}
}  // namespace

// Callers share one read-only list, and the reference stays valid until the program shuts down.
const std::vector<ParkingLevel>& parking_levels() {
  // A function-local static is built on the first call and once only, even if several threads
  // arrive together, so there is no dependence on the order in which globals are initialised.
  static const std::vector<ParkingLevel> levels = make_levels();
  return levels;
}

}  // namespace rc
