#pragma once
// The pieces of "MainMenu", each built by its own file and wired to the menu controller here.
#include <functional>
#include <string>

namespace rc {

class Engine;
class GameObject;
class gui;
class Button;

// The 3D backdrop: the showroom, the three cars on the turntable with their paint, the lights
// and the menu camera with its orbit control. Fills the garage's car, material, texture and
// camera fields of `menu`.
void build_showroom(Engine& engine, gui& menu);

// Panels under the menu canvas, each filling its fields of `menu`.
GameObject& build_main_panel(Engine& engine, GameObject& canvas, gui& menu);
GameObject& build_garage_panel(Engine& engine, GameObject& canvas, gui& menu);
void build_mode_and_level_panels(Engine& engine, GameObject& canvas, gui& menu);
void build_loading_panel(Engine& engine, GameObject& canvas, gui& menu);
GameObject& build_settings_panel(Engine& engine, GameObject& canvas, gui& menu);
// The reward offer, the quit confirmation and the not-enough-cash notice.
void build_menu_dialogs(Engine& engine, GameObject& canvas, gui& menu);
// The daily gift strip with its five day items, under the main menu panel.
void build_daily_gift(Engine& engine, GameObject& main_panel);

// A top bar with a title, a cash badge (added to menu.Cash) and room for a back button.
// The title sits under the bar, whose middle the small banner takes.
GameObject& build_top_bar(Engine& engine, GameObject& panel, gui& menu, const std::string& title);
// A back button in the bar's left corner that only shows and hides panels.
Button& top_bar_back(Engine& engine, GameObject& bar, const std::string& label, std::function<void()> on_click);

}  // namespace rc
