// The menu's 2D panels: main menu, mode choice, the two level grids, the loading panel and the
// dialogs. Every game step is a button bound to a menu operation by name; the panels' own back
// and close buttons only show and hide panels.
#include "content/menu_parts.hpp"
#include "content/link_panel.hpp"
#include "content/menu_ui.hpp"
#include "game/menu/menu_widgets.hpp"
#include "content/mission_levels.hpp"
#include "engine/engine.hpp"
#include "engine/ui_build.hpp"
#include "game/core/Startloading.hpp"
#include "game/core/loading_indicators.hpp"
#include "game/menu/gui.hpp"

namespace rc {

namespace {

// A grid of numbered level buttons, each starting locked under its lock. A press on a lock says
// what opens it: levels open one after the other, so level k needs level k - 1 finished.
void build_level_grid(Engine& engine, GameObject& parent, gui& menu, int count, int columns, glm::vec2 cell,
                      float gap, float y, const std::string& operation, std::vector<Ref<Button>>& buttons,
                      std::vector<Ref<GameObject>>& locks, glm::vec4 color, const std::string& what) {
  const int rows = (count + columns - 1) / columns;
  const auto n_cols = static_cast<float>(columns);
  const auto n_rows = static_cast<float>(rows);
  const glm::vec2 size{n_cols * cell.x + (n_cols - 1.0f) * gap, n_rows * cell.y + (n_rows - 1.0f) * gap};
  GameObject& grid = ui_group(engine, parent, "Grid", at({0.5f, 0.0f}, {0.0f, y}, size));
  buttons.clear();
  locks.clear();
  Ref<GameObject> panel(&parent);
  for (int k = 0; k < count; ++k) {
    const int col = k % columns;
    const int row = k / columns;
    const glm::vec2 offset{static_cast<float>(col) * (cell.x + gap), static_cast<float>(row) * (cell.y + gap)};
    Button& b = ui_button(engine, grid, "Level" + std::to_string(k + 1), "", at({0.0f, 0.0f}, offset, cell), menu,
                          operation, k + 1, color);
    ui_text(engine, b.object(), "Number", std::to_string(k + 1), fill(), std::min(cell.y * 0.42f, 52.0f), palette::text,
            TextAlign::center, true);
    b.interactable = false;
    // A sibling drawn over the button, not a child: a child would take the disabled button's
    // faded look and let the number show through. It is opaque for the same reason.
    Button& hint = add_button(grid, "Lock" + std::to_string(k + 1), {"", at({0.0f, 0.0f}, offset, cell), palette::locked_opaque});
    Image& lock = hint.object().add<Image>();
    lock.layout = hint.layout;
    lock.color = palette::locked_opaque;
    ui_image(engine, lock.object(), "Icon", centered({0.0f, 0.0f}, glm::vec2(std::min(cell.x, cell.y) * 0.5f)),
             palette::text_dim, ImageStyle::sprite, "lock");
    const std::string message = k == 0 ? what + " 1 is always open"
                                       : "Finish " + what + " " + std::to_string(k) + " to unlock " + what + " " +
                                             std::to_string(k + 1);
    // The panel's notice is built after the grid, so it lies over it.
    bind(hint, [panel, message] {
      if (GameObject* notice = panel->child("LockedNotice")) notice->need<MenuNotice>().show(message);
    });
    buttons.emplace_back(&b);
    locks.emplace_back(&lock.object());
  }
}

// The notice a locked level gives, over the bottom of its panel.
MenuNotice& build_notice(Engine& engine, GameObject& panel) {
  Image& box = ui_image(engine, panel, "LockedNotice", at({0.5f, 1.0f}, {0.0f, -28.0f}, {780.0f, 70.0f}),
                        {0.0f, 0.0f, 0.0f, 0.82f});
  box.corner = 20.0f;
  ui_image(engine, box.object(), "Icon", at({0.0f, 0.5f}, {20.0f, 0.0f}, {40.0f, 40.0f}), palette::gold,
           ImageStyle::sprite, "lock");
  MenuNotice& notice = box.object().add<MenuNotice>();
  notice.message = &ui_text(engine, box.object(), "Text", "", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {30.0f, 0.0f}, {-100.0f, 0.0f}},
                            28.0f, palette::text, TextAlign::center, true);
  box.object().set_active(false);
  return notice;
}

}  // namespace

