#pragma once
// A panel that shows a web address (and for the privacy policy, the policy itself) when a
// button opens one: where no browser opens, or the opener fails, the player still gets it.
#include <string>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class LinkPanel : public Script<LinkPanel> {
 public:
  Ref<Text> title;
  Ref<Text> body;
  Ref<Text> address;

  static TypeInfo reflect();
  void show(const std::string& heading, const std::string& text, const std::string& url);
};

}  // namespace rc
