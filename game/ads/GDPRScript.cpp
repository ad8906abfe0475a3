/*
 * Asks for the player's ad consent when the scene starts and shows the consent form if one is
 * required. Each step begins in the callback of the one before: the information update leads to
 * loading the form, loading to showing it, and showing to loading again. An error at any step is
 * logged and ends the chain.
 */
#include "game/ads/GDPRScript.hpp"

#include "adnet/ad_networks.hpp"
#include "engine/engine.hpp"

namespace rc {

TypeInfo GDPRScript::reflect() {
  TypeInfo info = TypeBuilder<GDPRScript>("GDPRScript").op("LoadConsentForm", &GDPRScript::LoadConsentForm);
  info.fields.push_back({"_consentForm", [](Component& c) {
                           // The form itself is an object, so scripts only see whether one is
                           // held.
                           return field_value(std::string(static_cast<GDPRScript&>(c)._consentForm ? "loaded" : "none"));
                         }});
  return info;
}

adnet::ConsentModule& GDPRScript::consent() const {
  auto* nets = engine().system<adnet::AdNetworks>();
  if (!nets) throw MissingReference("the ad networks are not installed");
  return nets->primary().consent();
}

void GDPRScript::on_start() {
  adnet::ConsentRequestParameters request;
  request.tag_for_under_age_of_consent = false;
  request.debug_settings.geography = adnet::DebugGeography::eea;
  request.debug_settings.test_device_hashed_ids = {test_device_hashed_id};
  // The answers may come after this script's scene has gone; they are dropped then.
  Ref<GDPRScript> self(this);
  consent().update(request, [self](std::optional<adnet::FormError> error) {
    if (GDPRScript* s = self.get_if()) s->OnConsentInfoUpdated(error);
  });
}

void GDPRScript::OnConsentInfoUpdated(std::optional<adnet::FormError> error) {
  if (error) {
    log().error("Consent information update failed: " + error->message);
    return;
  }
  if (consent().is_consent_form_available()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
  Ref<GDPRScript> self(this);
  consent().load_form([self](std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::FormError> error) {
    if (GDPRScript* s = self.get_if()) s->OnLoadConsentForm(std::move(form), error);
  });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::FormError> error) {
  if (error) {
    log().error("Consent form load failed: " + error->message);
    return;
  }
  // Stored before it is shown, so the member holds the form while it is on screen; a later load
  // replaces it.
  _consentForm = std::move(form);
  if (consent().consent_status() == adnet::ConsentStatus::required) {
    Ref<GDPRScript> self(this);
    _consentForm->show([self](std::optional<adnet::FormError> show_error) {
      if (GDPRScript* s = self.get_if()) s->OnShowForm(show_error);
    });
  }
}

void GDPRScript::OnShowForm(std::optional<adnet::FormError> error) {
  if (error) {
    log().error("Consent form show failed: " + error->message);
    return;
  }
  // Loading again goes back through OnLoadConsentForm, so the form reappears as long as consent is
  // still required; once it is not, the new form is just kept.
  LoadConsentForm();
}

}  // namespace rc