GameObject& build_top_bar(Engine& engine, GameObject& panel, gui& menu, const std::string& title) {
  // The bar's middle belongs to the small banner: the bar holds only the back button and the
  // cash, in its corners, and the title sits under it.
  Image& bar = ui_image(engine, panel, "TopBar", top_strip(room::top_bar), palette::bar, ImageStyle::flat);
  Text& cash = ui_cash_badge(engine, bar.object(), "Cash", at({1.0f, 0.5f}, {-20.0f, 0.0f}, {room::top_corner - 16.0f, 56.0f}));
  menu.Cash.emplace_back(&cash);
  if (!title.empty())
    ui_text(engine, panel, "Title", title, at({0.5f, 0.0f}, {0.0f, room::title_y}, {480.0f, 52.0f}), 40.0f, palette::text,
            TextAlign::center, true);
  return bar.object();
}

Button& top_bar_back(Engine& engine, GameObject& bar, const std::string& label, std::function<void()> on_click) {
  return ui_nav_button(engine, bar, "Back", label, back_slot(), std::move(on_click));
}

GameObject& build_main_panel(Engine& engine, GameObject& canvas, gui& menu) {
  GameObject& panel = ui_group(engine, canvas, "MainMenu");
  build_top_bar(engine, panel, menu, "");
  ui_text(engine, panel, "Logo", "ROADCALL", at({0.0f, 0.0f}, {40.0f, room::title_y}, {380.0f, 60.0f}), 50.0f,
          palette::gold, TextAlign::left, true);

  GameObject& column = ui_group(engine, panel, "Buttons", at({0.0f, 0.0f}, {40.0f, 172.0f}, {360.0f, 460.0f}));
  const glm::vec2 size{360.0f, 78.0f};
  auto row = [&](int k) { return at({0.0f, 0.0f}, {0.0f, static_cast<float>(k) * 92.0f}, size); };
  ui_button(engine, column, "Play", "PLAY", row(0), menu, "OnGarrage", {}, palette::go);
  ui_nav_button(engine, column, "Settings", "SETTINGS", row(1), {}, palette::neutral);
  ui_nav_button(engine, column, "FreeCash", "FREE CASH", row(2), {}, palette::action);
  ui_button(engine, column, "MoreGames", "MORE GAMES", row(3), menu, "openurl", std::string(more_games_url),
            palette::neutral);
  ui_nav_button(engine, column, "Quit", "QUIT", row(4), {}, palette::danger);

  // The panels these open are built later; their buttons are wired once they exist.
  menu.MainMenu_Panel = &panel;
  return panel;
}

