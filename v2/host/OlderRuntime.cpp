/*
 * Gives the shared host what makes it the older runtime: its texts and menus, the check of a file,
 * the console's place and the factory of its machine. The machine's run loads the applet, extracts
 * its resources and executes it on a CPU that lives on run's own stack. A stop request may come
 * from another thread, so the CPU is published through an atomic pointer while it runs. The end of
 * the run is announced by a condition variable, on which the stop-and-close message waits.
 */
#include "v2/host/OlderRuntime.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>

#include "applet/TempResources.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/interaction/Dialect.h"
#include "builtins/TableDispatch.h"
#include "host/HostApp.h"
#include "platform/automation/Activity.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowSystem.h"
#include "platform/shell/MenuBar.h"
#include "platform/ui/MenuConstants.h"
#include "platform/ui/controls/Menu.h"
#include "platform/ui/controls/MessageBox.h"
#include "v2/Loader.h"
#include "v2/host/CommandBarMessages.h"
#include "v2/ResourceFiles.h"
#include "v2/TableBuiltins.h"
#include "v2/VelmarCPU.h"

namespace v2 {
namespace {

namespace ui = platform::ui;

constexpr char16_t kTitle[] = u"VCshell";
constexpr char16_t kRefusalCaption[] = u"Fail to execute";
constexpr char16_t kRefusalText[] =
    u"VelmarCv2 runtime cannot recoginize the program\nPlease visit https://velmarc.example/download for the latest "
    u"runtime";
constexpr auto kQuitWait = std::chrono::milliseconds(1000);

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives an empty text when the file loads. The bytes read are left in `file` even when loading
// fails. The separate open is needed because readFile gives an empty vector for a file it cannot
// open, which would look like an empty applet.
std::string loadProblem(const std::string& given, const std::string& hostPath, std::vector<uint8_t>& file) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return given + ": cannot open";
  file = readFile(hostPath);
  LoadResult r = load(file);
  return r.image ? std::string() : given + ": an older applet file that cannot be loaded (" + r.error + ")";
}

// The older machine as the applet thread and the host drive it.
class OlderMachine : public host::AppletMachine, public host::AppletRunner {
 public:
  explicit OlderMachine(host::MachineContext& c)
      : dispatch_(c.table, c.runtime, [&m = c.messages](std::u16string_view text) { m.show(text); },
                  Builtins::kArgumentSlots),
        builtins_(c.table, dispatch_),
        messages_(c.messages),
        hostPath_(c.hostPath),
        file_(std::move(c.file)),
        devicePath_(c.devicePath),
        resources_(c.resources),
        onStopRequested_(c.onStopRequested),
        names_(c.runtime.state<ResourceNames>()) {
    c.runtime.state<interaction::Dialect>() = interaction::Dialect::older();
    c.table.hostHandlers().add(kStopAndClose, [this, &app = c.app](platform::WPARAM, platform::LPARAM) {
      // The host thread waits for the run to stop, handling nothing meanwhile.
      setCloseAfterRun();
      // The close flag is set before the stop, so a run that ends at once already finds it.
      requestStop();
      // The wait has a limit, so a builtin that does not return in time cannot keep the window
      // from being told to close. The close is posted, not sent, so it is handled after this
      // handler has returned.
      waitEnded(kQuitWait);
      ui::PostMessageW(app.mainWindow(), ui::WM_CLOSE, 0, 0);
      return platform::LRESULT(0);
    });
    addCommandBarHandlers(c.table.hostHandlers(), c.app);
  }

  host::AppletRunner& runner() override { return *this; }
  bool failed() const override { return failed_.load(); }

  void run() override {
    bool ok = false;
    try {
      // Bytes handed over at creation are used as they are; only when there are none is the file
      // read from the host path.
      LoadResult loaded = load(file_.empty() ? readFile(hostPath_) : file_);
      if (loaded.image) {
        extractResources(*loaded.image, devicePath_, resources_, &names_);
        VelmarCPU cpu(*loaded.image, &builtins_, &messages_);
        // The CPU is published before stop_ is read, while requestStop sets stop_ before it reads
        // cpu_. Whichever thread comes first, at least one of them passes the stop on to the CPU.
        cpu_.store(&cpu);
        if (stop_.load()) cpu.requestStop();
        ok = cpu.run();
        cpu_.store(nullptr);
      }
    } catch (...) {
      // The end is announced before the exception goes on; otherwise a waiting stop-and-close
      // would sit out its whole limit.
      finish(false);
      throw;
    }
    finish(ok);
  }
  bool stopRequested() override { return stop_.load(); }
  void requestStop() override {
    {
      std::lock_guard lock(mutex_);
      stop_.store(true);
      if (VelmarCPU* cpu = cpu_.load()) cpu->requestStop();
    }
    // Called with the mutex released, so a slow callback, or one that calls back into this object,
    // does not block finish.
    if (onStopRequested_) onStopRequested_();
  }
  bool closeAfterRun() override { return closeAfterRun_.load(); }
  void setCloseAfterRun() override {
    closeAfterRun_.store(true);
    platform::automation::activity().endRequested();
  }

