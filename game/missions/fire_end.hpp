#pragma once
// The end of a firefighting stop, shared by both fire targets.
namespace rc {

class GameManager;
class Level9;
class GameObject;
class ParticleSystem;
template <class T>
class Ref;

// The hose is put away and the driving controls come back; the level counts as completed, paid
// and unlocked like any other, once: a repeat, or an end after a failure, changes nothing.
void end_firefighting(GameManager& gm, Level9& lv, GameObject& pipe, ParticleSystem& water);

}  // namespace rc