void build_mode_and_level_panels(Engine& engine, GameObject& canvas, gui& menu) {
  // Mode choice.
  GameObject& mode = ui_group(engine, canvas, "ModePanel");
  build_top_bar(engine, mode, menu, "SELECT MODE");
  struct ModeCard {
    const char* name;
    const char* title;
    const char* detail;
    const char* sprite;
    const char* op;
    float x;
    glm::vec4 color;
  };
  const ModeCard cards[] = {
      {"Career", "RESCUE MISSIONS", "10 missions: ambulance, fire, bus, police", "flag", "SelectCareer", -215.0f,
       palette::danger},
      {"Parking", "PARKING", "40 levels: find the bay, grab the stars", "car", "SelectParking", 215.0f,
       palette::neutral},
  };
  for (const ModeCard& c : cards) {
    Button& b = ui_button(engine, mode, c.name, "", centered({c.x, 50.0f}, {400.0f, 330.0f}), menu, c.op, {}, c.color);
    ui_image(engine, b.object(), "Icon", at({0.5f, 0.0f}, {0.0f, 34.0f}, {140.0f, 140.0f}), palette::text,
             ImageStyle::sprite, c.sprite);
    ui_text(engine, b.object(), "Title", c.title, at({0.5f, 1.0f}, {0.0f, -92.0f}, {380.0f, 56.0f}), 36.0f,
            palette::text, TextAlign::center, true);
    ui_text(engine, b.object(), "Detail", c.detail, at({0.5f, 1.0f}, {0.0f, -30.0f}, {360.0f, 60.0f}), 22.0f,
            palette::text);
  }
  menu.Mode_panel = &mode;

  // Mission levels: ten, two rows.
  GameObject& missions = ui_group(engine, canvas, "MissionLevels");
  build_top_bar(engine, missions, menu, "RESCUE MISSIONS");
  build_level_grid(engine, missions, menu, mission_level_count, 5, {160.0f, 150.0f}, 20.0f, 200.0f, "SelectLevel",
                   menu.level, menu.Locked, palette::danger, "mission");
  // Each mission says what the job is under its number.
  for (int k = 0; k < mission_level_count; ++k) {
    GameObject& b = menu.level[static_cast<std::size_t>(k)]->object();
    b.child("Number")->need<Text>().layout = at({0.5f, 0.0f}, {0.0f, 14.0f}, {150.0f, 64.0f});
    b.child("Number")->need<Text>().font_size = 50.0f;
    ui_text(engine, b, "Title", mission_title(k + 1), at({0.5f, 1.0f}, {0.0f, -10.0f}, {150.0f, 60.0f}), 20.0f,
            palette::text, TextAlign::center, true);
  }
  build_notice(engine, missions);
  menu.level_Panel = &missions;

  // Parking levels: forty, five rows.
  GameObject& parking = ui_group(engine, canvas, "ParkingLevels");
  build_top_bar(engine, parking, menu, "PARKING");
  build_level_grid(engine, parking, menu, parking_level_count, 8, {100.0f, 78.0f}, 12.0f, 160.0f, "SelectParkingLevel",
                   menu.levelparking, menu.Locked_Parking, palette::neutral, "level");
  build_notice(engine, parking);
  menu.Parking_panel = &parking;

  // Back buttons: mode to garage, levels to mode. The garage panel is built before this one.
  top_bar_back(engine, *mode.child("TopBar"), "BACK", swap_panels(menu.Garrage_Panel.get(), mode));
  for (GameObject* levels : {&missions, &parking})
    top_bar_back(engine, *levels->child("TopBar"), "BACK", swap_panels(mode, *levels));

  mode.set_active(false);
  missions.set_active(false);
  parking.set_active(false);
}

void build_loading_panel(Engine& engine, GameObject& canvas, gui& menu) {
  GameObject& panel = ui_modal(engine, canvas, "LoadingPanel", {0.03f, 0.04f, 0.08f, 0.97f}).object();
  ui_text(engine, panel, "Title", "LOADING", centered({0.0f, -120.0f}, {600.0f, 80.0f}), 64.0f, palette::text,
          TextAlign::center, true);
  ui_image(engine, panel, "Track", centered({0.0f, 10.0f}, {720.0f, 40.0f}), {0.0f, 0.0f, 0.0f, 0.7f});
  Image& bar = ui_image(engine, panel, "Bar", centered({0.0f, 10.0f}, {710.0f, 30.0f}), palette::go);
  bar.fill_method = FillMethod::horizontal;
  bar.set_fill_amount(0.0f);
  Text& percent = ui_text(engine, panel, "Percent", "0%", centered({0.0f, 80.0f}, {300.0f, 56.0f}), 44.0f,
                          palette::gold, TextAlign::center, true);
  Image& needle = ui_image(engine, panel, "Gauge", centered({0.0f, -230.0f}, {90.0f, 90.0f}), palette::text,
                           ImageStyle::sprite, "steering_wheel");
  // A slow gauge: it ends its turn about as the bar reaches the level.
  needle.object().add<NextLoading1>().rotateSpeed = 46.0f;
  // Both modes load behind it: a scrape costs a parking level, not a mission.
  ui_text(engine, panel, "Tip", "Tip: brake before a turn, not in it - and keep off the kerbs.",
          at({0.5f, 1.0f}, {0.0f, -60.0f}, {880.0f, 40.0f}), 26.0f, palette::text_dim);
  Startloading& loader = panel.add<Startloading>();
  loader.load = &bar;
  loader.loadingtext = &percent;
  loader.speed = 1.2f;
  panel.set_active(false);
  menu.Loading_Bar = &panel;
}

