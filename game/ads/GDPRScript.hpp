#pragma once
// The consent step: asks the primary network's consent module for the consent information and
// shows its form when consent is required. Nothing in the game waits for it.
#include <memory>
#include <optional>

#include "adnet/primary_network.hpp"
#include "engine/component.hpp"

namespace rc {

class GDPRScript : public Script<GDPRScript> {
 public:
  // The hashed identifier of the development device the debug settings apply to.
  static constexpr const char* test_device_hashed_id = "9C4E1A7B3F2D8E06A5B17C9D0E3F4A21";

  std::shared_ptr<adnet::ConsentForm> _consentForm;

  static TypeInfo reflect();

  void on_start() override;
  void OnConsentInfoUpdated(std::optional<adnet::FormError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::FormError> error);
  void OnShowForm(std::optional<adnet::FormError> error);

 private:
  adnet::ConsentModule& consent() const;
};

}  // namespace rc
