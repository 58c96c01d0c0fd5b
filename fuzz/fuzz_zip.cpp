// The zip reader of the restore and of the backup's check on arbitrary bytes: the entry list,
// the read-back of every entry, the extraction of the small ones and the check against the
// list it read.
#include "fuzz_support.h"
#include "archive/zip_archive.h"

#include <string>

namespace {

// Runs arbitrary bytes through the zip reader using libFuzzer's two entry points. The initialiser
// either writes seed archives, built with the project's own ZipWriter, and ends the process, or
// returns so that fuzzing starts. An input is first written to a scratch file, because the reader
// opens a path, and then goes through listing, extraction and two checks.
void makeSeeds() {
    const std::string dir = fuzz::scratch();
    fuzz::writeFile(dir + "/users.dbf", "a table's bytes", 15);
    std::string notes;
    // The numbers run 0, 37, 74, 10 and so on, repeating only after 101 lines.
    for (int i = 0; i < 400; ++i) notes += "note " + std::to_string(i * 37 % 101) + "\n";
    fuzz::writeFile(dir + "/props.dbt", notes.data(), notes.size());
    fuzz::writeFile(dir + "/empty.dbf", "", 0);
    struct Seed {
        const char* name;
        std::vector<std::pair<const char*, const char*>> entries;  // name, source ("" a folder)
    };
    const Seed seeds[] = {
        {"zip0", {}},
        {"zip1", {{"users.dbf", "users.dbf"}}},
        {"zip2", {{"users.dbf", "users.dbf"}, {"\\VededoVE", ""}, {"\\VededoVE\\props.dbt", "props.dbt"},
                  {"\\TrustADB", ""}, {"\\TrustADB\\empty.dbf", "empty.dbf"}}},
    };
    for (const Seed& s : seeds) {
        archive::ZipWriter w;
        if (!w.Create((dir + "/seed.zip").c_str())) std::abort();
        for (const auto& [name, source] : s.entries) {
            // An empty source string marks a folder entry, so its first character decides which
            // call is made.
            const bool ok = *source ? w.AddFile(name, (dir + "/" + source).c_str()) : w.AddFolder(name);
            if (!ok) std::abort();
        }
        if (!w.Close()) std::abort();
        fuzz::writeSeed(s.name, fuzz::readFile(dir + "/seed.zip"));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (fuzz::seedFolder()) {
        makeSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratch() + "/in.zip";
    const std::string out = fuzz::scratch() + "/out";
    fuzz::writeFile(path, data, size);
    archive::ZipReader r;
    CString reason;
    if (!r.Open(path.c_str(), &reason)) return 0;
    for (int i = 0; i < r.Count(); ++i) {
        (void)r.Name(i).GetLength();
        const archive::ZipEntry& e = r.Entry(i);
        // The limit of 1,048,576 bytes keeps a large entry from filling the scratch folder.
        // Entries share one output path, so the file is removed after a successful extraction.
        if (!e.folder && e.size <= (1u << 20) && r.ExtractNative(i, out)) ::unlink(out.c_str());
    }
    CString failed;
    (void)r.Test(&failed);
    (void)archive::VerifyArchive(path.c_str(), r.Entries(), &reason);
    return 0;
}
