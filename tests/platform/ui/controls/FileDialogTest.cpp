// The Open and Save As dialogs: answered by the automation's hooks, and driven by pen
// and keys on a temporary device root (choosing, refusing, filtering, navigating,
// cancelling and the question before replacing).
#include "tests/platform/ui/UiTestSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/ui/Modal.h"
#include "platform/fs/FileSystem.h"
#include "platform/threads/Thread.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/FileDialog.h"

namespace uitest {
namespace {

namespace stdfs = std::filesystem;
using controls::OpenFileName;

constexpr int kNameId = 100, kTypeId = 101, kFoldersId = 102, kFilesId = 103, kPathId = 104;

// Answers message boxes with the buttons it is given, in turn, and records them; lets
// a person (the test) answer the file dialogs, or answers them itself when told to.
class Hooks : public ui::ModalHooks {
 public:
  ui::ModalTicket opened(ui::ModalRequest request) override {
    std::lock_guard<std::mutex> guard(mutex);
    ui::ModalTicket t;
    t.id = int(requests.size()) + 1;
    if (request.kind == ui::ModalKind::messageBox) {
      boxes.push_back(request.text);
      t.answer = ui::ModalAnswer{buttons.empty() ? IDOK : buttons.front(), {}, false};
      if (!buttons.empty()) buttons.erase(buttons.begin());
    } else if (fileAnswer) {
      t.answer = *fileAnswer;
    } else if (finishWith) {
      std::thread script([&] { request.finish(*finishWith); });  // as if from the script thread
      script.join();
    }
    requests.push_back({request.kind, request.caption, request.text});
    return t;
  }
  void closed(int ticket, const ui::ModalAnswer& answer) override {
    std::lock_guard<std::mutex> guard(mutex);
    closedAnswers.emplace_back(ticket, answer.text);
  }

  struct Seen {
    ui::ModalKind kind;
    std::u16string caption, text;
  };
  std::mutex mutex;
  std::vector<int> buttons;
  std::vector<std::u16string> boxes;
  std::vector<Seen> requests;
  std::optional<ui::ModalAnswer> fileAnswer;
  std::optional<ui::ModalAnswer> finishWith;  // answered once the loop runs
  std::vector<std::pair<int, std::u16string>> closedAnswers;
};

class FileDialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    controls::registerControlClasses();
    char pattern[] = "/tmp/velmarc-filedlg-XXXXXX";
    root = mkdtemp(pattern);
    files = fs::FileSystem::open(root.string());
    ASSERT_TRUE(files);
    for (const char* name : {"a.txt", "b.txt", "pic.bmp", "Work/c.txt"}) {
      stdfs::create_directories((root / "My Documents" / name).parent_path());
      std::ofstream(root / "My Documents" / name) << "x";
    }
    main = top(WS_VISIBLE, u"VelmarCrt", 0, 26, 240, 268);
    pump();
    ui::setModalHooks(&hooks);
  }
  void TearDown() override {
    ui::setModalHooks(nullptr);
    files.reset();
    stdfs::remove_all(root);
    UiTest::TearDown();
  }

