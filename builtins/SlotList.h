// The builtin slots that compiled applets call by number: slot, name and the
// argument count the compiler pushes. Slot numbers and counts are applet ABI. This
// list is the only statement of them: builtins/Slots.h makes the enum of names and
// the slot table from it, and the tools read it too.
//
//   X(slot, name, argCount, ...)   a builtin; `name` is its identifier
//   E(slot, argCount, ...)         an empty slot: no name, never a function
//
// Columns may be added after argCount; every expansion takes them as `...`. The
// three that follow it, for the reference (docs/reference.md), are what the applet
// pushes (types and names, in push order), what the call leaves in the shared
// result ("none": the previous result stays) and one line of meaning.
#pragma once

// Rows must stay in number order without gaps, because a table built from them uses the position
// as the slot number. The list runs from 0 to 271; dropping the empty rows 176 and 177 would move
// menuinsert from 178 to 176 and shift everything after it. New builtins therefore go at the end.
// Each row but the last ends in a backslash, which must be the line's final character, and a //
// comment inside would swallow the rows that follow. Commas in descriptions are harmless only
// because they stand inside string literals.
#define VELMARC_BUILTIN_SLOTS(X, E) \
  X(0, conwrite, 1, "string text", "none", "append a string to the end of the console text") \
  X(1, conwriteln, 1, "string text", "none", "append a string and a line break to the console text") \
  X(2, alertbox, 1, "string text", "none", "show a message box titled \"ALERT\" with the given text") \
  X(3, conclear, 0, "none", "none", "empty the console text") \
  X(4, inputline, 1, "string prompt", "string", "modal input dialog with a prompt; returns the typed string") \
  X(5, claimtitle, 1, "string title", "none", "if another runtime window has this title, bring it forward and end the applet; else set the main window title") \
  X(6, messagebox, 4, "string text, string caption, int icon kind, int button kind", "int: 1, 0 or −1", "message box with text, title, icon kind and button kind; returns 1, 0 or -1") \
  X(7, confirmbox, 1, "string text", "int", "OK/Cancel box titled \"CONFIRM\"; returns 1 for OK, else 0") \
  X(8, setabouttext, 1, "string text", "none", "set the text that the about command shows") \
  X(9, nextevent, 1, "int wait", "int event code", "take the next queued event (optionally waiting for one); returns its event code") \
  X(10, lastkey, 0, "none", "char", "return and clear the last key character") \
  X(11, evpenx, 0, "none", "int", "return the last pen x coordinate") \
  X(12, evpeny, 0, "none", "int", "return the last pen y coordinate") \
  X(13, evpenxalt, 0, "none", "int", "same as evpenx") \
  X(14, evpenyalt, 0, "none", "int", "same as evpeny") \
  X(15, evitem, 0, "none", "int", "return and clear the item field of the last event (command id, timer id or key control id)") \
  X(16, evcontrol, 0, "none", "int", "return and clear the control id of the last event") \
  X(17, waitpen, 0, "none", "int", "wait for a pen-up; return and clear the item field") \
  X(18, waitkey, 0, "none", "char", "wait for a typed character and return it") \
  X(19, timerset, 2, "int id, int milliseconds", "int", "start a timer on the main window (id, interval in ms)") \
  X(20, evitemalt, 0, "none", "int", "same as evitem") \
  X(21, timerkill, 1, "int id", "int", "stop a timer by id") \
  X(22, postevent, 1, "int code", "none", "queue an event with a given code") \
  X(23, conshow, 0, "none", "none", "show the console window") \
  X(24, conhide, 0, "none", "none", "hide the console window") \
  X(25, conhidealt, 0, "none", "none", "same as conhide") \
  X(26, conshowalt, 0, "none", "none", "same as conshow") \
  X(27, backingon, 0, "none", "none", "switch drawing into the backing bitmap on") \
  X(28, backingoff, 0, "none", "none", "switch drawing into the backing bitmap off") \
  X(29, screenwidth, 0, "none", "int", "screen width in pixels") \
  X(30, screenheight, 0, "none", "int", "screen height in pixels") \
  X(31, ctldestroy, 1, "int id", "int", "destroy the control with an id") \
  X(32, ctlsetcheck, 2, "int id, int state", "int", "set a button's check state") \
  X(33, ctlgetcheck, 1, "int id", "int", "get a button's check state") \
  X(34, showabout, 0, "none", "none", "show the about box") \
  X(35, gclear, 0, "none", "none", "fill the screen and the backing bitmap with white") \
  X(36, gbackcolor, 3, "int r, int g, int b", "none", "set the text background colour (r, g, b)") \
  X(37, gtextcolor, 3, "int r, int g, int b", "none", "set the text colour (r, g, b)") \
  X(38, gtextangle, 1, "int tenths of a degree", "none", "set the text escapement for later font settings") \
  X(39, gfontreset, 0, "none", "none", "reset the current font to the system font") \
  X(40, gfont, 7, "string face, int italic, int underline, int strike-out, int weight, int width, int height", "none", "set the current font (face, italic, underline, strike-out, weight, width, height)") \
  X(41, gpen, 5, "int style, int width, int r, int g, int b", "none", "set the current pen (style, width, r, g, b)") \
  X(42, gbrush, 3, "int r, int g, int b", "none", "set the current brush to a solid colour (r, g, b)") \
  X(43, gpixel, 2, "int x, int y", "none", "set one pixel to the pixel colour") \
  X(44, gpixelcolor, 3, "int r, int g, int b", "none", "set the pixel colour (r, g, b)") \
  X(45, gpixelred, 2, "int x, int y", "int", "red component of a screen pixel") \
  X(46, gpixelgreen, 2, "int x, int y", "int", "green component of a screen pixel") \
  X(47, gpixelblue, 2, "int x, int y", "int", "blue component of a screen pixel") \
  X(48, gtext, 3, "int x, int y, string text", "none", "draw a string at x, y with the current font and text colours") \
  X(49, gline, 4, "int x1, int y1, int x2, int y2", "none", "draw a line with the current pen") \
  X(50, grect, 4, "int left, int top, int right, int bottom", "none", "draw a rectangle with the current pen and brush") \
  X(51, gcircle, 3, "int x, int y, int radius", "none", "draw a circle from centre and radius") \
  X(52, gellipse, 4, "int left, int top, int right, int bottom", "none", "draw an ellipse in a bounding box") \
  X(53, groundrect, 6, "int left, int top, int right, int bottom, int corner width, int corner height", "none", "draw a rounded rectangle") \
  X(54, gbitmapfile, 3, "string file, int x, int y", "none", "draw a bitmap file at x, y") \
  X(55, filecopy, 3, "dst, src, failifexists", "int", "copies the file named by argument 2 onto the name in argument 1 (argument 3 nonzero: fail if the target exists); nonzero on success") \
  X(56, filemove, 2, "dst, src", "int", "renames (moves) the file named by argument 2 to the name in argument 1; nonzero on success") \
  X(57, mkdir, 1, "path", "int", "creates a directory; nonzero on success") \
  X(58, rmdir, 1, "path", "int", "removes an empty directory; nonzero on success") \
  X(59, fileattr, 1, "path", "int", "attribute bits of a file or directory, -1 if it does not exist") \
  X(60, filedel, 1, "path", "int", "deletes a file; nonzero on success") \
  X(61, fileopendlg, 1, "filter", "string", "shows the system Open dialog with a filter string; returns the chosen path or an empty string") \
  X(62, filesavedlg, 1, "filter", "string", "shows the system Save As dialog with a filter string; returns the chosen path or an empty string") \
  X(63, filelen, 1, "h", "int", "size in bytes of an open file (same operation as slot 127)") \
  X(64, menubarshow, 0, "none", "int: 0", "recreate the menu bar visible") \
  X(65, menubarhide, 0, "none", "int: 0", "recreate the menu bar hidden and clear the screen") \
  X(66, appexit, 0, "none", "none", "end the applet") \
  X(67, sleepms, 1, "int milliseconds", "none", "sleep for a number of milliseconds") \
  X(68, beep, 1, "kind (int)", "none", "plays one of four system sounds chosen by a number 0-3") \
  X(69, playsound, 2, "file (string), flags (int)", "int", "plays a sound file with the given sound flags; nonzero on success") \
  X(70, ticks, 0, "none", "int", "milliseconds since the device started") \
  X(71, year, 0, "none", "int", "current local year") \
  X(72, month, 0, "none", "int", "current local month 1-12") \
  X(73, day, 0, "none", "int", "current local day of the month") \
  X(74, hour, 0, "none", "int", "current local hour 0-23") \
  X(75, minute, 0, "none", "int", "current local minute") \
  X(76, second, 0, "none", "int", "current local second") \
  X(77, frand, 0, "none", "float", "random float in [0,1)") \
  X(78, rand, 1, "n (int)", "int", "random integer in [0,n); 0 when n is 0") \
  X(79, cos, 1, "float x", "float", "cosine (radians)") \
  X(80, sin, 1, "float x", "float", "sine") \
  X(81, tan, 1, "float x", "float", "tangent") \
  X(82, acos, 1, "float x", "float", "arc cosine") \
  X(83, asin, 1, "float x", "float", "arc sine") \
  X(84, atan, 1, "float x", "float", "arc tangent") \
  X(85, cosh, 1, "float x", "float", "hyperbolic cosine") \
  X(86, sinh, 1, "float x", "float", "hyperbolic sine") \
  X(87, tanh, 1, "float x", "float", "hyperbolic tangent") \
  X(88, exp, 1, "float x", "float", "e to the power x") \
  X(89, log, 1, "float x", "float", "natural logarithm") \
  X(90, log10, 1, "float x", "float", "base-10 logarithm") \
  X(91, sqrt, 1, "float x", "float", "square root") \
  X(92, pow, 2, "x, y (floats)", "float", "x to the power y") \
  X(93, strlen, 1, "s", "int", "length of a string in characters") \
  X(94, strupr, 1, "s", "string", "string converted to upper case") \
  X(95, strlwr, 1, "s", "string", "string converted to lower case") \
  X(96, strleft, 2, "s, n", "string", "first n characters of a string") \
  X(97, strright, 2, "s, n", "string", "last n characters of a string") \
  X(98, substr, 3, "s, i, n", "string", "n characters of a string from a start index") \
  X(99, strrev, 1, "s", "string", "string reversed") \
  X(100, strspn, 2, "s, set", "int", "length of the leading run of characters that belong to a set") \
  X(101, strncmp, 3, "a, b, n", "int", "compares at most n characters of two strings") \
  X(102, seropen, 3, "baud (int), settings (string), time-out (int, ms)", "int", "opens the built-in serial port with a baud rate, a settings string and a read time-out; returns a handle or 0") \
  X(103, serclose, 0, "none", "none", "does nothing and sets no result") \
  X(104, sersend, 1, "one argument, not read", "none", "does nothing and sets no result") \
  X(105, serrecv, 0, "none", "none", "does nothing and sets no result") \
  X(106, serdata, 0, "none", "none", "does nothing and sets no result") \
  X(107, strgetc, 2, "s, i", "char", "character at an index of a string; 0 past the end") \
  X(108, strsetc, 3, "s, i, ch", "string", "copy of a string with the character at an index replaced") \
  X(109, regwritestr, 4, "root, key, name, text", "int", "writes a string value into the registry; 0 on success") \
  X(110, regwriteint, 4, "root, key, name, value (int)", "int", "writes a 32-bit number value into the registry; 0 on success") \
  X(111, regreadstr, 3, "root, key, name", "string or int", "reads a string value from the registry; the int 0 on failure") \
  X(112, regreadint, 3, "root, key, name", "int", "reads a 32-bit number value from the registry; 0 on failure") \
  X(113, gbitmapfilerop, 4, "string file, int x, int y, int raster index", "none", "draw a bitmap file at x, y with a raster operation index") \
  X(114, shellexec, 3, "verb, file, parameters (strings)", "int", "opens a document or program through the shell with a verb and parameters; nonzero on success") \
  X(115, ctlgettext, 1, "int id", "string", "text of a control") \
  X(116, ctlsettext, 2, "int id, string text", "int", "set the text of a control") \
  X(117, serportopen, 4, "port name (string), baud, settings, time-out", "int", "opens a named port (COM2: and the like) with a baud rate, a settings string and a read time-out; returns a handle or 0") \
  X(118, strchr, 2, "s, ch", "int", "index of the first occurrence of a character, -1 if absent") \
  X(119, strrchr, 2, "s, ch", "int", "index of the last occurrence of a character, -1 if absent") \
  X(120, ctldestroyrange, 2, "int first id, int last id", "int: 0", "destroy the controls in an id range") \
  X(121, floor, 1, "x", "float", "largest whole number not above x") \
  X(122, ceil, 1, "x", "float", "smallest whole number not below x") \
  X(123, fileopen, 3, "path, textmode, flags", "int", "opens or creates a file with a text mode and open flags; returns a handle or -1") \
  X(124, fileclose, 1, "h", "none", "closes a file or port handle and forgets it") \
  X(125, fileread, 2, "h, n", "string", "reads up to n bytes from a handle and returns them as a string") \
  X(126, filewrite, 3, "h, text, n", "int", "writes up to n bytes of a string to a handle; returns the byte count or -1") \
  X(127, filesize, 1, "h", "int", "size in bytes of an open file") \
  X(128, filesetlen, 2, "h, n", "int", "sets the length of an open file (truncates or extends); returns the new size") \
  X(129, fileflush, 1, "h", "none", "flushes an open file's buffers") \
  X(130, filetell, 1, "h", "int", "current position in an open file") \
  X(131, fileseek, 3, "h, offset, origin", "int", "moves the position in an open file from the start, the current position or the end; returns the new position") \
  X(132, fileend, 1, "h", "int", "moves the position to the end of an open file; returns it") \
  X(133, ctlsetfocus, 1, "int id", "int", "give a control the focus; returns the id that had it") \
  X(134, ctlgetfocus, 0, "none", "int", "id of the control that has the focus") \
  X(135, filesetmode, 2, "h, mode", "none", "sets the text mode (ANSI or Unicode) remembered for a handle") \
  X(136, filegetmode, 1, "h", "int", "text mode remembered for a handle") \
  X(137, runattime, 5, "program (string), month, day, hour, minute (ints)", "int", "schedules a program to run at a month, day, hour and minute of the current year; nonzero on success") \
  X(138, addrecentdoc, 1, "path (string)", "none", "adds a document to the shell's recent documents") \
  X(139, mkshortcut, 2, "shortcut path, target (strings)", "int", "creates a shell shortcut file pointing at a target; nonzero on success") \
  X(140, debugout, 1, "string text", "none", "send a string to the debugger output") \
  X(141, waitcursor, 1, "int on", "none", "show or hide the wait cursor") \
  X(142, lbadd, 2, "int id, string item", "int", "list box: add a string") \
  X(143, lbcount, 1, "int id", "int", "list box: number of items") \
  X(144, lbdelete, 2, "int id, int index", "int", "list box: delete an item") \
  X(145, lbinsert, 3, "int id, int index, string item", "int", "list box: insert a string at an index") \
  X(146, lbclear, 1, "int id", "int", "list box: remove all items") \
  X(147, lbgetsel, 1, "int id", "int", "list box: selected index") \
  X(148, lbsetsel, 2, "int id, int index", "int", "list box: select an index") \
  X(149, lbgettext, 2, "int id, int index", "string", "list box: text of an item") \
  X(150, lbfind, 3, "int id, int start, string text", "int", "list box: find a string from an index") \
  X(151, isalpha, 1, "ch", "int", "nonzero if the character is a letter") \
  X(152, isalnum, 1, "ch", "int", "nonzero if the character is a letter or a digit") \
  X(153, fabs, 1, "x", "float", "absolute value of a float") \
  X(154, isupper, 1, "ch", "int", "nonzero if the character is an upper-case letter") \
  X(155, islower, 1, "ch", "int", "nonzero if the character is a lower-case letter") \
  X(156, ctlsend, 4, "int id, int message, wParam, lParam", "int", "send any window message to a control, with integer, character or string parameters") \
  X(157, clearevents, 0, "none", "none", "empties the applet's event queue") \
  X(158, apppath, 0, "none", "string", "the applet path the runtime was started with") \
  X(159, regdelkey, 2, "root, key", "none", "deletes a registry key; sets no result") \
  X(160, regdelval, 2, "root, name", "none", "deletes a registry value; sets no result") \
  X(161, gtextwidth, 1, "string text", "int", "width of a string in the current font") \
  X(162, gtextheight, 1, "string text", "int", "height of a string in the current font") \
  X(163, ctlcreate, 9, "string class, string text, int style, int extended style, int x, int y, int width, int height, int id", "int: id, or −1", "create a control in the main window") \
  X(164, fmtfloat, 2, "x, n", "string", "formats a float with a given number of decimals") \
  X(165, hexstr, 1, "n", "string", "an integer as \"0x\" followed by lower-case hexadecimal digits") \
  X(166, cbadd, 2, "int id, string item", "int", "combo box: add a string") \
  X(167, cbcount, 1, "int id", "int", "combo box: number of items") \
  X(168, cbdelete, 2, "int id, int index", "int", "combo box: delete an item") \
  X(169, cbinsert, 3, "int id, int index, string item", "int", "combo box: insert a string at an index") \
  X(170, cbclear, 1, "int id", "int", "combo box: remove all items") \
  X(171, cbgetsel, 1, "int id", "int", "combo box: selected index") \
  X(172, cbsetsel, 2, "int id, int index", "int", "combo box: select an index") \
  X(173, cbgettext, 2, "int id, int index", "string", "combo box: text of an item") \
  X(174, cbfind, 3, "int id, int start, string text", "int", "combo box: find a string from an index") \
  X(175, cbselect, 3, "int id, int start, string text", "int", "combo box: select the item that begins with a string") \
  E(176, 0, "", "", "") \
  E(177, 4, "", "", "") \
  X(178, menuinsert, 5, "int (not used), int position, int flags, int id, string text", "int", "insert an item into the menu bar's menu") \
  X(179, menudelete, 3, "int (not used), int flags, int position", "int", "delete an item from the menu bar's menu") \
  X(180, popupatpen, 1, "string items", "int: chosen id, or 0", "pop-up menu at the last pen position; returns the chosen id") \
  X(181, ctlshow, 2, "int id, int command", "int", "show or hide a control (ShowWindow command)") \
  X(182, ctlmove, 5, "int id, int x, int y, int width, int height", "int", "move and size a control") \
  X(183, malloc, 1, "n (int)", "int", "allocates a block of n value cells in applet memory; returns its address or 0") \
  X(184, free, 1, "address", "none", "frees a block allocated by malloc; sets no result") \
  X(185, settype, 3, "address, n, letter (char)", "int", "stores zero values of the type named by a letter (i, p, c, f, s) into n cells from an address") \
  X(186, typeof, 1, "address", "char", "type letter (i, c, f, s, or o) of the cell at an address") \
  X(187, keyevent, 4, "char virtual key, char scan code, int flags, int extra data", "none", "synthesize a key event (virtual key, scan code, flags, extra)") \
  X(188, setbkmode, 1, "int mode", "int", "sets the background mode used when drawing text; returns the previous one") \
  X(189, getbkmode, 0, "none", "int", "background mode used when drawing text") \
  X(190, DBcreate, 2, "name, type (int)", "int", "creates an object-store database with a name and a type; returns its object id") \
  X(191, DBopen, 2, "id (int), name", "int", "opens a database by object id or name and makes it current; returns its object id or 0") \
  X(192, DBclose, 0, "none", "int", "closes the current database") \
  X(193, DBdelete, 1, "id", "int", "deletes a database by object id") \
  X(194, DBseek, 2, "seek type, value (ints)", "int", "seeks in the current database with a seek type and value; returns the record id") \
  X(195, DBcurrent, 0, "none", "int", "object id of the current record") \
  X(196, DBrecwriteprop, 4, "record id, type, number, value", "int", "writes one property (id, type, value) to a record; returns the record id") \
  X(197, DBrecreadprop, 2, "type, number", "by type", "reads one property of the current record by type and id") \
  X(198, DBrecdelprop, 3, "record id, type, number", "int", "deletes one property from a record") \
  X(199, DBrecdel, 1, "record id", "int", "deletes a record by object id") \
  X(200, popupat, 3, "string items, int x, int y", "int: chosen id, or 0", "pop-up menu at x, y; returns the chosen id") \
  X(201, DBenum, 2, "mode, type", "int", "enumerates databases of a type: start (mode 1) or next (mode 0)") \
  X(202, DBname, 1, "id", "string", "name of a database by object id (0 = the current one)") \
  X(203, DBsize, 1, "id", "int", "size in bytes of a database by object id (0 = the current one)") \
  X(204, DBreccount, 1, "id", "int", "number of records of a database by object id (0 = the current one)") \
  X(205, DBrecproptype, 1, "n", "int", "type of the n-th property of the current record") \
  X(206, DBrecpropcnt, 0, "none", "int", "number of properties of the current record, -1 on failure") \
  X(207, DBrecpropval, 1, "n", "by type", "value of the n-th property of the current record") \
  X(208, memcpy, 3, "destination, source, n", "int", "copies n value cells upwards from one address to another; returns the number copied") \
  X(209, showhelp, 1, "help file (string)", "int", "opens a help file in the system help viewer") \
  X(210, restempname, 1, "id (int)", "string", "path of the temporary file that holds an embedded resource by id") \
  X(211, iropen, 3, "baud, settings, time-out", "int", "opens the infrared (IrDA) port with a baud rate, a settings string and a read time-out; returns a handle or 0") \
  X(212, serwait, 2, "handle, mode", "int", "waits for a port event, either blocking or by a background thread that posts an event") \
  X(213, sersetmask, 2, "handle, mask", "int", "sets the port's event mask; nonzero on success") \
  X(214, sergetmask, 1, "handle", "int", "the port's event mask, -1 on failure") \
  X(215, serescape, 2, "handle, function", "int", "performs an extended port function (DTR, RTS, break and the like); nonzero on success") \
  X(216, serclrbreak, 1, "handle", "int", "clears the break state of a port") \
  X(217, sersetbreak, 1, "handle", "int", "puts a port in break state") \
  X(218, sererrors, 2, "handle, second argument not read", "int", "clears and returns the port's error flags, -1 on failure") \
  X(219, serwritebyte, 2, "handle, value (int)", "int", "writes one byte to a handle; 1, or 0 when nothing was written") \
  X(220, serwritestr, 2, "handle, text (string)", "int", "writes a string to a handle as one byte per character; the characters written") \
  X(221, serwritechar, 2, "handle, ch (char)", "int", "writes one character to a handle as two bytes; the bytes written") \
  X(222, serwritewstr, 2, "handle, text (string)", "int", "writes a string to a handle as two bytes per character; the bytes written") \
  X(223, serwriteint, 2, "handle, value (int)", "int", "writes a 32-bit integer to a handle as four bytes; the bytes written") \
  X(224, serreadbyte, 1, "handle", "int", "reads one byte from a handle; 0-255, or -1 when nothing came") \
  X(225, serreadchar, 1, "handle", "char", "reads one two-byte character from a handle") \
  X(226, serreadint, 1, "handle", "int", "reads a four-byte integer from a handle") \
  X(227, popupat2, 3, "item string, x, y", "int", "same as popupat (slot 200): pop-up menu at x, y from an item string; returns the chosen id") \
  X(228, findfile, 2, "mode, pattern", "string", "finds files matching a pattern: first (mode 1) or next; returns the name or an empty string") \
  X(229, copyfile, 3, "src, dst, failifexists", "int", "copies the file named by argument 1 to the name in argument 2 (argument 3 nonzero: fail if the target exists)") \
  X(230, movefile, 2, "src, dst", "int", "renames (moves) the file named by argument 1 to the name in argument 2") \
  X(231, evnotify, 0, "none", "int", "returns and clears the notification code of the last command event") \
  X(232, getsysparam, 1, "setting (int)", "int or string", "reads a system setting: battery or external idle time-out, or the platform type string") \
  X(233, setsysparam, 2, "setting, value (ints)", "int", "sets the battery or external idle time-out") \
  X(234, gpolygon, 2, "int address, int count", "int on failure only", "draw a filled polygon from an array of coordinates") \
  X(235, gpolyline, 2, "int address, int count", "int on failure only", "draw a polyline from an array of coordinates") \
  X(236, gimagefile, 7, "string file, int x, int y, int scale, int maximum width, int maximum height, int raster index", "int: 0", "draw an image file (any decodable format) with a raster operation") \
  X(237, fileopen2, 3, "path, textmode, flags", "int", "same as fileopen (slot 123)") \
  X(238, serportopen2, 4, "port name, baud, settings, time-out", "int", "same as serportopen (slot 117)") \
  X(239, comcreate, 2, "class (string), address", "int", "creates a COM automation object from a class name or id and stores its reference at an address; 1 on success") \
  X(240, comrelease, 1, "object", "int", "releases a COM object reference; 1 on success") \
  X(241, comsetprop, 3, "object, member id, address", "int", "sets a property by dispatch id from the value at an address; 1 on success") \
  X(242, comgetprop, 3, "object, member id, address", "int", "gets a property by dispatch id into the cell at an address; 1 on success") \
  X(243, comgetid, 3, "object, member name (string), address", "int", "looks up the dispatch id of a member name and stores it at an address; 1 on success") \
  X(244, cominvoke, 3, "object, member id, address", "int", "calls a method by dispatch id with the pending arguments and stores the result at an address; 1 on success") \
  X(245, comaddarg, 2, "variant type, address", "none", "appends an argument of a named variant type, taken from the value at an address, to the pending argument list; sets no result") \
  X(246, comclearargs, 0, "none", "int", "empties the pending argument list; returns 1") \
  X(247, todate, 2, "address of 9 parts, address for the date", "int", "converts nine date parts at an address into an automation date stored at another address; parts past their range roll over (month 13 is January of the next year, day 0 the last day of the month before), years 0-29 are 2000-2029 and 30-99 1930-1999, milliseconds are dropped; 0 on success, a negative error code for a date outside 100-9999") \
  X(248, fromdate, 2, "date (float), address for 9 parts", "int", "converts an automation date into nine date parts stored at an address, rounded to the second; 0 on success, a negative error code otherwise") \
  X(249, proctype, 0, "none", "int", "processor type number of the device") \
  X(250, platform, 0, "none", "int", "platform kind 1-4 of the device") \
  X(251, sipshow, 1, "int show", "int", "show or hide the input panel") \
  X(252, sethook, 2, "slot, address", "int", "records an address in hook slot 1-4 (not used elsewhere); 1, or 0 for a bad slot") \
  X(253, eventdetail, 2, "int wait, int address", "int event code", "like nextevent (slot 9), and also stores control id, message, wParam and lParam of the event into four applet ints at an address") \
  X(254, ctlhandle, 1, "int id", "int", "window handle of a control id") \
  X(255, regserver, 1, "library path (string)", "int", "loads a library and calls its DllRegisterServer; 1 on success") \
  X(256, fromfiletime, 2, "file time (float), address for 8 parts", "int", "converts a file time into eight time parts stored at an address; nonzero on success") \
  X(257, tofiletime, 2, "address of 8 parts, address for the file time", "int", "converts eight time parts at an address into a file time stored at another address; nonzero on success") \
  X(258, settime, 1, "address of 8 parts", "int", "sets the local date and time from eight parts at an address; nonzero on success") \
  X(259, gettime, 1, "address for 8 parts", "none", "stores the eight parts of the local date and time at an address") \
  X(260, ctlcreatein, 10, "the nine arguments of `ctlcreate`, int parent id", "int: id, or −1", "create a control inside a parent control") \
  X(261, onexit, 1, "function (int)", "none", "sets the applet function that the runtime calls when the applet's main code has finished") \
  X(262, regreadbin, 4, "root, key, name, address", "int", "reads a binary registry value as a hexadecimal string into the cell at an address; 1 on success") \
  X(263, regwritebin, 4, "root, key, name, hex text", "int", "writes a binary registry value from a hexadecimal string; 0 on success") \
  X(264, sipflags, 0, "none", "int", "input panel flags, or -1") \
  X(265, hwkeyboard, 1, "int enable", "int", "enable or disable the hardware keyboard") \
  X(266, gsavebitmap, 5, "int x, int y, int width, int height, string file", "none", "save a screen rectangle to a bitmap file") \
  X(267, imgload, 4, "string file, int scale, int maximum width, int maximum height", "int: bitmap handle or 0", "load an image file into a bitmap handle") \
  X(268, imgfree, 1, "int handle", "none", "free a bitmap handle") \
  X(269, imgdraw, 8, "int handle, int x, int y, int width, int height, int source x, int source y, int raster index", "int: 0 or −1", "draw part of a bitmap handle with a raster operation") \
  X(270, imgstretch, 10, "int handle, int x, int y, int width, int height, int source x, int source y, int source width, int source height, int raster index", "int: 0 or −1", "draw a bitmap handle stretched with a raster operation") \
  X(271, imgtransparent, 6, "int handle, int x, int y, int r, int g, int b", "int: 0 or −1", "draw a bitmap handle with one colour transparent")
