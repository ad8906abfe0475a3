#include "game/missions/FailReason.hpp"

#include "game/missions/GameManager.hpp"

namespace rc {

TypeInfo FailReason::reflect() {
  return TypeBuilder<FailReason>("FailReason")
      .field("manager", &FailReason::manager)
      .field("label", &FailReason::label)
      .field("reasons", &FailReason::reasons);
}

void FailReason::on_enable() {
  const GameManager* gm = manager.get_if();
  Text* text = label.get_if();
  if (!gm || !text) return;
  const int level = gm->level();
  if (level < 1 || level > static_cast<int>(reasons.size())) return;
  const std::string& line = reasons[static_cast<std::size_t>(level - 1)];
  if (!line.empty()) text->text = line;
}

}  // namespace rc
