// The start-up's office statistics report sent through the real gateway library to a
// loopback responder: the active users' names, addresses and program identifiers arrive
// scrambled by the report's substitution, the log-on dates as UTC moments.
#include "core/date_text.h"
#include "core/table_catalog.h"
#include "core/tests/support/office_fixture.h"
#include "platform/net/testing/http_responder.h"
#include "platform/win/registry.h"
#include "platform/win/win_error.h"
#include "shell/startup/about_info.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Runs the statistics report from a table of users to the XML that reaches a local responder, then
// checks each list of the request. The machine-wide settings are redirected into the fixture's
// directory first, then pointed at the responder, because the gateway library reads its namespace
// and endpoint from there. ListItems turns the request into lists by element name, and UtcText
// writes the expected moments in the same form as the wire.
const std::string kNamespace = "http://gateway.test/SMSGateway/";

// The size counts the terminating zero, as REG_SZ data should. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void SetMachine(const char* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norva Plus\\Installation", &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The texts of the items of each list element of the request, by the list's name.
std::map<std::string, std::vector<std::string>> ListItems(const std::string& xml) {
    std::map<std::string, std::vector<std::string>> lists;
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    // Items carry only the generic names "string" and "dateTime", so the last list element opened
    // decides where they belong.
    std::string list;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) continue;
        std::string name = reader.name().toString().toStdString();
        if (name.rfind("strList", 0) == 0 || name == "dateList" || name == "CompanyCode" || name.rfind("iField", 0) == 0) {
            list = name;
            // The bare index creates the entry, so a list that is present but empty differs from
            // one that is absent.
            lists[list];
            if (name == "CompanyCode" || name.rfind("iField", 0) == 0) lists[list].push_back(reader.readElementText().toStdString());
        } else if (name == "string" || name == "dateTime") {
            lists[list].push_back(reader.readElementText().toStdString());
        }
    }
    EXPECT_FALSE(reader.hasError()) << xml;
    return lists;
}

// Time 0 gives "1970-01-01T00:00:00Z", the text expected for a user without a log-on date.
std::string UtcText(int64_t t) {
    time_t seconds = static_cast<time_t>(t);
    tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

TEST(OfficeStatisticsReport, ReachesTheGatewayWithScrambledUsers) {
    coretest::OfficeFixture office;
    coretest::MessageBoxRecorder boxes;
    // Has to come before SetMachine, which would otherwise write to whatever store the environment
    // names.
    office.home.env().Set("NORVA_MACHINE_REGISTRY", office.home.path("machine-registry"));
    net::testing::HttpResponder responder;
    responder.setReply("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                       "<soap:Body><AddCompanyStatsResponse xmlns=\"" + kNamespace +
                       "\"><AddCompanyStatsResult>1</AddCompanyStatsResult></AddCompanyStatsResponse></soap:Body>"
                       "</soap:Envelope>");
    SetMachine("GatewayNamespace", kNamespace);
    SetMachine("GatewayEndpoint", responder.url("/SMSGateway/SMSService.asmx"));

    std::unique_ptr<CSettlementDoc> doc = office.NewSession();
    doc->m_firmCode = "ABC";
    ASSERT_TRUE(office.MakeCatalogTable(kUsersTable, {{"USERNAME", 'C', 10}, {"INACTIVE", 'L', 1}, {"USERIP", 'C', 20},
                                                      {"USERPROGID", 'C', 8}, {"USERDAON", 'C', 8}}));
    const CString users = office.dataDir + "\\users.dbf";
    ASSERT_TRUE(office.AppendRow(users, {{"USERNAME", "SMITH"}, {"USERIP", "10.0.0.1"}, {"USERPROGID", "CONSOLE"},
                                         {"USERDAON", "20250305"}}));
    // The row marked INACTIVE must be left out of all four lists. The row after it has only a
    // name, and must still fill its place in each list so that the indexes stay parallel.
    ASSERT_TRUE(office.AppendRow(users, {{"USERNAME", "OLD"}, {"INACTIVE", "T"}}));
    ASSERT_TRUE(office.AppendRow(users, {{"USERNAME", "JONES"}}));
    ASSERT_TRUE(office.MakeCatalogTable(kCompanyTable, {{"CODE", 'C', 6}, {"CLASS", 'C', 2}}));
    DATA4* company = d4open(office.Builder(), office.dataDir + "\\company.dbf");
    // The entry of null pointers ends the tag array for i4create.
    TAG4INFO tags[] = {{"CODE_TAG", "CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    i4create(company, office.dataDir + "\\company.mdx", tags);
    d4close(company);

    // The 1 is the responder's AddCompanyStatsResult, handed back through the library and the
    // report.
    EXPECT_EQ(shell::SendOfficeStatistics(*doc, false, 412), 1);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    ASSERT_EQ(responder.requests().size(), 1u);
    auto lists = ListItems(responder.lastRequest().body);
    EXPECT_EQ(lists["CompanyCode"], std::vector<std::string>{"ABC"});
    EXPECT_EQ(lists["iField1"], std::vector<std::string>{"-1"});
    EXPECT_EQ(lists["iField2"], std::vector<std::string>{"-1"});
    EXPECT_EQ(lists["strList1"], (std::vector<std::string>{"}](Cb", "MH#R}"}));  // SMITH, JONES
    EXPECT_EQ(lists["strList2"], (std::vector<std::string>{"fAVAVAVf", ""}));   // 10.0.0.1
    // The expected text comes from the program's own scrambling function, so this checks that the
    // identifier is scrambled and in its place, while the two lists above pin the substitution to
    // literal texts.
    EXPECT_EQ(lists["strList3"], (std::vector<std::string>{shell::ScrambleStatisticsText("CONSOLE"), ""}));
    EXPECT_EQ(lists["dateList"],
              (std::vector<std::string>{UtcText(DbfDateToTime("20250305")), "1970-01-01T00:00:00Z"}));
}

}  // namespace
