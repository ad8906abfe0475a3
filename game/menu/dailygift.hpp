#pragma once
// The daily gift: one gift of cash a calendar day, 100 to 500 over a five-day cycle, the cycle
// starting again after the fifth day or after a missed day. The controller owns the streak and
// pays; each day item only shows its day and forwards its collect button.
#include <functional>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

inline FieldValue field_value(const DateTime& t) { return {date_time_text(t)}; }

class dailybonus;

class dailygiftcontroller : public Script<dailygiftcontroller> {
 public:
  Ref<GameObject> rewardPanel;
  // No gift yet: the earliest representable day.
  DateTime lastgiftdatetime{Date{1, 1, 1}, 0, 0, 0};
  int dayscount = 0;
  std::string daytext = "DAY";
  std::function<void(int)> onuserwantgift;  // not reflected: a callback

  static TypeInfo reflect();

  void on_create() override;
  void on_start() override;

  void load();
  void daily();
  void MyStart(std::function<void(int)> callback, int maxdayscount = 5);
  void setinfos();
  void GetGift();
  void save();
  Routine onetime();

  int gift_cycle_length() const { return maxdaycount; }
  bool gift_due() const { return canusergetgift; }
  const std::vector<Ref<dailybonus>>& gift_items() const { return items; }

 private:
  int maxdaycount = 5;
  bool canusergetgift = false;
  std::vector<Ref<dailybonus>> items;
};

class dailybonus : public Script<dailybonus> {
 public:
  Ref<dailygiftcontroller> controller;
  Ref<Text> day;
  Ref<Text> giftinfo;
  Ref<GameObject> giftedpanel;
  Ref<GameObject> getgiftbutton;

  static TypeInfo reflect();

  void setinfo(dailygiftcontroller& owner, const std::string& daytext, const std::string& gifttext, int status);
  void status0();
  void status1();
  void status2();
  void onclickgetgift();
};

}  // namespace rc
