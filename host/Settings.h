// What vcshell is told at start: options and environment variables, then the
// applet path (the remaining words joined with single spaces, so an unquoted path
// with spaces works as on the device).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// A device port and where it goes (platform/serial/PortTarget.h): a host serial
// device, pty, tcp:HOST:PORT or listen:[HOST:]PORT.
struct SerialMapping {
  std::string port;    // "COM1:"
  std::string target;  // "/dev/ttyUSB0", "pty", ...
};

struct Settings {
  std::string root;      // device root folder on the host
  // How messages name the root, before its folder: where the folder came from.
  std::string rootLabel = "device root ";
  bool headless = false;
  int screenWidth = 240;
  int screenHeight = 320;
  int screenBpp = 16;
  int zoom = 2;
  int memoryMiB = 512;   // memory budget of the machine (texts and cells)
  std::string script;    // automation script, "-" for standard input, empty for none
  std::vector<SerialMapping> serial;
  std::string irda = "loopback";  // the infrared stand-in's link (platform/net/IrdaLinkSpec.h)
  bool hostOpen = false;  // documents without a device program may go to the host's opener
  bool runDue = false;    // start the device's scheduled runs that are due, then exit
  bool help = false;
  bool version = false;
  std::string appletPath;  // host path as given, UTF-8; empty for the launcher
};

// Reads an environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const char*)>;

struct ParseResult {
  Settings settings;
  std::string error;  // empty on success
};

// Parse the words after the program name. An option's value follows "=" or is the
// next word (`--script FILE`); "-h" is "--help".
ParseResult parseCommandLine(const std::vector<std::string>& args, const EnvLookup& env);
EnvLookup processEnvironment();

// The command line that starts another vcshell of this device with these settings
// (root, display and serial options) and the given applet path.
std::vector<std::string> commandLineFor(const Settings& s, const std::string& appletPath);

std::string helpText();
std::string versionText();

}  // namespace host
