// What a BUTTON holds apart from its window: its kind (from the style), the check
// state, the pushed look and the focus, and what a click does to the check.
#pragma once

#include "platform/ui/ButtonConstants.h"

namespace platform::ui::controls {

class ButtonModel {
 public:
  enum class Kind { push, defaultPush, checkBox, autoCheckBox, radio, autoRadio, threeState, autoThreeState, groupBox, ownerDraw };

  explicit ButtonModel(DWORD style = 0) { setStyle(style); }
  void setStyle(DWORD style);
  DWORD style() const { return style_; }
  Kind kind() const { return kind_; }

  bool isPush() const { return kind_ == Kind::push || kind_ == Kind::defaultPush || kind_ == Kind::ownerDraw; }
  bool isRadio() const { return kind_ == Kind::radio || kind_ == Kind::autoRadio; }
  bool isCheck() const { return kind_ >= Kind::checkBox && kind_ <= Kind::autoThreeState && !isRadio(); }
  bool isThreeState() const { return kind_ == Kind::threeState || kind_ == Kind::autoThreeState; }
  // A group box is a frame with a title: no input, no focus, no notifications.
  bool takesInput() const { return kind_ != Kind::groupBox; }

  // BST_UNCHECKED, BST_CHECKED or (three-state kinds) BST_INDETERMINATE; push
  // buttons and group boxes have none.
  LRESULT check() const { return check_; }
  // BM_SETCHECK: a state past what the kind has is its highest one; true when it changed.
  bool setCheck(WPARAM state);
  // The check a click leaves: an automatic kind moves on, the others stay as they are.
  LRESULT checkAfterClick() const;

  bool pushed() const { return pushed_; }
  bool setPushed(bool on);
  bool focused() const { return focused_; }
  void setFocused(bool on) { focused_ = on; }
  // BM_GETSTATE: the check with BST_PUSHED and BST_FOCUS.
  LRESULT state() const { return check_ | (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0); }
  // WM_GETDLGCODE.
  LRESULT dialogCode() const;

 private:
  DWORD style_ = 0;
  Kind kind_ = Kind::push;
  LRESULT check_ = BST_UNCHECKED;
  bool pushed_ = false;
  bool focused_ = false;
};

}  // namespace platform::ui::controls
