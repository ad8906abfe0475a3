// The completion card closes up when Next is hidden (the last level) and opens again for the
// next completion that shows it.
#include <gtest/gtest.h>

#include "engine/ui.hpp"
#include "game/missions/FitCard.hpp"
#include "engine/engine_fixture.hpp"

namespace rc {
namespace {

TEST(FitCard, TheCardLosesTheHiddenButtonsRoom) {
  testing::EngineFixture f;
  GameObject& panel = f.engine.create("Panel");
  panel.set_active(false);
  GameObject& card = f.engine.create("Card", &panel);
  Image& back = card.add<Image>();
  back.layout.size = {600.0f, 440.0f};
  GameObject& next = f.engine.create("Next", &card);
  FitCard& fit = card.add<FitCard>();
  fit.optional = next;
  fit.full_height = 440.0f;
  fit.room = 86.0f;
  struct Case {
    bool next_shown;
    float height;
  };
  for (const Case c : {Case{false, 354.0f}, Case{true, 440.0f}, Case{false, 354.0f}}) {
    panel.set_active(false);
    next.set_active(c.next_shown);  // set as the panel comes up
    panel.set_active(true);
    EXPECT_FLOAT_EQ(back.layout.size.y, c.height) << "shown " << c.next_shown;
    f.frames(1);
    EXPECT_FLOAT_EQ(back.layout.size.y, c.height) << "shown " << c.next_shown;
  }
  // Hidden while the card is up, as the completion does it.
  next.set_active(false);
  f.frames(1);
  EXPECT_FLOAT_EQ(back.layout.size.y, 354.0f);
}

}  // namespace
}  // namespace rc