 private:
  void finish(bool ok) {
    // ended_ changes under the mutex, so a waiter cannot test it, miss the signal and then go to
    // sleep.
    std::lock_guard lock(mutex_);
    cpu_.store(nullptr);
    failed_.store(!ok);
    ended_ = true;
    endedSignal_.notify_all();
  }
  void waitEnded(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate covers a run that ended before the wait began and wakeups without a signal.
    endedSignal_.wait_for(lock, limit, [this] { return ended_; });
  }

  // Must be declared before builtins_, which is constructed from it: members are made in the order
  // of their declaration.
  builtins::TableDispatch dispatch_;
  TableBuiltins builtins_;
  vm::RuntimeMessages& messages_;
  std::string hostPath_;
  std::vector<uint8_t> file_;
  std::u16string devicePath_;
  applet::TempResources& resources_;
  std::function<void()> onStopRequested_;
  ResourceNames& names_;
  std::atomic<VelmarCPU*> cpu_{nullptr};
  std::atomic<bool> stop_{false}, closeAfterRun_{false}, failed_{false};
  std::mutex mutex_;  // the CPU's lifetime against requestStop, and the end of the run
  std::condition_variable endedSignal_;
  bool ended_ = false;
};

}  // namespace

// Fractions are cut off. A 240 by 320 screen gives width 216 and height int(0.75 * 305) = 228, so
// left is 12, top is int(77 * 0.5) = 38, right is 228 and bottom is 266.
platform::RECT consoleRect(int w, int h) {
  constexpr int kMenuHeight = 15;
  const int width = int(0.9 * w);
  const int height = int(0.75 * (h - kMenuHeight));
  platform::RECT r;
  r.left = int((w - width) * 0.5);
  r.top = int((h - kMenuHeight - height) * 0.5);
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

host::RuntimeFlavour olderRuntime() {
  host::RuntimeFlavour f;
  f.name = "vcshellv2";
  f.runs = host::AppletKind::v2;
  f.loadProblem = loadProblem;
  f.refusalBox = [] { ui::controls::MessageBoxW(0, kRefusalText, kRefusalCaption, 0); };
  f.handsOffOlderApplets = false;
  f.singleLauncher = false;
  f.title = kTitle;
  f.messageCaption = kTitle;
  // Menus 101 (applet) and 102 (launcher).
  f.menus.about = u"&About ...";
  f.menus.console = u"&Show Console";
  f.menus.exit = u"&Exit";
  f.menus.appletButton = u"File";  // "&File" on the device, whose bar underlines the F
  f.menus.launcherButton = u"Shell";
  f.menus.removeCommand = 40008;
  f.menus.refreshCommand = 40009;
  // The console item says what it will do next.
  f.consoleToggled = [](host::HostApp& app, bool visible) {
    const platform::HMENU menu = platform::HMENU(
        ui::SendMessageW(app.menuBar(), platform::shell::SHCMBM_GETSUBMENU, 0, builtins::IDM_MENUBUTTON));
    // The item points into this text, so it must live until SetMenuItemInfoW has returned.
    std::u16string text = visible ? u"Hide &Console" : u"Show &Console";
    ui::controls::MENUITEMINFOW item;
    item.fMask = ui::MIIM_TYPE;
    item.dwTypeData = text.data();
    item.cch = platform::UINT(text.size());
    if (menu) ui::controls::SetMenuItemInfoW(menu, builtins::IDM_CONSOLE, 0, &item);
  };
  f.consoleRect = consoleRect;
  f.consoleId = 0;  // the id of its creation, kept
  f.shutWaitMs = 500;
  f.slots = slots();
  f.adjustTable = addV2Differences;
  f.makeMachine = [](host::MachineContext& c) { return std::make_unique<OlderMachine>(c); };
  return f;
}

}  // namespace v2