  // Keeps the main window's messages flowing until `done`, for at most five seconds.
  static bool waitFor(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      pump();
      threads::Sleep(1);
    }
    return true;
  }

  // Runs the dialog on another thread, as the applet thread does; `act` works the
  // dialog with pen and keys from here. The chosen path, "" when cancelled.
  std::u16string run(bool save, const std::function<void(HWND dialog)>& act, OpenFileName ofn = {}) {
    ofn.owner = main;
    if (ofn.filters.empty()) ofn.filters = {{u"Text", u"*.txt"}, {u"Pictures", u"*.bmp"}, {u"All", u"*.*"}};
    ofn.flags = 0x201004;
    std::atomic<bool> ended{false};
    BOOL ok = 0;
    std::thread applet([&] {
      ok = save ? controls::GetSaveFileNameW(ofn, *files) : controls::GetOpenFileNameW(ofn, *files);
      ended = true;
    });
    const char16_t* caption = save ? u"Save As" : u"Open";
    HWND dialog = 0;
    // Input goes to the focus at the time it is given: act only once the dialog's
    // loop runs (the hooks have heard of it), when its name box has the focus. As
    // foreground window alone it may not have it yet.
    const size_t before = fileRequests();
    bool shown = waitFor([&] {
      return (dialog = FindWindowW(u"Dialog", caption)) && GetForegroundWindow() == dialog && fileRequests() > before;
    });
    if (shown) {
      EXPECT_FALSE(IsWindowEnabled(main));
      act(dialog);
    }
    EXPECT_TRUE(waitFor([&] { return ended.load(); })) << "the dialog did not end";
    if (!ended) PostMessageW(dialog, WM_CLOSE, 0, 0);
    // The dialog's end enables the main window, by a message this thread handles.
    waitFor([&] { return ended.load(); });
    applet.join();
    pump();
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(ok != 0, !ofn.file.empty());
    return ofn.file;
  }

  static void tapAt(POINT p) {
    input::penDown(p.x, p.y);
    input::penUp(p.x, p.y);
  }
  static void tapControl(HWND dialog, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    tapAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Taps the item of a list that shows `text`.
  void tapItem(HWND dialog, int listId, std::u16string_view text) {
    HWND list = GetDlgItem(dialog, listId);
    std::vector<std::u16string> shown = items(dialog, listId);
    auto at = std::find(shown.begin(), shown.end(), text);
    ASSERT_NE(at, shown.end()) << "no item " << std::string(text.begin(), text.end());
    RECT r{};
    PointerParam rect(&r);
    SendMessageW(list, LB_GETITEMRECT, WPARAM(at - shown.begin()), rect.value());
    POINT p{r.left + 4, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    tapAt(p);
  }
  static void key(BYTE vk) {
    input::keyDown(vk);
    input::keyUp(vk);
  }
  static void type(std::u16string_view text) {
    for (char16_t c : text) input::character(c);
  }
  // Characters into the name box wherever the focus is (after taps in a list, key
  // input may still go to the list until the dialog has handled the taps).
  static void typeInto(HWND dialog, std::u16string_view text) {
    for (char16_t c : text) SendMessageW(GetDlgItem(dialog, kNameId), WM_CHAR, c, 1);
  }
  static std::vector<std::u16string> items(HWND dialog, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    std::vector<std::u16string> out;
    int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char16_t buffer[64] = {};
      PointerParam text(buffer, 64);
      SendMessageW(list, LB_GETTEXT, WPARAM(i), text.value());
      out.emplace_back(buffer);
    }
    return out;
  }
  static std::u16string text(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }
  // Waits until what the dialog shows has caught up with the input sent to it.
  static bool shows(HWND dialog, int id, std::u16string_view expected) {
    return waitFor([&] { return text(dialog, id) == expected; });
  }
  static bool lists(HWND dialog, int id, const std::vector<std::u16string>& expected) {
    return waitFor([&] { return items(dialog, id) == expected; });
  }
  size_t fileRequests() {
    std::lock_guard<std::mutex> guard(hooks.mutex);
    return size_t(std::count_if(hooks.requests.begin(), hooks.requests.end(), [](const Hooks::Seen& r) {
      return r.kind == ui::ModalKind::fileOpen || r.kind == ui::ModalKind::fileSave;
    }));
  }
  // `n` boxes have opened and the last one has gone, which hands the focus back to
  // the dialog: keys given from now on reach it (while the box closes they would
  // go to the box).
  bool boxesDone(size_t n) {
    return waitFor([&] { return boxCount() == n && !FindWindowW(u"MessageBox", nullptr); });
  }
  size_t boxCount() {
    std::lock_guard<std::mutex> guard(hooks.mutex);
    return hooks.boxes.size();
  }

  stdfs::path root;
  std::unique_ptr<fs::FileSystem> files;
  Hooks hooks;
  HWND main = 0;
};

