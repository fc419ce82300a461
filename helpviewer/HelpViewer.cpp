/*
 * Takes the viewer from its arguments to an exit code. The arguments become settings, the settings
 * open the device file system, and the help file is then either printed as text or handed to
 * runHelpWindow. loadHelp serves both ways: the headless branch calls it here, and the window
 * calls it for each file it shows.
 */
#include "helpviewer/HelpViewer.h"

#include <cstdio>
#include <memory>

#include "helpviewer/HelpDocument.h"
#include "helpviewer/HelpWindow.h"
#include "host/Settings.h"
#include "platform/display/Display.h"
#include "platform/fs/FileSystem.h"
#include "platform/text/Utf8.h"

namespace helpviewer {

namespace {

constexpr char kUsage[] =
    "Usage: vchelp [--root=DIR] [--headless] [--screen=WxH[xBPP]] [--zoom=N] file:PATH\n"
    "Shows a help file of the device (a device path). Headless, writes it to\n"
    "standard output: 'help PATH', then a line a heading ('# ' a level) or\n"
    "paragraph, links as [text](target). vcshell starts it for showhelp and for\n"
    "the documents the device's associations give it.\n";

// Returns the exit code along with printing the reason, so that a caller can leave with "return
// fail(...)".
int fail(const std::string& why) {
  std::fprintf(stderr, "vchelp: %s\n", why.c_str());
  return 2;
}

// The help file of the command line: "file:PATH" or PATH.
std::u16string helpPath(const std::string& commandLine) {
  std::u16string path = platform::text::utf8ToUtf16(commandLine);
  // "file:\Docs\a.htm" becomes "\Docs\a.htm". The match is case-sensitive, so "File:" would stay
  // in the path.
  if (path.size() >= 5 && path.compare(0, 5, u"file:") == 0) path.erase(0, 5);
  return path;
}

}  // namespace

std::optional<HelpDocument> loadHelp(platform::fs::FileSystem& files, std::u16string_view path) {
  std::optional<std::vector<uint8_t>> bytes = files.readWholeFile(path, 16u << 20);
  if (!bytes) return std::nullopt;
  return parseHelp(decodeHelpFile(*bytes), path);
}

int runHelpViewer(const std::vector<std::string>& args) {
  host::ParseResult parsed = host::parseCommandLine(args, host::processEnvironment());
  const host::Settings& s = parsed.settings;
  // Checked before the help flag: a command line that does not parse ends with code 2 even when it
  // also asks for help.
  if (!parsed.error.empty()) return fail(parsed.error);
  if (s.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (s.appletPath.empty()) return fail("no help file (see --help)");
  std::string error;
  std::unique_ptr<platform::fs::FileSystem> files = platform::fs::FileSystem::open(s.root, &error);
  if (!files) return fail(s.rootLabel + error);
  const std::u16string path = helpPath(s.appletPath);

  // The two ways treat an unreadable file differently: headless it is an error with code 2, while
  // the window opens and shows a page saying so.
  if (platform::display::chooseDisplay(s.headless) == platform::display::DisplayKind::Headless) {
    std::optional<HelpDocument> doc = loadHelp(*files, path);
    if (!doc) return fail("cannot open the help file " + platform::text::utf16ToUtf8(path));
    std::printf("help %s\n%s", platform::text::utf16ToUtf8(path).c_str(), renderAsText(*doc).c_str());
    return 0;
  }
  return runHelpWindow(s, *files, path);
}

}  // namespace helpviewer
