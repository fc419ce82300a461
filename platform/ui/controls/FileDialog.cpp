#include "platform/ui/controls/FileDialog.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FileConstants.h"
#include "platform/fs/FileSystem.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/MessageBox.h"
#include "platform/ui/MessageParams.h"
#include "platform/ui/Modal.h"

namespace platform::ui::controls {

namespace {


// Control ids. The name box comes first in the template so that it has the focus.
constexpr WORD kNameId = 100, kTypeId = 101, kFoldersId = 102, kFilesId = 103, kPathId = 104;
// Opens entry wParam of the folder list; posted, so that the list is not refilled
// inside its own notification.
constexpr UINT WM_FILEDLG_OPENFOLDER = WM_USER + 0x121;

constexpr int kRow = 20, kGap = 3;
constexpr int kTypeListHeight = 80;  // of the type box's dropped list
constexpr const char16_t* kUp = u"..";
constexpr const char16_t* kRoot = u"\\";

enum class Mode { open, save };

std::u16string joinPath(const std::u16string& folder, std::u16string_view name) {
  return (folder == kRoot ? folder : folder + u"\\") + std::u16string(name);
}

std::u16string parentOf(const std::u16string& folder) {
  size_t cut = folder.rfind(u'\\');
  return cut == 0 || cut == std::u16string::npos ? kRoot : folder.substr(0, cut);
}

bool hasWildcard(std::u16string_view s) { return s.find_first_of(u"*?") != std::u16string_view::npos; }

// The device path that a typed name means in `folder`: a leading backslash starts at
// the root, "." and ".." step in place and up (never above the root). Nullopt for a
// name the device does not allow.
std::optional<std::u16string> resolveName(const std::u16string& folder, std::u16string_view typed,
                                          bool wildcardLast) {
  std::vector<std::u16string> names;
  if (typed.empty() || (typed[0] != u'\\' && typed[0] != u'/')) names = fs::parseDevicePath(folder).names;
  std::u16string piece;
  auto take = [&] {
    if (piece == u"..") {
      if (!names.empty()) names.pop_back();
    } else if (!piece.empty() && piece != u".") {
      names.push_back(piece);
    }
    piece.clear();
  };
  for (char16_t c : typed) {
    if (c == u'\\' || c == u'/') take();
    else piece.push_back(c);
  }
  take();
  std::u16string path;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!fs::isValidName(names[i], wildcardLast && i + 1 == names.size())) return std::nullopt;
    path += u"\\" + names[i];
  }
  return path.empty() ? kRoot : path;
}

// Whether a file name matches one of the ';'-separated patterns of a filter; a
// filter without any pattern lets every file through.
bool matchesFilter(std::u16string_view patterns, std::u16string_view name) {
  bool anyPattern = false;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = std::min(patterns.find(u';', start), patterns.size());
    std::u16string_view p = patterns.substr(start, end - start);
    while (!p.empty() && p.front() == u' ') p.remove_prefix(1);
    while (!p.empty() && p.back() == u' ') p.remove_suffix(1);
    if (!p.empty()) {
      anyPattern = true;
      if (fs::matchPattern(p, name)) return true;
    }
    start = end + 1;
  }
  return !anyPattern;
}

void sortNames(std::vector<std::u16string>& names) {
  std::sort(names.begin(), names.end(),
            [](const std::u16string& a, const std::u16string& b) { return fs::foldName(a) < fs::foldName(b); });
}

// A list box or a combo box filled with the items in order.
void fillList(HWND list, UINT reset, UINT add, const std::vector<std::u16string>& items) {
  SendMessageW(list, reset, 0, 0);
  for (const std::u16string& item : items) {
    PointerParam text(item.c_str());
    SendMessageW(list, add, 0, text.value());
  }
}

int selectedItem(HWND list) { return int(SendMessageW(list, LB_GETCURSEL, 0, 0)); }

// Whether a key that moves a list's selection is down: the change came from the
// keyboard, not from a tap.
bool movingByKey() {
  for (BYTE vk : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END})
    if (GetKeyState(vk) < 0) return true;
  return false;
}

