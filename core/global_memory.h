// Movable memory blocks behind handles, as the printer selection hands them around: the
// device-mode and device-names blocks of the application's current printer live in them
// and pass between the printer list, the application and print dialogs. A handle is
// checked before use, so a freed or foreign handle fails instead of touching memory.
#pragma once

#include "platform/win/win_types.h"

typedef HANDLE HGLOBAL;
typedef ULONG_PTR SIZE_T;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000

// A new block of `bytes` (zero-filled with GMEM_ZEROINIT; every block is in fact), or null.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's memory, counting one more lock; null for an unknown handle.
LPVOID GlobalLock(HGLOBAL memory);
// Counts one lock less: TRUE while locks remain, FALSE when none is left (or the handle is
// unknown, ERROR_INVALID_HANDLE).
BOOL GlobalUnlock(HGLOBAL memory);
// Null when freed (a block still locked is freed all the same); the handle itself when it
// is unknown.
HGLOBAL GlobalFree(HGLOBAL memory);
// 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL memory);
// The lock count in GMEM_LOCKCOUNT, or GMEM_INVALID_HANDLE.
UINT GlobalFlags(HGLOBAL memory);
