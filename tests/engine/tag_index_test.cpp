// Finding by tag (and components by type) goes through an index; after every kind of change to the tree it must answer
// exactly as a walk of the tree in hierarchy order, skipping inactive objects, would.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace rc::testing {
namespace {

// The slow, plain answer the index is measured against. It tests active_in_hierarchy, not the
// object's own flag, so an inactive parent rules out its children.
std::vector<GameObject*> walked(Engine& e, std::string_view tag) {
  std::vector<GameObject*> out;
  e.for_each_object([&](GameObject& g) {
    if (g.active_in_hierarchy() && g.tag == tag) out.push_back(&g);
  });
  return out;
}

TEST(TagIndex, AnswersAsAWalkOfTheTreeAfterEveryChange) {
  EngineFixture f;
  Engine& e = f.engine;
  GameObject& a = e.create("A");
  GameObject& b = e.create("B");
  GameObject& a1 = e.create("A1", &a);
  GameObject& b1 = e.create("B1", &b);
  GameObject& b2 = e.create("B2", &b);
  for (GameObject* g : {&a, &a1, &b1, &b2}) g->tag = "Car";
  f.frames(1);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Steps build on each other, so their order matters. Moving b2 under a puts it ahead of b in the
  // walk, though no tag changed; copying a's tag gives b1 "Player", as a was retagged earlier;
  // destroying b at the end also takes b1 and C, leaving a as "Player" and a1 as "Car".
  const std::vector<Step> steps = {
      {"as built", [] {}},
      {"a tag set", [&] { b.tag = "Car"; }},
      {"a tag changed away", [&] { a.tag = "Player"; }},
      {"a subtree made inactive", [&] { b.set_active(false); }},
      {"made active again", [&] { b.set_active(true); }},
      {"a child moved before another root's", [&] { b2.set_parent(&a); }},
      {"moved to the root", [&] { a1.set_parent(nullptr); }},
      {"a new object", [&] { e.create("C", &b).tag = "Car"; }},
      {"a tag copied from another object", [&] { b1.tag = a.tag; }},
      {"destroyed now", [&] { e.destroy(b2); f.frames(1); }},
      {"destroyed with its tree", [&] { e.destroy(b); f.frames(1); }},
  };
  for (const Step& s : steps) {
    s.change();
    // No object gets "Nope", so it checks the empty list and the null result at each step.
    for (const char* tag : {"Car", "Player", "Nope"}) {
      const std::vector<GameObject*> want = walked(e, tag);
      EXPECT_EQ(e.find_all_with_tag(tag), want) << s.what << ", tag " << tag;
      EXPECT_EQ(e.find_with_tag(tag), want.empty() ? nullptr : want.front()) << s.what << ", tag " << tag;
    }
  }
}

TEST(TagIndex, TheFirstActiveInHierarchyOrderWinsNotTheFirstCreated) {
  EngineFixture f;
  Engine& e = f.engine;
  GameObject& first_root = e.create("First");
  GameObject& second_root = e.create("Second");
  GameObject& late = e.create("Late", &first_root);  // made after "Second", but under the first root
  second_root.tag = "StartPoint";
  late.tag = "StartPoint";
  f.frames(1);
  EXPECT_EQ(e.find_with_tag("StartPoint"), &late);
  late.set_active(false);
  EXPECT_EQ(e.find_with_tag("StartPoint"), &second_root);
  // late's own flag goes back on, but its root is now off, so second_root must still win.
  first_root.set_active(false);
  late.set_active(true);
  EXPECT_EQ(e.find_with_tag("StartPoint"), &second_root) << "under an inactive root";
}

// Components by type are kept the same way: a list per type, rebuilt when the tree changes.
TEST(TagIndex, ComponentsByTypeAnswerAsAWalkAfterEveryChange) {
  EngineFixture f;
  Engine& e = f.engine;
  GameObject& a = e.create("A");
  GameObject& b = e.create("B");
  GameObject& b1 = e.create("B1", &b);
  a.add<Light>();
  b1.add<Light>();
  f.frames(1);
  // Read up front, since the last step destroys a and its Light while the name is still needed for
  // the lookup by kind.
  const std::string light_kind(a.get<Light>()->kind());
  // Collects lights root by root as the reference for the typed lookups; the flag decides whether
  // those on inactive objects count.
  auto walked_lights = [&](bool include_inactive) {
    std::vector<Light*> out;
    for (GameObject* r : e.roots()) r->get_all_in_children(out, include_inactive);
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // Cumulative again: b1 leaves the inactive b for the active a and so counts once more, then goes
  // when a is destroyed. That leaves C's light active and b's inactive.
  const std::vector<Step> steps = {
      {"as built", [] {}},
      {"a component added", [&] { b.add<Light>(); }},
      {"a subtree made inactive", [&] { b.set_active(false); }},
      {"moved under an active root", [&] { b1.set_parent(&a); }},
      {"a new object with one", [&] { e.create("C").add<Light>(); }},
      {"destroyed", [&] { e.destroy(a); f.frames(1); }},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(e.components<Light>(), walked_lights(false)) << s.what;
    EXPECT_EQ(e.components<Light>(true), walked_lights(true)) << s.what << ", inactive too";
    const std::vector<Light*> all = walked_lights(true);
    // The lookup by kind takes in inactive objects too, so it is held against the full walk. The
    // pointers are widened to Component* because vectors of different element types don't compare.
    const std::vector<Component*> by_kind = e.components_of_kind(light_kind);
    EXPECT_EQ(by_kind, std::vector<Component*>(all.begin(), all.end())) << s.what << ", by kind name";
  }
}

}  // namespace
}  // namespace rc::testing
