#pragma once
// The address panel of the splash and the menu, and the addresses and text it shows.
#include <functional>
#include <string>

#include "game/menu/LinkPanel.hpp"

namespace rc {

class Engine;
class GameObject;

inline constexpr const char* more_games_url = "https://roadcall.example/games";
inline constexpr const char* privacy_url = "https://roadcall.example/privacy";
extern const char* const privacy_policy_text;

// A modal panel on `canvas`, hidden until shown; its Close button hides it.
LinkPanel& build_link_panel(Engine& engine, GameObject& canvas);
// A press that shows the panel with this heading, text and address.
std::function<void()> show_link(LinkPanel& panel, std::string heading, std::string text, std::string url);

}  // namespace rc
