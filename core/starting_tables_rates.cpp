// The rates library's tables in a new office, each with its one record: the office settings
// settmisc, every rate scale of the catalogue and the water scales. The library never edits
// a scale's mode or band count, so each scale starts with those of the page that shows it;
// the current fee scales and the established-home concession start with the office's
// published values, every other amount at 0.
#include "core/office_settings.h"
#include "core/rate_scale.h"
#include "core/schema.h"
#include "core/starting_tables.h"

#include <deque>
#include <string>

namespace {

constexpr int kSettmiscTable = 10;
constexpr int kWaterRatesTable = 26;
constexpr int kSettPse5Table = 113;
constexpr int kSettVse5Table = 114;
constexpr int kSettVse2BTable = 115;
constexpr int kSettPse2BTable = 116;
constexpr int kSettstafh5Table = 118;

struct ScaleKind {
    const char* mode;
    const char* count;
    std::vector<int> tables;
};
// Seller's and buyer's fees, agent's fee, land tax, transfer duty (general, first home,
// concessions) and the transfer fee, every period's table.
const std::vector<ScaleKind>& ScaleKinds() {
    static const std::vector<ScaleKind> kinds = {
        {"@", "8", {11, 14, 65, 66, 67, 68, 94, 95, 101, 102, kSettPse5Table, kSettVse5Table, kSettVse2BTable, kSettPse2BTable}},
        {"C", "5", {8, 64}},
        {"C", "9", {9}},
        {"%", "4", {12, 62, 69, 70, 71, 72, 73, 74, 83, 84, 96, 97, 98, 99, 100}},
        {"?", "4", {kSettstafh5Table}},
        {"D", "3", {13, 63, 105, 106}},
    };
    return kinds;
}

// Texts the records point to, kept for the program's life.
const char* Keep(std::string text) {
    static std::deque<std::string> texts;
    texts.push_back(std::move(text));
    return texts.back().c_str();
}

std::vector<StartingField> FromSchema(const std::vector<SchemaField>& fields) {
    std::vector<StartingField> out;
    for (const SchemaField& f : fields)
        if (f.type) out.push_back({f.name, f.type, unsigned(f.width), unsigned(f.decimals)});
    return out;
}

struct Band {
    const char* limit;
    const char* value;
};

void AddBands(std::vector<StartingValue>& record, const std::vector<Band>& bands) {
    for (size_t k = 1; k <= bands.size(); ++k) {
        record.push_back({Keep(ScaleLimitField(int(k)).str()), bands[k - 1].limit});
        record.push_back({Keep(ScaleValueField(int(k)).str()), bands[k - 1].value});
    }
}

// A fee scale of slots: up to the first limit a fixed fee, then each bracket's base and rate.
std::vector<StartingValue> FeeScale(const char* name, const char* rate, const std::vector<Band>& bands) {
    std::vector<StartingValue> record = {{"RATECODE", "I"},     {"RATENAME", name}, {"RATEMODE", "@"},
                                         {"RATEROUND", "0.01"}, {"RATERATE", rate}, {"RATENUM", "8"}};
    AddBands(record, bands);
    return record;
}

}  // namespace

const StartingTables& RatesStartingTables() {
    static const std::vector<SchemaField> scale = RateScaleTableFields(9, false);
    static const std::vector<SchemaField> datedScale = RateScaleTableFields(9, true);
    static const std::vector<SchemaField> water = WaterRatesTableFields();
    static const StartingTables tables = [] {
        StartingTables t;
        std::vector<StartingField>& misc = t[kSettmiscTable];
        for (int i = 0; i < kOfficeSettingsFieldCount; ++i) {
            const OfficeSettingField& f = OfficeSettingsFields[i];
            misc.push_back({f.name, f.type, f.width, f.decimals});
        }
        for (const ScaleKind& kind : ScaleKinds())
            for (int table : kind.tables) t[table] = FromSchema(table == kSettstafh5Table ? datedScale : scale);
        t[kWaterRatesTable] = FromSchema(water);
        return t;
    }();
    return tables;
}

const StartingRecords& RatesStartingRecords() {
    static const StartingRecords records = [] {
        StartingRecords r;
        // The strata fees that go with the fifth fee scales, and the date GST applies from,
        // as the settings command stores it.
        r[kSettmiscTable] = {{"RateVSFe2", "62.50"},
                             {"RatePSFe2", "125.00"},
                             {"RateVSFee", "55.00"},
                             {"RatePSFee", "110.00"},
                             {"RATEGSTD", "20000701"}};
        for (const ScaleKind& kind : ScaleKinds())
            for (int table : kind.tables) r[table] = {{"RATEMODE", kind.mode}, {"RATENUM", kind.count}};
        r[kWaterRatesTable] = {};

        std::vector<StartingValue> concession = {{"RATECODE", "F"},   {"RATENAME", "Stamp Duty Rates"},
                                                 {"RATEMODE", "?"},   {"RATEROUND", "100"},
                                                 {"RATERATE", "0"},   {"RATENUM", "4"},
                                                 {"STARTDATE", "20140701"}};
        AddBands(concession, {{"430000", "0"}, {"530000", "19.19"}, {"530000", "19.19"}, {"530000", "19.19"}});
        r[kSettstafh5Table] = concession;

        r[kSettPse5Table] = FeeScale("Purchaser's Fees", "0.11",
                          {{"150000", "963"}, {"25001", "963"}, {"500000", "0.22"}, {"150001", "1733"},
                           {"1000000", "0.165"}, {"500001", "2558"}, {"1000001", "0.11"}, {"1000001", "2558"}});
        r[kSettVse5Table] = FeeScale("Vendors's Fees", "0.077",
                          {{"150000", "642"}, {"25001", "642"}, {"500000", "0.143"}, {"150001", "1142.5"},
                           {"1000000", "0.11"}, {"500001", "1692.5"}, {"1000001", "0.077"}, {"1000001", "1692.5"}});
        r[kSettPse2BTable] = FeeScale("Purchaser's Fees", "0.165",
                          {{"150000", "1444.5"}, {"25001", "1444.5"}, {"500000", "0.33"}, {"150001", "2599.5"},
                           {"1000000", "0.247"}, {"500001", "3837"}, {"1000001", "0.165"}, {"1000001", "3837"}});
        r[kSettVse2BTable] = FeeScale("Vendor's Fees", "0.11",
                          {{"150000", "963"}, {"25001", "963"}, {"500000", "0.22"}, {"150001", "1733"},
                           {"1000000", "0.165"}, {"500001", "2558"}, {"1000001", "0.11"}, {"1000001", "2558"}});
        return r;
    }();
    return records;
}
