// A client's identity documents without their window: the types, the Use mark, the date of
// ID, and the entries saved and loaded on a test office with the client's CIVDate.
#include "services/civ_documents.h"

#include "core/stored_secrets.h"
#include "platform/win/clock.h"
#include "platform/win/secrets.h"
#include "services/tests/services_office.h"

#include <gtest/gtest.h>

namespace {

using namespace services;
using servicestest::ServicesOffice;

// The number under which the office helpers find, read, count and locate the table of identity
// documents.
constexpr int kCivTable = 110;
constexpr int64_t kDay = 86400;

TEST(CivEntries, TypesUseMarksDatesAndNames) {
    EXPECT_EQ(IdDocumentTypeName(0), "Australian Passport");
    EXPECT_EQ(IdDocumentTypeName(16), "Scanned/Dragged Documents");
    EXPECT_EQ(IdDocumentTypeName(17), "Verification Form");
    EXPECT_EQ(IdDocumentTypeName(18), "Marriage Certificate");
    EXPECT_EQ(IdDocumentTypeName(19), "");

    // Midnight UTC on 5 March 2025: 20152 whole days of 86400 seconds. ShowsUseMark takes the
    // present time as an argument, so the ages below do not depend on the day the test runs.
    const int64_t now = 1741132800;
    CCIVObject e;
    // The mark shows at 729 days and is gone at 731, which puts the limit at about 730 days, twice
    // 365.
    e.m_entered = now - 729 * kDay;
    EXPECT_TRUE(ShowsUseMark(e, now));
    e.m_entered = now - 731 * kDay;
    EXPECT_FALSE(ShowsUseMark(e, now));
    e.m_entered = now;
    // The entry is zero seconds old, so age cannot explain the missing mark: the type alone takes
    // it away.
    e.m_type = kVerificationFormType;
    EXPECT_FALSE(ShowsUseMark(e, now));

    // A form recorded without the use flag, a drop and a scan all name their document.
    EXPECT_TRUE(NamesStoredDocument(e));
    CCIVObject typed, dropped, scanned;
    dropped.m_storedPath = "C:\\Users\\mary\\Settlement\\a.pdf";
    scanned.m_use = true;
    EXPECT_FALSE(NamesStoredDocument(typed));
    EXPECT_TRUE(NamesStoredDocument(dropped));
    EXPECT_TRUE(NamesStoredDocument(scanned));
    // The type is enough by itself: this entry still has no stored path and no use flag.
    typed.m_type = kScannedDocumentType;
    EXPECT_TRUE(NamesStoredDocument(typed));

    // An empty date passes because the date is optional, and blanks around a date do not count
    // against it.
    for (const char* good : {"", "05/03/2025", " 31/12/1999 "}) EXPECT_TRUE(ValidDateOfId(good)) << good;
    // The shape is not enough: 31/02/2025 is well formed but no such day exists. Short parts as in
    // 5/3/25 are refused too.
    for (const char* bad : {"5/3/25", "31/02/2025x", "31/02/2025", "yesterday", "00/00/0000"}) EXPECT_FALSE(ValidDateOfId(bad)) << bad;

    // 204 characters in all. The cut has to come out of the stem, since the result must fill the
    // limit exactly and still end in its extension.
    const CString longName = CString('x', 200) + ".pdf";
    const CString shortened = ShortenedDocumentName(longName);
    EXPECT_EQ(shortened.GetLength(), kMaxDocumentNumber);
    EXPECT_EQ(shortened.Right(4), ".pdf");
    EXPECT_EQ(ShortenedDocumentName("scan.pdf"), "scan.pdf");
}

class CivOffice : public ::testing::Test {
protected:
    // One code is the start of the other, so a lookup that matches by prefix would mix up the two
    // clients.
    CivOffice() {
        clientAB = o.Client("AB", "Ms", "SAMPLE", "Pat");
        o.Client("ABC", "Mr", "OTHER", "Sam");
    }
    // Builds an entry that has not been saved yet. The location ends in a blank on purpose, to
    // show what a round trip does to it.
    std::unique_ptr<CCIVObject> Entry(int type, const CString& number, const CString& dateOfId = "") {
        auto e = std::make_unique<CCIVObject>();
        e->m_type = type;
        e->m_number = number;
        e->m_entered = win::nowSeconds();
        e->m_dateOfId = dateOfId;
        e->m_location = "Australia Post - ";
        e->m_performedBy = "MARY";
        return e;
    }
    ServicesOffice o;
    long clientAB = 0;
};

TEST_F(CivOffice, EntriesAreSavedProtectedAndLoadBackAsTyped) {
    CivEntries entries;
    entries.push_back(Entry(0, "PA1234567", "05/03/2025"));
    entries.push_back(Entry(1, "WA-998877"));
    ASSERT_EQ(SaveClientDocuments(*o.doc, "AB", entries), CivSave::Saved);
    // Saving writes the new record number back into the entry, which is how a later save can find
    // the same row.
    EXPECT_GT(entries[0]->m_record, 0);
    const std::vector<long> rows = o.Find(kCivTable, "CODE", "AB");
    ASSERT_EQ(rows.size(), 2u);
    // The document number must not be readable in the table, so the test looks at the raw field:
    // it is in protected form and the typed text does not occur in it.
    const CString stored = o.Read(kCivTable, rows[0], "Doc_Num");
    EXPECT_TRUE(win::isProtectedSecret(stored.GetString()));
    EXPECT_EQ(stored.Find("PA1234567"), -1);
    // Dates are stored year first: 05/03/2025 typed as day, month, year becomes 20250305.
    EXPECT_EQ(o.Read(kCivTable, rows[0], "SITED"), "20250305");
    EXPECT_EQ(o.Read(kCivTable, rows[0], "Entered"), "20250514");
    // A successful save also stamps the client's own record with the day of the entries.
    EXPECT_EQ(o.Read(servicestest::kClientsTable, clientAB, "CIVDate"), "20250514");

    CivEntries loaded;
    ASSERT_TRUE(LoadClientDocuments(*o.doc, "AB", loaded));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->m_number, "PA1234567");
    EXPECT_EQ(loaded[0]->m_dateOfId, "05/03/2025");
    // The trailing blank of "Australia Post - " does not survive the round trip.
    EXPECT_EQ(loaded[0]->m_location, "Australia Post -");
    EXPECT_EQ(loaded[0]->m_performedBy, "MARY");
    EXPECT_EQ(loaded[1]->m_number, "WA-998877");
    EXPECT_EQ(loaded[1]->m_type, 1);

