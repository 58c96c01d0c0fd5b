// E-mails and files dropped on the notepad, on this folder's test office (file 2014/0012
// opened in 2014): the store path and entry of an .eml, a .msg written here as a compound file
// (16-bit streams, a delivery time, none), a PDF, "A.MSG", a .msg that is no compound file,
// the SMS gateway's domain, the same e-mail twice, a refused lock; and the PDFs of a "W" entry.
#include "file/notepad_mail.h"

#include "core/note_entries.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"
#include "platform/xbase/xbase.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using filetest::FileOffice;

const char kEml[] =
    "Received: by mail\r\nFrom: Ann Seller <ann@example.com>\r\nTo: office@test.example\r\n"
    "Subject: Settlement 12/3\r\nDate: Tue, 05 Mar 2024 10:11:12 +0800\r\n\r\nBody\r\n";

std::string Utf16(const std::string& text) {
    std::string out;
    for (char c : text) out += std::string{c, '\0'};
    return out + std::string(2, '\0');
}

// A .msg as a mail program saves it: the three texts 16-bit, and the delivery time when given
// (seconds since 1970, UTC) in the properties stream.
void WriteMsg(const std::string& path, long long deliveredUnix) {
    gsf_init();
    GsfOutput* file = gsf_output_stdio_new(path.c_str(), nullptr);
    ASSERT_NE(file, nullptr);
    GsfOutfile* root = gsf_outfile_msole_new(file);
    auto stream = [&](const char* name, const std::string& bytes) {
        GsfOutput* out = gsf_outfile_new_child(root, name, FALSE);
        gsf_output_write(out, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
        gsf_output_close(out);
        g_object_unref(out);
    };
    stream("__substg1.0_0C1A001F", Utf16("Bo Buyer"));
    stream("__substg1.0_0E04001F", Utf16("office@test.example"));
    stream("__substg1.0_0E1D001F", Utf16("Contract signed"));
    std::string properties(32, '\0');
    auto property = [&](uint32_t tag, uint64_t value) {
        char entry[16] = {};
        std::memcpy(entry, &tag, 4);
        std::memcpy(entry + 8, &value, 8);
        properties.append(entry, 16);
    };
    property(0x0037001F, 0);
    if (deliveredUnix) property(0x0E060040, uint64_t(deliveredUnix + 11644473600LL) * 10000000ULL);
    stream("__properties_version1.0", properties);
    GsfOutput* storage = gsf_outfile_new_child(root, "__recip_version1.0_#00000000", TRUE);
    gsf_output_close(storage);
    g_object_unref(storage);
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(file);
}

class NotepadMail : public ::testing::Test {
protected:
    void SetUp() override {
        zone.Set("TZ", "Australia/Perth");
        ASSERT_TRUE(o.ready);
        ASSERT_TRUE(o.AddFile("2014/0012", {{"OPENDATE", "20140801"}}));
        props = o.Find(kPropsTable, "REFNUM", "2014/0012").at(0);
        o.doc->SetCurrentFile("2014/0012");
        o.doc->m_networkDrive = "T:";
        o.doc->m_databaseFolder = "office";
        o.doc->SetUserName("JOHN1");
        std::filesystem::create_directories(Native("T:\\drop"));
    }
    std::string Native(const CString& path) { return win::toNativePath(path.str()); }
    void Drop(const std::string& name, const std::string& bytes) {
        std::ofstream(Native("T:\\drop\\" + CString(name.c_str())), std::ios::binary) << bytes;
    }
    int File(const std::vector<CString>& names) { return FileDroppedMail(*o.doc, names, "T:\\drop"); }
    std::vector<NoteEntry> Entries() { return ParseNotesMemo(o.Read(kPropsTable, props, "Notes")); }
    CString Stored(const CString& rest) { return "T:\\office\\Documents\\Settlement\\2014\\2014_0012\\email\\" + rest; }
    bool Exists(const CString& path) { return std::filesystem::exists(Native(path)); }

    win::testing::ScopedEnv zone;
    FileOffice o;
    long props = 0;
};

TEST_F(NotepadMail, AnEmlIsStoredUnderItsDateAndLogged) {
    Drop("Re: offer?.eml", kEml);
    EXPECT_EQ(File({"Re: offer?.eml"}), 1);
    const CString stored = "20240305101112_Re_ offer_.eml";
    EXPECT_TRUE(Exists(Stored(stored)));
    EXPECT_FALSE(Exists("T:\\drop\\Re: offer?.eml"));
    const std::vector<NoteEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const NoteFields& f = entries[0].fields;
    EXPECT_EQ(f[kNoteType], "E");
    EXPECT_EQ(f[kNoteUser], "JOHN");
    EXPECT_EQ(f[kNoteText], "To: office@test.example\r\nFrom: Ann Seller <ann@example.com>\r\nSubject: Settlement 12/3");
    EXPECT_EQ(f[kNoteStoredFile], "\\2014\\2014_0012\\email\\" + stored);
    EXPECT_TRUE(o.boxes.Texts().empty());

    // The same e-mail again: the move fails and it is reported, with no second entry.
    Drop("Re: offer?.eml", kEml);
    EXPECT_EQ(File({"Re: offer?.eml"}), 0);
    ASSERT_EQ(o.boxes.Texts().size(), 1u);
    EXPECT_NE(o.boxes.Texts()[0].Find("Re: offer?.eml"), -1);
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(NotepadMail, AMsgGivesItsStreamsAndDeliveryTime) {
    WriteMsg(Native("T:\\drop\\signed.msg"), 1709604672);  // 2024-03-05 02:11:12 UTC
    WriteMsg(Native("T:\\drop\\undated.msg"), 0);
    EXPECT_EQ(File({"signed.msg", "undated.msg"}), 2);
    EXPECT_TRUE(Exists(Stored("20240305101112_signed.msg")));
    EXPECT_TRUE(Exists(Stored("Invalid DateTime_undated.msg")));
    const std::vector<NoteEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fields[kNoteText], "To: office@test.example\r\nFrom: Bo Buyer\r\nSubject: Contract signed");
}

TEST_F(NotepadMail, OtherFilesAreLoggedByNameAndBadOnesSkipped) {
    Drop("plan.pdf", "%PDF-1.4");
    WriteMsg(Native("T:\\drop\\A.MSG"), 1709604672);
    Drop("broken.msg", "not a compound file");
    o.office.clock.setLocal(2024, 6, 1, 8, 0, 5);
    EXPECT_EQ(File({"plan.pdf", "missing.eml", "broken.msg", "A.MSG"}), 2);
    const std::vector<NoteEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fields[kNoteText], "plan.pdf");
    EXPECT_EQ(entries[0].fields[kNoteStoredFile], "2014\\2014_0012\\email\\20240601080005_plan.pdf");
    EXPECT_EQ(entries[1].fields[kNoteText], "A.MSG");
    EXPECT_TRUE(Exists(Stored("20240601080005_A.MSG")));
    // The bad .msg stays where it was; both skipped items are named.
    EXPECT_TRUE(Exists("T:\\drop\\broken.msg"));
    const std::vector<CString> told = o.boxes.Texts();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], kNotAStorageFile);
    EXPECT_NE(told[1].Find("missing.eml"), -1);
    EXPECT_NE(told[1].Find("broken.msg"), -1);
}

