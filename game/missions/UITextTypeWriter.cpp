/*
 * Takes the label's text as the story, empties the label and starts a routine that puts the text
 * back one UTF-8 character at a time.
 */
#include "game/missions/UITextTypeWriter.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace rc {

TypeInfo UITextTypeWriter::reflect() {
  return TypeBuilder<UITextTypeWriter>("UITextTypeWriter")
      .field("txt", &UITextTypeWriter::txt)
      .field("story", &UITextTypeWriter::story)
      .field("wait", &UITextTypeWriter::wait);
}

// The lead byte's range gives the length: 0xE2 starts three bytes. A stray continuation byte
// counts as one, so the caller always moves on.
std::size_t utf8_character_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

void UITextTypeWriter::on_create() {
  Text& label = object().need<Text>();
  txt = label;
  // Copied before the clear below, which would otherwise lose the story.
  story = label.text;
  label.text.clear();
  start_routine(PlayText());
}

Routine UITextTypeWriter::PlayText() {
  for (std::size_t i = 0; i < story.size();) {
    // Limited to the bytes left, so a character cut short at the end is not counted past it.
    const std::size_t n = std::min(utf8_character_length(static_cast<unsigned char>(story[i])), story.size() - i);
    txt->text += story.substr(i, n);
    i += n;
    co_await wait_seconds(wait);
  }
}

}  // namespace rc
