/*
 * Fills the panel's three texts and opens it, and reports its visibility to scripts.
 */
#include "game/menu/LinkPanel.hpp"

#include "engine/object.hpp"

namespace rc {

// shown has no member behind it: its getter, added after the build, looks at the object when read.
TypeInfo LinkPanel::reflect() {
  TypeInfo info = TypeBuilder<LinkPanel>("LinkPanel")
                      .field("title", &LinkPanel::title)
                      .field("body", &LinkPanel::body)
                      .field("address", &LinkPanel::address)
                      .build();
  // Whether the player sees it now, for scripts.
  info.fields.push_back({"shown", [](Component& c) { return field_value(c.object().active_in_hierarchy()); }});
  return info;
}

void LinkPanel::show(const std::string& heading, const std::string& text, const std::string& url) {
  title->text = heading;
  body->text = text;
  address->text = url;
  // Activated last, so the panel does not open with an earlier link's texts.
  object().set_active(true);
}

}  // namespace rc
