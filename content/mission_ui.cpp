// The mission scene's screens: the HUD, the instruction pages with their typed stories, the
// pause, completion and failure panels (the failure card says how the level was lost) and the
// fade-in overlay.
#include "content/menu_ui.hpp"
#include "content/mission_levels.hpp"
#include "content/mission_parts.hpp"
#include "engine/engine.hpp"
#include "engine/ui_build.hpp"
#include "game/missions/FadeOverlay.hpp"
#include "game/missions/FailReason.hpp"
#include "game/missions/FitCard.hpp"
#include "game/missions/GameManager.hpp"
#include "game/missions/UITextTypeWriter.hpp"

namespace rc {

namespace {

GameObject& build_hud(Engine& engine, GameManager& gm) {
  GameObject& hud = ui_canvas(engine, "hud_Canvas", 6);
  Button& pause = ui_button(engine, hud, "Pause", "", at({0.0f, 0.0f}, {22.0f, 22.0f}, {86.0f, 86.0f}), gm, "onPause", {},
                            palette::back);
  ui_image(engine, pause.object(), "Icon", fill(16.0f), palette::text, ImageStyle::sprite, "pause");
  // Room the level's guidance and objectives fill in: the minimap and the distance to the goal
  // top right, the level badge beside the map, counters top left with the countdown bar under
  // them: the top middle is where the far road and the gates on it show, above all from the high
  // view.
  Image& badge = ui_image(engine, hud, "LevelBadge", at({1.0f, 0.0f}, {-262.0f, 22.0f}, {100.0f, 76.0f}), palette::bar);
  ui_text(engine, badge.object(), "Caption", "MISSION", at({0.5f, 0.0f}, {0.0f, 6.0f}, {94.0f, 22.0f}), 16.0f,
          palette::text_dim, TextAlign::center, true);
  gm.LevelText = &ui_text(engine, badge.object(), "LevelText", "", at({0.5f, 1.0f}, {0.0f, -4.0f}, {94.0f, 44.0f}), 38.0f,
                          palette::gold, TextAlign::center, true);
  GameObject& map = ui_group(engine, hud, "Minimap", at({1.0f, 0.0f}, {-22.0f, 22.0f}, {230.0f, 230.0f}));
  ui_text(engine, map, "Distance", "", at({0.5f, 1.0f}, {0.0f, 40.0f}, {230.0f, 36.0f}), 26.0f, palette::text,
          TextAlign::center, true);
  ui_group(engine, hud, "Countdown", at({0.0f, 0.0f}, {130.0f, 114.0f}, {236.0f, 30.0f})).set_active(false);
  ui_group(engine, hud, "Counters", at({0.0f, 0.0f}, {130.0f, 26.0f}, {300.0f, 80.0f}));
  Button& horn = ui_button(engine, hud, "Horn", "HORN", at({1.0f, 0.5f}, {-40.0f, 60.0f}, {110.0f, 80.0f}), gm, "horn", {},
                           palette::neutral);
  horn.on_click.clear();  // the horn sounds while held: the level's controls turn press and release into horn/horn2
  return hud;
}

GameObject& card_panel(Engine& engine, GameObject& canvas, const std::string& name, glm::vec2 size) {
  GameObject& backdrop = ui_modal(engine, canvas, name).object();
  ui_image(engine, backdrop, "Card", centered({0.0f, 0.0f}, size), palette::panel);
  backdrop.set_active(false);
  return backdrop;
}

void build_instructions(Engine& engine, GameObject& canvas, GameManager& gm) {
  GameObject& panel = card_panel(engine, canvas, "Instruction_Panel", {820.0f, 450.0f});
  GameObject& card = *panel.child("Card");
  const auto& levels = mission_levels();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    GameObject& page = ui_group(engine, card, "Page " + std::to_string(i + 1));
    ui_text(engine, page, "Level", "MISSION " + std::to_string(i + 1), at({0.5f, 0.0f}, {0.0f, 26.0f}, {760.0f, 34.0f}), 26.0f,
            palette::gold, TextAlign::center, true);
    ui_text(engine, page, "Title", levels[i].title, at({0.5f, 0.0f}, {0.0f, 64.0f}, {760.0f, 64.0f}), 50.0f, palette::text,
            TextAlign::center, true);
    Text& story = ui_text(engine, page, "Story", levels[i].story, at({0.5f, 0.0f}, {0.0f, 146.0f}, {720.0f, 170.0f}), 30.0f,
                          palette::text_dim, TextAlign::left);
    story.top_aligned = true;
    story.object().add<UITextTypeWriter>().wait = 0.03f;
    page.set_active(false);
    gm.start_Intructions.emplace_back(&page);
  }
  ui_button(engine, card, "Next", "START", at({0.5f, 1.0f}, {0.0f, -30.0f}, {300.0f, 80.0f}), gm, "Instruction_Next", {},
            palette::go);
  gm.Instruction_Panel = &panel;
}

void build_pause(Engine& engine, GameObject& canvas, GameManager& gm) {
  GameObject& panel = card_panel(engine, canvas, "pause_Panel", {460.0f, 470.0f});
  GameObject& card = *panel.child("Card");
  // Off centre, clear of the large banner beside it.
  card.get<Image>()->layout = centered({190.0f, 0.0f}, {460.0f, 470.0f});
  ui_text(engine, card, "Title", "PAUSED", at({0.5f, 0.0f}, {0.0f, 24.0f}, {400.0f, 60.0f}), 46.0f, palette::text,
          TextAlign::center, true);
  ui_button(engine, card, "Resume", "RESUME", at({0.5f, 0.0f}, {0.0f, 110.0f}, {320.0f, 72.0f}), gm, "onResume", {},
            palette::go);
  ui_button(engine, card, "Restart", "RESTART", at({0.5f, 0.0f}, {0.0f, 196.0f}, {320.0f, 72.0f}), gm, "Restart", {},
            palette::neutral);
  ui_button(engine, card, "Home", "HOME", at({0.5f, 0.0f}, {0.0f, 282.0f}, {320.0f, 72.0f}), gm, "home", {}, palette::back);
  ui_button(engine, card, "MoreGames", "MORE GAMES", at({0.5f, 0.0f}, {0.0f, 368.0f}, {320.0f, 64.0f}), gm, "showAD", {},
            palette::action);
  gm.pause_Panel = &panel;
}

void build_complete(Engine& engine, GameObject& canvas, GameManager& gm) {
  constexpr glm::vec2 size{600.0f, 440.0f};
  GameObject& panel = card_panel(engine, canvas, "CompletePanel", size);
  GameObject& card = *panel.child("Card");
  ui_image(engine, card, "Trophy", at({0.5f, 0.0f}, {0.0f, 18.0f}, {90.0f, 90.0f}), palette::gold, ImageStyle::sprite,
           "trophy");
  ui_text(engine, card, "Title", "MISSION COMPLETE!", at({0.5f, 0.0f}, {0.0f, 112.0f}, {560.0f, 60.0f}), 46.0f,
          palette::gold, TextAlign::center, true);
  std::string reward = "+";  // appended: a concatenated literal trips a false -Wrestrict at -O2
  reward += std::to_string(GameManager::completion_cash);
  ui_cash_badge(engine, card, "Reward", at({0.5f, 0.0f}, {0.0f, 186.0f}, {230.0f, 56.0f})).text = reward;
  Button& next = ui_button(engine, card, "Next", "NEXT", at({0.5f, 1.0f}, {0.0f, -110.0f}, {300.0f, 76.0f}), gm,
                           "orignalNext", {}, palette::go);
  gm.btnnext = &next.object();
  // 86: Next's height and the space under it.
  FitCard& fit = card.add<FitCard>();
  fit.optional = &next.object();
  fit.full_height = size.y;
  fit.room = 86.0f;
  ui_button(engine, card, "Restart", "RESTART", at({0.5f, 1.0f}, {-140.0f, -24.0f}, {250.0f, 66.0f}), gm, "Restart", {},
            palette::neutral);
  ui_button(engine, card, "Home", "HOME", at({0.5f, 1.0f}, {140.0f, -24.0f}, {250.0f, 66.0f}), gm, "home", {},
            palette::back);
  gm.CompletePanel = &panel;
}

void build_fail(Engine& engine, GameObject& canvas, GameManager& gm) {
  GameObject& panel = card_panel(engine, canvas, "FailPanel", {600.0f, 380.0f});
  GameObject& card = *panel.child("Card");
  ui_image(engine, card, "Icon", at({0.5f, 0.0f}, {0.0f, 18.0f}, {90.0f, 90.0f}), palette::danger, ImageStyle::sprite,
           "close");
  ui_text(engine, card, "Title", "MISSION FAILED", at({0.5f, 0.0f}, {0.0f, 112.0f}, {560.0f, 60.0f}), 46.0f,
          palette::danger, TextAlign::center, true);
  Text& hint = ui_text(engine, card, "Hint", "Try again - the city is counting on you.",
                       at({0.5f, 0.0f}, {0.0f, 180.0f}, {540.0f, 72.0f}), 26.0f, palette::text_dim, TextAlign::center);
  FailReason& reason = hint.object().add<FailReason>();
  reason.manager = &gm;
  reason.label = &hint;
  for (const MissionLevel& level : mission_levels()) {
    reason.reasons.push_back(level.lost);
    reason.before_stop.push_back(level.lost_before_stop);
  }
  ui_button(engine, card, "Restart", "RESTART", at({0.5f, 1.0f}, {-140.0f, -28.0f}, {250.0f, 76.0f}), gm, "Restart", {},
            palette::go);
  ui_button(engine, card, "Home", "HOME", at({0.5f, 1.0f}, {140.0f, -28.0f}, {250.0f, 76.0f}), gm, "home", {},
            palette::back);
  gm.FailPanel = &panel;
}

void build_fadein(Engine& engine, GameManager& gm) {
  GameObject& screen = ui_canvas(engine, "FadeinScreen", 30);
  Image& black = ui_image(engine, screen, "Black", fill(), {0.0f, 0.0f, 0.0f, 1.0f}, ImageStyle::flat);
  // It passes taps on: the fade after a cutscene lies over the pedals.
  black.raycast_target = false;
  FadeOverlay& fade = screen.add<FadeOverlay>();
  fade.image = &black;
  fade.seconds = gm.Fadeinclip.length;
  screen.set_active(false);
  gm.FadeinScreen = &screen;
}

}  // namespace

void build_mission_ui(Engine& engine, GameManager& gm) {
  gm.hud_Canvas = &build_hud(engine, gm);
  // The fade-in lies over the instructions but under the pause and end panels, which may open
  // while a fade is half way (a pause holds it there).
  GameObject& start = ui_canvas(engine, "Instructions", 10);
  build_instructions(engine, start, gm);
  build_fadein(engine, gm);
  GameObject& panels = ui_canvas(engine, "Panels", 40);
  build_pause(engine, panels, gm);
  build_complete(engine, panels, gm);
  build_fail(engine, panels, gm);
}

}  // namespace rc
