// Log-on passwords hashed at the least cost while the object lives, for fixtures whose tests
// log on but do not test hashing (which at its full cost takes most of such a test's time).
#pragma once

#include "platform/win/secrets.h"

namespace win::testing {

class CheapPasswordHashes {
public:
    CheapPasswordHashes() : m_was(win::setLeastPasswordHashCostForTests(true)) {}
    ~CheapPasswordHashes() { win::setLeastPasswordHashCostForTests(m_was); }
    CheapPasswordHashes(const CheapPasswordHashes&) = delete;
    CheapPasswordHashes& operator=(const CheapPasswordHashes&) = delete;

private:
    bool m_was;
};

}  // namespace win::testing
