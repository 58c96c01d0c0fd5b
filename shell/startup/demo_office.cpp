// The demo office's scales and lists: see demo_office.h.
#include "shell/startup/demo_office.h"

namespace shell {

namespace {

// Supplies fixed sample data for a demo office: two rate scales, street types and suburbs. Each
// accessor builds its list once, on its first call, and returns a reference that stays valid until
// the program ends. Nothing is written to a table here; the scales carry their table number and
// field names so that the code storing them needs no knowledge of each scale.
constexpr int kGeneralDutyTable = 98;    // settsta5, the general rate since July 2008
constexpr int kTransferFeeTable = 106;   // setttra4, the current transfer fees

}  // namespace

// Values are kept as text by field name. RATENUM must equal the number of bands given: in
// RATE_0301 the 03 is the band, 01 its upper limit, and RATE_0302 is that band's rate or fee.
// RATERATE applies above the last band. For the duty scale, 130,050 gives 2,280.00 for the first
// 120,000 plus 101 started hundreds at 2.85, which is 287.85, so 2,567.85 in all.
const std::vector<DemoScale>& DemoScales() {
    static const std::vector<DemoScale> scales = {
        // Per 100 or part of 100, each band at its own rate: 2,280.00 at 120,000, 3,135.00 at
        // 150,000, 11,115.00 at 360,000, 28,452.50 at 725,000, then 5.15 per 100.
        {kGeneralDutyTable,
         {{"RATECODE", ""}, {"RATENAME", "Stamp Duty - General"}, {"RATEMODE", "C"}, {"RATEROUND", "100"},
          {"RATERATE", "5.15"}, {"RATENUM", "4"}, {"RATE_0101", "120000"}, {"RATE_0102", "1.90"},
          {"RATE_0201", "150000"}, {"RATE_0202", "2.85"}, {"RATE_0301", "360000"}, {"RATE_0302", "3.80"},
          {"RATE_0401", "725000"}, {"RATE_0402", "4.75"}}},
        // A fixed fee by band and a step above; the office replaces it by the current schedule.
        {kTransferFeeTable,
         {{"RATECODE", ""}, {"RATENAME", "Transfer Fees - EXAMPLE, enter schedule"}, {"RATEMODE", "D"},
          {"RATEROUND", "100000"}, {"RATERATE", "20"}, {"RATENUM", "3"}, {"RATE_0101", "85000"},
          {"RATE_0102", "186.70"}, {"RATE_0201", "120000"}, {"RATE_0202", "196.70"}, {"RATE_0301", "200000"},
          {"RATE_0302", "216.70"}}},
    };
    return scales;
}

// A type without a shorter form, such as Way or Loop, repeats its name as the abbreviation, so
// neither pointer is null.
const std::vector<DemoStreetType>& DemoStreetTypes() {
    static const std::vector<DemoStreetType> streets = {
        {"Street", "St"},    {"Road", "Rd"},      {"Avenue", "Ave"},     {"Drive", "Dr"},      {"Court", "Ct"},
        {"Place", "Pl"},     {"Way", "Way"},      {"Crescent", "Cres"},  {"Close", "Cl"},      {"Lane", "La"},
        {"Parade", "Pde"},   {"Terrace", "Tce"},  {"Boulevard", "Bvd"},  {"Circuit", "Cct"},   {"Highway", "Hwy"},
        {"Grove", "Gr"},     {"Rise", "Rise"},    {"Loop", "Loop"},      {"Mews", "Mews"},     {"View", "View"},
    };
    return streets;
}

// A postcode does not identify a suburb: NORTHBRIDGE and HIGHGATE share 6003, STIRLING and
// BALCATTA share 6021. The list is sorted by neither name nor postcode.
const std::vector<DemoSuburb>& DemoSuburbs() {
    static const std::vector<DemoSuburb> suburbs = {
        {"PERTH", "6000"},           {"WEST PERTH", "6005"},      {"EAST PERTH", "6004"},
        {"NORTHBRIDGE", "6003"},     {"HIGHGATE", "6003"},        {"LEEDERVILLE", "6007"},
        {"SUBIACO", "6008"},         {"NEDLANDS", "6009"},        {"CLAREMONT", "6010"},
        {"COTTESLOE", "6011"},       {"MOSMAN PARK", "6012"},     {"FLOREAT", "6014"},
        {"CITY BEACH", "6015"},      {"MOUNT HAWTHORN", "6016"},  {"OSBORNE PARK", "6017"},
        {"SCARBOROUGH", "6019"},     {"KARRINYUP", "6018"},       {"STIRLING", "6021"},
        {"JOONDALUP", "6027"},       {"MORLEY", "6062"},          {"BAYSWATER", "6053"},
        {"MIDLAND", "6056"},         {"MOUNT LAWLEY", "6050"},    {"INGLEWOOD", "6052"},
        {"VICTORIA PARK", "6100"},   {"BENTLEY", "6102"},         {"SOUTH PERTH", "6151"},
        {"COMO", "6152"},            {"APPLECROSS", "6153"},      {"CANNING VALE", "6155"},
        {"FREMANTLE", "6160"},       {"SOUTH FREMANTLE", "6162"}, {"COCKBURN CENTRAL", "6164"},
        {"ROCKINGHAM", "6168"},      {"MANDURAH", "6210"},        {"ARMADALE", "6112"},
        {"KALAMUNDA", "6076"},       {"ELLENBROOK", "6069"},      {"BALDIVIS", "6171"},
        {"BALCATTA", "6021"},
    };
    return suburbs;
}

}  // namespace shell
