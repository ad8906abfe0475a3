#include "packages/navhud/navigation_hud.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"
#include "packages/navhud/indicator_layout.hpp"

namespace rc {

TypeInfo NavTarget::reflect() {
  return TypeBuilder<NavTarget>("NavTarget").field("distance", &NavTarget::distance).field("show_marker", &NavTarget::show_marker);
}

TypeInfo NavigationHud::reflect() {
  return TypeBuilder<NavigationHud>("NavigationHud").field("processed", &NavigationHud::processed).field("player", &NavigationHud::player);
}

float NavigationHud::ground_distance(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

float NavigationHud::marker_scale(float camera_y, float marker_y, float ground_y) {
  const float to_ground = camera_y - ground_y;
  // Seen from below or level with it, there is nothing to match; keep a sliver so it still shows.
  if (to_ground <= 1e-3f) return 1.0f;
  return std::clamp((camera_y - marker_y) / to_ground, 0.02f, 1.0f);
}

NavigationHud::Element& NavigationHud::element_for(NavTarget& t) {
  for (Element& e : elements_)
    if (e.target.get_if() == &t) return e;
  elements_.push_back({Ref<NavTarget>(&t), {}, {}});
  return elements_.back();
}

void NavigationHud::on_disable() {
  for (Element& e : elements_) {
    if (GameObject* m = e.marker.get_if()) m->set_active(false);
    if (GameObject* i = e.indicator.get_if()) i->set_active(false);
  }
}

void NavigationHud::on_destroy() {
  for (Element& e : elements_) {
    if (GameObject* m = e.marker.get_if()) engine().destroy(*m);
    if (GameObject* i = e.indicator.get_if()) engine().destroy(*i);
  }
  elements_.clear();
}

void NavigationHud::update() {
  GameObject* p = player.get_if();
  if (!p) p = engine().find_with_tag("Player");
  processed = 0;
  // Elements whose target is gone or switched off lose their marker and indicator.
  std::erase_if(elements_, [&](Element& e) {
    NavTarget* t = e.target.get_if();
    if (t && t->live()) return false;
    if (GameObject* m = e.marker.get_if()) engine().destroy(*m);
    if (GameObject* i = e.indicator.get_if()) engine().destroy(*i);
    return true;
  });
  if (!p) return;
  const glm::vec3 from = p->position();
  for (NavTarget* t : engine().components<NavTarget>()) {
    const glm::vec3 where = t->object().position();
    t->distance = ground_distance(from, where);
    engine().prefs().set_float(nav_distance_key, t->distance);
    ++processed;

    Element& e = element_for(*t);
    if (t->show_marker) {
      if (!e.marker.get_if()) {
        // A root of its own: the HUD usually sits on a canvas, and meshes do not belong there.
        GameObject& m = engine().create("NavMarker");
        m.layer = marker_layer;
        m.add<MeshRenderer>(MeshDesc{MeshKind::cylinder, {t->marker_size, 0.1f, t->marker_size}}, Material{.color = t->color, .texture = TextureKind::none, .tiling = {1, 1}, .emission = 1.0f})
            .cast_shadows = false;
        e.marker = Ref<GameObject>(&m);
      }
      e.marker->set_active(true);
      glm::vec3 at = where + glm::vec3(0.0f, t->marker_height, 0.0f);
      if (const GameObject* map = map_view.get_if()) {
        // The map camera hangs over the player: drawn on its line of sight to the target and
        // shrunk to match, the marker shows over the target at its ground size. One beyond the
        // map's reach waits at its edge, on the bearing to the target.
        const float k = marker_scale(map->position().y, at.y, where.y);
        glm::vec2 off{where.x - from.x, where.z - from.z};
        if (const float len = glm::length(off); map_reach > 0.0f && len > map_reach) off *= map_reach / len;
        at.x = from.x + off.x * k;
        at.z = from.z + off.y * k;
        e.marker->local_scale = {k, 1.0f, k};
      }
      e.marker->set_position(at);
    } else if (GameObject* m = e.marker.get_if()) {
      m->set_active(false);
    }
    if (t->show_indicator && indicator_parent.get_if() && view.get_if()) {
      place_indicator(e, *t, where);
    } else if (GameObject* i = e.indicator.get_if()) {
      i->set_active(false);
    }
  }
}

void NavigationHud::place_indicator(Element& e, const NavTarget& t, const glm::vec3& world) {
  Camera& cam = view.get();
  GameObject& cam_obj = cam.object();
  if (!e.indicator.get_if()) {
    GameObject& i = engine().create("NavIndicator", &indicator_parent.get());
    Image& img = i.add<Image>();
    img.style = ImageStyle::circle;
    img.color = e.target->color;
    e.indicator = Ref<GameObject>(&i);
  }
  GameObject& ind = e.indicator.get();
  ind.set_active(true);
  Image& img = ind.need<Image>();

  const float w = engine().canvas_width, h = canvas_height;
  const glm::vec2 c{w * 0.5f, h * 0.5f};
  const glm::vec2 half{std::max(1.0f, c.x - edge_margin), std::max(1.0f, c.y - edge_margin)};
  struct Spot {
    glm::vec2 pos;
    bool on_screen;
  };
  // Onto the canvas; off screen, slid toward the centre until it sits inside the margins.
  const auto project = [&](const glm::vec3& at) {
    // Into the camera's frame: +X right, +Y up, +Z ahead.
    const glm::vec3 local = glm::inverse(cam_obj.rotation()) * (at - cam_obj.position());
    const float tan_half = std::tan(glm::radians(cam.field_of_view) * 0.5f);
    glm::vec2 ndc;
    const bool behind = local.z <= 0.01f;
    if (!behind) {
      ndc = {local.x / (local.z * tan_half * (w / h)), local.y / (local.z * tan_half)};
    } else {
      // Behind the camera: point the way to turn, along the bottom edge.
      ndc = glm::vec2(local.x >= 0.0f ? 1.0f : -1.0f, -1.0f) * 2.0f;
    }
    glm::vec2 pos{(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h};
    const glm::vec2 d = pos - c;
    const float scale = std::max(std::abs(d.x) / half.x, std::abs(d.y) / half.y);
    if (scale > 1.0f) pos = c + d / scale;
    return Spot{pos, !behind && scale <= 1.0f};
  };
  // Given a way, the dot follows it even with the target in view: a target seen through a block
  // would otherwise lure the player across it while the arrow leads round.
  const Spot spot = project(t.way ? *t.way : world + glm::vec3(0.0f, t.indicator_lift, 0.0f));
  if (t.way && spot.on_screen) {
    ind.set_active(false);
    return;
  }
  glm::vec2 pos = spot.pos;
  const bool on_screen = spot.on_screen;
  const glm::vec2 size = on_screen ? glm::vec2(28.0f) : glm::vec2(40.0f);
  const std::vector<Rect> in_the_way = widgets_in_the_way(w, on_screen ? clearance : border_clearance);
  if (on_screen) {
    ind.set_active(!overlaps_any(pos, size, in_the_way));
  } else {
    const Rect border{c - half, c + half};
    const std::optional<glm::vec2> clear = clear_border_spot(pos, border, size, in_the_way);
    ind.set_active(clear.has_value());
    if (clear) pos = *clear;
  }
  img.layout = RectLayout{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, pos, size};
}

std::vector<Rect> NavigationHud::widgets_in_the_way(float canvas_width, float pad) const {
  std::vector<Rect> rects;
  const float screen_area = canvas_width * canvas_height;
  for (Widget* widget : engine().components<Widget>()) {
    if (!widget->visible()) continue;
    const GameObject& o = widget->object();
    if (o.name == "NavIndicator") continue;
    // Only what shows: a clear image is a layout group, an empty label draws nothing.
    if (const auto* img = dynamic_cast<const Image*>(widget);
        img && img->color.a < 0.02f && img->sprite.empty() && img->texture.empty())
      continue;
    if (const auto* text = dynamic_cast<const Text*>(widget); text && text->text.empty()) continue;
    Rect r = widget->rect(canvas_width);
    const glm::vec2 d = r.size();
    // Full-screen layers (fades, modal backdrops) are not in the way of anything.
    if (d.x * d.y > 0.25f * screen_area || d.x <= 0.0f || d.y <= 0.0f) continue;
    r.min -= glm::vec2(pad);
    r.max += glm::vec2(pad);
    rects.push_back(r);
  }
  return rects;
}

}  // namespace rc
