// ASSERT, VERIFY and TRACE. As in the class library's release builds, ASSERT and TRACE
// vanish when NDEBUG is defined; VERIFY always evaluates its expression. A failed ASSERT
// in a debug build prints where it failed and aborts.
#pragma once

#include "platform/mfc/cstring.h"

namespace mfc {
[[noreturn]] void assertFailed(const char* file, int line, const char* expr);
void traceText(const std::string& text);

template <class... Args>
void trace(LPCTSTR fmt, const Args&... args) {
    CString s;
    s.Format(fmt, args...);
    traceText(s.str());
}
}  // namespace mfc

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define TRACE(...) ((void)0)
#define VERIFY(f) ((void)(f))
#else
#define ASSERT(f) ((f) ? (void)0 : ::mfc::assertFailed(__FILE__, __LINE__, #f))
#define TRACE(...) ::mfc::trace(__VA_ARGS__)
#define VERIFY(f) ASSERT(f)
#endif

#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define TRACE0(s) TRACE(s)
#define TRACE1(s, a) TRACE(s, a)
#define TRACE2(s, a, b) TRACE(s, a, b)
#define TRACE3(s, a, b, c) TRACE(s, a, b, c)
