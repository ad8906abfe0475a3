#pragma once
// The ad manager's object as the first scene holds it: the manager with its ad unit settings,
// the ad-break panel template under it, and the consent step beside it.
namespace rc {

class Engine;
class GameObject;

// Builds the objects in the scene being built (or at once outside a build). Safe to call on
// every load of that scene: the surviving manager stays, a later one removes itself.
GameObject& create_ads_manager(Engine& engine);

// The ad-break panel template: an inactive notice under `parent`, copied for each announcement.
GameObject& build_ad_break_template(Engine& engine, GameObject& parent);

}  // namespace rc