TEST_F(NotepadMail, TheGatewaysOwnMailIsRefusedAndARefusedLockMovesNothing) {
    CString eml = kEml;
    eml.Replace("ann@example.com", "0400111222@" + SmsGatewayEmailDomain());
    Drop("sms.eml", eml.str());
    EXPECT_EQ(File({"sms.eml"}), 0);
    EXPECT_EQ(o.boxes.Texts(), std::vector<CString>{kIncompatibleMail});
    EXPECT_FALSE(Exists("T:\\drop\\sms.eml"));

    o.boxes.Clear();
    Drop("held.eml", kEml);
    DATA4* other = d4open(o.Builder(), o.TablePath(kPropsTable));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(d4lock(other, props), 0);
    EXPECT_EQ(File({"held.eml"}), 0);
    d4close(other);
    EXPECT_TRUE(Exists("T:\\drop\\held.eml"));
    EXPECT_TRUE(Entries().empty());
    ASSERT_EQ(o.boxes.Texts().size(), 1u);
    EXPECT_NE(o.boxes.Texts()[0].Find("held.eml"), -1);
}

TEST_F(NotepadMail, GeneratedPdfsAreJoinedLetterheadFirst) {
    o.doc->SetFileOpenYear("2014");
    o.doc->SetLetterHeaderPdf("T:\\letterhead.pdf");
    const CString stamp = GeneratedPdfStamp({"05/03/2024", "09:15:00"});
    EXPECT_EQ(stamp, "20240305091500");
    EXPECT_TRUE(FindGeneratedPdfs(*o.doc, {stamp}).empty());
    const CString folder = "T:\\office\\Documents\\Settlement\\2014\\2014_0012\\pdf\\";
    std::filesystem::create_directories(Native(folder));
    for (const char* name : {"20240305091500-2014_0012-2014-D.pdf", "20240305091500-2014_0012-2014-L.pdf",
                             "20240306091500-2014_0012-2014-L.pdf"})
        std::ofstream(Native(folder + name)) << "%PDF";
    const std::vector<FoundPdf> found = FindGeneratedPdfs(*o.doc, {stamp});
    ASSERT_EQ(found.size(), 2u);

    static std::vector<std::string> calls;
    calls.clear();
    NotepadPdfServices previous = SetNotepadPdfServices(
        {[](CSettlementDoc&, const CString& pdf, const CString& header, const CString&) {
             calls.push_back("overlay " + std::string(pdf.Mid(pdf.ReverseFind('\\') + 1)) + " " + header.str());
             return false;
         },
         [](CSettlementDoc&, const CString& base, const CString&, const CString& output, bool alone) {
             calls.push_back(std::string("merge ") + (base == output ? "into result" : "elsewhere") +
                             (alone ? " alone" : ""));
             return false;
         }});
    int steps = 0;
    EXPECT_TRUE(JoinGeneratedPdfs(*o.doc, {stamp}, found, "T:\\r.pdf", "T:\\s.pdf", [&] { ++steps; }));
    SetNotepadPdfServices(previous);
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(calls, (std::vector<std::string>{"overlay 20240305091500-2014_0012-2014-L.pdf T:\\letterhead.pdf",
                                               "merge into result alone",
                                               "overlay 20240305091500-2014_0012-2014-D.pdf ",
                                               "merge into result alone"}));
}

}  // namespace
