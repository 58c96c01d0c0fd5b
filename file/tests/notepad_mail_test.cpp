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

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using filetest::FileOffice;

// The tests put files into a drop folder, run FileDroppedMail on their names and then look in
// three places: the stored path, the notes memo of the file's props record and the message boxes.
// Sound .msg files are written with libgsf; malformed ones are built byte by byte or made by
// patching a sound one. The fixture has to set the time zone, current file, drive, folder and user
// before anything is dropped, because the stored names and notes derive from them. The PDF test
// swaps in its own overlay and merge services and puts the old ones back.
const char kEml[] =
    "Received: by mail\r\nFrom: Ann Seller <ann@example.com>\r\nTo: office@test.example\r\n"
    "Subject: Settlement 12/3\r\nDate: Tue, 05 Mar 2024 10:11:12 +0800\r\n\r\nBody\r\n";

// Each character gets a zero high byte and the text ends with a 16-bit zero, so "Bo" becomes 42 00
// 6F 00 00 00. This holds for plain ASCII, which is what the callers pass.
std::string Utf16(const std::string& text) {
    std::string out;
    for (char c : text) out += std::string{c, '\0'};
    return out + std::string(2, '\0');
}

// A .msg as a mail program saves it: the three texts 16-bit, and the delivery time when given
// (seconds since 1970, UTC) in the properties stream.
void WriteMsg(const std::string& path, long long deliveredUnix, const std::string& subject = "Contract signed") {
    gsf_init();
    GsfOutput* file = gsf_output_stdio_new(path.c_str(), nullptr);
    ASSERT_NE(file, nullptr);
    GsfOutfile* root = gsf_outfile_msole_new(file);
    // Each stream is written, closed and released before the next child is made. The lambda uses
    // root, so it can be called only until the root is closed further down.
    auto stream = [&](const char* name, const std::string& bytes) {
        GsfOutput* out = gsf_outfile_new_child(root, name, FALSE);
        gsf_output_write(out, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
        gsf_output_close(out);
        g_object_unref(out);
    };
    // These three streams supply the From, To and Subject lines of the note, in that order. The
    // test of the delivery time shows them put together with To first.
    stream("__substg1.0_0C1A001F", Utf16("Bo Buyer"));
    stream("__substg1.0_0E04001F", Utf16("office@test.example"));
    stream("__substg1.0_0E1D001F", Utf16(subject));
    // The property entries start after 32 bytes of header. Each takes 16 bytes, with the tag at
    // offset 0 and the value at offset 8; the four bytes between stay zero.
    std::string properties(32, '\0');
    auto property = [&](uint32_t tag, uint64_t value) {
        char entry[16] = {};
        std::memcpy(entry, &tag, 4);
        std::memcpy(entry + 8, &value, 8);
        properties.append(entry, 16);
    };
    property(0x0037001F, 0);
    // File times count 100-nanosecond units from 1601, hence the shift of 11,644,473,600 seconds
    // and the factor of ten million. 1709604672 becomes 133540782720000000. A zero argument writes
    // no delivery entry at all. The unrelated entry before it means a reader has to look at the
    // tag and not take the first value.
    if (deliveredUnix) property(0x0E060040, uint64_t(deliveredUnix + 11644473600LL) * 10000000ULL);
    stream("__properties_version1.0", properties);
    GsfOutput* storage = gsf_outfile_new_child(root, "__recip_version1.0_#00000000", TRUE);
    gsf_output_close(storage);
    g_object_unref(storage);
    // Closing the root writes out the compound file's tables, so it has to come after the last
    // child is closed and before the underlying file is released.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(file);
}

// A directory entry of a compound file written byte by byte.
struct RawEntry {
    std::string name;
    uint8_t type;  // 1 storage, 2 stream, 5 root
    // Links are positions in the entry list, not offsets, and all ones means no entry. A new entry
    // therefore has no neighbours, and with the start and size defaults below it holds no data
    // either.
    uint32_t left = 0xFFFFFFFF, right = 0xFFFFFFFF, child = 0xFFFFFFFF;
    uint32_t start = 0xFFFFFFFE;
    uint64_t size = 0;
};

// Overwrites four bytes in place and does not lengthen the string, so the caller must have sized
// it beforehand. The bytes go in the machine's own order, which matches the format on a
// little-endian host.
void Put32(std::string& bytes, size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }

// A compound file of 4,096-byte sectors: the header, the allocation table and the directory of
// `entries` (entry 0 the root), for directories no mail program writes.
std::string RawCompoundFile(const std::vector<RawEntry>& entries) {
    // A 4,096-byte sector holds 1,024 table numbers or 32 directory entries of 128 bytes. The
    // directory size is rounded up: 100,001 entries need 3,126 sectors.
    const uint32_t S = 4096, perFat = S / 4, perDir = S / 128;
    const uint32_t dirSectors = uint32_t((entries.size() + perDir - 1) / perDir);
    uint32_t fatSectors = 1;
    while (fatSectors * perFat < fatSectors + dirSectors) ++fatSectors;
    // The header has room for 109 table sectors and this builder writes no continuation list, so a
    // larger directory could not be described. For 3,126 directory sectors the loop above stops at
    // 4, since 4 x 1,024 covers 4 + 3,126 and 3 x 1,024 does not.
    EXPECT_LE(fatSectors, 109u);
    std::string file(size_t(S) * (1 + fatSectors + dirSectors), '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(&file[0], signature, 8);
    // The value 12 is the sector size as a power of two, 1 << 12 = 4096, so it has to change
    // together with S.
    const uint16_t shorts[][2] = {{0x18, 0x3E}, {0x1A, 4}, {0x1C, 0xFFFE}, {0x1E, 12}, {0x20, 6}};
    for (const auto& [at, v] : shorts) std::memcpy(&file[at], &v, 2);
    Put32(file, 0x28, dirSectors);
    Put32(file, 0x2C, fatSectors);
    // Sectors are numbered from zero after the header, and the table's come first, so the
    // directory starts at the number equal to the count of table sectors. Sector n lies at byte (n
    // + 1) x S.
    Put32(file, 0x30, fatSectors);
    Put32(file, 0x38, 4096);
    Put32(file, 0x3C, 0xFFFFFFFE);
    Put32(file, 0x44, 0xFFFFFFFE);
    for (uint32_t i = 0; i < 109; ++i) Put32(file, 0x4C + 4 * i, i < fatSectors ? i : 0xFFFFFFFF);
    for (uint32_t i = 0; i < fatSectors * perFat; ++i) {
        // Table sectors carry their own mark, each directory sector names the next, the last one
        // ends the chain and the rest are free. With one table sector and two directory sectors
        // the table starts FFFFFFFD, 2, FFFFFFFE, FFFFFFFF.
        const uint32_t value = i < fatSectors                   ? 0xFFFFFFFD
                               : i + 1 < fatSectors + dirSectors ? i + 1
                               : i + 1 == fatSectors + dirSectors ? 0xFFFFFFFE
                                                                  : 0xFFFFFFFF;
        Put32(file, S + 4 * size_t(i), value);
    }
    const size_t directory = size_t(S) * (1 + fatSectors);
    for (size_t i = 0; i < dirSectors * size_t(perDir); ++i) {
        const size_t at = directory + i * 128;
        // The last directory sector is filled up with nameless entries of type 0. They keep the
        // "no entry" links from RawEntry, since zero links would point at the root.
        RawEntry e = i < entries.size() ? entries[i] : RawEntry{"", 0};
        for (size_t k = 0; k < e.name.size() && k < 31; ++k) file[at + 2 * k] = e.name[k];
        // The stored length is in bytes and includes the closing 16-bit zero: "Root Entry" has 10
        // characters and gives 22. Names are cut at 31 characters so that the name and its end fit
        // in 64 bytes.
        const uint16_t nameBytes = e.name.empty() ? 0 : uint16_t(2 * (std::min<size_t>(e.name.size(), 31) + 1));
        std::memcpy(&file[at + 0x40], &nameBytes, 2);
        file[at + 0x42] = char(e.type);
        file[at + 0x43] = 1;
        Put32(file, at + 0x44, e.left);
        Put32(file, at + 0x48, e.right);
        Put32(file, at + 0x4C, e.child);
        Put32(file, at + 0x74, e.start);
        std::memcpy(&file[at + 0x78], &e.size, 8);
    }
    return file;
}

// The root and `count` entries, each linked to the next as its right sibling or (storages) as
// its child: a directory `count` deep.
std::string DeepDirectory(uint32_t count, bool nested) {
    // The root's child is entry 1, so a count of 3 gives root, 1, 2, 3 and then the end mark. As
    // siblings all entries sit in one storage; as children each storage holds just the next one.
    std::vector<RawEntry> entries = {{"Root Entry", 5, 0xFFFFFFFF, 0xFFFFFFFF, 1}};
    for (uint32_t i = 1; i <= count; ++i) {
        RawEntry e{"e" + std::to_string(i), uint8_t(nested ? 1 : 2)};
        (nested ? e.child : e.right) = i < count ? i + 1 : 0xFFFFFFFF;
        entries.push_back(e);
    }
    return RawCompoundFile(entries);
}

// The root and `count` streams in it as a balanced tree of siblings.
std::string WideDirectory(uint32_t count) {
    std::vector<RawEntry> entries = {{"Root Entry", 5}};
    for (uint32_t i = 1; i <= count; ++i) entries.push_back({"e" + std::to_string(i), 2});
    // Takes the middle entry as the parent and builds each half the same way: three streams give 2
    // at the top with 1 and 3 beside it. 3,000 streams are about 12 levels deep, so a wide
    // directory reaches the limit on entries without being deep. The entries are all pushed before
    // linking starts, so the indexes stay valid.
    std::function<uint32_t(uint32_t, uint32_t)> tree = [&](uint32_t lo, uint32_t hi) -> uint32_t {
        if (lo > hi) return 0xFFFFFFFF;
        const uint32_t mid = lo + (hi - lo) / 2;
        entries[mid].left = mid > lo ? tree(lo, mid - 1) : 0xFFFFFFFF;
        entries[mid].right = tree(mid + 1, hi);
        return mid;
    };
    entries[0].child = tree(1, count);
    return RawCompoundFile(entries);
}

// A compound file's bytes with `edit` applied: offsets of its header, its allocation table
// (the first sector) and its directory (a chain of one sector here).
std::string Edited(const std::string& path, const std::function<void(std::string&, size_t fat, size_t dir)>& edit) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t fat = 0, dir = 0;
    std::memcpy(&fat, &bytes[0x4C], 4);
    std::memcpy(&dir, &bytes[0x30], 4);
    // libgsf's writer uses 512-byte sectors here, unlike the 4,096 of RawCompoundFile, and the
    // added one steps over the header. The edit works on the copy in memory, and the file on disk
    // keeps its bytes.
    edit(bytes, 512 * (size_t(fat) + 1), 512 * (size_t(dir) + 1));
    return bytes;
}

// The directory entry named `name` (ASCII): names are stored at its start, 16-bit.
size_t EntryAt(const std::string& bytes, const std::string& name) {
    std::string wide;
    for (char c : name) wide += std::string{c, '\0'};
    // The closing zero is part of the search, so a name that merely begins with the wanted one
    // does not match.
    const size_t at = bytes.find(wide + std::string(2, '\0'));
    EXPECT_NE(at, std::string::npos) << name;
    // After a failed expectation the offset is 0 and not npos, so a caller that adds a field
    // offset and writes still stays inside the bytes.
    return at == std::string::npos ? 0 : at;
}

class NotepadMail : public ::testing::Test {
protected:
    // Perth is eight hours ahead of UTC, which is what turns a delivery time of 02:11:12 UTC into
    // 101112 in the stored name. The props record number is kept for reading the notes and for
    // locking the same record from a second handle.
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
    // Reads the memo from the table on each call, so the tests see what was saved and not
    // something the document holds in memory.
    std::vector<NoteEntry> Entries() { return ParseNotesMemo(o.Read(kPropsTable, props, "Notes")); }
    // Spells the expected folder out in full, from the drive and database folder set in SetUp and
    // the file number with its slash turned into an underscore.
    CString Stored(const CString& rest) { return "T:\\office\\Documents\\Settlement\\2014\\2014_0012\\email\\" + rest; }
    bool Exists(const CString& path) { return std::filesystem::exists(Native(path)); }

    // Declared before the office, so it is destroyed after it: the old time zone comes back once
    // the office has been taken down.
    win::testing::ScopedEnv zone;
    FileOffice o;
    long props = 0;
};

TEST_F(NotepadMail, AnEmlIsStoredUnderItsDateAndLogged) {
    Drop("Re: offer?.eml", kEml);
    EXPECT_EQ(File({"Re: offer?.eml"}), 1);
    // The prefix is the Date header's 05 Mar 2024 10:11:12 written without separators. The colon
    // and the question mark of the name each become an underscore.
    const CString stored = "20240305101112_Re_ offer_.eml";
    EXPECT_TRUE(Exists(Stored(stored)));
    // The file is moved, not copied, so nothing is left in the drop folder after success.
    EXPECT_FALSE(Exists("T:\\drop\\Re: offer?.eml"));
    const std::vector<NoteEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const NoteFields& f = entries[0].fields;
    EXPECT_EQ(f[kNoteType], "E");
    EXPECT_EQ(f[kNoteUser], "JOHN");
    EXPECT_EQ(f[kNoteText], "To: office@test.example\r\nFrom: Ann Seller <ann@example.com>\r\nSubject: Settlement 12/3");
    // An e-mail's stored path begins with a backslash, while the path of a file logged by name
    // alone, such as plan.pdf, does not. Code that joins these to a folder has to expect both.
    EXPECT_EQ(f[kNoteStoredFile], "\\2014\\2014_0012\\email\\" + stored);
    EXPECT_TRUE(o.boxes.Texts().empty());

    // The same e-mail again: the move fails and it is reported, with no second entry.
    Drop("Re: offer?.eml", kEml);
    // The stored name comes from the message date and the file name, so the second copy aims at a
    // path that is already taken. The note count stays at one because no entry is written when the
    // move fails.
    EXPECT_EQ(File({"Re: offer?.eml"}), 0);
    ASSERT_EQ(o.boxes.Texts().size(), 1u);
    EXPECT_NE(o.boxes.Texts()[0].Find("Re: offer?.eml"), -1);
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(NotepadMail, AMsgGivesItsStreamsAndDeliveryTime) {
    WriteMsg(Native("T:\\drop\\signed.msg"), 1709604672);  // 2024-03-05 02:11:12 UTC
    // Without a delivery time the message is still filed, with "Invalid DateTime" where the date
    // would be in the name. A missing date is no reason to refuse a message.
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
    // Files that are not read as mail take their stamp from the office clock. A.MSG is a sound
    // message delivered in March, yet it is stored under 20240601080005, so the upper-case
    // extension is not treated as .msg.
    o.office.clock.setLocal(2024, 6, 1, 8, 0, 5);
    // Two of the four are filed. The missing and the broken one do not stop those after them, and
    // the notes follow the order of the names given.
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
    // The first box comes from the broken .msg itself; the second is a summary at the end that
    // names both files that were not filed.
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
    // A refused gateway message is gone from the drop folder, whereas a broken or locked-out file
    // stays there.
    EXPECT_FALSE(Exists("T:\\drop\\sms.eml"));

    o.boxes.Clear();
    Drop("held.eml", kEml);
    DATA4* other = d4open(o.Builder(), o.TablePath(kPropsTable));
    ASSERT_NE(other, nullptr);
    // A second handle holds the lock on the file's props record, so the note cannot be written.
    // The file must still be in the drop folder afterwards, which means it may not be moved
    // without the lock. The handle stays open until File has returned, because closing it gives
    // the lock up.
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
    // Neither the PDFs nor, so far, their folder have been made by this test, and the search must
    // answer with an empty list and not an error.
    EXPECT_TRUE(FindGeneratedPdfs(*o.doc, {stamp}).empty());
    const CString folder = "T:\\office\\Documents\\Settlement\\2014\\2014_0012\\pdf\\";
    std::filesystem::create_directories(Native(folder));
    // Two names share the stamp and the third is a day later, so exactly two may be found. D is
    // written before L on purpose, to show that the joining order does not follow the order of
    // creation or of the alphabet.
    for (const char* name : {"20240305091500-2014_0012-2014-D.pdf", "20240305091500-2014_0012-2014-L.pdf",
                             "20240306091500-2014_0012-2014-L.pdf"})
        std::ofstream(Native(folder + name)) << "%PDF";
    const std::vector<FoundPdf> found = FindGeneratedPdfs(*o.doc, {stamp});
    ASSERT_EQ(found.size(), 2u);

    // The service lambdas capture nothing and so need static storage to record into. It outlives a
    // single run of the test, hence the clearing before use.
    static std::vector<std::string> calls;
    calls.clear();
    // The previous services are kept and restored right after the join, since the replacement
    // would otherwise stay in place for later tests.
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
    // The L document comes first and is the one that gets the letterhead; D is overlaid with an
    // empty header path. Each overlay is followed by its own merge into the result.
    EXPECT_EQ(calls, (std::vector<std::string>{"overlay 20240305091500-2014_0012-2014-L.pdf T:\\letterhead.pdf",
                                               "merge into result alone",
                                               "overlay 20240305091500-2014_0012-2014-D.pdf ",
                                               "merge into result alone"}));
}

}  // namespace

TEST_F(NotepadMail, ADirectoryNoMailProgramWritesIsRefusedByNameBeforeItIsWalked) {
    // 100,000 entries deep either way: libgsf's walk of such a directory ran out of stack.
    Drop("siblings.msg", DeepDirectory(100000, false));
    Drop("nested.msg", DeepDirectory(100000, true));
    // 3,000 nested entries stay under the 8,192 total but pass the depth limit of 2,560. The wide
    // file has as many entries in one storage, which passes 2,048 while the tree itself stays
    // shallow. Each file thus trips one particular limit.
    Drop("deep.msg", DeepDirectory(3000, true));
    Drop("wide.msg", WideDirectory(3000));
    // Entry a has b as its right sibling and b has a as its left one, so a walk that does not
    // remember where it has been would go round for ever.
    std::vector<RawEntry> looping = {{"Root Entry", 5, 0xFFFFFFFF, 0xFFFFFFFF, 1}, {"a", 2, 0xFFFFFFFF, 2}, {"b", 2, 1}};
    Drop("looping.msg", RawCompoundFile(looping));
    EXPECT_EQ(File({"siblings.msg", "nested.msg", "deep.msg", "wide.msg", "looping.msg"}), 0);
    const std::vector<CString> told = o.boxes.Texts();
    // One box for each of the five refusals and the closing summary. The refused files have to
    // stay in the drop folder, as checked below.
    ASSERT_EQ(told.size(), 6u);
    EXPECT_EQ(told[0], "The e-mail siblings.msg cannot be read: its directory holds more than 8192 entries.");
    EXPECT_EQ(told[1], "The e-mail nested.msg cannot be read: its directory holds more than 8192 entries.");
    EXPECT_EQ(told[2], "The e-mail deep.msg cannot be read: its directory is nested more than 2560 deep.");
    EXPECT_EQ(told[3], "The e-mail wide.msg cannot be read: a storage in it holds more than 2048 entries.");
    EXPECT_EQ(told[4], "The e-mail looping.msg cannot be read: its directory loops.");
    for (const char* name : {"siblings.msg", "nested.msg", "deep.msg", "wide.msg", "looping.msg"})
        EXPECT_TRUE(Exists(CString("T:\\drop\\") + name)) << name;
    EXPECT_TRUE(Entries().empty());

    // Directories up to the limits are read: libgsf's own writer lists a storage's entries as one
    // chain of siblings.
    for (const std::string& bytes : {DeepDirectory(2000, false), DeepDirectory(2500, true), WideDirectory(2000)}) {
        const std::string sound = Native("T:\\drop\\sound.msg");
        std::ofstream(sound, std::ios::binary) << bytes;
        MailHeaders headers;
        std::string problem;
        // Zero means the file was read. These directories hold none of the header streams, so
        // absent headers alone are not an error; counts of 2,000 and 2,500 stay just under the
        // limits.
        EXPECT_EQ(ReadMsgProperties(sound, headers, &problem), 0) << problem;
    }
}

TEST_F(NotepadMail, ADamagedMsgIsRefusedAndNotFiledWithEmptyHeaders) {
    const std::string sound = Native("T:\\drop\\sound.msg");
    WriteMsg(sound, 1709604672);
    std::ifstream in(sound, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that cutting at 2,000 bytes really removes something; a shorter file would leave
    // cut.msg undamaged or make the case meaningless.
    ASSERT_GT(bytes.size(), 2000u);
    // A null told means that the reason is left open and just the opening words are compared. A
    // cut file can fail at more than one check, while the other three have one field damaged and a
    // fixed reason.
    struct Case {
        const char* name;
        std::string bytes;
        const char* told;
    } cases[] = {
        {"cut.msg", bytes.substr(0, 2000), nullptr},
        {"long.msg", Edited(sound, [&](std::string& b, size_t, size_t) {
             // Offset 0x78 of a directory entry is the stream's size. 0x00F00000 claims 15,728,640
             // bytes in a file of a few thousand.
             Put32(b, EntryAt(b, "__substg1.0_0E1D001F") + 0x78, 0x00F00000);
         }), "a stream runs past the end of the file"},
        {"loop.msg", Edited(sound, [&](std::string& b, size_t fat, size_t) {
             uint32_t dir = 0;
             std::memcpy(&dir, &b[0x30], 4);
             // The directory's own table slot is made to name itself as the next sector, so
             // following the chain never reaches an end mark.
             Put32(b, fat + 4 * dir, dir);
         }), "its directory loops"},
        {"header.msg", Edited(sound, [](std::string& b, size_t, size_t) { b[0x1C] = 0; }),
         "its header is not one a mail program writes"},
    };
    std::vector<CString> names;
    for (const Case& c : cases) {
        Drop(c.name, c.bytes);
        names.push_back(c.name);
    }
    EXPECT_EQ(File(names), 0);
    EXPECT_TRUE(Entries().empty());
    const std::vector<CString> told = o.boxes.Texts();
    ASSERT_EQ(told.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CString start = CString("The e-mail ") + cases[i].name + " cannot be read: ";
        EXPECT_EQ(told[i].Left(start.GetLength()), start) << told[i];
        if (cases[i].told) EXPECT_EQ(told[i], start + cases[i].told + ".");
        EXPECT_TRUE(Exists(CString("T:\\drop\\") + cases[i].name)) << cases[i].name;
    }
}

TEST_F(NotepadMail, AHeaderTextAddsNoLineToTheNote) {
    // The subject holds a line break followed by a second From. Each control character becomes one
    // space, so CR LF gives two spaces in the note and the lone CR of the .eml below gives one.
    // Left in, the break would put a false sender on a line of its own.
    WriteMsg(Native("T:\\drop\\forged.msg"), 1709604672, "Offer\r\nFrom: bank@forged.example");
    Drop("forged.eml", "From: Ann\r\nTo: office\r\nSubject: Offer\rFrom: bank@forged.example\r\n"
                       "Date: Tue, 05 Mar 2024 10:11:12 +0800\r\n\r\n");
    EXPECT_EQ(File({"forged.msg", "forged.eml"}), 2);
    const std::vector<NoteEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fields[kNoteText],
              "To: office@test.example\r\nFrom: Bo Buyer\r\nSubject: Offer  From: bank@forged.example");
    EXPECT_EQ(entries[1].fields[kNoteText], "To: office\r\nFrom: Ann\r\nSubject: Offer From: bank@forged.example");
}

TEST_F(NotepadMail, AnEmlOfOneEndlessLineIsReadInBoundedMemory) {
    // 128 MB with no line break (sparse), then the headers.
    const std::string path = Native("T:\\drop\\endless.eml");
    {
        std::ofstream out(path, std::ios::binary);
        // Seeking past the end and then writing leaves a hole that reads as zero bytes, so the
        // line is 134,217,728 bytes long without filling the disk. The block around the stream
        // closes the file before the fork.
        out.seekp(128LL << 20);
        out << "\nFrom: Ann\nTo: office\nSubject: Long\nDate: Tue, 05 Mar 2024 10:11:12 +0800\n";
    }
    // The read happens in a child process so that its memory can be measured apart from the tests
    // before it, and so that a crash or an exhausted memory ends the child and not the test run.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        MailHeaders h;
        ReadEmlHeaders(path, h);
        getrusage(RUSAGE_SELF, &after);
        const bool read = h.from == "From: Ann" && h.to == "To: office" && h.subject == "Subject: Long" &&
                          h.date == "05 Mar 2024 10:11:12";
        // On Linux ru_maxrss is a peak in kilobytes, so 32 * 1024 is 32 MB, a quarter of the
        // line's length. _exit skips destructors and exit handlers, which keeps the child from
        // tearing down the office that the parent is still using.
        _exit(!read ? 2 : after.ru_maxrss - before.ru_maxrss > 32 * 1024 ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this has to hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: headers not read, 3: more than 32 MB taken";
}
