/*
 * Bakes two font faces into one distance-field atlas and lays out text with their metrics.
 * FontAtlas::load runs FontBuilder::bake for each face with a shared Packer, so the second face's
 * glyphs follow the first's in the same pixels. For layout, UTF-8 is decoded to code points,
 * measured with advances and kerning, and wrapped into lines. Metrics are stored at
 * Font::bake_size and scaled to the requested size when text is measured.
 */
#include "frontend/font.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace rc {

namespace {

// The characters that get baked: printable ASCII, the upper part of Latin-1 and a few punctuation
// marks, arrows and symbols. Font::glyph answers others with U+FFFD, so a new symbol in the UI has
// to be added here.
std::vector<std::uint32_t> codepoint_set() {
  std::vector<std::uint32_t> cps;
  for (std::uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (std::uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (std::uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u,
                          0x2192u, 0x2193u, 0x2605u, 0x2713u, 0x2715u, 0x25B6u, 0xFFFDu})
    cps.push_back(c);
  return cps;
}

constexpr int sdf_padding = 5;
constexpr unsigned char sdf_on_edge = 128;
// Distance value per pixel: 128 / 5 = 25.6, so the field falls from 128 on the outline to 0
// exactly where the padding ends.
constexpr float sdf_scale = 128.0f / static_cast<float>(sdf_padding);

// Fills the atlas in rows from left to right with a one-pixel gap between pieces, which keeps
// neighbours from touching. Its position carries over from one face to the next.
struct Packer {
  int width, height, x = 1, y = 1, row = 0;
  bool place(int w, int h, int& ox, int& oy) {
    // A piece too wide for the rest of the row starts a new one, below the tallest piece of the
    // row just closed.
    if (x + w + 1 > width) {
      x = 1;
      y += row + 1;
      row = 0;
    }
    if (y + h + 1 > height) return false;
    ox = x;
    oy = y;
    x += w + 1;
    row = std::max(row, h);
    return true;
  }
};

}  // namespace

// Font names this class as a friend, so baking can fill its private glyph table and font data.
class FontBuilder {
 public:
  static bool bake(Font& font, const std::string& path, FontAtlas& atlas, Packer& packer, std::string& error);
};

bool FontBuilder::bake(Font& font, const std::string& path, FontAtlas& atlas, Packer& packer, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "font not found: " + path;
    return false;
  }
  auto data = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto info = std::make_shared<stbtt_fontinfo>();
  // The empty check must come first, since stb_truetype reads the header straight from the
  // pointer.
  if (data->empty() || !stbtt_InitFont(info.get(), data->data(), stbtt_GetFontOffsetForIndex(data->data(), 0))) {
    error = "not a usable font: " + path;
    return false;
  }
  // Converts font units to pixels at the bake size. It is also kept in the font, because kerning
  // is looked up later in font units.
  const float scale = stbtt_ScaleForPixelHeight(info.get(), Font::bake_size);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
  font.ascent = static_cast<float>(asc) * scale;
  font.descent = static_cast<float>(desc) * scale;
  font.line_gap = static_cast<float>(gap) * scale;
  font.scale_ = scale;
  for (std::uint32_t cp : codepoint_set()) {
    const int index = stbtt_FindGlyphIndex(info.get(), static_cast<int>(cp));
    // Index 0 means the face lacks the character. U+FFFD is kept even then, drawn as the face's
    // missing-glyph shape, so a fallback exists.
    if (index == 0 && cp != 0xFFFDu) continue;
    Glyph g;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info.get(), index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // Returns null for a shape without an outline, such as a space. That glyph, like one the
    // packer has no room for, is still stored with its advance, and has_bitmap stays false.
    unsigned char* sdf = stbtt_GetGlyphSDF(info.get(), scale, index, sdf_padding, sdf_on_edge, sdf_scale, &w, &h, &xoff, &yoff);
    if (sdf) {
      int ox = 0, oy = 0;
      if (packer.place(w, h, ox, oy)) {
        for (int r = 0; r < h; ++r)
          std::copy_n(sdf + r * w, w, atlas.pixels.begin() + (oy + r) * atlas.width + ox);
        g.x0 = static_cast<float>(xoff);
        g.y0 = static_cast<float>(yoff);
        g.x1 = static_cast<float>(xoff + w);
        g.y1 = static_cast<float>(yoff + h);
        g.u0 = static_cast<float>(ox) / static_cast<float>(atlas.width);
        g.v0 = static_cast<float>(oy) / static_cast<float>(atlas.height);
        g.u1 = static_cast<float>(ox + w) / static_cast<float>(atlas.width);
        g.v1 = static_cast<float>(oy + h) / static_cast<float>(atlas.height);
        g.has_bitmap = true;
      }
      stbtt_FreeSDF(sdf, nullptr);
    }
    font.glyphs_[cp] = g;
  }
  // stbtt_fontinfo points into the file's bytes and does not copy them, so the font must hold both
  // for kerning to work.
  font.info_ = info;
  font.data_ = data;
  return true;
}

