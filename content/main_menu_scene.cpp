// "MainMenu": the showroom backdrop with the selected car, and the menu canvas with the main
// menu, garage, mode and level panels, settings, dialogs and the loading panel (drawn last, on
// top). The menu controller is the first object, so its creation step runs first.
#include "content/link_panel.hpp"
#include "content/menu_parts.hpp"
#include "game/menu/menu_widgets.hpp"
#include "content/menu_ui.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/ui_build.hpp"
#include "game/menu/gui.hpp"

namespace rc {

void build_main_menu_scene(Engine& engine) {
  GameObject& controller = engine.create("MenuController");
  gui& menu = controller.add<gui>();

  build_showroom(engine, menu);

  GameObject& music = engine.create("MenuMusic");
  AudioSource& track = music.add<AudioSource>();
  track.clip = {"music", 30.0f};
  track.loop = true;
  track.play_on_awake = true;
  track.volume = 0.6f;

  GameObject& canvas = ui_canvas(engine, "MenuCanvas", 0);
  GameObject& main = build_main_panel(engine, canvas, menu);
  build_daily_gift(engine, main);
  build_garage_panel(engine, canvas, menu);
  build_mode_and_level_panels(engine, canvas, menu);
  GameObject& settings = build_settings_panel(engine, canvas, menu);
  main.child("Buttons/Settings")->need<Button>().on_click = {{{}, {}, {}, show_panel(settings)}};
  build_menu_dialogs(engine, canvas, menu);
  build_loading_panel(engine, canvas, menu);

  LinkPanel& link = canvas.child("LinkPanel")->need<LinkPanel>();
  bind(settings.child("Card/Privacy")->need<Button>(),
       show_link(link, "PRIVACY POLICY", privacy_policy_text, privacy_url));

  // Esc goes back from the topmost open panel; from the main menu it asks whether to quit.
  MenuBackKey& back = canvas.add<MenuBackKey>();
  auto step = [&](const std::string& panel, const std::string& button) {
    back.steps.push_back({Ref<GameObject>(canvas.child(panel)), Ref<Button>(&canvas.child(panel + "/" + button)->need<Button>())});
  };
  step("QuitPanel", "Card/No");
  step("LinkPanel", "Card/Close");
  step("NotEnoughPanel", "Card/Ok");
  step("RewardPanel", "Card/Close");
  step("SettingsPanel", "Card/Close");
  step("MainMenu/DailyGift/GiftReady", "Close");
  step("ParkingLevels", "TopBar/Back");
  step("MissionLevels", "TopBar/Back");
  step("ModePanel", "TopBar/Back");
  step("Garage", "TopBar/Back");
  step("MainMenu", "Buttons/Quit");
  back.busy = menu.Loading_Bar;
}

}  // namespace rc
