// The device's communications ports: the names the --serial setting maps (COM1:
// and the like) and the comm calls on their handles. An open port is an object of
// the file handle table, so ReadFile, WriteFile and CloseHandle of the file system
// work on it; the comm calls here fail with ERROR_INVALID_HANDLE for any handle
// that is no open port (a file, a closed port, a made-up value).
//
// Opening is not shared: a second open of an open port fails with
// ERROR_ACCESS_DENIED. A name that nothing maps fails with ERROR_FILE_NOT_FOUND,
// as on a device without that port.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/HandleTable.h"
#include "platform/serial/CommTypes.h"
#include "platform/serial/Port.h"
#include "platform/serial/PortTarget.h"

namespace platform::serial {

class CommPorts {
 public:
  explicit CommPorts(fs::HandleTable& handles);
  ~CommPorts();

  // Maps a port name to a target. A pseudo-terminal or a listener is made now, so
  // that a peer can attach before the applet opens the port; *announce then says
  // where ("COM1: is the pseudo-terminal /dev/pts/4"). False, with the reason in
  // *why, for a bad name, a name mapped twice or a target that cannot be made.
  bool map(std::string_view name, const PortTarget& target, std::string* why, std::string* announce);
  // The host path of a mapped pseudo-terminal, the port of a listener; empty or 0
  // for other targets and unmapped names.
  std::string ptyPath(std::string_view name) const;
  uint16_t listenPort(std::string_view name) const;

  // CreateFileW on a port name (the whole name, colon included, any case).
  HANDLE createFile(std::u16string_view name, DWORD access, DWORD share, DWORD disposition);
  // CloseHandle of the file table, for a port that fails to set up.
  BOOL closeHandle(HANDLE h) { return handles_.close(h); }
  // The open port of a handle; null with ERROR_INVALID_HANDLE.
  std::shared_ptr<Port> port(HANDLE h);

  BOOL GetCommState(HANDLE h, DCB* dcb);
  BOOL SetCommState(HANDLE h, const DCB* dcb);
  BOOL SetupComm(HANDLE h, DWORD inQueue, DWORD outQueue);
  BOOL GetCommTimeouts(HANDLE h, COMMTIMEOUTS* t);
  BOOL SetCommTimeouts(HANDLE h, const COMMTIMEOUTS* t);
  BOOL SetCommMask(HANDLE h, DWORD mask);
  BOOL GetCommMask(HANDLE h, DWORD* mask);
  BOOL WaitCommEvent(HANDLE h, DWORD* events);
  BOOL EscapeCommFunction(HANDLE h, DWORD function);
  BOOL SetCommBreak(HANDLE h);
  BOOL ClearCommBreak(HANDLE h);
  BOOL ClearCommError(HANDLE h, DWORD* errors, COMSTAT* status);
  BOOL GetCommModemStatus(HANDLE h, DWORD* status);

  // Ends every wait, read and write of every port, now and from now on: the
  // runtime is ending.
  void abortAll();

  // Told once per port and note what a line setting became instead ("COM1: one and
  // a half stop bits are sent as two"); set before ports open.
  std::function<void(const std::string&)> onNote;

 private:
  struct Mapping;
  const Mapping* find(std::string_view name) const;
  std::unique_ptr<PortLink> connect(const Mapping& m);

  std::mutex notesMutex_;  // guards each mapping's notes told
  fs::HandleTable& handles_;
  std::shared_ptr<AbortSignal> abort_;
  std::vector<std::unique_ptr<Mapping>> mappings_;
};

}  // namespace platform::serial
