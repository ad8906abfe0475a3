/*
 * Builds a hidden modal panel for a heading, a text and a web address, and makes the button
 * handlers that open it. The panel is built once with its three texts empty, and its LinkPanel
 * component keeps pointers to them. Each handler carries its own strings and passes them to that
 * component when pressed, so one panel serves several links.
 */
#include "content/link_panel.hpp"

#include "content/menu_ui.hpp"
#include "engine/engine.hpp"

namespace rc {

const char* const privacy_policy_text =
    "Roadcall keeps your progress, cash and settings only on this device. The game shows ads; the ad "
    "networks may use an advertising identifier to choose them, if you consented. No account is needed "
    "and nothing you type is collected.";

LinkPanel& build_link_panel(Engine& engine, GameObject& canvas) {
  // The main menu finds this panel and its "Card/Close" button by name, so renaming either breaks
  // those lookups.
  GameObject& panel = ui_modal(engine, canvas, "LinkPanel").object();
  Image& card = ui_image(engine, panel, "Card", centered({0.0f, 30.0f}, {780.0f, 500.0f}), palette::panel);
  GameObject& c = card.object();
  LinkPanel& link = panel.add<LinkPanel>();
  link.title = &ui_text(engine, c, "Title", "", at({0.5f, 0.0f}, {0.0f, 24.0f}, {700.0f, 56.0f}), 42.0f, palette::text,
                        TextAlign::center, true);
  link.body = &ui_text(engine, c, "Body", "", at({0.5f, 0.0f}, {0.0f, 96.0f}, {700.0f, 190.0f}), 25.0f, palette::text_dim);
  ui_text(engine, c, "Hint", "If no browser opened, the address is:", at({0.5f, 1.0f}, {0.0f, -172.0f}, {700.0f, 34.0f}),
          24.0f, palette::text_dim);
  Image& strip = ui_image(engine, c, "AddressStrip", at({0.5f, 1.0f}, {0.0f, -112.0f}, {700.0f, 56.0f}),
                          {0.0f, 0.0f, 0.0f, 0.45f});
  link.address = &ui_text(engine, strip.object(), "Address", "", fill(8.0f), 28.0f, palette::gold, TextAlign::center, true);
  ui_nav_button(engine, c, "Close", "CLOSE", at({0.5f, 1.0f}, {0.0f, -22.0f}, {240.0f, 76.0f}), hide_panel(panel));
  panel.set_active(false);
  return link;
}

std::function<void()> show_link(LinkPanel& panel, std::string heading, std::string text, std::string url) {
  // The handler can outlive the panel, so it holds a Ref and does nothing once that comes back
  // null. Its strings are kept, not moved out, so it works on every press.
  Ref<LinkPanel> p(&panel);
  return [p, heading = std::move(heading), text = std::move(text), url = std::move(url)] {
    if (LinkPanel* l = p.get_if()) l->show(heading, text, url);
  };
}

}  // namespace rc
