#pragma once
// Draws the engine's widget model: canvases by sort order, widgets in hierarchy order, with
// rounded panels and their shadows, buttons with pressed and disabled looks, sliders, toggles,
// images with fills, sprites and text. Everything goes into one vertex stream; a program for
// shapes, one for glyphs and pictures, one for shadowed text and one for render textures draw
// it in order. Runs of it that stay the same from frame to frame are drawn once and copied.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui.hpp"
#include "frontend/font.hpp"
#include "frontend/gl.hpp"
#include "frontend/sprites.hpp"

namespace rc {

class Engine;
struct SceneSnapshot;

struct Fill {
  FillMethod method = FillMethod::none;
  float amount = 1.0f;
};

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // fonts may be unloaded: text is then skipped.
  bool init(const FontAtlas& fonts, std::string& error);

  // Pixels, origin top left, y down.
  void begin(int width, int height);
  // `hole`: a part something opaque will cover, left out so its pixels are not drawn twice.
  void rect(Rect r, glm::vec4 top, glm::vec4 bottom, float radius, float softness = 0.0f, Fill fill = {}, Rect hole = {});
  void shadow(Rect r, float radius, float blur, float alpha, Rect covered = {});
  // The part of a rounded rectangle that is surely fully inside it.
  static Rect opaque_core(Rect r, float radius);
  void sprite(Rect r, int index, glm::vec4 color, Fill fill = {});
  void image(Rect r, unsigned texture, glm::vec4 color, float radius, Fill fill = {});
  // Text centred vertically in r, wrapped to its width.
  void text(Rect r, std::string_view text, float pixel_size, glm::vec4 color, TextAlign align, bool bold, bool shadow,
            bool top_aligned = false);
  void flush();
  // Everything drawn after this goes through p -> m * p + t (pixels); shapes, fills and
  // glyphs keep their own frame, so a turned panel is still round-cornered and filled.
  void set_transform(const glm::mat2& m, glm::vec2 t);
  void clear_transform();

  // The engine's canvases in the snapshot's order; named render textures through `texture`.
  void draw_canvases(const Engine& engine, const SceneSnapshot& snap, const std::function<unsigned(const std::string&)>& texture);

  const SpriteAtlas& sprites() const { return sprites_; }
  bool has_font() const { return fonts_ && fonts_->loaded(); }
  int draw_calls() const { return draw_calls_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SpriteAtlas sprites_;
  const FontAtlas* fonts_ = nullptr;
  int draw_calls_ = 0;
};

}  // namespace rc
