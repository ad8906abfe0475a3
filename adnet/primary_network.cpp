/*
 * Simulates the primary network: loads, banners, full-screen ads and the consent form. A load
 * waits in loop_, has its outcome decided on the main thread, completes on the network thread and
 * posts the game's callback to the main-thread queue. A loaded full-screen ad is opened on the
 * shared AdScreen, whose events come back as posts too. Ads, banners and forms must be held by
 * shared_ptr, since their events carry weak pointers and are dropped once the object is gone. The
 * network is captured by plain pointer, so it must outlive the queued work.
 */
#include "adnet/primary_network.hpp"

#include <algorithm>

#include "adnet/ad_views.hpp"
#include "engine/engine.hpp"

namespace rc::adnet {

PrimaryNetwork::PrimaryNetwork(Engine& engine, AdScreen& screen, CallJournal& journal)
    : engine_(&engine), screen_(&screen), journal_(&journal), loop_(engine), consent_(*this) {}

bool PrimaryNetwork::online() const { return engine_->app().reachability() != Reachability::not_reachable; }

void PrimaryNetwork::post(std::function<void()> fn) { engine_->main_thread().post(std::move(fn)); }

void PrimaryNetwork::initialize(std::function<void(const InitializationStatus&)> on_complete) {
  note("initialize primary");
  // A call made while the first start is still pending returns without keeping on_complete, so a
  // caller that needs the result must pass its callback on the first call.
  if (initialized_ || initializing_) {
    // Starting again only reports the state it is in, as a second start of a phone SDK does.
    if (initialized_ && on_complete) post([on_complete] { on_complete(InitializationStatus{}); });
    return;
  }
  initializing_ = true;
  // The status records whether the device is online when the latency has passed, not at the call.
  // An offline start still sets initialized_, so it is not repeated later.
  loop_.after(init_latency, [this, on_complete]() -> std::function<void()> {
    const InitializationStatus status{online()};
    return [this, on_complete, status] {
      post([this, on_complete, status] {
        initialized_ = true;
        initializing_ = false;
        if (on_complete) on_complete(status);
      });
    };
  });
}

// The checks run in order: offline wins over an empty unit, and that wins over the scripted
// behaviour. Being offline at either end of the wait fails the load, so a device that reconnects
// halfway still gets the network error.
std::optional<AdError> PrimaryNetwork::outcome(AdFormat format, const std::string& unit, bool offline_at_request) const {
  if (offline_at_request || !online()) return AdError{error_code::network, "Network error: the device is offline"};
  if (unit.empty()) return AdError{error_code::invalid_request, "Invalid request: no ad unit"};
  switch (behaviour_[static_cast<std::size_t>(format)].load) {
    case LoadOutcome::fill: return std::nullopt;
    case LoadOutcome::nofill: return AdError{error_code::no_fill, "No fill"};
    case LoadOutcome::fail: return AdError{error_code::internal, "Internal error"};
  }
  return std::nullopt;
}

void PrimaryNetwork::queue_load(AdFormat format, std::string unit, std::function<void(std::optional<AdError>)> complete) {
  ++requests_[static_cast<std::size_t>(format)];
  note("load " + std::string(name_of(format)) + " " + unit);
  const bool offline_at_request = !online();
  // The latency is read now but the load outcome only when the wait ends. Changing the behaviour
  // in between changes the result of a waiting load, not its timing.
  loop_.after(behaviour(format).latency,
              [this, format, unit = std::move(unit), offline_at_request, complete = std::move(complete)]() -> std::function<void()> {
                std::optional<AdError> error = outcome(format, unit, offline_at_request);
                return [complete, error] { complete(error); };
              });
}

// The game gets either an ad and no error, or a null ad and an error. make is passed in because
// the formats differ in constructor arguments: an app open ad also needs its orientation.
template <class Ad, class Make>
void PrimaryNetwork::load_full_screen(AdFormat format, std::string unit, LoadCallback<Ad> on_loaded, Make make) {
  const std::string ad_unit = unit;
  // `complete` runs on the network thread: it builds the ad there and hands it to the game.
  queue_load(format, std::move(unit), [this, ad_unit, on_loaded = std::move(on_loaded), make](std::optional<AdError> error) {
    std::shared_ptr<Ad> ad;
    if (!error) ad = make(ad_unit);
    post([on_loaded, ad, error] {
      if (on_loaded) on_loaded(ad, error);
    });
  });
}

void PrimaryNetwork::load_interstitial(std::string unit, const AdRequest&, LoadCallback<InterstitialAd> on_loaded) {
  load_full_screen<InterstitialAd>(AdFormat::interstitial, std::move(unit), std::move(on_loaded),
                                   [this](const std::string& u) { return std::make_shared<InterstitialAd>(*this, u); });
}

void PrimaryNetwork::load_rewarded(std::string unit, const AdRequest&, LoadCallback<RewardedAd> on_loaded) {
  load_full_screen<RewardedAd>(AdFormat::rewarded, std::move(unit), std::move(on_loaded),
                               [this](const std::string& u) { return std::make_shared<RewardedAd>(*this, u); });
}

void PrimaryNetwork::load_app_open(std::string unit, ScreenOrientation orientation, const AdRequest&,
                                   LoadCallback<AppOpenAd> on_loaded) {
  load_full_screen<AppOpenAd>(AdFormat::appopen, std::move(unit), std::move(on_loaded), [this, orientation](const std::string& u) {
    return std::make_shared<AppOpenAd>(*this, u, orientation);
  });
}

std::shared_ptr<BannerView> PrimaryNetwork::create_banner(std::string unit, AdSize size, AdPosition position) {
  note("create banner " + std::to_string(size.width) + "x" + std::to_string(size.height));
  return std::make_shared<BannerView>(*this, std::move(unit), size, position);
}

// Banners.

BannerView::BannerView(PrimaryNetwork& network, std::string unit, AdSize size, AdPosition position)
    : network_(&network), unit_(std::move(unit)), size_(size), position_(position) {
  GameObject& view = build_banner_view(network.engine(), {static_cast<float>(size.width), static_cast<float>(size.height)},
                                       position, unit_);
  // Starts hidden; from here on refresh() sets the view active or not from visible().
  view.set_active(false);
  view_ = Ref<GameObject>(&view);
}

BannerView::~BannerView() {
  // The view belongs to the engine, which may already be tearing down; a gone view is fine.
  if (GameObject* v = view_.get_if()) v->engine().destroy(*v);
}

void BannerView::load(const AdRequest&) {
  if (destroyed_) return;
  // The request holds the banner weakly, so one that is let go during the load is freed and its
  // late result dropped. The network pointer is copied separately because the completion needs it
  // even when the banner is gone.
  std::weak_ptr<BannerView> weak = weak_from_this();
  network_->queue_load(AdFormat::banner, unit_, [network = network_, weak](std::optional<AdError> error) {
    network->post([weak, filled = !error] {
      if (auto self = weak.lock()) self->load_finished(filled);
    });
  });
}

void BannerView::load_finished(bool filled) {
  // A failed reload keeps what the banner already shows.
  loaded_ = loaded_ || filled;
  refresh();
}

// The wish to show is kept in shown_, so this may come before the load: load_finished() refreshes
// again when the result is in.
void BannerView::show() {
  shown_ = true;
  refresh();
}

void BannerView::hide() {
  shown_ = false;
  refresh();
}

// May be called twice, and the destructor may follow: view_ is reset here, so the later calls find
// no view to destroy. After this load() does nothing.
void BannerView::destroy() {
  destroyed_ = true;
  shown_ = false;
  if (GameObject* v = view_.get_if()) v->engine().destroy(*v);
  view_.reset();
}

void BannerView::refresh() {
  if (GameObject* v = view_.get_if()) v->set_active(visible());
}

// Full-screen ads.

bool FullScreenAdBase::on_screen() const { return screen_id_ != 0 && network_->screen().showing(screen_id_); }

void FullScreenAdBase::destroy() {
  destroyed_ = true;
  // AdScreen numbers its ads from 1, so 0 can mean that this ad is not up. remove() raises no
  // closed event, and events already posted check destroyed_ before they call the game.
  if (screen_id_ != 0) network_->screen().remove(screen_id_);
  screen_id_ = 0;
  on_opened = nullptr;
  on_closed = nullptr;
  on_failed_to_show = nullptr;
}

// An ad can be presented once. used_ is set before the scripted show failure is looked at, so a
// failed show spends the ad as well and a second try reports already_used. Failures are posted, so
// on_failed_to_show does not run inside the show call.
void FullScreenAdBase::present(std::function<void(const Reward&)> on_reward) {
  PrimaryNetwork& net = *network_;
  net.note("show " + std::string(name_of(format_)));
  std::weak_ptr<FullScreenAdBase> weak = weak_from_this();
  auto fail = [&net, weak](AdError error) {
    net.post([weak, error] {
      auto self = weak.lock();
      if (self && !self->destroyed_ && self->on_failed_to_show) self->on_failed_to_show(error);
    });
  };
  if (destroyed_ || used_) {
    fail(AdError{error_code::already_used, "The ad has already been shown or destroyed"});
    return;
  }
  used_ = true;
  if (net.behaviour(format_).fail_show) {
    fail(AdError{error_code::show_failed, "The ad failed to show"});
    return;
  }
  FullScreenAd ad;
  ad.network = NetworkId::primary;
  ad.format = format_;
  ad.unit = unit_;
  ad.length = format_ == AdFormat::rewarded ? net.rewarded_length : 0.0;
  // AdScreen calls this in the middle of its frame loop. Posting keeps game code out of that loop,
  // and destroyed_ is tested when the post runs because the game may destroy the ad in between.
  ad.on_presented = [&net, weak] {
    net.post([weak] {
      auto self = weak.lock();
      if (self && !self->destroyed_ && self->on_opened) self->on_opened();
    });
  };
  // Without a reward callback on_earned stays empty; AdScreen tests for that and still marks the
  // ad as earned.
  if (on_reward) {
    ad.on_earned = [&net, weak, on_reward] {
      net.post([weak, on_reward] {
        auto self = weak.lock();
        if (self && !self->destroyed_) on_reward(Reward{});
      });
    };
  }
  // The finished flag is ignored, since the game learns of a reward through on_reward alone. The
  // id is cleared at once, so a destroy() before the post runs has no stale id to remove.
  ad.on_closed = [&net, weak](bool) {
    if (auto self = weak.lock()) self->screen_id_ = 0;
    net.post([weak] {
      auto self = weak.lock();
      if (self && !self->destroyed_ && self->on_closed) self->on_closed();
    });
  };
  // This only queues the ad. It gets its overlay, and on_opened is posted, when AdScreen::frame()
  // next runs.
  screen_id_ = net.screen().open(std::move(ad));
}

// Consent.

void ConsentModule::update(const ConsentRequestParameters& parameters, std::function<void(std::optional<FormError>)> on_updated) {
  network_->loop_.after(latency, [this, parameters, on_updated]() -> std::function<void()> {
    std::optional<FormError> error;
    if (!network_->online()) error = FormError{2, "Consent update failed: the device is offline"};
    else if (fail_update) error = FormError{0, "Consent update failed: internal error"};
    // The debug geography replaces region only if it is not disabled and this device's id is on
    // the test list; a setting without the matching id has no effect.
    DebugGeography where = region;
    const auto& ids = parameters.debug_settings.test_device_hashed_ids;
    if (parameters.debug_settings.geography != DebugGeography::disabled &&
        std::find(ids.begin(), ids.end(), device_hashed_id) != ids.end())
      where = parameters.debug_settings.geography;
    const bool available = form_available;
    return [this, on_updated, error, where, available] {
      network_->post([this, on_updated, error, where, available] {
        if (!error) {
          updated_ = true;
          form_available_ = available;
          // An answer already given is kept: a later update does not turn obtained back into
          // required. A failed update skips this whole block and leaves the earlier state as it
          // was.
          if (status_ != ConsentStatus::obtained)
            status_ = where == DebugGeography::eea ? ConsentStatus::required : ConsentStatus::not_required;
        }
        if (on_updated) on_updated(error);
      });
    };
  });
}

void ConsentModule::load_form(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> on_loaded) {
  network_->loop_.after(latency, [this, on_loaded]() -> std::function<void()> {
    std::optional<FormError> error;
    // Both conditions are tested when the wait ends rather than at the call, and being offline is
    // reported ahead of a missing form.
    if (!network_->online()) error = FormError{2, "Consent form load failed: the device is offline"};
    else if (fail_form_load || !is_consent_form_available()) error = FormError{1, "Consent form load failed: no form available"};
    return [this, on_loaded, error] {
      std::shared_ptr<ConsentForm> form;
      if (!error) form = std::make_shared<ConsentForm>(*this);
      network_->post([on_loaded, form, error] {
        if (on_loaded) on_loaded(form, error);
      });
    };
  });
}

void ConsentForm::show(std::function<void(std::optional<FormError>)> on_dismissed) {
  PrimaryNetwork& net = *module_->network_;
  // Showing a form that is already up fails through the new callback and leaves the first one in
  // on_dismissed_, still waiting for the answer.
  if (module_->fail_form_show || on_screen()) {
    net.post([on_dismissed] {
      if (on_dismissed) on_dismissed(FormError{3, "Consent form could not be shown"});
    });
    return;
  }
  on_dismissed_ = std::move(on_dismissed);
  ++module_->forms_shown_;
  // The buttons hold the form weakly, so the caller must keep its shared_ptr until the player
  // answers; otherwise a press finds no form and does nothing.
  std::weak_ptr<ConsentForm> weak = weak_from_this();
  GameObject& view = build_consent_view(
      net.engine(),
      [weak] {
        if (auto self = weak.lock()) self->answer(true);
      },
      [weak] {
        if (auto self = weak.lock()) self->answer(false);
      });
  view_ = Ref<GameObject>(&view);
}

void ConsentForm::answer(bool /*consent*/) {
  // Either answer is a recorded choice; what was chosen only matters to ad personalisation.
  module_->status_ = ConsentStatus::obtained;
  // The pressed button sits inside this view, which destroy() frees only at the end of the frame,
  // so hiding it is what takes the form away now.
  if (GameObject* v = view_.get_if()) {
    v->set_active(false);
    v->engine().destroy(*v);
  }
  view_.reset();
  // Moving the handler out means one answer reports once, and the form can be shown again with a
  // new handler.
  auto done = std::move(on_dismissed_);
  on_dismissed_ = nullptr;
  module_->network_->post([done] {
    if (done) done(std::nullopt);
  });
}

}  // namespace rc::adnet
