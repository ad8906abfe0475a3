#pragma once
// The on-screen look of the simulated ads, built from engine UI widgets on surviving canvases.
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "adnet/behaviour.hpp"
#include "engine/ref.hpp"

namespace rc {
class Engine;
class GameObject;
class Text;
}  // namespace rc

namespace rc::adnet {

// Canvas order: above every game canvas; consent above ads, since it asks first.
constexpr int banner_sort_order = 4000;
constexpr int ad_break_sort_order = 3500;
constexpr int full_screen_sort_order = 5000;
constexpr int consent_sort_order = 6000;

// Density-independent units to canvas units: a landscape phone is about 450 of them high.
constexpr float dp_to_canvas = 1.6f;

struct FullScreenView {
  GameObject* root = nullptr;
  Text* countdown = nullptr;  // rewarded only
};

FullScreenView build_full_screen_view(Engine& engine, const std::string& subtitle, bool rewarded, int sort_order,
                                      std::function<void()> on_close);
GameObject& build_banner_view(Engine& engine, glm::vec2 size_dp, AdPosition position, const std::string& unit);
GameObject& build_consent_view(Engine& engine, std::function<void()> on_consent, std::function<void()> on_decline);

}  // namespace rc::adnet
