/*
 * Runs the registration function of every control header included here, so that windows can then
 * be created by these class names.
 */
#include "platform/ui/controls/Controls.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Menu.h"
#include "platform/ui/controls/MessageBox.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/StaticControl.h"

namespace platform::ui::controls {

// A new built-in control needs its header above and its call here before a window or dialog
// template can name its class.
void registerControlClasses() {
  registerEditClass();
  registerButtonClass();
  registerStaticClass();
  registerListBoxClass();
  registerComboBoxClass();
  registerScrollBarClass();
  registerMessageBoxClass();
  registerMenuClass();
  registerDialogClass();
  registerListViewClass();
}

}  // namespace platform::ui::controls
