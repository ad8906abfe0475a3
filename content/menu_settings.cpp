// The settings panel: music and sound sliders with their volume controls, the three graphics
// qualities and the two steering styles with their selection marks.
#include "content/link_panel.hpp"
#include "content/menu_parts.hpp"
#include "content/menu_ui.hpp"
#include "engine/engine.hpp"
#include "game/menu/gui.hpp"
#include "game/menu/settings.hpp"

namespace rc {

namespace {

void row_label(Engine& engine, GameObject& card, const std::string& name, const std::string& text, float y) {
  ui_text(engine, card, name, text, at({0.0f, 0.0f}, {40.0f, y}, {220.0f, 50.0f}), 30.0f, palette::text_dim,
          TextAlign::left, true);
}

}  // namespace

GameObject& build_settings_panel(Engine& engine, GameObject& canvas, gui& menu) {
  GameObject& panel = ui_modal(engine, canvas, "SettingsPanel").object();
  // Below the small banner's 80 units at the top edge.
  Image& card_img = ui_image(engine, panel, "Card", centered({0.0f, 44.0f}, {900.0f, 600.0f}), palette::panel);
  GameObject& card = card_img.object();
  ui_text(engine, card, "Title", "SETTINGS", at({0.5f, 0.0f}, {0.0f, 24.0f}, {600.0f, 60.0f}), 48.0f, palette::text,
          TextAlign::center, true);
  ui_nav_button(engine, card, "Close", "X", at({1.0f, 0.0f}, {-20.0f, 20.0f}, {70.0f, 70.0f}), hide_panel(panel),
                palette::danger);

  // Volumes: each control sits on the object of the source it previews.
  row_label(engine, card, "MusicLabel", "MUSIC", 120.0f);
  Slider& music_slider = ui_slider(engine, card, "MusicSlider", at({0.0f, 0.0f}, {270.0f, 132.0f}, {430.0f, 30.0f}), 0.0f, 1.0f);
  GameObject& music = engine.create("MusicControl", &card);
  AudioSource& music_src = music.add<AudioSource>();
  music_src.clip = {"music", 6.0f};
  musiccontrol& mc = music.add<musiccontrol>();
  mc.sliderr = &music_slider;
  ui_button(engine, card, "MusicTest", "TEST", at({1.0f, 0.0f}, {-40.0f, 120.0f}, {140.0f, 56.0f}), mc, "PlaySoundButton1");

  row_label(engine, card, "SoundLabel", "SOUND", 210.0f);
  Slider& sound_slider = ui_slider(engine, card, "SoundSlider", at({0.0f, 0.0f}, {270.0f, 222.0f}, {430.0f, 30.0f}), 0.0f, 1.0f);
  GameObject& sound = engine.create("SoundControl", &card);
  AudioSource& sound_src = sound.add<AudioSource>();
  sound_src.clip = {"horn", 0.6f};
  soundcontrol& sc = sound.add<soundcontrol>();
  sc.slider = &sound_slider;
  ui_button(engine, card, "SoundTest", "TEST", at({1.0f, 0.0f}, {-40.0f, 210.0f}, {140.0f, 56.0f}), sc, "PlaySoundButton1");

  // Graphics: one group, so exactly one shows on; switching one on applies its quality.
  row_label(engine, card, "GraphicsLabel", "GRAPHICS", 300.0f);
  struct Quality {
    const char* name;
    const char* label;
    const char* op;
    Ref<Toggle> gui::*field;
  };
  const Quality qualities[] = {{"Low", "LOW", "qualitysettinglow", &gui::gualitylow},
                               {"Medium", "MEDIUM", "qualitysettingmedium", &gui::gualitymedium},
                               {"High", "HIGH", "qualitysettinghigh", &gui::gualityhigh}};
  for (int k = 0; k < 3; ++k) {
    Toggle& t = ui_toggle(engine, card, std::string("Quality") + qualities[k].name, qualities[k].label,
                          at({0.0f, 0.0f}, {270.0f + 200.0f * static_cast<float>(k), 300.0f}, {180.0f, 56.0f}), "quality");
    Ref<Component> target(&menu);
    const std::string op = qualities[k].op;
    t.on_value_changed = [target, op](bool on) {
      if (Component* c = target.get_if(); c && on) c->engine().call_operation(*c, op);
    };
    menu.*(qualities[k].field) = &t;
  }
  // All start off: the menu's start switches on the stored choice, which applies it.

  // Steering style: the mark under the chosen one. Arrows is what the driving controls use
  // until a style is chosen, so its mark shows first.
  row_label(engine, card, "SteeringLabel", "STEERING", 400.0f);
  GameObject& style = engine.create("SteeringStyle", &card);
  Carcontrol& cc = style.add<Carcontrol>();
  Button& wheel = ui_button(engine, card, "Wheel", "WHEEL", at({0.0f, 0.0f}, {270.0f, 390.0f}, {250.0f, 80.0f}), cc,
                            "buttontrue");
  Button& arrows = ui_button(engine, card, "Arrows", "ARROWS", at({0.0f, 0.0f}, {550.0f, 390.0f}, {250.0f, 80.0f}), cc,
                             "arrowtrue");
  Image& wheel_mark = ui_image(engine, wheel.object(), "Selected", at({0.5f, 1.0f}, {0.0f, 22.0f}, {250.0f, 10.0f}),
                               palette::gold, ImageStyle::flat);
  Image& arrow_mark = ui_image(engine, arrows.object(), "Selected", at({0.5f, 1.0f}, {0.0f, 22.0f}, {250.0f, 10.0f}),
                               palette::gold, ImageStyle::flat);
  wheel_mark.object().set_active(false);
  cc.steeringselect = &wheel_mark.object();
  cc.arrowselect = &arrow_mark.object();

  ui_button(engine, card, "Privacy", "PRIVACY POLICY", at({0.5f, 1.0f}, {0.0f, -28.0f}, {320.0f, 60.0f}), menu, "openurl",
            std::string(privacy_url), palette::back);

  panel.set_active(false);
  return panel;
}

}  // namespace rc
