// The headers of an e-mail saved from a mail program: a ".msg" compound file read with libgsf
// once its structure has been checked, and an ".eml" read line by line. Window-less, so the
// notepad's drop and the fuzz target share it.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>
#include <string>

struct MailHeaders {
    CString to, from, subject, date;
};

// What the structure check of a compound file allows: more than a mail program writes, far
// less than would make libgsf's walk of the directory (recursive, slower than linear in the
// entries) exhaust the stack or the user's patience.
constexpr uint32_t kMsgMaxEntries = 8192;   // directory entries
constexpr uint32_t kMsgMaxChildren = 2048;  // entries of one storage (libgsf's time grows with their square)
constexpr uint32_t kMsgMaxDepth = 2560;     // links from the root to an entry (children and siblings)

// Empty when the compound file at `nativePath` is one libgsf may walk: a header as mail programs
// write it (sectors of 512 or 4,096 bytes), allocation tables and a directory inside the file,
// every entry reached once within the limits above, every stream's chain inside the file, as long
// as its size, and no sector in two chains. Else what is wrong, as words that follow "cannot be
// read: " ("its directory loops").
std::string CompoundFileProblem(const std::string& nativePath);

// The From, To and Subject streams (at most 32,768 bytes each, 16-bit text when every second
// byte is zero) and the delivery time of "__properties_version1.0" as local
// "%H:%M:%S %d/%m/%Y". 0 when read, else a Windows error code and, in `problem`, what is
// wrong with the file (as CompoundFileProblem). A control character in a text (a line break of
// a subject) is read as a blank, so that no text can add a line to the note it goes into.
int ReadMsgProperties(const std::string& nativePath, MailHeaders& headers, std::string* problem = nullptr);

// The headers of an ".eml": the first "From:", "To:" and "Subject:" lines as they are and the
// "Date:" line without its weekday and time zone. Lines longer than kEmlMaxLine are read to
// that length only, so memory stays bounded whatever the file holds; a file that cannot be
// opened leaves all four empty.
constexpr size_t kEmlMaxLine = 4096;
void ReadEmlHeaders(const std::string& nativePath, MailHeaders& headers);
