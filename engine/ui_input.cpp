/*
 * Turns queued pointer events into button clicks, toggle changes, slider values and camera drag.
 * The widget hit on a down is kept in engine.ui_pointer until the up, which acts on a button or
 * toggle only if it lands on that same widget. A down that hits no widget lets later moves add to
 * the drag instead. Presses, releases and the reachability check share one hit test, so they agree
 * on what lies on top.
 */
#include "engine/ui_input.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/ui.hpp"

namespace rc {

Widget* ui_hit_test(Engine& engine, glm::vec2 point) {
  std::vector<Widget*> widgets = engine.components<Widget>();
  // Draw order: canvases by sort order, then hierarchy order; the last drawn is on top.
  std::stable_sort(widgets.begin(), widgets.end(), [](Widget* a, Widget* b) {
    const Canvas* ca = a->canvas();
    const Canvas* cb = b->canvas();
    return (ca ? ca->sort_order : 0) < (cb ? cb->sort_order : 0);
  });
  // Walking the draw order backwards makes the first widget that passes the tests the topmost one.
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    Widget* w = *it;
    if (!w->raycast_target || !w->visible() || !w->rect(engine.canvas_width).contains(point)) continue;
    // A transparent part of the object's image lets the touch through to what lies under it.
    if (const Image* img = w->object().get<Image>();
        img && img->alpha_hit_minimum > 0.0f && img->alpha_at(point, engine.canvas_width) < img->alpha_hit_minimum)
      continue;
    return w;
  }
  return nullptr;
}

Button* ui_reachable(Engine& engine, const Ref<Button>& ref) {
  Button* b = ref.get_if();
  // Comparing with the hit result means that anything drawn later over the centre that takes taps
  // makes the button unreachable, even a child of its own.
  return b && b->pressable() && ui_hit_test(engine, b->rect(engine.canvas_width).center()) == b ? b : nullptr;
}

namespace {
void drag_slider(Engine& engine, Slider& s, glm::vec2 p) {
  if (!s.interactable) return;
  const Rect r = s.rect(engine.canvas_width);
  // Clamping keeps a drag past either end at that end, and a slider of no width gives 0 instead of
  // dividing by zero. With a range of 10 to 20, a pointer a quarter of the way along gives 12.5.
  const float t = r.size().x > 0.0f ? std::clamp((p.x - r.min.x) / r.size().x, 0.0f, 1.0f) : 0.0f;
  s.set_value(s.min_value + t * (s.max_value - s.min_value));
}
}  // namespace

void process_ui_input(Engine& engine) {
  Input& in = engine.input();
  UiPointerState& st = engine.ui_pointer;
  if (in.pointer_events().empty()) return;  // hit tests walk every widget: only when needed
  for (const PointerEvent& ev : in.pointer_events()) {
    in.pointer_position = ev.position;
    switch (ev.kind) {
      case PointerEvent::Kind::down: {
        Widget* hit = ui_hit_test(engine, ev.position);
        in.pointer_held = true;
        st.down_on_ui = hit != nullptr;
        st.pressed = hit;
        st.last = ev.position;
        // dynamic_cast of a null hit gives null, so a down on empty space needs no branch of its
        // own.
        if (auto* b = dynamic_cast<Button*>(hit)) b->held = b->pressable();
        if (auto* s = dynamic_cast<Slider*>(hit)) drag_slider(engine, *s, ev.position);
        break;
      }
      case PointerEvent::Kind::move: {
        // Needs the position of the previous event, so st.last is updated only after this.
        if (in.pointer_held && !st.down_on_ui) in.drag_delta += ev.position - st.last;
        if (auto* s = dynamic_cast<Slider*>(st.pressed.get_if())) drag_slider(engine, *s, ev.position);
        st.last = ev.position;
        break;
      }
      case PointerEvent::Kind::up: {
        in.pointer_held = false;
        Widget* pressed = st.pressed.get_if();
        Widget* hit = ui_hit_test(engine, ev.position);
        // The press is cleared before click() or set_on() runs, so whatever they call sees no
        // press in progress.
        st.pressed.reset();
        st.down_on_ui = false;
        if (auto* b = dynamic_cast<Button*>(pressed)) {
          b->held = false;
          if (hit == pressed) b->click();
        } else if (auto* t = dynamic_cast<Toggle*>(pressed)) {
          // A toggle in a group can only be switched on by a tap; one without a group flips.
          if (hit == pressed && t->interactable) t->set_on(t->group.empty() ? !t->is_on() : true);
        }
        break;
      }
    }
  }
  // A press that began on a widget counts as over the UI until released, even when the pointer has
  // slid off.
  in.pointer_over_ui = st.down_on_ui || ui_hit_test(engine, in.pointer_position) != nullptr;
}

}  // namespace rc
