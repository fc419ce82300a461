/*
 * Turns a request to open a device path into a start through the ProgramStarter, a hand-over to
 * the host's opener, or a last error. Both public methods share execute, which sorts a path into
 * device program, shortcut, applet or document, in that order. A shortcut runs through execute
 * again with its target, and a document goes on to openDocument, which looks up its association.
 * Nothing carries over from one request to the next except the last error.
 */
#include "platform/shell/ShellExecute.h"

#include <sys/stat.h>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FileConstants.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/ProgramStarter.h"
#include "platform/shell/Shortcut.h"
#include "platform/sys/NewDevice.h"
#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"

namespace platform::shell {

namespace {

// Shortcuts that lead to shortcuts end somewhere, or fail here.
constexpr int kMaxShortcutHops = 8;

// The result keeps its dot, as in ".app". A dot before the last separator belongs to a folder, so
// "\a.b\c" yields an empty view.
std::u16string_view extensionOf(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  const size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
  return path.substr(dot);
}

// A bare program name lies in \Windows, as the device looks it up.
std::u16string programPath(std::u16string_view name) {
  if (name.find_first_of(u"\\/") == std::u16string_view::npos) return u"\\Windows\\" + std::u16string(name);
  return std::u16string(name);
}

bool isProgram(std::u16string_view path, std::u16string_view program) {
  return fs::foldName(programPath(path)) == fs::foldName(program);
}

// The document in an open command's parameters: "%1" replaced, or added at the end.
std::u16string withDocument(std::u16string parameters, std::u16string_view document) {
  // Only the first %1 is replaced: "-f %1" with "\a.txt" becomes "-f \a.txt", and "-f" alone gives
  // the same result.
  const size_t at = parameters.find(u"%1");
  if (at == std::u16string::npos)
    return parameters.empty() ? std::u16string(document) : parameters + u" " + std::u16string(document);
  return parameters.replace(at, 2, document);
}

// What the host's opener may be given: a plain file that nobody could run.
bool harmlessHostFile(const std::string& hostPath) {
  struct stat st;
  // lstat does not follow links, so a symbolic link fails the regular-file test even when its
  // target is a plain file.
  if (::lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return false;
  // Desktop entries run the program they name when opened.
  return !(hostPath.size() >= 8 && hostPath.compare(hostPath.size() - 8, 8, ".desktop") == 0);
}

}  // namespace

// Takes two lookups under the classes root: for "\a.txt" the key ".txt" gives a class name, say
// "txtfile", then "txtfile\Shell\open\Command" gives the command. If either is missing, the result
// is empty and no last error is set here.
std::u16string associatedCommand(sys::DeviceSettings& settings, std::u16string_view file, std::u16string_view verb) {
  const std::u16string_view ext = extensionOf(file);
  if (ext.empty()) return {};
  const std::u16string root = std::u16string(sys::kClassesRoot) + u"\\";
  std::optional<std::u16string> cls = settings.readText(root + std::u16string(ext), u"");
  if (!cls || cls->empty()) return {};
  std::optional<std::u16string> command =
      settings.readText(root + *cls + u"\\Shell\\" + std::u16string(verb) + u"\\Command", u"");
  return command ? *command : std::u16string();
}

BOOL ShellExecutor::fail(DWORD error) {
  threads::SetLastError(error);
  return 0;
}

BOOL ShellExecutor::ShellExecuteEx(SHELLEXECUTEINFO* info) {
  if (!info || info->cbSize != kShellExecuteInfoSize) return fail(ERROR_INVALID_PARAMETER);
  std::u16string_view verb = info->lpVerb ? std::u16string_view(info->lpVerb) : std::u16string_view();
  if (verb.empty()) verb = u"open";
  const std::u16string_view file = info->lpFile ? std::u16string_view(info->lpFile) : std::u16string_view();
  const std::u16string_view params =
      info->lpParameters ? std::u16string_view(info->lpParameters) : std::u16string_view();
  return execute(verb, file, params, 0);
}

// The help program gets the whole command line, while for the runtime program the command line's
// program part is the applet to start. Other paths go to execute, which comes back here only for
// those same two programs, so the two methods cannot call each other without end.
BOOL ShellExecutor::CreateProcessW(std::u16string_view program, std::u16string_view commandLine) {
  if (!s_.starter) return fail(ERROR_ACCESS_DENIED);
  if (isProgram(program, sys::kHelpProgram))
    return s_.starter->startHelpViewer(commandLine) ? 1 : fail(ERROR_ACCESS_DENIED);
  if (isProgram(program, sys::kRuntimeProgram))
    return s_.starter->startApplet(splitCommandLine(commandLine).program) ? 1 : fail(ERROR_ACCESS_DENIED);
  return execute(u"open", program, u"", 0);
}

BOOL ShellExecutor::execute(std::u16string_view verb, std::u16string_view file, std::u16string_view parameters,
                            int depth) {
  if (!s_.files || !s_.starter) return fail(ERROR_FILE_NOT_FOUND);
  if (file.empty()) return fail(ERROR_FILE_NOT_FOUND);
  const bool open = fs::sameName(verb, u"open");
  // Checked ahead of the attributes, so these two start even if the file system holds no such
  // file.
  if (open && (isProgram(file, sys::kHelpProgram) || isProgram(file, sys::kRuntimeProgram)))
    return CreateProcessW(file, parameters);
  const DWORD attributes = s_.files->getFileAttributes(file);
  if (attributes == fs::INVALID_FILE_ATTRIBUTES) return fail(ERROR_FILE_NOT_FOUND);
  if (attributes & fs::FILE_ATTRIBUTE_DIRECTORY) return fail(ERROR_NO_ASSOCIATION);
  if (isShortcutPath(file)) {
    std::optional<CommandLine> target = readShortcut(*s_.files, file);
    // Depths 0 to 7 may follow a link, so eight shortcuts in a row work and a ninth fails. This
    // also ends a shortcut that leads back to itself.
    if (!target || depth >= kMaxShortcutHops) return fail(ERROR_FILE_NOT_FOUND);
    // Parameters from the caller replace the shortcut's own. The views point into target, which
    // lives until the nested call returns.
    return execute(verb, target->program, parameters.empty() ? std::u16string_view(target->parameters) : parameters,
                   depth + 1);
  }
  if (open && fs::sameName(extensionOf(file), u".app"))
    return s_.starter->startApplet(file) ? 1 : fail(ERROR_ACCESS_DENIED);
  return openDocument(verb, file);
}

BOOL ShellExecutor::openDocument(std::u16string_view verb, std::u16string_view file) {
  const std::u16string command = s_.settings ? associatedCommand(*s_.settings, file, verb) : std::u16string();
  if (!command.empty()) {
    CommandLine line = splitCommandLine(command);
    const std::u16string params = withDocument(line.parameters, file);
    // The program of an association is a device program or an applet; an applet
    // named here starts on its own, since applets take no document.
    if (isProgram(line.program, sys::kHelpProgram) || isProgram(line.program, sys::kRuntimeProgram))
      return CreateProcessW(line.program, params);
    // The depth can start at 0 again: an .app path is no shortcut, and under the open verb execute
    // does not pass it back to openDocument.
    if (fs::sameName(extensionOf(line.program), u".app")) return execute(u"open", line.program, u"", 0);
    return fail(ERROR_ACCESS_DENIED);
  }
  if (!s_.hostOpen || !fs::sameName(verb, u"open")) return fail(ERROR_NO_ASSOCIATION);
  std::optional<std::string> host = s_.files->toHostPath(file);
  if (!host || !harmlessHostFile(*host)) return fail(ERROR_ACCESS_DENIED);
  return s_.starter->openOnHost(*host) ? 1 : fail(ERROR_ACCESS_DENIED);
}

}  // namespace platform::shell
