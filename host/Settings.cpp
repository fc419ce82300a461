/*
 * Turns environment variables and command-line words into one Settings value, and turns such a
 * value back into words for another process. parseCommandLine first fills in the root and the
 * headless default, then reads the variables, then the options, and joins what is left into the
 * applet path; the small parsers above it check single values for both sources. A problem ends the
 * parse with a message in the result's error, and the settings beside it may then be only partly
 * filled. The environment comes in through a lookup function, for which processEnvironment
 * supplies the real one.
 */
#include "host/Settings.h"

#include <cstdio>
#include <cstdlib>

#include "platform/display/ViewGeometry.h"
#include "platform/serial/PortTarget.h"
#include "platform/net/IrdaLinkSpec.h"

namespace host {
namespace {

// Takes digits only, so a sign, a space or an empty text is refused, while leading zeros pass
// ("007" is 7). The limit of six characters keeps the value at 999999 or below, which atoi can
// turn into an int without overflow.
bool parsePositive(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return out > 0;
}

// "WxH" or "WxHxBPP".
bool parseScreen(const std::string& s, Settings& out) {
  // Cuts at each lower-case x: "240x320x24" gives "240", "320" and "24". A trailing x, as in
  // "240x", leaves an empty last part, which parsePositive refuses.
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t x = s.find('x', start);
    // When no x is left, npos passed as the length makes substr take the rest of the text.
    parts.push_back(s.substr(start, x == std::string::npos ? x : x - start));
    if (x == std::string::npos) break;
    start = x + 1;
  }
  if (parts.size() != 2 && parts.size() != 3) return false;
  // The depth stays 16 when only a width and a height are given.
  int w, h, bpp = 16;
  if (!parsePositive(parts[0], w) || !parsePositive(parts[1], h)) return false;
  if (parts.size() == 3 && !parsePositive(parts[2], bpp)) return false;
  if (w > 4096 || h > 4096) return false;
  if (bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Written only after every check has passed, so a refused text leaves the earlier screen
  // settings whole.
  out.screenWidth = w;
  out.screenHeight = h;
  out.screenBpp = bpp;
  return true;
}

// "COMn:=TARGET"; the reason in *why when it is not.
bool parseSerial(const std::string& s, Settings& out, std::string* why) {
  *why = "expected COMn:=TARGET (a device path, pty, tcp:HOST:PORT or listen:PORT), got \"" + s + "\"";
  size_t eq = s.find(":=");
  // Both sides must be non-empty: the name before the first ":=" and the target after it.
  if (eq == std::string::npos || eq == 0 || eq + 2 >= s.size()) return false;
  // The colon belongs to the port name and the equals sign to neither side: "COM1:=pty" has eq at
  // 4, so port is "COM1:" and target is "pty".
  std::string port = s.substr(0, eq + 1), target = s.substr(eq + 2), reason;
  if (!platform::serial::validPortName(port)) {
    *why = "expected a port name like COM1:, got \"" + port + "\"";
    return false;
  }
  if (!platform::serial::parsePortTarget(target, &reason)) {
    *why = port + " " + reason + ", got \"" + target + "\"";
    return false;
  }
  // The list already holds the mappings accepted so far, so this keeps at most one target per
  // port; samePortName decides what counts as the same name.
  for (const SerialMapping& m : out.serial)
    if (platform::serial::samePortName(m.port, port)) {
      *why = port + " is mapped twice";
      return false;
    }
  out.serial.push_back({port, target});
  return true;
}

// Only checks the text; the settings keep the link as it was written, so commandLineFor can pass
// it on unchanged.
bool parseIrda(const std::string& s, std::string& out, std::string& why) {
  if (!platform::net::parseIrdaLink(s, &why)) return false;
  out = s;
  return true;
}

// The number is stored before the upper bound is tested, so after a false result `out` may hold
// the refused value and must not be used.
bool parseZoom(const std::string& s, int& out) {
  return parsePositive(s, out) && out <= platform::display::kMaxZoom;
}

// Shared by the messages for VELMARC_ZOOM and --zoom, so both name the limit that parseZoom
// applies.
const std::string kZoomRange = "expected a zoom from 1 to " + std::to_string(platform::display::kMaxZoom);

bool displayAvailable(const EnvLookup& env) {
  // A variable that is set but empty counts as no display.
  auto nonEmpty = [&](const char* name) {
    auto v = env(name);
    return v && !v->empty();
  };
  return nonEmpty("DISPLAY") || nonEmpty("WAYLAND_DISPLAY");
}

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args, const EnvLookup& env) {
  ParseResult r;
  Settings& s = r.settings;

  // The root comes from VELMARC_ROOT, or else is built below the user's data folder: with
  // HOME=/home/u and no XDG_DATA_HOME it is /home/u/.local/share/velmarc/device. With neither
  // variable the data folder is the current directory. An empty variable is passed over like an
  // unset one. rootLabel changes only when the root was named outright, here or by --root.
  if (auto v = env("VELMARC_ROOT"); v && !v->empty()) {
    s.root = *v;
    s.rootLabel = "VELMARC_ROOT=";
  } else {
    std::string data;
    if (auto x = env("XDG_DATA_HOME"); x && !x->empty()) data = *x;
    else if (auto home = env("HOME"); home && !home->empty()) data = *home + "/.local/share";
    else data = ".";
    s.root = data + "/velmarc/device";
  }
  // The missing display is only the starting value. VELMARC_HEADLESS and --headless can turn
  // headless on, but no setting turns it off again.
  s.headless = !displayAvailable(env);
  if (auto v = env("VELMARC_HEADLESS"); v && *v == "1") s.headless = true;
  // The parser runs inside the condition and stores its value as it goes; the body is reached only
  // when it refuses. An empty variable never gets that far and leaves the default alone. These
  // checks do not stop at the first problem, so with several bad variables the message of the last
  // one remains.
  if (auto v = env("VELMARC_SCREEN"); v && !v->empty() && !parseScreen(*v, s))
    r.error = "VELMARC_SCREEN: expected WxH or WxHxBPP, got \"" + *v + "\"";
  if (auto v = env("VELMARC_ZOOM"); v && !v->empty() && !parseZoom(*v, s.zoom))
    r.error = "VELMARC_ZOOM: " + kZoomRange + ", got \"" + *v + "\"";
  if (auto v = env("VELMARC_MEMORY"); v && !v->empty() && !parsePositive(*v, s.memoryMiB))
    r.error = "VELMARC_MEMORY: expected a number of MiB, got \"" + *v + "\"";
  if (auto v = env("VELMARC_IRDA"); v && !v->empty()) {
    if (std::string why; !parseIrda(*v, s.irda, why)) r.error = "VELMARC_IRDA: " + why;
  }
  if (auto v = env("VELMARC_SERIAL"); v && !v->empty()) {
    // Several mappings are separated by commas.
    size_t start = 0;
    // Empty pieces are skipped, so a doubled or trailing comma does no harm: "COM1:=pty," is one
    // mapping. Since every comma separates, a target given here cannot contain one.
    for (;;) {
      size_t comma = v->find(',', start);
      std::string one = v->substr(start, comma == std::string::npos ? comma : comma - start);
      std::string why;
      if (!one.empty() && !parseSerial(one, s, &why)) r.error = "VELMARC_SERIAL: " + why;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (auto v = env("VELMARC_HOST_OPEN"); v && *v == "1") s.hostOpen = true;
  // A bad variable ends the parse before any option is looked at, even when an option would have
  // replaced its value.
  if (!r.error.empty()) return r;

  size_t i = 0;
  // Stops at "--", which is stepped over, or at the first word that does not begin with two
  // dashes; i is then the first word of the applet path.
  for (; i < args.size(); ++i) {
    std::string a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    // Must come before the test for two dashes, which would otherwise take -h as the start of the
    // applet path.
    if (a == "-h") a = "--help";
    if (a.rfind("--", 0) != 0) break;
    // An option's value: after "=", or the next word.
    auto value = [&](const char* name) -> std::optional<std::string> {
      // The result has three cases. No value means the word is another option, and i has not
      // moved, so the chain below can try one name after another. An empty string means the option
      // was given without a value, as in "--root=" or a last word "--root"; each branch must
      // refuse that itself. Otherwise it is the value, and the form with a separate word also
      // advances i past it.
      std::string prefix = std::string(name) + "=";
      if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
      if (a != name) return std::nullopt;
      if (i + 1 < args.size()) return args[++i];
      return std::string();
    };
    // Plain switches must match the whole word, so "--headless=1" falls through to the unknown
    // option message.
    if (a == "--help") s.help = true;
    else if (a == "--version") s.version = true;
    else if (a == "--headless") s.headless = true;
    else if (a == "--host-open") s.hostOpen = true;
    else if (a == "--run-due") s.runDue = true;
    else if (auto v = value("--root")) {
      if (v->empty()) r.error = "--root needs a folder";
      s.root = *v;
      s.rootLabel = "--root=";
    } else if (auto v = value("--screen")) {
      if (!parseScreen(*v, s)) r.error = "--screen: expected WxH or WxHxBPP, got \"" + *v + "\"";
    } else if (auto v = value("--zoom")) {
      if (!parseZoom(*v, s.zoom)) r.error = "--zoom: " + kZoomRange + ", got \"" + *v + "\"";
    } else if (auto v = value("--memory")) {
      if (!parsePositive(*v, s.memoryMiB)) r.error = "--memory: expected a number of MiB, got \"" + *v + "\"";
    } else if (auto v = value("--script")) {
      if (v->empty()) r.error = "--script needs a file (or - for standard input)";
      s.script = *v;
    } else if (auto v = value("--irda")) {
      if (std::string why; !parseIrda(*v, s.irda, why)) r.error = "--irda: " + why;
    } else if (auto v = value("--serial")) {
      std::string why;
      if (!parseSerial(*v, s, &why)) r.error = "--serial: " + why;
    } else {
      r.error = "unknown option " + a + " (see --help)";
    }
    // Stops at the first bad option, so its message is the one reported.
    if (!r.error.empty()) return r;
  }
  // The first test keeps i - 1 from wrapping round when there are no options at all.
  const bool afterDashes = i > 0 && args[i - 1] == "--";
  for (; i < args.size(); ++i) {
    // `vcshell a.app --headless` is a mistake far more often than a path with such a
    // word; "--" before the path keeps every word.
    if (!afterDashes && !s.appletPath.empty() && args[i].rfind("--", 0) == 0) {
      r.error = "option " + args[i] + " after the applet path " + s.appletPath +
                ": options go first (or put -- before a path with such words)";
      return r;
    }
    // Words are joined with one space: "My" and "Applet.app" become "My Applet.app". Longer runs
    // of spaces survive only inside a quoted argument.
    if (!s.appletPath.empty()) s.appletPath += ' ';
    s.appletPath += args[i];
  }
  return r;
}

EnvLookup processEnvironment() {
  // Copies the value into a string, so the result does not hang on getenv's storage, and keeps an
  // unset variable apart from an empty one.
  return [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
}

// Writes words that parseCommandLine reads back. A new setting that a started process should share
// must be added here as well as there. The script, --run-due, --help and --version are not carried
// over.
std::vector<std::string> commandLineFor(const Settings& s, const std::string& appletPath) {
  std::vector<std::string> out;
  out.push_back("--root=" + s.root);
  if (s.headless) out.push_back("--headless");
  // The depth is always written, giving the three-part form, for example 240x320x16.
  out.push_back("--screen=" + std::to_string(s.screenWidth) + "x" + std::to_string(s.screenHeight) + "x" +
                std::to_string(s.screenBpp));
  out.push_back("--zoom=" + std::to_string(s.zoom));
  out.push_back("--memory=" + std::to_string(s.memoryMiB));
  // The port still ends in its colon, so adding "=" restores the ":=" that parseSerial looks for.
  for (const auto& m : s.serial) out.push_back("--serial=" + m.port + "=" + m.target);
  out.push_back("--irda=" + s.irda);
  if (s.hostOpen) out.push_back("--host-open");
  // Lets the path follow as a single word whatever it begins with; its spaces need no quoting, as
  // each element is one argument.
  out.push_back("--");
  if (!appletPath.empty()) out.push_back(appletPath);
  return out;
}

// The text is a fixed literal: the defaults, limits and option names in it do not follow the code,
// so a change to the parser or to kMaxZoom must be made here too. A closing parenthesis directly
// followed by a double quote would end the literal early.
std::string helpText() {
  return R"(Usage: vcshell [OPTIONS] [APPLET]

Runs a VelmarC applet (.app file, format 3000) on an emulated handheld device.
Without an applet, shows the launcher: a list of every applet on the device.
Older applets (formats 1976 to 2000) are handed to vcshellv2 beside vcshell,
whose exit status vcshell ends with.
Options come first; the words after them form the applet path, joined with
single spaces, so an unquoted path with spaces works (after --, every word
is part of the path).

Options (environment variable in brackets; a value follows = or is the next
word, --script FILE; -h is --help):
  --root=DIR           device root folder [VELMARC_ROOT]
                       (default $XDG_DATA_HOME/velmarc/device)
  --headless           no window; also the default when no display is
                       available [VELMARC_HEADLESS=1]
  --screen=WxH[xBPP]   screen size and depth (default 240x320x16) [VELMARC_SCREEN]
  --zoom=N             window zoom, 1 to 16 (default 2) [VELMARC_ZOOM]
  --memory=MiB         memory budget of the applet's texts and cells
                       (default 512) [VELMARC_MEMORY]
  --script=FILE        automation script, - for standard input
  --serial=COMn:=TARGET
                       where a device port goes; repeatable [VELMARC_SERIAL,
                       comma-separated]. TARGET is a host serial device
                       (/dev/ttyUSB0); pty, a pseudo-terminal whose path is
                       written to standard error for a terminal program to
                       attach to; tcp:HOST:PORT, a connection made when the
                       applet opens the port; or listen:[HOST:]PORT, a
                       listener on 127.0.0.1 unless HOST is given (port 0
                       takes a free one, written to standard error). Over
                       TCP the line settings are only recorded and the modem
                       lines read as off. An unmapped port fails to open, as
                       on a device without it
  --irda=LINK          the infrared stand-in's link [VELMARC_IRDA]:
                       loopback[:PORT] (default, port 4310): runtimes on this
                       host with the same port are in range of one another;
                       HOST:PORT[,HOST:PORT...]: the runtimes at those
                       addresses (this one answers on the first PORT);
                       none: no infrared
  --host-open          let the shell hand documents that no device program
                       opens to the host's opener, xdg-open (never executable
                       files) [VELMARC_HOST_OPEN=1]
  --run-due            start the device's scheduled runs that are due, then
                       exit (for a timer or cron; see the README)
  --help, --version

The device root is a host folder that holds the device's file system
(\temp, \My Documents, ...). An applet inside it is seen at its device path;
an applet elsewhere is seen through the \Storage Card mount of its folder.

Automation servers (regserver, comcreate) are loaded only from the runtime's
library folder (beside vcshell, or ../lib/velmarc) by file name, and from device
paths inside the device root; never from any other host path.

Automation (headless runs): console text goes to standard output; every
message box writes 'msgbox "CAPTION": TEXT' and 'msgbox -> BUTTON' to standard
error, the input dialog 'input "PROMPT"' and 'input -> TEXT', and each sound
'sound NAME' (a system sound) or 'sound PATH' (a file). When the applet
has ended and the script is exhausted, vcshell closes its window and exits.
The script has one command a line (# starts a comment; coordinates are
screen pixels):
  tap X Y | down X Y | move X Y | up X Y     pen events
  key NAME | type TEXT                       keys (Enter, Tab, Escape, Back,
                                             Left, Right, Up, Down, F1..F12,
                                             0xNN or a character)
  answer BUTTON | input TEXT | file [PATH]   answer the next dialog
  menu PATH                                  pick a menu item, e.g. File>Console
  wait MS | idle                             let time pass / wait for the applet
  screenshot FILE | close
Input that must reach a waitkey or waitpen follows an idle (the applet is
then blocked in its wait). Each wait takes one character or pen-up: 'type ab'
feeds one waitkey and queues the rest. Pen positions in the applet's events
are relative to its client area, below the 26-pixel task bar at the top of the
screen; taps on the task bar do not reach the applet. A command that fails
while the script runs (a screenshot that cannot be written, a menu item that
is not there) writes 'vcshell: script:LINE: ...' and the script goes on; the
exit status does not change for it.

Exit status:
  0  the program ended normally, or its user (or the script) closed it
  1  a runtime error (or an internal failure) ended the applet
  2  the run could not start: a bad option, --run-due with an applet path, an
     unusable --root or --script,
     a script line that is no command, a file the loader refuses, an older
     applet without vcshellv2 beside vcshell, a script given to a launcher
     while another launcher of the device runs (which comes forward instead),
     or (headless without a script, where nothing could use the launcher) an
     applet path that is missing or names a folder or a file of another kind;
     one line 'vcshell: ...' on standard error names the file and the reason
  3  headless: the script has ended while the applet waits for input that
     nothing can give
)";
}

std::string versionText() { return "vcshell (VelmarC runtime) 0.1.0\n"; }

}  // namespace host
