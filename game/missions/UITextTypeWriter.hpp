#pragma once
// Types the story of the text label on its own object out character by character.
#include <string>

#include "engine/component.hpp"
#include "engine/ui.hpp"

namespace rc {

class UITextTypeWriter : public Script<UITextTypeWriter> {
 public:
  float wait = 0.05f;  // seconds after each character

  static TypeInfo reflect();

  void on_create() override;

 private:
  Ref<Text> txt;
  std::string story;

  Routine PlayText();
};

// The length in bytes of the character that starts at `lead` in UTF-8: a label never shows half
// of one.
std::size_t utf8_character_length(unsigned char lead);

}  // namespace rc
