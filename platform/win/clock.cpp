// The system clock, the fake clock for tests, and the Win32 time calls on top of them.
#include "platform/win/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace win {
namespace {

// Gives the program its time and its sleeps through one replaceable clock. The Win32 calls at the
// end ask clock(), which hands out the installed clock or, when none is set, the system clock, so
// one setClock call redirects them all. The two calendar readings split a microsecond count into
// whole seconds and a remainder with floorDiv, and fillSystemTime turns the broken-down time into
// a SYSTEMTIME. FakeClock keeps its own counters behind a mutex, so one thread can move it while
// another reads it.
class SystemClock final : public Clock {
public:
    int64_t nowMicros() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    uint64_t tickMillis() override {
        using namespace std::chrono;
        return static_cast<uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void sleepMillis(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

// A borrowed pointer, null for the system clock. The atomic covers only the swap, so an installed
// clock has to outlive every use of it.
std::atomic<Clock*> g_clock{nullptr};

void fillSystemTime(const std::tm& tm, int millis, SYSTEMTIME& out) {
    out.wYear = static_cast<WORD>(tm.tm_year + 1900);
    out.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out.wDay = static_cast<WORD>(tm.tm_mday);
    out.wHour = static_cast<WORD>(tm.tm_hour);
    out.wMinute = static_cast<WORD>(tm.tm_min);
    out.wSecond = static_cast<WORD>(tm.tm_sec);
    out.wMilliseconds = static_cast<WORD>(millis);
}

// Rounds down where plain division rounds towards zero. One microsecond before 1970 gives second
// -1 with 999999 left over, so the millisecond part is never negative.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

Clock& systemClock() {
    static SystemClock c;
    return c;
}

Clock& clock() {
    Clock* c = g_clock.load();
    return c ? *c : systemClock();
}

void setClock(Clock* c) { g_clock.store(c); }

int64_t FakeClock::nowMicros() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}
uint64_t FakeClock::tickMillis() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ticks;
}
// Returns at once. Wall time, ticks and the slept total move together under one lock: 1500 ms adds
// 1500000 microseconds and 1500 ticks.
void FakeClock::sleepMillis(uint32_t ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += static_cast<int64_t>(ms) * 1000;
    m_ticks += ms;
    m_slept += ms;
}
// Moves the wall time only; the ticks stay, as a monotonic counter ignores a change of the date.
void FakeClock::set(int64_t utcMicros) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = utcMicros;
}
void FakeClock::advanceMillis(int64_t ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += ms * 1000;
    // A negative step turns the wall time back but leaves the ticks alone, since they must not run
    // backwards.
    if (ms > 0) m_ticks += static_cast<uint64_t>(ms);
}
void FakeClock::setLocal(int year, int month, int day, int hour, int minute, int second) {
    set(secondsFromLocalTime(year, month, day, hour, minute, second) * 1000000);
}
uint64_t FakeClock::sleptMillis() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slept;
}

bool localTimeFromSeconds(int64_t seconds, SYSTEMTIME& out) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return false;
    fillSystemTime(tm, 0, out);
    return true;
}

int64_t secondsFromLocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime decide whether daylight saving applies on that date; a fixed 0 would be an hour
    // off in summer time. mktime also carries fields that are out of range, so 32 January becomes
    // 1 February.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}

int fullYearOfTwoDigits(int twoDigits, int aroundYear) {
    const int first = aroundYear - 80;
    // Adding 100 after the first remainder keeps the offset in 0-99 when the difference is
    // negative. Around 2026 `first` is 1946: 45 gives -1901, then -1, then 99, which is 2045,
    // while 46 gives 0 and so 1946.
    return first + ((twoDigits - first) % 100 + 100) % 100;
}

int fullYearOfTwoDigits(int twoDigits) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return fullYearOfTwoDigits(twoDigits, now.wYear);
}

}  // namespace win

// The cast wraps to 0 after 2^32 ms, about 49.7 days; an unsigned difference of two readings stays
// right across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(win::clock().tickMillis()); }
ULONGLONG GetTickCount64() { return win::clock().tickMillis(); }
void Sleep(DWORD milliseconds) { win::clock().sleepMillis(milliseconds); }

void GetLocalTime(LPSYSTEMTIME st) {
    int64_t us = win::clock().nowMicros();
    int64_t s = win::floorDiv(us, 1000000);
    win::localTimeFromSeconds(s, *st);
    // Has to follow the conversion, which sets the milliseconds to 0.
    st->wMilliseconds = static_cast<WORD>((us - s * 1000000) / 1000);
}

void GetSystemTime(LPSYSTEMTIME st) {
    int64_t us = win::clock().nowMicros();
    int64_t s = win::floorDiv(us, 1000000);
    std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    gmtime_r(&t, &tm);
    win::fillSystemTime(tm, static_cast<int>((us - s * 1000000) / 1000), *st);
}
