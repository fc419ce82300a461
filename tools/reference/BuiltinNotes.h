// Notes for the builtin section of the reference (docs/reference.md) where the
// builtins have no table of their own to list: the text modes and open flags of
// the file builtins, the line settings and event bits of the port builtins and the
// order of the time parts. Event codes and message-box
// kinds come from the tables the builtins use (builtins/interaction).
#pragma once

namespace tools {

// Both members point at string literals, so rows own nothing. `key` is text for the reader, often
// a condition or several values at once, not a number to parse.
struct NoteRow {
  const char* key;
  const char* meaning;
};

// In mode 1 the letter A takes the bytes 41 00.
inline constexpr NoteRow kFileTextModes[] = {
    {"1", "UTF-16: two bytes a character, low byte first, no byte-order mark"},
    {"any other", "text in the ANSI code page"},
};

// The low two bits and the two high flags are chosen separately and added. 0x1001 writes to a new
// or emptied file; 0x3002 reads and writes, keeping what an existing file holds. 0x2000 alone
// falls under the "0x1000 clear" row.
inline constexpr NoteRow kFileOpenFlags[] = {
    {"flags & 3 = 0", "read"},
    {"flags & 3 = 1", "write"},
    {"flags & 3 = 2", "read and write"},
    {"flags & 3 = 3", "refused: the result is -1"},
    {"0x1000 clear", "open a file that exists; a missing one gives -1"},
    {"0x1000 set, 0x2000 clear", "create the file, emptying one that exists"},
    {"0x1000 set, 0x2000 set", "open the file, creating it when it is missing"},
};

// The adjacent literals join into one string, so each piece but the last must end with its own
// space.
constexpr char kFileNote[] =
    "The mode matters only to `fileread` and `filewrite`; positions, sizes and counts are in "
    "bytes. `filesetmode` sets the mode of a handle that has none yet and leaves an existing "
    "one. The origin of `fileseek` is 0 for the start, 1 for the current position, 2 for the "
    "end.";

// The number before the colon is the setting and the rest its values. Each row for setting 4
// describes a whole flow-control state, so the rows are alternatives, not flags to combine.
// Stop-bit value 3 means one and a half, not three.
inline constexpr NoteRow kPortSettings[] = {
    {"1: 6, 7 or 8", "data bits"},
    {"2: N, E or O (either case)", "no parity; even or odd parity, checked"},
    {"3: 1, 2 or 3", "one, two or one and a half stop bits (anything else: one)"},
    {"4: X or x", "XON/XOFF both ways; CTS not watched; RTS off"},
    {"4: C or c", "output waits for CTS; no XON/XOFF; RTS off"},
    {"4: R or r", "RTS on; no CTS watching; no XON/XOFF"},
    {"4: N or n", "no flow control; RTS off"},
    {"5: T or F (capitals only)", "abort reads and writes on a line error, or not"},
};

// These are bits, so one value can report several events: 9 is a received character (1) together
// with a CTS change (8). In the grouped row the numbers and the signals run in the same order.
inline constexpr NoteRow kPortEvents[] = {
    {"1", "a character was received"},
    {"2", "the event character was received"},
    {"4", "the last byte written has been sent"},
    {"8, 16, 32", "CTS, DSR, carrier detect (RLSD) changed"},
    {"64", "a break was received"},
    {"128", "a line error (framing, overrun, parity)"},
    {"256", "a ring has ended"},
};

// The bits are numbered apart from `kPortEvents`: 4 is a parity error here but "last byte sent"
// there. A value of 10 means overrun (2) and framing error (8).
inline constexpr NoteRow kPortErrors[] = {
    {"1", "input queue overflow"}, {"2", "overrun"}, {"4", "parity error"}, {"8", "framing error"},
    {"16", "break"},
};

// The empty results differ: a read needs -1 because 0 is a valid byte, while a write can use 0 as
// a plain count.
constexpr char kPortNote[] =
    "`serescape` functions: 1 hold output (as if XOFF came), 2 release it, 3 and 4 set and clear RTS, "
    "5 and 6 set and clear DTR, 8 and 9 start and end a break, 10 and 11 infrared mode on and off. "
    "A port opens with its queues at 1200 bytes and reads that return what is there, or wait up to the "
    "time-out for a first byte. `serreadbyte` gives -1 when nothing came; the write builtins give the "
    "count written, 0 when nothing was. Where ports go on this host: `vcshell --help` (`--serial`).";

// The month and the day of the year count from 1 but the day of the week from 0, so 1 February is
// day 32 and a Thursday is 4. The nine rows match the "nine addresses" in `kTimeNote`; keep the
// two in step.
inline constexpr NoteRow kTimeParts[] = {
    {"+0", "year"},
    {"+1", "month, 1-12"},
    {"+2", "day of the week, 0 = Sunday (computed on output, not read on input)"},
    {"+3", "day of the month"},
    {"+4", "hour, 0-23"},
    {"+5", "minute"},
    {"+6", "second"},
    {"+7", "milliseconds (not read by `todate`)"},
    {"+8", "day of the year, 1 = 1 January (computed on output, not read on input)"},
};

// The two groups report success in opposite ways, so a plain truth test that suits `settime` is
// wrong for `todate`. A 0 from `todate` does not prove that anything was stored.
constexpr char kTimeNote[] =
    "`todate` and `fromdate` give 0 on success and a negative error code otherwise; `todate` "
    "also gives 0, and stores nothing, when one of the nine addresses names no cell. "
    "`fromfiletime`, `tofiletime` and `settime` give nonzero on success, 0 on failure.";

// The values add up: 9 repeats in the background (8 + 1), while 8 alone gives 0. The "0" row
// describes what happens when bit 1 is clear.
inline constexpr NoteRow kSoundFlags[] = {
    {"0", "play to the end before returning"},
    {"1", "return at once (asynchronous)"},
    {"2", "no default sound when the file cannot be played"},
    {"4", "a memory image: refused here, the result is 0"},
    {"8", "repeat until another sound plays or `playsound` is given an empty file name (with 1 only; without it the result is 0)"},
    {"16", "fail while another sound plays"},
};

// In the paired rows the first number sets and the second gets. The defaults are three and five
// minutes.
inline constexpr NoteRow kSystemSettings[] = {
    {"251 / 252", "set / get the battery idle time-out in seconds (180 on a new device)"},
    {"253 / 254", "set / get the external-power idle time-out in seconds (300 on a new device)"},
    {"257", "get the platform type text (\"Palm PC\" on a new device)"},
};

// The type text is the one that setting 257 returns, so a new device, with "Palm PC", gives 2 from
// `platform`.
constexpr char kSystemNote[] =
    "`beep` plays information for 1, exclamation for 2, stop for 3 and the default sound for "
    "any other number. `platform` gives 1 for the type text HPC, 2 for Palm PC, 3 for Jupiter "
    "(case ignored) and 4 otherwise; `proctype` is 2577, a StrongARM. The settings last per "
    "device. `shellexec` starts applets, shortcuts and the documents the device's "
    "associations give a program of this runtime; it never starts a host program.";

}  // namespace tools
