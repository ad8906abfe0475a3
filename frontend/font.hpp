#pragma once
// Text: glyphs of DejaVu Sans (regular and bold) baked once as signed distance fields, so one
// atlas draws crisp labels at any size; and the line layout (wrapping, alignment) the UI uses.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rc {

struct Glyph {
  // Quad relative to the pen on the baseline, in pixels at the bake size (y down).
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
  float advance = 0;
  bool has_bitmap = false;
};

class Font {
 public:
  static constexpr float bake_size = 44.0f;  // pixel height the SDF was made at

  const Glyph* glyph(std::uint32_t codepoint) const;
  float kerning(std::uint32_t a, std::uint32_t b) const;  // pixels at the bake size
  float ascent = 0, descent = 0, line_gap = 0;           // pixels at the bake size
  bool loaded() const { return !glyphs_.empty(); }

 private:
  friend class FontBuilder;
  std::unordered_map<std::uint32_t, Glyph> glyphs_;
  std::shared_ptr<const void> info_;  // the stbtt_fontinfo, for kerning
  std::shared_ptr<const std::vector<unsigned char>> data_;
  float scale_ = 1.0f;
};

// One R8 atlas holding both faces.
class FontAtlas {
 public:
  // Bakes both faces; on failure (missing file, bad font) the atlas stays empty and error says
  // which file was wrong.
  bool load(const std::string& regular_path, const std::string& bold_path, std::string& error);
  bool loaded() const { return regular.loaded(); }

  Font regular;
  Font bold;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<std::uint32_t> decode_utf8(std::string_view text);

struct TextLine {
  std::vector<std::uint32_t> codepoints;
  float width = 0;  // pixels at the requested size
};

// Splits on newlines and wraps at spaces to max_width pixels (0: never wrap); a single word
// wider than the line stays whole.
std::vector<TextLine> layout_text(const Font& font, std::string_view text, float pixel_size, float max_width);
float text_width(const Font& font, const std::vector<std::uint32_t>& cps, float pixel_size);

}  // namespace rc
