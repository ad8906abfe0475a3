/*
 * Chooses the failure card's text each time the card is enabled, from the level the manager is
 * playing. Without a manager, a label or a line for that level, the label keeps the text it had.
 */
#include "game/missions/FailReason.hpp"

#include "game/missions/GameManager.hpp"

namespace rc {

TypeInfo FailReason::reflect() {
  return TypeBuilder<FailReason>("FailReason")
      .field("manager", &FailReason::manager)
      .field("label", &FailReason::label)
      .field("reasons", &FailReason::reasons)
      .field("before_stop", &FailReason::before_stop);
}

void FailReason::on_enable() {
  const GameManager* gm = manager.get_if();
  Text* text = label.get_if();
  if (!gm || !text) return;
  const int level = gm->level();
  // Also turns away level 0, which the manager reports until its on_start has run.
  if (level < 1 || level > static_cast<int>(reasons.size())) return;
  const auto index = static_cast<std::size_t>(level - 1);
  const std::string& line = reasons[index];
  if (!line.empty()) text->text = line;
  // before_stop may be shorter than reasons, so it gets its own bounds check; level 3 needs
  // element 2 in both.
  if (index >= before_stop.size() || before_stop[index].empty() || index >= gm->Levels.size()) return;
  const GameObject* root = gm->Levels[index].get_if();
  const GameObject* end_point = root ? root->child("EndPoint") : nullptr;
  if (end_point && !end_point->active_self()) text->text = before_stop[index];
}

}  // namespace rc