TEST_F(FileDialogTest, TheHooksAnswerOrCancelBeforeAnyoneTaps) {
  using Answer = ui::ModalAnswer;
  struct Case {
    bool save;
    std::optional<Answer> atOnce, later;
    std::u16string chosen;
  } cases[] = {
      {false, Answer{0, u"\\My Documents\\a.txt", false}, {}, u"\\My Documents\\a.txt"},
      {true, Answer{0, u"", true}, {}, u""},
      {false, {}, Answer{0, u"\\x.txt", false}, u"\\x.txt"},
      {true, {}, Answer{0, u"", true}, u""},
  };
  for (const Case& c : cases) {
    hooks.requests.clear();
    hooks.closedAnswers.clear();
    hooks.fileAnswer = c.atOnce;
    hooks.finishWith = c.later;
    OpenFileName ofn;
    ofn.owner = main;
    BOOL ok = c.save ? controls::GetSaveFileNameW(ofn, *files) : controls::GetOpenFileNameW(ofn, *files);
    EXPECT_EQ(ofn.file, c.chosen);
    EXPECT_EQ(ok != 0, !c.chosen.empty());
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(FindWindowW(u"Dialog", c.save ? u"Save As" : u"Open"));
    ASSERT_EQ(hooks.requests.size(), 1u);
    EXPECT_EQ(hooks.requests[0].kind, c.save ? ui::ModalKind::fileSave : ui::ModalKind::fileOpen);
    EXPECT_EQ(hooks.requests[0].caption, c.save ? u"Save As" : u"Open");
    EXPECT_EQ(hooks.requests[0].text, u"\\My Documents");  // the folder it starts in
    ASSERT_EQ(hooks.closedAnswers.size(), 1u);
    EXPECT_EQ(hooks.closedAnswers[0].second, c.chosen);
  }
}

TEST_F(FileDialogTest, TappingAFileNamesItAndOkChoosesIt) {
  std::u16string chosen = run(false, [&](HWND d) {
    ASSERT_TRUE(shows(d, kPathId, u"\\My Documents"));
    ASSERT_TRUE(lists(d, kFilesId, {u"a.txt", u"b.txt"}));
    tapItem(d, kFilesId, u"b.txt");
    ASSERT_TRUE(shows(d, kNameId, u"b.txt"));
    tapControl(d, IDOK);
  });
  EXPECT_EQ(chosen, u"\\My Documents\\b.txt");
}

TEST_F(FileDialogTest, OpenRefusesWhatIsNoFileAndStaysOpenUntilCancelled) {
  std::u16string chosen = run(false, [&](HWND d) {
    type(u"missing.txt");  // the name box has the focus from the start
    ASSERT_TRUE(shows(d, kNameId, u"missing.txt"));
    key(VK_RETURN);
    ASSERT_TRUE(boxesDone(1));
    for (std::u16string name : {u"bad:name", u"Nowhere\\c.txt", u"\\My Documents\\Work\\..\\c.txt"}) {
      SetWindowTextW(GetDlgItem(d, kNameId), u"");
      typeInto(d, name);
      size_t before = boxCount();
      key(VK_RETURN);
      ASSERT_TRUE(boxesDone(before + 1)) << std::string(name.begin(), name.end());
    }
    EXPECT_TRUE(IsWindow(d));
    tapControl(d, IDCANCEL);
  });
  EXPECT_EQ(chosen, u"");
  EXPECT_NE(hooks.boxes[0].find(u"missing.txt"), std::u16string::npos);
  EXPECT_NE(hooks.boxes[1].find(u"bad:name"), std::u16string::npos);
  EXPECT_EQ(run(true, [&](HWND) { key(VK_ESCAPE); }), u"");  // Escape cancels too
}

