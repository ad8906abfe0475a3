#include "game/ads/ads_content.hpp"

#include "adnet/ad_networks.hpp"
#include "adnet/ad_views.hpp"
#include "engine/engine.hpp"
#include "engine/ui.hpp"
#include "game/ads/AdBreakPlacement.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/GDPRScript.hpp"

namespace rc {

GameObject& build_ad_break_template(Engine& engine, GameObject& parent) {
  GameObject& root = engine.create("AdBreak", &parent);
  root.set_active(false);
  root.add<Canvas>().sort_order = adnet::ad_break_sort_order;

  // A card, not a full-screen cover, and it takes no taps: only the ad's close or failure
  // removes it, so the game under it must stay usable. Slim, and placed at an edge where it
  // hides no panel's title, cash or buttons.
  GameObject& card = engine.create("Card", &root);
  Image& img = card.add<Image>();
  img.layout = RectLayout::anchored({0.5f, 0.0f}, {0.0f, 12.0f}, {420.0f, 96.0f});
  img.color = {0.07f, 0.09f, 0.16f, 0.92f};

  GameObject& title = engine.create("Title", &card);
  Text& t = title.add<Text>();
  t.layout = RectLayout::anchored({0.5f, 0.0f}, {0.0f, 8.0f}, {400.0f, 42.0f});
  t.text = "Ad Break";
  t.font_size = 34.0f;
  t.bold = true;

  GameObject& note = engine.create("Note", &card);
  Text& n = note.add<Text>();
  n.layout = RectLayout::anchored({0.5f, 1.0f}, {0.0f, -10.0f}, {400.0f, 32.0f});
  n.text = "An ad will start in a moment";
  n.font_size = 22.0f;
  n.color = {0.8f, 0.84f, 0.95f, 1.0f};
  root.add<AdBreakPlacement>().card = &img;
  return root;
}

GameObject& create_ads_manager(Engine& engine) {
  install_ad_networks(engine);

  GameObject& object = engine.create("AdsManager");
  AdsManager& manager = object.add<AdsManager>();
  manager.AppOpen = "pub-7261943058127734/4190276351";
  manager.bannerID = "pub-7261943058127734/6402815573";
  manager.interstitialID = "pub-7261943058127734/1875320946";
  manager.rewardedVideoID = "pub-7261943058127734/3358064127";
  manager.secondNetworkGameId = "4821937";
  manager.enableTestMode = false;
  manager.AdBreak = Ref<GameObject>(&build_ad_break_template(engine, object));

  GameObject& consent = engine.create("GDPR");
  consent.add<GDPRScript>();
  return object;
}

}  // namespace rc