class FileDialog {
 public:
  FileDialog(OpenFileName& ofn, fs::FileSystem& files, Mode mode) : ofn_(ofn), files_(files), mode_(mode) {
    filters_ = ofn.filters;
    if (filters_.empty()) filters_.push_back({u"", u"*"});
    filter_ = ofn.filterIndex >= 1 && ofn.filterIndex <= filters_.size() ? ofn.filterIndex - 1 : 0;
    caption_ = !ofn.title.empty() ? ofn.title : mode == Mode::open ? u"Open" : u"Save As";
    folder_ = startFolder();
  }

  BOOL run() {
    ofn_.file.clear();
    registerControlClasses();
    DialogTemplate t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 160, 180, caption_);
    t.addItem(WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0, 0, kNameId, kEditAtom, u"");
    t.addItem(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0, 0, IDOK, kButtonAtom, u"OK");
    t.addItem(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, 0, IDCANCEL, kButtonAtom, u"Cancel");
    t.addItem(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 0, 0, 0, kTypeId, kComboBoxAtom, u"");
    DWORD listStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY;
    t.addItem(listStyle, 0, 0, 0, 0, 0, kFoldersId, kListBoxAtom, u"");
    t.addItem(listStyle, 0, 0, 0, 0, 0, kFilesId, kListBoxAtom, u"");
    t.addItem(WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, 0, 0, 0, 0, 0, kPathId, kEditAtom, u"");

