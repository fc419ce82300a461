// The numbers of every built-in control, menu, message box and dialog in one include,
// for code that passes them on without being one of them (the builtins hand an
// applet's messages and styles to whatever control it names). A control's own code
// includes its own header.
#pragma once

#include "platform/ui/ButtonConstants.h"
#include "platform/ui/ComboBoxConstants.h"
#include "platform/ui/DialogConstants.h"
#include "platform/ui/EditConstants.h"
#include "platform/ui/ListBoxConstants.h"
#include "platform/ui/ListViewConstants.h"
#include "platform/ui/MenuConstants.h"
#include "platform/ui/MessageBoxConstants.h"
#include "platform/ui/ScrollBarConstants.h"
#include "platform/ui/StaticConstants.h"
