// fileopendlg and filesavedlg: the dialogs the host installed, else the device's
// own Open and Save As dialogs over the main window, or, with no host at all, the
// automation's answer to them.
#include "builtins/Runtime.h"
#include "builtins/interaction/HostServices.h"
#include "builtins/data/files/DeviceFileDialogs.h"
#include "builtins/data/files/FileBuiltinState.h"
#include "builtins/data/files/FileBuiltins.h"
#include "platform/ui/Modal.h"

namespace builtins::data {

namespace {

namespace ui = platform::ui;

// Long names, hide read-only and file-must-exist, for both dialogs.
constexpr platform::DWORD kDialogFlags = 0x201004;
// The dialog's buffer holds 260 characters with the terminator.
constexpr size_t kMaxChosenPath = 259;

// No dialog to show: the automation answers in its place, on this thread's modal
// loop like any dialog's.
std::u16string answerFromHooks(FileDialogKind kind) {
  if (!ui::modalHooks()) return u"";
  ui::ModalRequest request;
  request.kind = kind == FileDialogKind::open ? ui::ModalKind::fileOpen : ui::ModalKind::fileSave;
  request.caption = kind == FileDialogKind::open ? u"Open" : u"Save As";
  ui::ModalLoop onlyTheHooksAnswer;
  onlyTheHooksAnswer.done = [] { return false; };
  onlyTheHooksAnswer.answer = [] {
    ui::ModalAnswer none;
    none.cancelled = true;
    return none;
  };
  ui::ModalAnswer answer = ui::runModal(std::move(request), onlyTheHooksAnswer);
  return answer.cancelled ? u"" : answer.text;
}

void showDialog(Call& call, FileDialogKind kind) {
  Runtime& runtime = call.runtime();
  FileBuiltinState& state = runtime.state<FileBuiltinState>();
  FileDialogRequest request{kind, dialogFilters(call.argString(0)), kDialogFlags};
  std::u16string chosen;
  if (state.dialogs) {
    chosen = state.dialogs->show(request);
  } else if (runtime.host && runtime.files) {
    chosen = DeviceFileDialogs(*runtime.files, runtime.host->mainWindow()).show(request);
  } else {
    chosen = answerFromHooks(kind);
  }
  chosen = chosen.substr(0, std::min(chosen.find(u'\0'), kMaxChosenPath));
  // The dialog brought back the task bar and the input panel button.
  if (state.restoreFullScreen) state.restoreFullScreen();
  call.resultString(chosen);
}

void fileopendlgBuiltin(Call& call) { showDialog(call, FileDialogKind::open); }
void filesavedlgBuiltin(Call& call) { showDialog(call, FileDialogKind::save); }

}  // namespace

std::vector<FileFilter> dialogFilters(std::u16string_view argument) {
  std::u16string text = std::u16string(argument) + u"|All Documents (*.*)|*.*||";
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The platform's list is zero-separated: a zero in the argument splits too.
    if (i == text.size() || text[i] == u'|' || text[i] == u'\0') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<FileFilter> filters;
  for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
    filters.push_back(FileFilter{parts[i], parts[i + 1]});
  }
  return filters;
}

void addFileDialogBuiltins(BuiltinTable& table) {
  table.set(Slot::fileopendlg, fileopendlgBuiltin);
  table.set(Slot::filesavedlg, filesavedlgBuiltin);
}

}  // namespace builtins::data
