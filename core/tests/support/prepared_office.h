// A test office built once a process and copied for each later fixture, so that a program's
// tests do not each make the same office from nothing.
#pragma once

#include "core/tests/support/office_fixture.h"

#include <functional>
#include <string>

namespace coretest {

// Lays the fixture's office folder (T:\ with the data and scratch folders) down as `build`
// makes it: the first fixture of a process to ask for `key` runs `build` and keeps a copy of
// the folder as it leaves it; later fixtures get that copy, in their own folder. `build` must
// make the same files each time and write no native path into them. False when `build` fails
// (nothing is kept then) or the copy cannot be made. `copied`, when given, tells which it was.
bool PrepareOffice(OfficeFixture& fixture, const std::string& key, const std::function<bool()>& build,
                   bool* copied = nullptr);

}  // namespace coretest
