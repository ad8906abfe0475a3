// The daily gift on the main menu: five day cards (three over two, so the panel fits beside the
// menu's buttons on a 4:3 window), each with its day, its amount, a "collected" mark and a
// collect button, and a reminder that pops up when a gift is waiting and goes with the collect.
#include "content/menu_parts.hpp"
#include "content/menu_ui.hpp"
#include "engine/engine.hpp"
#include "engine/ui_build.hpp"
#include "game/menu/dailygift.hpp"

namespace rc {

void build_daily_gift(Engine& engine, GameObject& main_panel) {
  constexpr int days = 5;
  constexpr int per_row = 3;
  constexpr glm::vec2 card{128.0f, 176.0f};
  constexpr float gap = 10.0f;
  constexpr float top = 48.0f;
  const float width = static_cast<float>(per_row) * card.x + static_cast<float>(per_row - 1) * gap + 24.0f;
  const float height = top + 2.0f * card.y + gap + 12.0f;

  Image& frame = ui_image(engine, main_panel, "DailyGift", at({1.0f, 1.0f}, {-20.0f, -20.0f}, {width, height}),
                          palette::panel);
  GameObject& strip = frame.object();
  ui_text(engine, strip, "Title", "DAILY GIFT", at({0.0f, 0.0f}, {16.0f, 8.0f}, {300.0f, 40.0f}), 28.0f, palette::gold,
          TextAlign::left, true);
  dailygiftcontroller& controller = strip.add<dailygiftcontroller>();

  for (int d = 0; d < days; ++d) {
    // The second row is centred under the first.
    const int row = d / per_row;
    const int in_row = d % per_row;
    const int row_count = row == 0 ? per_row : days - per_row;
    const float row_left = 12.0f + static_cast<float>(per_row - row_count) * (card.x + gap) * 0.5f;
    Image& item_img = ui_image(engine, strip, "Day" + std::to_string(d + 1),
                               at({0.0f, 0.0f},
                                  {row_left + static_cast<float>(in_row) * (card.x + gap),
                                   top + static_cast<float>(row) * (card.y + gap)},
                                  card),
                               palette::panel_light);
    GameObject& item = item_img.object();
    dailybonus& bonus = item.add<dailybonus>();
    bonus.day = &ui_text(engine, item, "Day", "", at({0.5f, 0.0f}, {0.0f, 6.0f}, {card.x, 34.0f}), 24.0f, palette::text,
                         TextAlign::center, true);
    ui_image(engine, item, "Coin", at({0.5f, 0.0f}, {0.0f, 44.0f}, {46.0f, 46.0f}), palette::text, ImageStyle::sprite, "coin");
    bonus.giftinfo = &ui_text(engine, item, "Gift", "", at({0.5f, 0.0f}, {0.0f, 94.0f}, {card.x, 30.0f}), 22.0f,
                              palette::gold, TextAlign::center, true);
    Image& done = ui_image(engine, item, "Collected", fill(), {0.08f, 0.45f, 0.20f, 0.88f});
    ui_image(engine, done.object(), "Check", centered({0.0f, -14.0f}, {60.0f, 60.0f}), palette::text, ImageStyle::sprite,
             "check");
    ui_text(engine, done.object(), "Text", "COLLECTED", at({0.5f, 1.0f}, {0.0f, -12.0f}, {card.x, 30.0f}), 20.0f,
            palette::text, TextAlign::center, true);
    done.object().set_active(false);
    bonus.giftedpanel = &done.object();
    Button& collect = ui_button(engine, item, "Collect", "COLLECT", at({0.5f, 1.0f}, {0.0f, -8.0f}, {card.x - 12.0f, 44.0f}),
                                bonus, "onclickgetgift", {}, palette::action);
    collect.object().set_active(false);
    bonus.getgiftbutton = &collect.object();
  }

  // The reminder over the panel, opened by the controller when a gift is waiting. Collecting
  // answers it, so each collect button also closes it.
  Image& callout = ui_image(engine, strip, "GiftReady", at({0.5f, 0.0f}, {0.0f, -84.0f}, {width, 76.0f}), palette::action);
  ui_text(engine, callout.object(), "Text", "Your daily gift is ready - tap COLLECT!",
          at({0.0f, 0.5f}, {16.0f, 0.0f}, {width - 90.0f, 70.0f}), 25.0f, palette::text, TextAlign::left, true);
  ui_nav_button(engine, callout.object(), "Close", "X", at({1.0f, 0.5f}, {-10.0f, 0.0f}, {52.0f, 52.0f}),
                hide_panel(callout.object()), palette::back);
  callout.object().set_active(false);
  controller.rewardPanel = &callout.object();
  for (int d = 0; d < days; ++d)
    if (GameObject* collect = strip.child("Day" + std::to_string(d + 1) + "/Collect"))
      bind(collect->need<Button>(), hide_panel(callout.object()));
}

}  // namespace rc
