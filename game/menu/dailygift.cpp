/*
 * Decides from the stored streak and date whether a gift is due, pays it and repaints the day
 * items. Creation loads the stored state, gathers the items and calls daily, which installs the
 * paying callback and judges the date. A button click travels from the item to GetGift, which
 * pays, advances the streak, saves and repaints. Three seconds after the start a due gift opens
 * the panel. dayscount is zero-based: it is the index of the next gift.
 */
#include "game/menu/dailygift.hpp"

#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"

namespace rc {

namespace {

// Items on the controller's object and below whose objects are active. Walked on active flags
// rather than hierarchy state, because at creation the children have not been switched on yet.
void collect_items(GameObject& o, std::vector<Ref<dailybonus>>& out) {
  // An inactive object hides its whole subtree from the search.
  if (!o.active_self()) return;
  for (const auto& c : o.components())
    if (auto* item = dynamic_cast<dailybonus*>(c.get()); item && item->enabled()) out.emplace_back(item);
  for (GameObject* child : o.children()) collect_items(*child, out);
}

}  // namespace

TypeInfo dailygiftcontroller::reflect() {
  return TypeBuilder<dailygiftcontroller>("dailygiftcontroller")
      .field("rewardPanel", &dailygiftcontroller::rewardPanel)
      .field("lastgiftdatetime", &dailygiftcontroller::lastgiftdatetime)
      .field("dayscount", &dailygiftcontroller::dayscount)
      .field("maxdaycount", &dailygiftcontroller::maxdaycount)
      .field("canusergetgift", &dailygiftcontroller::canusergetgift)
      .field("daytext", &dailygiftcontroller::daytext)
      .field("items", &dailygiftcontroller::items)
      .op("load", &dailygiftcontroller::load)
      .op("daily", &dailygiftcontroller::daily)
      .op("setinfos", &dailygiftcontroller::setinfos)
      .op("GetGift", &dailygiftcontroller::GetGift)
      .op("save", &dailygiftcontroller::save);
}

void dailygiftcontroller::on_create() {
  // The order matters: daily ends in setinfos, which needs both the loaded streak and the gathered
  // items.
  load();
  items.clear();
  collect_items(object(), items);
  daily();
}

void dailygiftcontroller::on_start() { start_routine(onetime()); }

void dailygiftcontroller::load() {
  Prefs& prefs = engine().prefs();
  dayscount = prefs.get_int(key::dayscount);
  if (prefs.has_key(key::lastgiftdatetime)) {
    const std::string text = prefs.get_string(key::lastgiftdatetime);
    // A text we cannot read back (another format, an edited file) counts as no gift yet, so
    // the gift is never blocked by it; the next collection writes a readable date.
    if (auto d = parse_long_date(text)) {
      lastgiftdatetime = DateTime{*d, 0, 0, 0};
    } else {
      log().warning("daily gift: cannot read the last gift's date '" + text + "'; treating it as none");
    }
  }
}

// Index 0 pays 100 and index 4 pays 500; an index outside 0 to 4 pays nothing.
void dailygiftcontroller::daily() {
  MyStart([this](int index) {
    if (index >= 0 && index <= 4) add_cash(engine().prefs(), 100 * (index + 1));
  });
}

void dailygiftcontroller::MyStart(std::function<void(int)> callback, int maxdayscount) {
  // An empty callback keeps the one installed before.
  if (callback) onuserwantgift = std::move(callback);
  maxdaycount = maxdayscount;
  const Date today = engine().clock().local_now().date;
  const Date yesterday = add_days(today, -1);
  // Whole dates, year included: a gift taken on this day last year is not today's gift.
  if (yesterday == lastgiftdatetime.date) {
    canusergetgift = true;
  } else if (today == lastgiftdatetime.date) {
    canusergetgift = false;
  } else {
    // A missed day, or no readable earlier gift: last gift on the 3rd and today the 5th starts
    // again at the first day.
    dayscount = 0;
    canusergetgift = true;
  }
  setinfos();
}

void dailygiftcontroller::setinfos() {
  // With dayscount 2 and a gift due, items 1 and 2 show as collected (2), item 3 as collectable
  // (1) and the rest as waiting (0).
  for (std::size_t k = 0; k < items.size(); ++k) {
    const int position = static_cast<int>(k) + 1;
    int status = 0;
    if (position - 1 == dayscount && canusergetgift) {
      status = 1;
    } else if (position - 1 < dayscount) {
      status = 2;
    }
    const std::string day_label = daytext + " " + std::to_string(position);
    // This amount is computed apart from the payment in daily, so a change to one needs the same
    // change in the other.
    const std::string gift_label = std::to_string(100 * position) + "Coins" + " ";
    items[k]->setinfo(*this, day_label, gift_label, status);
  }
}

void dailygiftcontroller::GetGift() {
  if (canusergetgift) {
    // Paid before the increment, since the callback expects the index of the gift being collected.
    if (onuserwantgift) onuserwantgift(dayscount);
    ++dayscount;
    if (dayscount == maxdaycount) dayscount = 0;
    lastgiftdatetime = engine().clock().local_now();
    // A second click before the next due test pays nothing.
    canusergetgift = false;
  }
  save();
  setinfos();
}

void dailygiftcontroller::save() {
  Prefs& prefs = engine().prefs();
  prefs.set_int(key::dayscount, dayscount);
  // Must stay in the format parse_long_date reads, or the next load treats the gift as none.
  prefs.set_string(key::lastgiftdatetime, long_date_text(lastgiftdatetime.date));
}

Routine dailygiftcontroller::onetime() {
  co_await wait_seconds(3.0);
  // Tested after the wait, so a gift collected meanwhile does not open the panel.
  if (canusergetgift) rewardPanel->set_active(true);
}

TypeInfo dailybonus::reflect() {
  return TypeBuilder<dailybonus>("dailybonus")
      .field("controller", &dailybonus::controller)
      .field("day", &dailybonus::day)
      .field("giftinfo", &dailybonus::giftinfo)
      .field("giftedpanel", &dailybonus::giftedpanel)
      .field("getgiftbutton", &dailybonus::getgiftbutton)
      .op("status0", &dailybonus::status0)
      .op("status1", &dailybonus::status1)
      .op("status2", &dailybonus::status2)
      .op("onclickgetgift", &dailybonus::onclickgetgift);
}

void dailybonus::setinfo(dailygiftcontroller& owner, const std::string& daytext, const std::string& gifttext,
                         int status) {
  // onclickgetgift calls through this reference, so setinfo must come before a click.
  controller = &owner;
  day->text = daytext;
  giftinfo->text = gifttext;
  switch (status) {
    case 0: status0(); break;
    case 1: status1(); break;
    case 2: status2(); break;
    default: break;
  }
}

void dailybonus::status0() {
  giftedpanel->set_active(false);
  giftinfo->set_enabled(true);
  getgiftbutton->set_active(false);
}

void dailybonus::status1() {
  giftedpanel->set_active(false);
  giftinfo->set_enabled(true);
  getgiftbutton->set_active(true);
}

void dailybonus::status2() {
  giftedpanel->set_active(true);
  giftinfo->set_enabled(false);
  getgiftbutton->set_active(false);
}

void dailybonus::onclickgetgift() { controller->GetGift(); }

}  // namespace rc