TEST_F(FileDialogTest, TheTypeListChoosesAmongTheFilters) {
  run(false, [&](HWND d) {
    struct Step {
      std::u16string type;
      std::vector<std::u16string> files;
    } steps[] = {
        {u"Text", {u"a.txt", u"b.txt"}},
        {u"Pictures", {u"pic.bmp"}},
        {u"All", {u"a.txt", u"b.txt", u"pic.bmp"}},
        {u"Text", {u"a.txt", u"b.txt"}},  // round again
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& s = steps[i];
      EXPECT_TRUE(shows(d, kTypeId, s.type));
      EXPECT_TRUE(lists(d, kFilesId, s.files)) << std::string(s.type.begin(), s.type.end());
      // The type box drops its list; a tap on the next type chooses it.
      tapControl(d, kTypeId);
      HWND dropped = 0;
      ASSERT_TRUE(waitFor([&] { return (dropped = FindWindowW(u"ComboLBox", nullptr)) != 0; }));
      int row = int(SendMessageW(GetDlgItem(d, kTypeId), CB_GETITEMHEIGHT, 0, 0));
      RECT r;
      GetWindowRect(dropped, &r);
      tapAt({r.left + 5, r.top + 1 + int((i + 1) % 3) * row + row / 2});
      ASSERT_TRUE(waitFor([&] { return FindWindowW(u"ComboLBox", nullptr) == 0; }));
    }
    // A pattern typed in the name box filters too.
    type(u"*.bmp");
    key(VK_RETURN);
    EXPECT_TRUE(lists(d, kFilesId, {u"pic.bmp"}));
    key(VK_ESCAPE);
  });
}

TEST_F(FileDialogTest, FoldersOpenByTapOrByNameAndDotDotGoesUp) {
  std::u16string chosen = run(false, [&](HWND d) {
    ASSERT_TRUE(lists(d, kFoldersId, {u"..", u"Work"}));
    tapItem(d, kFoldersId, u"Work");
    ASSERT_TRUE(shows(d, kPathId, u"\\My Documents\\Work"));
    EXPECT_TRUE(lists(d, kFilesId, {u"c.txt"}));
    tapItem(d, kFoldersId, u"..");
    ASSERT_TRUE(shows(d, kPathId, u"\\My Documents"));
    tapItem(d, kFoldersId, u"..");
    ASSERT_TRUE(shows(d, kPathId, u"\\"));
    EXPECT_TRUE(lists(d, kFoldersId, {u"My Documents", u"Program Files", u"temp", u"Windows"}));  // no ".." at the root
    // A typed path is taken from the current folder; a folder name opens it.
    typeInto(d, u"My Documents\\Work");
    key(VK_RETURN);
    ASSERT_TRUE(shows(d, kPathId, u"\\My Documents\\Work"));
    EXPECT_TRUE(shows(d, kNameId, u""));
    typeInto(d, u"c.txt");
    key(VK_RETURN);
  });
  EXPECT_EQ(chosen, u"\\My Documents\\Work\\c.txt");
}

TEST_F(FileDialogTest, SaveAsAsksBeforeReplacingAndTakesNewNames) {
  hooks.buttons = {IDNO, IDYES};
  std::u16string chosen = run(true, [&](HWND d) {
    type(u"a.txt");
    key(VK_RETURN);
    ASSERT_TRUE(boxesDone(1));
    EXPECT_EQ(hooks.boxes[0], u"a.txt already exists. Do you want to replace it?");
    EXPECT_TRUE(IsWindow(d));  // No: still open
    key(VK_RETURN);
  });
  EXPECT_EQ(chosen, u"\\My Documents\\a.txt");
  EXPECT_EQ(boxCount(), 2u);

  chosen = run(true, [&](HWND) {
    type(u"new.txt");
    key(VK_RETURN);
  });
  EXPECT_EQ(chosen, u"\\My Documents\\new.txt");  // a new name: no question, though it does not exist
  EXPECT_EQ(boxCount(), 2u);
}

}  // namespace
}  // namespace uitest
