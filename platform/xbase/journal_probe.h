// Whether a data folder holds a transaction journal, for callers outside the engine that
// must not replace its files while one exists (the restore of a backup). The journal itself
// stays the engine's own (journal.h).
#pragma once

// 1 when the folder (a native path) holds a transaction journal, live or left by a crash.
int code4journalIn(const char* folder);
