#include "game/missions/FadeOverlay.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace rc {

TypeInfo FadeOverlay::reflect() {
  return TypeBuilder<FadeOverlay>("FadeOverlay").field("image", &FadeOverlay::image).field("seconds", &FadeOverlay::seconds);
}

void FadeOverlay::on_enable() {
  elapsed_ = 0.0f;
  if (Image* img = image.get_if()) img->color.a = 1.0f;
}

void FadeOverlay::update() {
  Image* img = image.get_if();
  if (!img) return;
  elapsed_ += engine().time().delta();
  const float t = seconds > 0.0f ? std::min(elapsed_ / seconds, 1.0f) : 1.0f;
  img->color.a = 1.0f - t * t;  // slow at first: the picture comes up out of the dark
}

}  // namespace rc
