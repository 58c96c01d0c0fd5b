// What the demo office carries beyond a new office, as an office would enter it: the
// Western Australian general rate of transfer duty, an example transfer-fee scale, the common
// street types and a few dozen Perth suburbs with their postcodes. A new office without the
// demo keeps these scales and lists empty.
#pragma once

#include <utility>
#include <vector>

namespace shell {

struct DemoScale {
    int table;  // by TableCatalog number
    std::vector<std::pair<const char*, const char*>> values;  // fields of its one record
};
const std::vector<DemoScale>& DemoScales();

struct DemoStreetType {
    const char* name;
    const char* abbreviation;
};
const std::vector<DemoStreetType>& DemoStreetTypes();

struct DemoSuburb {
    const char* name;
    const char* postcode;
};
const std::vector<DemoSuburb>& DemoSuburbs();

}  // namespace shell
