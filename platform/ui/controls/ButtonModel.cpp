/*
 * Keeps a button's kind, check and pushed look consistent without touching a window. setStyle
 * derives the kind and trims the check to fit it; setCheck and setPushed report whether anything
 * changed, so the caller can repaint only then. checkAfterClick just computes, and the caller
 * stores the result through setCheck.
 */
#include "platform/ui/controls/ButtonModel.h"

#include "platform/ui/DialogConstants.h"

namespace platform::ui::controls {

void ButtonModel::setStyle(DWORD style) {
  style_ = style;
  switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: kind_ = Kind::defaultPush; break;
    case BS_CHECKBOX: kind_ = Kind::checkBox; break;
    case BS_AUTOCHECKBOX: kind_ = Kind::autoCheckBox; break;
    case BS_RADIOBUTTON: kind_ = Kind::radio; break;
    case BS_3STATE: kind_ = Kind::threeState; break;
    case BS_AUTO3STATE: kind_ = Kind::autoThreeState; break;
    case BS_GROUPBOX: kind_ = Kind::groupBox; break;
    case BS_AUTORADIOBUTTON: kind_ = Kind::autoRadio; break;
    case BS_OWNERDRAW: kind_ = Kind::ownerDraw; break;
    default: kind_ = Kind::push; break;
  }
  // A change of kind can leave a check the new kind lacks: push buttons and group boxes drop to
  // unchecked, and a two-state kind turns indeterminate (2) into checked (1).
  if (!isCheck() && !isRadio()) check_ = BST_UNCHECKED;
  else if (!isThreeState() && check_ > BST_CHECKED) check_ = BST_CHECKED;
}

bool ButtonModel::setCheck(WPARAM state) {
  if (!isCheck() && !isRadio()) return false;
  LRESULT highest = isThreeState() ? BST_INDETERMINATE : BST_CHECKED;
  // Only the two low bits count: 3 becomes 2 on a three-state kind and 1 on a two-state one, while
  // 4 becomes 0.
  LRESULT next = LRESULT(state & 3) > highest ? highest : LRESULT(state & 3);
  if (next == check_) return false;
  check_ = next;
  return true;
}

LRESULT ButtonModel::checkAfterClick() const {
  switch (kind_) {
    case Kind::autoCheckBox: return check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    case Kind::autoThreeState: return (check_ + 1) % 3;
    case Kind::autoRadio: return BST_CHECKED;
    default: return check_;
  }
}

bool ButtonModel::setPushed(bool on) {
  if (pushed_ == on) return false;
  pushed_ = on;
  return true;
}

LRESULT ButtonModel::dialogCode() const {
  switch (kind_) {
    case Kind::defaultPush: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case Kind::push:
    case Kind::ownerDraw: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case Kind::radio:
    case Kind::autoRadio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case Kind::groupBox: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

}  // namespace platform::ui::controls
