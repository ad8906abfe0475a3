#include "adnet/ad_screen.hpp"

#include <cmath>

#include "adnet/ad_views.hpp"
#include "engine/engine.hpp"
#include "engine/ui.hpp"

namespace rc::adnet {

std::string FullScreenAd::label() const { return std::string(name_of(network)) + "." + std::string(name_of(format)); }

std::uint64_t AdScreen::open(FullScreenAd ad) {
  ad.id = next_id_++;
  ad.shown_at = -1.0;
  ad.earned = false;
  ads_.push_back(std::move(ad));
  return ads_.back().id;
}

const FullScreenAd* AdScreen::find(std::uint64_t id) const {
  for (const FullScreenAd& a : ads_)
    if (a.id == id) return &a;
  return nullptr;
}

FullScreenAd* AdScreen::find_mut(std::uint64_t id) {
  for (FullScreenAd& a : ads_)
    if (a.id == id) return &a;
  return nullptr;
}

bool AdScreen::any_of(NetworkId network) const {
  for (const FullScreenAd& a : ads_)
    if (a.network == network) return true;
  return false;
}

void AdScreen::take_down(FullScreenAd& ad) {
  if (GameObject* view = ad.view.get_if()) {
    // Hidden now, freed at the end of the frame: the close button that got us here is inside it.
    view->set_active(false);
    engine_->destroy(*view);
  }
  ad.view.reset();
  ad.countdown.reset();
}

bool AdScreen::close(std::uint64_t id) {
  FullScreenAd* ad = find_mut(id);
  if (!ad) return false;
  const bool finished = ad->format != AdFormat::rewarded || ad->earned;
  auto on_closed = std::move(ad->on_closed);
  take_down(*ad);
  std::erase_if(ads_, [id](const FullScreenAd& a) { return a.id == id; });
  release_focus_if_clear();
  if (on_closed) on_closed(finished);
  return true;
}

void AdScreen::remove(std::uint64_t id) {
  FullScreenAd* ad = find_mut(id);
  if (!ad) return;
  take_down(*ad);
  std::erase_if(ads_, [id](const FullScreenAd& a) { return a.id == id; });
  release_focus_if_clear();
}

void AdScreen::release_focus_if_clear() {
  if (!ads_.empty()) return;
  engine_->hold_scene(false);
  if (!holding_focus_) return;
  holding_focus_ = false;
  if (!engine_->focused()) engine_->set_focus(true);
}

void AdScreen::frame() {
  if (ads_.empty()) return;
  // Esc or the back key closes the ad on top, as the back key does on a phone.
  if (ads_.back().presented() && engine_->input().pressed(Action::pause)) {
    engine_->input().consume_press(Action::pause);
    close(ads_.back().id);
    if (ads_.empty()) return;
  }
  const double now = engine_->time().unscaled_time();
  bool presented_one = false;
  // Index loop: the callbacks below only post, but an entry reference must not outlive a push.
  for (std::size_t i = 0; i < ads_.size(); ++i) {
    if (!ads_[i].presented()) {
      const std::uint64_t id = ads_[i].id;
      const std::string subtitle = std::string(name_of(ads_[i].network)) + " network - " + ads_[i].unit;
      FullScreenView view = build_full_screen_view(*engine_, subtitle, ads_[i].format == AdFormat::rewarded,
                                                   full_screen_sort_order + static_cast<int>(i),
                                                   [this, id] { close(id); });
      FullScreenAd& ad = ads_[i];
      ad.view = Ref<GameObject>(view.root);
      ad.countdown = Ref<Text>(view.countdown);
      ad.shown_at = now;
      presented_one = true;
      if (ad.on_presented) ad.on_presented();
    }
    FullScreenAd& ad = ads_[i];
    if (ad.format != AdFormat::rewarded || ad.earned) continue;
    const double remaining = ad.length - (now - ad.shown_at);
    if (remaining <= 1e-9) {
      ad.earned = true;
      if (Text* t = ad.countdown.get_if()) t->text = "Reward earned";
      if (ad.on_earned) ad.on_earned();
    } else if (Text* t = ad.countdown.get_if()) {
      t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining - 1e-9))) + " s";
    }
  }
  // The game behind it stands still from the frame the ad covers it; the ad's own overlay runs.
  if (presented_one) engine_->hold_scene(true);
  // After the loop: the pause hooks may show or close ads themselves.
  if (presented_one && engine_->focused()) {
    holding_focus_ = true;
    engine_->set_focus(false);
  }
}

}  // namespace rc::adnet