void build_menu_dialogs(Engine& engine, GameObject& canvas, gui& menu) {
  // The reward offer. The large banner shows while it is open, in the bottom-left corner, so
  // the card keeps to the right of it: centred in what the banner leaves of the width.
  GameObject& reward = ui_modal(engine, canvas, "RewardPanel").object();
  {
    Image& card = ui_image(engine, reward, "Card", centered({room::large_banner_width * 0.5f, 0.0f}, {440.0f, 400.0f}),
                           palette::panel);
    GameObject& c = card.object();
    ui_text(engine, c, "Title", "FREE CASH", at({0.5f, 0.0f}, {0.0f, 26.0f}, {400.0f, 60.0f}), 46.0f, palette::gold,
            TextAlign::center, true);
    ui_image(engine, c, "Coin", at({0.5f, 0.0f}, {0.0f, 98.0f}, {90.0f, 90.0f}), palette::text, ImageStyle::sprite,
             "coin");
    ui_text(engine, c, "Body", "Watch a short video and get 200 cash!", at({0.5f, 0.0f}, {0.0f, 200.0f}, {380.0f, 76.0f}),
            28.0f, palette::text);
    Button& close = ui_nav_button(engine, c, "Close", "CLOSE", at({0.5f, 1.0f}, {-104.0f, -28.0f}, {180.0f, 76.0f}),
                                  hide_panel(reward));
    bind(close, menu, "HideAD");
    ui_button(engine, c, "Watch", "WATCH", at({0.5f, 1.0f}, {104.0f, -28.0f}, {180.0f, 76.0f}), menu,
              "showRewardedVideo", {}, palette::action);
  }
  reward.set_active(false);
  menu.rewardPanel = &reward;

  // Quit confirmation.
  GameObject& quit = ui_modal(engine, canvas, "QuitPanel").object();
  {
    Image& card = ui_image(engine, quit, "Card", centered({0.0f, 20.0f}, {560.0f, 280.0f}), palette::panel);
    GameObject& c = card.object();
    ui_text(engine, c, "Title", "QUIT GAME?", at({0.5f, 0.0f}, {0.0f, 40.0f}, {500.0f, 60.0f}), 48.0f, palette::text,
            TextAlign::center, true);
    ui_nav_button(engine, c, "No", "NO", at({0.5f, 1.0f}, {-130.0f, -36.0f}, {220.0f, 80.0f}), hide_panel(quit),
                  palette::back);
    ui_button(engine, c, "Yes", "YES", at({0.5f, 1.0f}, {130.0f, -36.0f}, {220.0f, 80.0f}), menu, "yesQuit", {},
              palette::danger);
  }
  quit.set_active(false);
  menu.quit = &quit;

  // Not enough cash: a way to the reward offer from here.
  GameObject& poor = ui_modal(engine, canvas, "NotEnoughPanel").object();
  {
    Image& card = ui_image(engine, poor, "Card", centered({0.0f, 20.0f}, {640.0f, 330.0f}), palette::panel);
    GameObject& c = card.object();
    ui_text(engine, c, "Title", "NOT ENOUGH CASH", at({0.5f, 0.0f}, {0.0f, 32.0f}, {600.0f, 60.0f}), 46.0f,
            palette::danger, TextAlign::center, true);
    ui_text(engine, c, "Body", "Win levels, collect your daily gift or watch a video.",
            at({0.5f, 0.0f}, {0.0f, 118.0f}, {600.0f, 40.0f}), 26.0f, palette::text);
    ui_nav_button(engine, c, "Ok", "OK", at({0.5f, 1.0f}, {-150.0f, -34.0f}, {240.0f, 80.0f}), hide_panel(poor));
    Button& more = ui_nav_button(engine, c, "FreeCash", "FREE CASH", at({0.5f, 1.0f}, {150.0f, -34.0f}, {240.0f, 80.0f}),
                                 swap_panels(reward, poor), palette::action);
    bind(more, menu, "showAD");
  }
  poor.set_active(false);
  menu.NotEnoughPanel = &poor;

  // Where no browser opens, the address (and the policy) still reaches the player.
  LinkPanel& link = build_link_panel(engine, canvas);

  // The main menu's buttons for these dialogs.
  if (GameObject* column = menu.MainMenu_Panel->child("Buttons")) {
    Button& free_cash = column->child("FreeCash")->need<Button>();
    free_cash.on_click = {{{}, {}, {}, show_panel(reward)}};
    bind(free_cash, menu, "showAD");
    column->child("Quit")->need<Button>().on_click = {{{}, {}, {}, show_panel(quit)}};
    bind(column->child("MoreGames")->need<Button>(),
         show_link(link, "MORE GAMES", "More games from us are waiting on our website.", more_games_url));
  }
}

}  // namespace rc
