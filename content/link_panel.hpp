#pragma once
// A panel that shows a web address (and for the privacy policy, the policy itself) when a
// button opens one: where no browser opens, or the opener fails, the player still gets it.
#include <functional>
#include <string>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class Engine;
class GameObject;

inline constexpr const char* more_games_url = "https://roadcall.example/games";
inline constexpr const char* privacy_url = "https://roadcall.example/privacy";
extern const char* const privacy_policy_text;

class LinkPanel : public Script<LinkPanel> {
 public:
  Ref<Text> title;
  Ref<Text> body;
  Ref<Text> address;

  static TypeInfo reflect();
  void show(const std::string& heading, const std::string& text, const std::string& url);
};

// A modal panel on `canvas`, hidden until shown; its Close button hides it.
LinkPanel& build_link_panel(Engine& engine, GameObject& canvas);
// A press that shows the panel with this heading, text and address.
std::function<void()> show_link(LinkPanel& panel, std::string heading, std::string text, std::string url);

}  // namespace rc