const Glyph* Font::glyph(std::uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return &it->second;
  // Null is returned only when the fallback is absent too, as in a font that was not loaded.
  it = glyphs_.find(0xFFFDu);
  return it != glyphs_.end() ? &it->second : nullptr;
}

float Font::kerning(std::uint32_t a, std::uint32_t b) const {
  if (!info_) return 0.0f;
  const auto* info = static_cast<const stbtt_fontinfo*>(info_.get());
  return static_cast<float>(stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(b))) * scale_;
}

bool FontAtlas::load(const std::string& regular_path, const std::string& bold_path, std::string& error) {
  width = 1024;
  height = 1024;
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  Packer packer{width, height};
  // If either face fails, both are reset: loaded() asks only the regular face and would otherwise
  // report a half-baked atlas as ready.
  if (!FontBuilder::bake(regular, regular_path, *this, packer, error) || !FontBuilder::bake(bold, bold_path, *this, packer, error)) {
    regular = Font();
    bold = Font();
    pixels.clear();
    width = height = 0;
    return false;
  }
  return true;
}

// The lead byte gives the sequence length, and each following byte adds six bits: E2 82 AC becomes
// U+20AC. A bad sequence yields one U+FFFD and skips a single byte, so decoding picks up again at
// the next valid lead byte.
std::vector<std::uint32_t> decode_utf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      out.push_back(0xFFFDu);
      ++i;
      continue;
    }
    // Checked before the loop so that a sequence cut off at the end of the text is not read past
    // it.
    bool ok = i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFDu);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

float text_width(const Font& font, const std::vector<std::uint32_t>& cps, float pixel_size) {
  // Advances and kerning are summed at the bake size and scaled once: at 22 pixels the factor is
  // 22 / 44 = 0.5.
  const float k = pixel_size / Font::bake_size;
  float w = 0.0f;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (const Glyph* g = font.glyph(cps[i])) w += g->advance;
    if (i + 1 < cps.size()) w += font.kerning(cps[i], cps[i + 1]);
  }
  return w * k;
}

std::vector<TextLine> layout_text(const Font& font, std::string_view text, float pixel_size, float max_width) {
  std::vector<TextLine> lines;
  const std::vector<std::uint32_t> cps = decode_utf8(text);
  std::vector<std::uint32_t> para;
  auto flush_paragraph = [&]() {
    // A paragraph that fits is kept as it stands, with its runs of spaces; only the wrapping path
    // below collapses them.
    if (max_width <= 0.0f || text_width(font, para, pixel_size) <= max_width) {
      lines.push_back({para, text_width(font, para, pixel_size)});
      return;
    }
    // Greedy wrap at spaces.
    std::vector<std::uint32_t> line, word;
    auto push_word = [&]() {
      if (word.empty()) return;
      std::vector<std::uint32_t> trial = line;
      if (!trial.empty()) trial.push_back(' ');
      trial.insert(trial.end(), word.begin(), word.end());
      // An empty line takes the word whatever its width, so an overlong word stays whole and no
      // blank line is put before it.
      if (!line.empty() && text_width(font, trial, pixel_size) > max_width) {
        lines.push_back({line, text_width(font, line, pixel_size)});
        line = word;
      } else {
        line = std::move(trial);
      }
      word.clear();
    };
    for (std::uint32_t c : para) {
      if (c == ' ')
        push_word();
      else
        word.push_back(c);
    }
    // The last word has no space after it to push it.
    push_word();
    lines.push_back({line, text_width(font, line, pixel_size)});
  };
  for (std::uint32_t c : cps) {
    if (c == '\n') {
      flush_paragraph();
      para.clear();
    } else if (c != '\r') {
      para.push_back(c == '\t' ? ' ' : c);
    }
  }
  // The last paragraph has no newline to end it. Empty text therefore gives one empty line, and a
  // trailing newline adds one.
  flush_paragraph();
  return lines;
}

}  // namespace rc
