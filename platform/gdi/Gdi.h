// The device's graphics interface: device contexts, objects, drawing and text, as
// free functions under the device's names. Thread-safe; every function fails cleanly
// (0, FALSE or CLR_INVALID) for a handle that names nothing of the right kind.
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

// Objects.
HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HDC CreateCompatibleDC(HDC hdc);  // 0: compatible with the screen
BOOL DeleteDC(HDC hdc);
BOOL DeleteObject(HGDIOBJ object);  // fails while the object is selected into a context
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);  // the previous object of that kind, or 0
int GetObjectW(HGDIOBJ object, int size, void* out);  // bytes written; out null: bytes needed
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

// Context state.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);  // previous mode, 0 on failure
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
// Clip region as a single rectangle (logical coordinates); returns 0 on failure, 1
// (NULLREGION) when nothing is left, 2 (SIMPLEREGION) otherwise.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRect(HDC hdc, const RECT* rect);  // null removes the clip
BOOL GetClipBox(HDC hdc, RECT* out);

// Drawing. Right and bottom edges are exclusive; lines exclude their last point.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Polyline(HDC hdc, const POINT* points, int count);
// Closed and filled by the alternate (even-odd) rule, then outlined.
BOOL Polygon(HDC hdc, const POINT* points, int count);
// Inside the box (right and bottom excluded), outlined with the pen, filled with the brush.
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);  // the colour set, or CLR_INVALID
COLORREF GetPixel(HDC hdc, int x, int y);  // in the target's format; CLR_INVALID outside
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// The source rectangle scaled onto the destination one (nearest pixel); sizes of
// opposite signs mirror the picture.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);

// Text. Text is UTF-16; count -1 means up to a terminating 0 (DrawTextW).
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx);
int DrawTextW(HDC hdc, const WCHAR* text, int count, RECT* rect, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* size);
BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);

// Device facts, from the screen setting: every context answers with the screen's
// (a memory context too, whatever bitmap it holds).
int GetDeviceCaps(HDC hdc, int index);

}  // namespace platform::gdi
