#include "platform/ui/controls/Controls.h"

#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/EditControl.h"
#include "platform/ui/controls/FileDialogButton.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Menu.h"
#include "platform/ui/controls/MessageBox.h"

namespace platform::ui::controls {

void registerControlClasses() {
  registerEditClass();
  registerMessageBoxClass();
  registerMenuClass();
  registerDialogClass();
  registerListViewClass();
  registerFileDialogButtonClass();
}

}  // namespace platform::ui::controls