    // An edited entry is rewritten in place; its code and day stay.
    loaded[1]->m_number = "WA-111111";
    loaded[1]->m_type = 14;
    ASSERT_EQ(SaveClientDocuments(*o.doc, "AB", loaded), CivSave::Saved);
    EXPECT_EQ(o.Count(kCivTable), 2);
    CivEntries again;
    ASSERT_TRUE(LoadClientDocuments(*o.doc, "AB", again));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1]->m_number, "WA-111111");
    EXPECT_EQ(again[1]->m_type, 14);
}

TEST_F(CivOffice, AShorterCodeDoesNotLoadALongerCodesEntries) {
    CivEntries abc;
    abc.push_back(Entry(0, "ABC-PASSPORT"));
    ASSERT_EQ(SaveClientDocuments(*o.doc, "ABC", abc), CivSave::Saved);
    CivEntries loaded;
    ASSERT_TRUE(LoadClientDocuments(*o.doc, "AB", loaded));
    EXPECT_TRUE(loaded.empty());
    ASSERT_TRUE(LoadClientDocuments(*o.doc, "ABC", loaded));
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(CivOffice, ALockedTableWritesNothingAndLeavesCivDate) {
    // A second handle on the table holds the lock, standing in for another workstation. d4lockAll
    // returns 0 on success.
    DATA4* other = d4open(o.Builder(), o.TablePath(kCivTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lockAll(other), 0);
    CivEntries entries;
    entries.push_back(Entry(0, "PA1234567"));
    EXPECT_EQ(SaveClientDocuments(*o.doc, "AB", entries), CivSave::Refused);
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(o.Count(kCivTable), 0);
    // The record number stays at -1, the sign of an unsaved entry, so the retry below adds a row
    // instead of looking for one.
    EXPECT_EQ(entries[0]->m_record, -1);
    EXPECT_EQ(o.Read(servicestest::kClientsTable, clientAB, "CIVDate"), "");
    // The entries are kept: another try writes them.
    EXPECT_EQ(SaveClientDocuments(*o.doc, "AB", entries), CivSave::Saved);
    EXPECT_EQ(o.Count(kCivTable), 1);
}

}  // namespace
