// CSV reading: quoted values with separators, line breaks and doubled quotes, skipped
// leading blanks, missing columns, empty lines, the last line without a line end.
#include "platform/win/csv_reader.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

// Feeds small CSV texts through COXCsvFile and compares the parsed rows with expected ones. Each
// text is written into a temporary home and opened by its Windows path, so path mapping takes part
// too. The shared helper reads the headings first and then line after line, and its result is a
// list of rows the tests can compare whole.
class Csv : public ::testing::Test {
protected:
    void SetUp() override { win::reloadPathSettings(); }
    // Reads every line after the headings, "<empty>" marking empty lines.
    std::vector<Row> readAll(const std::string& content, Row* headings = nullptr) {
        home.touch("in.csv", content);
        COXCsvFile f;
        EXPECT_TRUE(f.Open("C:\\IN.CSV"));
        std::vector<Row> rows;
        // A file without a headings line gives no rows at all, which is what the "nothing at all"
        // case expects.
        if (!f.ReadHeadings(14)) return rows;
        if (headings) *headings = f.Headings();
        bool empty = false;
        while (f.ReadLine(&empty)) {
            if (empty) {
                rows.push_back({"<empty>"});
                continue;
            }
            EXPECT_GE(f.ColumnCount(), 14);
            Row r;
            for (int c = 0; c < f.ColumnCount(); ++c) r.push_back(f.Column(c));
            while (!r.empty() && r.back().empty()) r.pop_back();
            rows.push_back(r);
        }
        // A column index past the end reads as an empty string.
        EXPECT_EQ(f.Column(99), "");
        f.Close();
        return rows;
    }
    win::testing::TempHome home;
};

TEST_F(Csv, ReadsQuotedAndPlainValues) {
    struct Case { const char* name; std::string content; std::vector<Row> want; };
    const Case cases[] = {
        {"plain and quoted", "Date,Ref\r\n01/02/2026,  \"12/3456\" ,$1,234.50\r\n",
         {{"01/02/2026", "12/3456", "$1", "234.50"}}},
        {"separators, breaks and quotes inside quotes",
         "h\n\"a,b\",\"line1\r\nline2\",\"say \"\"hi\"\"\"\n", {{"a,b", "line1\nline2", "say \"hi\""}}},
        {"leading blanks skipped, trailing kept", "h\n  x  ,\t\"y\"\t,z \n", {{"x  ", "y", "z "}}},
        {"empty values and an empty line", "h\n,,3\n\n4\n", {{"", "", "3"}, {"<empty>"}, {"4"}}},
        {"last line without a line end, lone CR ends", "h\rone\rtwo", {{"one"}, {"two"}}},
        {"unclosed quote runs to the end", "h\n\"open,\nstill\n", {{"open,\nstill\n"}}},
        {"text after a closing quote is kept", "h\n\"12\"34,5\n", {{"1234", "5"}}},
        {"headings only", "Date,Ref\n", {}},
        {"nothing at all", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.content), c.want) << c.name;
}

TEST_F(Csv, HeadingsAndEncoding) {
    Row headings;
    // The literals are split because a hex escape takes every hex digit that follows: "\xBFCaf"
    // would swallow "Caf".
    auto rows = readAll("\xEF\xBB\xBF" "Caf\xC3\xA9,Amount\n\xE2\x82\xAC" "5,x\n", &headings);
    EXPECT_EQ(headings, (Row{"Caf\xE9", "Amount"}));
    EXPECT_EQ(rows, (std::vector<Row>{{"\x80" "5", "x"}}));
    COXCsvFile f;
    EXPECT_FALSE(f.Open("C:\\missing.csv"));
    // Reading after a failed open reports the end of the data.
    EXPECT_FALSE(f.ReadLine());
}

}  // namespace
