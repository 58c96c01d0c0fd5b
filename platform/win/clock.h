// The one source of "now" and of waiting for the whole program. Production code reads time
// and sleeps only through here, so tests install a FakeClock and never wait.
#pragma once

#include "platform/win/win_types.h"

#include <cstdint>
#include <mutex>

namespace win {

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t nowMicros() = 0;
    // Milliseconds of a monotonic counter (GetTickCount).
    virtual uint64_t tickMillis() = 0;
    virtual void sleepMillis(uint32_t ms) = 0;
};

// The real clock: system time, steady clock, real sleeps.
Clock& systemClock();

// Current clock; the system clock unless a test installed another.
Clock& clock();
// Installs `c` (nullptr restores the system clock). The caller keeps ownership.
void setClock(Clock* c);
// Whole seconds since 1970-01-01 00:00:00 UTC on the current clock.
inline int64_t nowSeconds() { return clock().nowMicros() / 1000000; }

// A clock that stands still until told to move; Sleep advances it instead of waiting.
class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t utcMicros = 0) : m_now(utcMicros) {}
    int64_t nowMicros() override;
    uint64_t tickMillis() override;
    void sleepMillis(uint32_t ms) override;

    void set(int64_t utcMicros);
    void advanceMillis(int64_t ms);
    // Sets "now" from a local wall-clock time in the program's time zone.
    void setLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Total of all sleeps requested so far (tests check retry waits with it).
    uint64_t sleptMillis() const;

private:
    mutable std::mutex m_mutex;
    int64_t m_now;
    uint64_t m_ticks = 0;
    uint64_t m_slept = 0;
};

// Installs a clock for the lifetime of a scope.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) : m_prev(&clock()) { setClock(&c); }
    ~ScopedClock() { setClock(m_prev); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_prev;
};

// Local time conversions in the program's time zone (the TZ environment, normally
// Australia/Perth). Seconds since the epoch, 64-bit throughout.
bool localTimeFromSeconds(int64_t seconds, SYSTEMTIME& out);
int64_t secondsFromLocalTime(int year, int month, int day, int hour, int minute, int second);

// The one reading of a two-digit year (0-99) for every date reader: the year ending in those
// digits among the hundred from 80 before to 19 after `aroundYear`, by default the clock's
// current local year (2026: 46-99 are 1946-1999, 00-45 are 2000-2045).
int fullYearOfTwoDigits(int twoDigits, int aroundYear);
int fullYearOfTwoDigits(int twoDigits);

}  // namespace win

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
void GetLocalTime(LPSYSTEMTIME st);
void GetSystemTime(LPSYSTEMTIME st);
