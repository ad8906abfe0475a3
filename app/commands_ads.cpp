// The ad commands: `ads TARGET SETTING` tells the simulated networks what to do with a format,
// `ad close|finish` acts on the full-screen ad on screen as the player would, and `expect ad`
// checks which one is up. TARGET is NETWORK.FORMAT, where either part may be `all`; a bare
// NETWORK or `all` means all its formats.
#include <vector>

#include "adnet/ad_networks.hpp"
#include "app/commands.hpp"
#include "engine/engine.hpp"
#include "engine/ui.hpp"

namespace rc {

namespace {

using Args = std::vector<std::string>;
using adnet::AdFormat;
using adnet::NetworkId;

struct Target {
  NetworkId network;
  AdFormat format;
};

// The (network, format) pairs a target names, or an error text.
std::optional<std::string> parse_target(const std::string& text, std::vector<Target>& out) {
  std::string net_text = text;
  std::string format_text = "all";
  if (const auto dot = text.find('.'); dot != std::string::npos) {
    net_text = text.substr(0, dot);
    format_text = text.substr(dot + 1);
  } else if (text != "all" && !adnet::parse_network(text)) {
    return "expected NETWORK.FORMAT, NETWORK or all, got '" + text + "'";
  }
  std::vector<NetworkId> networks;
  if (net_text == "all") {
    networks = {NetworkId::primary, NetworkId::second};
  } else if (auto n = adnet::parse_network(net_text)) {
    networks = {*n};
  } else {
    return "expected network primary, second or all, got '" + net_text + "'";
  }
  std::vector<AdFormat> formats;
  if (format_text == "all") {
    formats = {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded, AdFormat::appopen};
  } else if (auto f = adnet::parse_format(format_text)) {
    formats = {*f};
  } else {
    return "expected format banner, interstitial, rewarded, appopen or all, got '" + format_text + "'";
  }
  out.clear();
  for (NetworkId n : networks)
    for (AdFormat f : formats)
      if (adnet::offers(n, f)) out.push_back({n, f});
  if (out.empty()) return "the second network has no " + format_text + " ads";
  return std::nullopt;
}

std::optional<std::string> check_ads(const Args& a) {
  std::vector<Target> targets;
  if (auto bad = parse_target(a[0], targets)) return bad;
  const std::string& setting = a[1];
  if (setting == "latency") {
    if (a.size() != 3) return std::string("expected latency S, got no seconds");
    return expect_number(a[2], numbers::seconds);
  }
  if (setting != "fill" && setting != "nofill" && setting != "fail" && setting != "failshow")
    return "expected fill, nofill, fail, failshow or latency S, got '" + setting + "'";
  if (a.size() != 2) return "expected nothing after " + setting + ", got '" + a[2] + "'";
  return std::nullopt;
}

Step make_ads(const Args& a) {
  std::vector<Target> targets;
  parse_target(a[0], targets);
  const std::string setting = a[1];
  const double seconds = setting == "latency" ? number_arg(a[2]) : 0.0;
  return [targets, setting, seconds](RunContext& ctx) {
    adnet::AdNetworks& nets = install_ad_networks(ctx.engine);
    for (const Target& t : targets) {
      adnet::FormatBehaviour& b = nets.behaviour(t.network, t.format);
      if (setting == "fill") {
        b.load = adnet::LoadOutcome::fill;
        b.fail_show = false;
      } else if (setting == "nofill") {
        b.load = adnet::LoadOutcome::nofill;
      } else if (setting == "fail") {
        b.load = adnet::LoadOutcome::fail;
      } else if (setting == "failshow") {
        b.fail_show = true;
      } else {
        b.latency = seconds;
      }
    }
    return StepResult::ok();
  };
}

std::string on_screen(Engine& engine) {
  auto* nets = engine.system<adnet::AdNetworks>();
  const adnet::FullScreenAd* top = nets ? nets->screen().top() : nullptr;
  return top ? top->label() : "none";
}

// Presses the close button of the ad on top, once it is up; `finish` first lets a rewarded ad
// play to its reward. Both fail at once when no full-screen ad is on screen, and end one frame
// after the press.
Step make_ad(const Args& a) {
  const bool finish = a[0] == "finish";
  double deadline = -1.0;
  std::uint64_t id = 0;
  bool pressed = false;
  return [finish, deadline, id, pressed](RunContext& ctx) mutable -> StepResult {
    // One frame after the press, so the close's callbacks (reload, reward) have arrived.
    if (pressed) return StepResult::ok();
    auto* nets = ctx.engine.system<adnet::AdNetworks>();
    const adnet::FullScreenAd* top = nets ? nets->screen().top() : nullptr;
    if (id != 0) top = nets ? nets->screen().find(id) : nullptr;
    if (!top) {
      if (id != 0) return StepResult::ok();  // closed by something else while we waited
      return StepResult::fail("expected a full-screen ad on screen, got none");
    }
    id = top->id;
    const double now = ctx.engine.time().unscaled_time();
    if (deadline < 0.0) deadline = now + top->length + 2.0;
    const bool ready = top->presented() && (!finish || top->format != AdFormat::rewarded || top->earned);
    if (!ready) {
      if (now >= deadline) return StepResult::fail("expected " + top->label() + " to finish, got it still playing");
      return StepResult::wait();
    }
    Button* close = nullptr;
    if (GameObject* view = top->view.get_if())
      if (GameObject* b = view->child("Card/Close")) close = b->get<Button>();
    if (close && close->pressable()) {
      close->click();
    } else {
      nets->screen().close(id);
    }
    pressed = true;
    return StepResult::wait();
  };
}

}  // namespace

void register_ad_commands(CommandRegistry& r) {
  r.add("ads", {2, 3, "ads NETWORK[.FORMAT]|all fill|nofill|fail|failshow|latency S", check_ads, make_ads});

  r.add("ad", {1, 1, "ad close|finish",
               [](const Args& a) -> std::optional<std::string> {
                 if (a[0] != "close" && a[0] != "finish") return "expected close or finish, got '" + a[0] + "'";
                 return std::nullopt;
               },
               make_ad});

  r.add_expect("ad", {1, 1, "expect ad none|NETWORK.FORMAT",
                      [](const Args& a) -> std::optional<std::string> {
                        if (a[0] == "none") return std::nullopt;
                        const auto dot = a[0].find('.');
                        const auto n = adnet::parse_network(a[0].substr(0, dot));
                        const auto f = dot == std::string::npos ? std::nullopt : adnet::parse_format(a[0].substr(dot + 1));
                        if (!n || !f || !adnet::offers(*n, *f) || *f == AdFormat::banner)
                          return "expected none or a full-screen NETWORK.FORMAT, got '" + a[0] + "'";
                        return std::nullopt;
                      },
                      [](const Args& a) -> Step {
                        const std::string want = a[0];
                        return [want](RunContext& ctx) {
                          const std::string got = on_screen(ctx.engine);
                          if (got == want) return StepResult::ok();
                          return StepResult::fail("expected ad " + want + ", got " + got);
                        };
                      }});
}

}  // namespace rc