    HWND ownerTop = ofn_.owner ? GetAncestor(ofn_.owner, GA_ROOT) : 0;
    bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
    if (ownerWasEnabled) EnableWindow(ownerTop, 0);
    HWND dlg = CreateDialogIndirectParamW(
        0, t.bytes(), ofn_.owner, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return proc(h, m, w, l); }, 0);
    ModalAnswer answer;
    answer.cancelled = true;
    if (dlg) {
      ShowWindow(dlg, SW_SHOW);
      ModalRequest request;
      request.kind = mode_ == Mode::open ? ModalKind::fileOpen : ModalKind::fileSave;
      request.window = dlg;
      request.caption = caption_;
      request.text = folder_;
      answer = runModal(std::move(request), {[&] { return done_ || !IsWindow(dlg); },
                                             [&](MSG& m) { return IsWindow(dlg) && IsDialogMessageW(dlg, &m); },
                                             [&] { return result_; }});
    }
    if (ownerWasEnabled) EnableWindow(ownerTop, 1);
    if (dlg && IsWindow(dlg)) DestroyWindow(dlg);
    if (ownerTop && IsWindow(ownerTop)) SetForegroundWindow(ownerTop);
    if (answer.cancelled || answer.text.empty()) return 0;
    ofn_.file = answer.text.substr(0, kMaxFileDialogPath);
    return 1;
  }

 private:
  std::u16string startFolder() const {
    for (const std::u16string& candidate : {ofn_.initialDir, std::u16string(u"\\My Documents")}) {
      if (candidate.empty()) continue;
      std::optional<std::u16string> path = resolveName(kRoot, candidate, false);
      if (path && isFolder(*path)) return *path;
    }
    return kRoot;
  }

  bool isFolder(const std::u16string& path) const {
    DWORD a = files_.getFileAttributes(path);
    return a != fs::INVALID_FILE_ATTRIBUTES && (a & fs::FILE_ATTRIBUTE_DIRECTORY);
  }

  BOOL proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_INITDIALOG: {
        dlg_ = dlg;
        layout();
        std::vector<std::u16string> types;
        for (const FileTypeFilter& f : filters_) types.push_back(f.description);
        fillList(GetDlgItem(dlg_, kTypeId), CB_RESETCONTENT, CB_ADDSTRING, types);
        SendDlgItemMessageW(dlg_, kTypeId, CB_SETCURSEL, WPARAM(filter_), 0);
        showFolder();
        return 1;
      }
      case WM_COMMAND:
        onCommand(LOWORD(uint32_t(wParam)), HIWORD(uint32_t(wParam)));
        return 1;
      case WM_FILEDLG_OPENFOLDER:
        openFolderEntry(int(wParam));
        return 1;
    }
    return 0;
  }

  // Fills the screen between the task bar and the menu bar: path, folders, files,
  // type, name, OK and Cancel.
  void layout() {
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The shell's bars stay visible when the screen has room for them.
    RECT area = workAreaBetweenBars(screenW, screenH);
    if (area.bottom - area.top < 160) area = {0, 0, screenW, screenH};
    MoveWindow(dlg_, 0, area.top, screenW, area.bottom - area.top, 1);
    RECT c;
    GetClientRect(dlg_, &c);
    int w = c.right - 2 * kGap, x = kGap;
    int okTop = c.bottom - kGap - kRow, nameTop = okTop - kGap - kRow, typeTop = nameTop - kGap - kRow;
    int listsTop = kGap + 16 + kGap, lists = std::max(2 * kRow, typeTop - kGap - listsTop);
    int folderH = std::max(kRow, (lists - kGap) * 2 / 5);
    auto place = [&](int id, int px, int py, int pw, int ph) { MoveWindow(GetDlgItem(dlg_, id), px, py, pw, ph, 1); };
    place(kPathId, x, kGap, w, 16);
    place(kFoldersId, x, listsTop, w, folderH);
    place(kFilesId, x, listsTop + folderH + kGap, w, std::max(kRow, lists - folderH - kGap));
    place(kTypeId, x, typeTop, w, kRow + kTypeListHeight);  // the combo box keeps the field's height
    place(kNameId, x, nameTop, w, kRow);
    place(IDOK, x, okTop, (w - kGap) / 2, kRow);
    place(IDCANCEL, x + (w - kGap) / 2 + kGap, okTop, w - (w - kGap) / 2 - kGap, kRow);
  }

  // Lists the current folder: its subfolders (after ".." below the root) and the
  // files that the chosen filter, or a pattern typed in the name box, lets through.
  void showFolder() {
    folders_.clear();
    std::vector<std::u16string> files;
    std::u16string patterns = typedPattern_.empty() ? filters_[filter_].pattern : typedPattern_;
    fs::FindData found;
    HANDLE search = files_.findFirstFile(joinPath(folder_, u"*"), &found);
    if (search != fs::INVALID_HANDLE_VALUE) {
      do {
        if (found.dwFileAttributes & fs::FILE_ATTRIBUTE_DIRECTORY) folders_.push_back(found.cFileName);
        else if (matchesFilter(patterns, found.cFileName)) files.push_back(found.cFileName);
      } while (files_.findNextFile(search, &found));
      files_.findClose(search);
    }
    sortNames(folders_);
    sortNames(files);
    if (folder_ != kRoot) folders_.insert(folders_.begin(), kUp);
    fillList(GetDlgItem(dlg_, kFoldersId), LB_RESETCONTENT, LB_ADDSTRING, folders_);
    fillList(GetDlgItem(dlg_, kFilesId), LB_RESETCONTENT, LB_ADDSTRING, files);
    fileNames_ = std::move(files);
    SetDlgItemTextW(dlg_, kPathId, folder_.c_str());
  }

  void enterFolder(const std::u16string& path) {
    folder_ = path;
    typedPattern_.clear();
    SetDlgItemTextW(dlg_, kNameId, u"");
    showFolder();
  }

  void openFolderEntry(int index) {
    if (index < 0 || size_t(index) >= folders_.size()) return;
    enterFolder(folders_[size_t(index)] == kUp ? parentOf(folder_) : joinPath(folder_, folders_[size_t(index)]));
  }

  void onCommand(WORD id, WORD code) {
    if (id == IDCANCEL) {
      ModalAnswer cancelled;
      cancelled.cancelled = true;
      finish(cancelled);
    } else if (id == IDOK) {
      accept();
    } else if (id == kTypeId && code == CBN_SELCHANGE) {
      LRESULT chosen = SendDlgItemMessageW(dlg_, kTypeId, CB_GETCURSEL, 0, 0);
      if (chosen < 0 || size_t(chosen) >= filters_.size()) return;
      filter_ = size_t(chosen);
      typedPattern_.clear();
      showFolder();
    } else if (id == kFoldersId && code == LBN_SELCHANGE && !movingByKey()) {
      // One tap opens a folder; keys only move through the list (Enter opens).
      PostMessageW(dlg_, WM_FILEDLG_OPENFOLDER, WPARAM(selectedItem(GetDlgItem(dlg_, kFoldersId))), 0);
    } else if (id == kFilesId && code == LBN_SELCHANGE) {
      // A file is only named; OK, Enter or a double tap chooses it.
      int at = selectedItem(GetDlgItem(dlg_, kFilesId));
      if (at >= 0 && size_t(at) < fileNames_.size()) SetDlgItemTextW(dlg_, kNameId, fileNames_[size_t(at)].c_str());
    } else if (id == kFilesId && code == LBN_DBLCLK) {
      PostMessageW(dlg_, WM_COMMAND, IDOK, 0);
    }
  }

  int say(const std::u16string& text, UINT type) {
    return MessageBoxW(dlg_, text.c_str(), caption_.c_str(), type | MB_ICONEXCLAMATION);
  }

  // OK: a folder opens, a pattern filters, a file name ends the dialog once the rules
  // of the mode are met; anything else keeps it open.
  void accept() {
    std::u16string typed = windowText(GetDlgItem(dlg_, kNameId));
    if (typed.empty()) {
      // Enter in the folder list opens the folder chosen there.
      if (GetFocus() == GetDlgItem(dlg_, kFoldersId)) openFolderEntry(selectedItem(GetDlgItem(dlg_, kFoldersId)));
      return;
    }
    std::u16string_view last = typed;
    if (size_t cut = last.find_last_of(u"\\/"); cut != std::u16string_view::npos) last.remove_prefix(cut + 1);
    std::optional<std::u16string> path = resolveName(folder_, typed, hasWildcard(last));
    if (!path) {
      say(typed + u"\nThe name is not valid.", MB_OK);
      return;
    }
    if (hasWildcard(last)) {
      std::u16string folder = parentOf(*path);
      if (!isFolder(folder)) {
        say(typed + u"\nThe folder does not exist.", MB_OK);
        return;
      }
      folder_ = folder;
      typedPattern_ = std::u16string(last);
      showFolder();
      return;
    }
    if (isFolder(*path)) {
      enterFolder(*path);
      return;
    }
    if (path->size() > kMaxFileDialogPath) {
      say(typed + u"\nThe name is too long.", MB_OK);
      return;
    }
    std::u16string name = path->substr(path->rfind(u'\\') + 1);
    bool exists = files_.getFileAttributes(*path) != fs::INVALID_FILE_ATTRIBUTES;
    if (mode_ == Mode::open && !exists && (ofn_.flags & OFN_FILEMUSTEXIST)) {
      say(name + u"\nThe file was not found. Check the name and try again.", MB_OK);
      return;
    }
    if (mode_ == Mode::save) {
      if (!isFolder(parentOf(*path))) {
        say(typed + u"\nThe folder does not exist.", MB_OK);
        return;
      }
      if (exists && say(name + u" already exists. Do you want to replace it?", MB_YESNO) != IDYES) return;
    }
    ModalAnswer chosen;
    chosen.text = *path;
    finish(chosen);
  }

  void finish(const ModalAnswer& answer) {
    if (done_) return;
    done_ = true;
    result_ = answer;
    PostMessageW(dlg_, WM_NULL, 0, 0);  // wakes the modal loop
  }

  OpenFileName& ofn_;
  fs::FileSystem& files_;
  Mode mode_;
  std::vector<FileTypeFilter> filters_;
  size_t filter_ = 0;
  std::u16string caption_, folder_, typedPattern_;
  std::vector<std::u16string> folders_, fileNames_;  // as listed
  HWND dlg_ = 0;
  bool done_ = false;
  ModalAnswer result_;
};

}  // namespace

BOOL GetOpenFileNameW(OpenFileName& ofn, fs::FileSystem& files) { return FileDialog(ofn, files, Mode::open).run(); }

BOOL GetSaveFileNameW(OpenFileName& ofn, fs::FileSystem& files) { return FileDialog(ofn, files, Mode::save).run(); }

}  // namespace platform::ui::controls
