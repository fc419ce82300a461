/*
 * Gives applets file and directory operations, one running file search and handle-based reading
 * and writing. Opening a file records a text mode for its handle, and reads and writes look that
 * mode up to choose between UTF-16 and ANSI bytes; closing drops it. Handles travel as plain ints,
 * with -1 for no file, and nearly every operation checks for a file system before using it.
 */
#include "builtins/data/files/FileBuiltins.h"

#include <algorithm>
#include <vector>

#include "builtins/Runtime.h"
#include "builtins/data/files/FileBuiltinState.h"
#include "platform/fs/FileSystem.h"
#include "platform/text/AnsiCodePage.h"

namespace builtins::data {

namespace {

using namespace platform;
using namespace platform::fs;

constexpr int32_t kNoFile = -1;
constexpr int32_t kModeUtf16 = 1;
// A read from something that is not a file (a port) gets at most this much at once.
constexpr uint32_t kMaxStreamRead = 64 * 1024;

// A path argument as the platform sees it: a wide C string ends at its first zero.
std::u16string_view pathArg(Call& call, unsigned n) {
  std::u16string_view s = call.argString(n);
  return s.substr(0, s.find(u'\0'));
}

FileSystem* filesOf(Call& call) { return call.runtime().files; }
FileBuiltinState& stateOf(Call& call) { return call.runtime().state<FileBuiltinState>(); }

// Copy, move, directory and delete builtins: nonzero on success, 0 on failure.
template <typename Op>
void nameResult(Call& call, Op op) {
  FileSystem* fs = filesOf(call);
  // Without a file system op is not run and the result is 0, as for a refused operation.
  call.resultInt(fs && op(*fs) ? 1 : 0);
}

void filecopyBuiltin(Call& call) {  // dst, src: target first
  nameResult(call, [&](FileSystem& fs) { return fs.copyFile(pathArg(call, 1), pathArg(call, 0), call.argInt(2) != 0); });
}
void copyfileBuiltin(Call& call) {  // src, dst
  nameResult(call, [&](FileSystem& fs) { return fs.copyFile(pathArg(call, 0), pathArg(call, 1), call.argInt(2) != 0); });
}
void filemoveBuiltin(Call& call) {  // dst, src: target first
  nameResult(call, [&](FileSystem& fs) { return fs.moveFile(pathArg(call, 1), pathArg(call, 0)); });
}
void movefileBuiltin(Call& call) {  // src, dst
  nameResult(call, [&](FileSystem& fs) { return fs.moveFile(pathArg(call, 0), pathArg(call, 1)); });
}
void mkdirBuiltin(Call& call) {
  nameResult(call, [&](FileSystem& fs) { return fs.createDirectory(pathArg(call, 0)); });
}
void rmdirBuiltin(Call& call) {
  nameResult(call, [&](FileSystem& fs) { return fs.removeDirectory(pathArg(call, 0)); });
}
void filedelBuiltin(Call& call) {
  nameResult(call, [&](FileSystem& fs) { return fs.deleteFile(pathArg(call, 0)); });
}

// Without a file system the result is -1, which is also how an attribute word with all bits set
// comes out.
void fileattrBuiltin(Call& call) {
  FileSystem* fs = filesOf(call);
  call.resultInt(fs ? int32_t(fs->getFileAttributes(pathArg(call, 0))) : -1);
}

// Forgets the handle even when there is no file system to close it, so a second call does nothing.
void closeSearch(FileSystem* fs, FileBuiltinState& state) {
  if (state.search != INVALID_HANDLE_VALUE && fs) fs->findClose(state.search);
  state.search = INVALID_HANDLE_VALUE;
}

// Mode 1 starts a search with the pattern in argument 1; any other mode gives the next name. Only
// one search is kept, so starting one ends the one before. When no names are left the search is
// closed, and further steps give the empty string until a new start.
void findfileBuiltin(Call& call) {
  FileSystem* fs = filesOf(call);
  FileBuiltinState& state = stateOf(call);
  if (call.argInt(0) == 1) {
    closeSearch(fs, state);
    if (fs) state.search = fs->findFirstFile(pathArg(call, 1), &state.found);
    // After closeSearch the handle is valid only if findFirstFile succeeded, so a stale name in
    // the record is never returned.
    call.resultString(state.search != INVALID_HANDLE_VALUE ? std::u16string_view(state.found.cFileName) : u"");
    return;
  }
  if (state.search != INVALID_HANDLE_VALUE && fs && fs->findNextFile(state.search, &state.found)) {
    call.resultString(state.found.cFileName);
    return;
  }
  closeSearch(fs, state);
  call.resultString(u"");
}

void fileopenBuiltin(Call& call) {
  FileSystem* fs = filesOf(call);
  const int32_t flags = call.argInt(2);
  static constexpr DWORD kAccess[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  // The low two bits index kAccess, which has no entry for 3.
  if (!fs || (flags & 3) == 3) {
    call.resultInt(kNoFile);
    return;
  }
  // The bit 0x2000 counts only together with 0x1000: flags 0x1001 open for writing and start an
  // empty file, 0x3002 open for both and keep existing content, and 0x2000 alone opens an existing
  // file for reading.
  DWORD disposition = !(flags & 0x1000) ? OPEN_EXISTING : !(flags & 0x2000) ? CREATE_ALWAYS : OPEN_ALWAYS;
  HANDLE h = fs->createFile(pathArg(call, 0), kAccess[flags & 3], FILE_SHARE_READ | FILE_SHARE_WRITE, disposition,
                            FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) {
    call.resultInt(kNoFile);
    return;
  }
  // The mode is recorded only for a handle that really opened; fileread and filewrite find it by
  // this number.
  stateOf(call).modes.add(int32_t(h), call.argInt(1));
  call.resultInt(int32_t(h));
}

void filecloseBuiltin(Call& call) {
  const int32_t h = call.argInt(0);
  // The entry goes first and unconditionally, so that no mode outlives its handle.
  stateOf(call).modes.remove(h);
  if (h != kNoFile && filesOf(call)) filesOf(call)->closeHandle(HANDLE(h));
}

void filereadBuiltin(Call& call) {
  FileSystem* fs = filesOf(call);
  const int32_t h = call.argInt(0);
  // A negative count turns into a very large one, -1 into 4294967295, and then simply means as
  // much as the limits below allow.
  uint32_t want = uint32_t(call.argInt(1));
  if (h == kNoFile || want == 0 || !fs) {
    call.resultString(u"");
    return;
  }
  // Never more buffer than the read can fill: a huge count on a small file reads
  // what is there, as it would anyway.
  if (auto remaining = fs->remainingBytes(HANDLE(h))) {
    // Compared in 64 bits so that a large remainder is not cut before the comparison: asking for
    // 1000 with 40 bytes left gives 40.
    want = uint32_t(std::min<uint64_t>(want, *remaining));
  } else {
    want = std::min(want, kMaxStreamRead);
  }
  std::vector<uint8_t> buffer(want);
  DWORD done = 0;
  if (!fs->readFile(HANDLE(h), buffer.data(), want, &done)) {
    call.resultString(u"");
    return;
  }
  // In both modes the result is a zero-terminated text: a zero character (mode 1)
  // or a zero byte (other modes) inside the data ends it there.
  if (stateOf(call).modes.mode(h) == kModeUtf16) {
    std::u16string text;
    // Bytes are joined low byte first, and an odd last byte is dropped: 5 bytes read give at most
    // 2 characters.
    for (size_t i = 0; i < done / 2; ++i) {
      char16_t c = char16_t(buffer[2 * i] | (buffer[2 * i + 1] << 8));
      if (c == u'\0') break;
      text.push_back(c);
    }
    call.resultString(text);
    return;
  }
  // The search ends at the bytes actually read, since the rest of the buffer is only zero filling.
  auto end = std::find(buffer.begin(), buffer.begin() + done, uint8_t(0));
  call.resultString(text::ansiToWide(std::string(buffer.begin(), end)));
}

// The count is in bytes in both modes and is limited by the text. With "abc" in UTF-16 mode, 10 is
// lowered to 6, while 3 writes "a" and the low byte of "b". A negative count becomes large and so
// writes up to the limit.
void filewriteBuiltin(Call& call) {
  FileSystem* fs = filesOf(call);
  const int32_t h = call.argInt(0);
  std::u16string_view text = call.argString(1);
  const bool utf16 = stateOf(call).modes.mode(h) == kModeUtf16;
  const uint64_t limit = utf16 ? 2 * uint64_t(text.size()) : text.size();
  const uint32_t n = uint32_t(std::min<uint64_t>(uint32_t(call.argInt(2)), limit));
  if (h == kNoFile) {
    call.resultInt(-1);
    return;
  }
  std::vector<uint8_t> bytes(n, 0);
  if (utf16) {
    for (uint32_t i = 0; i < n; ++i) bytes[i] = uint8_t(text[i / 2] >> (8 * (i % 2)));
  } else {
    std::string ansi = text::wideToAnsi(text);
    // The converted text need not have n bytes: a longer one is cut, and after a shorter one the
    // remaining bytes stay zero.
    std::copy_n(ansi.begin(), std::min<size_t>(n, ansi.size()), bytes.begin());
  }
  DWORD done = 0;
  if (fs) fs->writeFile(HANDLE(h), bytes.data(), n, &done);
  call.resultInt(int32_t(n));  // the count asked for, whatever was written
}

// Handle builtins that give 0 for the handle -1 (and without a file system).
template <typename Op>
void handleResult(Call& call, Op op) {
  FileSystem* fs = filesOf(call);
  const int32_t h = call.argInt(0);
  call.resultInt(h == kNoFile || !fs ? 0 : int32_t(op(*fs, HANDLE(h))));
}

void filesizeBuiltin(Call& call) {
  handleResult(call, [](FileSystem& fs, HANDLE h) { return fs.getFileSize(h); });
}
// Moves the file pointer to n and ends the file there. The result is the size read back
// afterwards, so a caller can see whether the change took effect. INVALID_SET_FILE_POINTER can
// also be a real position, which is why the last error decides in that case.
void filesetlenBuiltin(Call& call) {
  handleResult(call, [&](FileSystem& fs, HANDLE h) {
    // A refused move (a negative n) must not cut the file at the old position.
    bool moved = fs.setFilePointer(h, call.argInt(1), FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
                 lastError() == ERROR_SUCCESS;
    if (moved) fs.setEndOfFile(h);
    return fs.getFileSize(h);
  });
}
// A move by zero from the current position changes nothing and returns the position.
void filetellBuiltin(Call& call) {
  handleResult(call, [](FileSystem& fs, HANDLE h) { return fs.setFilePointer(h, 0, FILE_CURRENT); });
}
void fileseekBuiltin(Call& call) {
  handleResult(call, [&](FileSystem& fs, HANDLE h) {
    // The origin goes through unchanged, so applets use the platform's numbers: 0 for the start, 1
    // for the current position, 2 for the end.
    return fs.setFilePointer(h, call.argInt(1), DWORD(call.argInt(2)));
  });
}
// Really moves the pointer, so the next read or write starts at the end.
void fileendBuiltin(Call& call) {
  handleResult(call, [](FileSystem& fs, HANDLE h) { return fs.setFilePointer(h, 0, FILE_END); });
}

void fileflushBuiltin(Call& call) {
  const int32_t h = call.argInt(0);
  if (h != kNoFile && filesOf(call)) filesOf(call)->flushFileBuffers(HANDLE(h));
}

// Affects only how later reads and writes convert text; the file and its position are not touched.
void filesetmodeBuiltin(Call& call) { stateOf(call).modes.add(call.argInt(0), call.argInt(1)); }
void filegetmodeBuiltin(Call& call) { call.resultInt(stateOf(call).modes.mode(call.argInt(0))); }

}  // namespace

// Some slots share one function: fileopen2 behaves as fileopen, and filelen as filesize. A change
// to either function shows under both names.
void addFileBuiltins(BuiltinTable& table) {
  static constexpr struct {
    Slot slot;
    BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::filecopy, filecopyBuiltin},   {Slot::copyfile, copyfileBuiltin},     {Slot::filemove, filemoveBuiltin},
      {Slot::movefile, movefileBuiltin},   {Slot::mkdir, mkdirBuiltin},           {Slot::rmdir, rmdirBuiltin},
      {Slot::fileattr, fileattrBuiltin},   {Slot::filedel, filedelBuiltin},       {Slot::findfile, findfileBuiltin},
      {Slot::fileopen, fileopenBuiltin},   {Slot::fileopen2, fileopenBuiltin},    {Slot::fileclose, filecloseBuiltin},
      {Slot::fileread, filereadBuiltin},   {Slot::filewrite, filewriteBuiltin},   {Slot::filelen, filesizeBuiltin},
      {Slot::filesize, filesizeBuiltin},   {Slot::filesetlen, filesetlenBuiltin}, {Slot::fileflush, fileflushBuiltin},
      {Slot::filetell, filetellBuiltin},   {Slot::fileseek, fileseekBuiltin},     {Slot::fileend, fileendBuiltin},
      {Slot::filesetmode, filesetmodeBuiltin}, {Slot::filegetmode, filegetmodeBuiltin},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
  // The dialog builtins are added here too, so one call registers the whole group.
  addFileDialogBuiltins(table);
}

}  // namespace builtins::data
