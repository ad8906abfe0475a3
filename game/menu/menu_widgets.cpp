/*
 * Keeps the menu's small widgets in step with state held elsewhere. GarageLook copies the
 * displayed car's name, ratings and worn paint from the controller on every late update, so it
 * stores no state that could go stale. MenuBackKey turns the pause action into a click on an open
 * panel's own button, and MenuNotice hides itself when its time runs out.
 */
#include "game/menu/menu_widgets.hpp"

#include "adnet/ad_networks.hpp"
#include "engine/engine.hpp"
#include "game/core/saved_keys.hpp"
#include "game/menu/gui.hpp"

namespace rc {

TypeInfo GarageLook::reflect() {
  return TypeBuilder<GarageLook>("GarageLook")
      .field("menu", &GarageLook::menu)
      .field("car_name", &GarageLook::car_name).field("names", &GarageLook::names);
}

int GarageLook::applied_colour(int car) const {
  const gui& m = menu.get();
  const std::shared_ptr<Material>* body = nullptr;
  const std::vector<PaintTexture>* set = nullptr;
  switch (car) {
    case 0: body = m.car_mat1.empty() ? nullptr : &m.car_mat1.front(); set = &m.car_1; break;
    case 1: body = &m.car_mat2; set = &m.car_2; break;
    case 2: body = &m.car_mat3; set = &m.car_3; break;
    default: return -1;
  }
  // Covers both an empty material list for car 0 and a material reference that is null.
  if (!body || !*body) return -1;
  // The comparison is exact, so a colour even slightly off the list gives -1. If two paints are
  // equal, the first one wins.
  for (std::size_t p = 0; p < set->size(); ++p)
    if ((*set)[p].color == (*body)->color && (*set)[p].texture == (*body)->texture) return static_cast<int>(p);
  return -1;
}

void GarageLook::late_update() {
  const gui& m = menu.get();
  const int car = m.i;
  // An index outside the names leaves the last name showing.
  if (car >= 0 && car < static_cast<int>(names.size())) car_name->text = names[static_cast<std::size_t>(car)];
  for (Bar& b : bars) {
    // The bar takes the normalized value, the label the raw one rounded to a whole number: 72.6 +
    // 0.5 is cut to 73.
    const Slider& s = b.rating.get();
    b.fill->set_fill_amount(s.normalized());
    b.value->text = std::to_string(static_cast<int>(s.value() + 0.5f));
  }
  for (int c = 0; c < static_cast<int>(applied_marks.size()); ++c) {
    // With -1 no index matches, so all of this car's marks go off.
    const int worn = applied_colour(c);
    auto& marks = applied_marks[static_cast<std::size_t>(c)];
    for (int p = 0; p < static_cast<int>(marks.size()); ++p)
      if (GameObject* mark = marks[static_cast<std::size_t>(p)].get_if()) mark->set_active(p == worn);
  }
}

TypeInfo MenuBackKey::reflect() { return TypeBuilder<MenuBackKey>("MenuBackKey").field("busy", &MenuBackKey::busy); }

void MenuBackKey::update() {
  Engine& e = engine();
  if (!e.input().pressed(Action::pause)) return;
  // A full-screen ad has the screen (and its own close); the menu under it stays as it is.
  if (auto* ads = e.system<adnet::AdNetworks>(); ads && !ads->screen().empty()) return;
  if (const GameObject* b = busy.get_if(); b && b->active_in_hierarchy()) return;
  // Returning after the first click makes one press close one panel. An open panel whose button
  // cannot be pressed is passed over for the next step.
  for (Step& step : steps) {
    const GameObject* panel = step.panel.get_if();
    Button* back = step.back.get_if();
    if (panel && back && panel->active_in_hierarchy() && back->pressable()) {
      back->click();
      return;
    }
  }
}

TypeInfo MenuNotice::reflect() {
  TypeInfo info =
      TypeBuilder<MenuNotice>("MenuNotice").field("message", &MenuNotice::message).field("seconds", &MenuNotice::seconds).build();
  // Whether the player sees it now, for scripts.
  info.fields.push_back({"shown", [](Component& c) { return field_value(c.object().active_in_hierarchy()); }});
  return info;
}

// Calling this while a notice is showing replaces the text and restarts the full time.
void MenuNotice::show(const std::string& text) {
  message->text = text;
  object().set_active(true);
  left_ = seconds;
}

void MenuNotice::update() {
  // Real time: the notice is read by the player, whatever the time scale.
  left_ -= engine().time().unscaled_delta();
  if (left_ <= 0.0f) object().set_active(false);
}

}  // namespace rc
