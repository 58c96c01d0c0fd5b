// The execution clause files of one side, written on every merge after the side's parties
// are sorted: the RTF clause file Word templates include ("Sealing Clause (Vendor).rtf"), and
// the plain-text clause file and names file the templates' macro reads
// ("DolaSealingClauseVendor.txt", "DolaVendorNames.txt"; "Purchaser" for the buyers), all in
// the scratch folder, written in text mode.
#pragma once

#include "letterdesk/letter_text.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/file.h"

#include <functional>

namespace letterdesk {

// Shows a message of a writer (an OK box); the merge goes on after it.
using ClauseNotice = std::function<void(const CString&)>;

// The RTF clause file: a clause for each unflagged party (only the chosen one when
// `selectedRecord` is not -1), else for the flagged party. Nothing is reported when the file
// cannot be made. Names and ACNs are written with "\", "{" and "}" escaped.
void WriteSealingClauseFile(int side, int selectedRecord, const CString& firmCode, const CSortStringArray& keys);
// Appends one party's RTF clause; `companyType` is "0" to "3" (any other gives a company
// only the closing pieces).
void WriteSealingClause(CStdioFile& file, const CString& name, bool isCompany, const CString& companyType,
                        const CString& acn, const CString& firmCode);

// The plain-text clause file and names file: a clause and names line for every unflagged
// party, else for the flagged one. `partiesText` gets the SENDNAMEs of the parties written,
// separated by the byte 0xE6, with " & " and "&" turned into that byte and a name's own 0xE6
// and 0xC6 escaped (rtfproc::PartiesTextLiteral); it stays empty when either file cannot be
// made (nothing is written then).
void WriteDolaClauseFiles(int side, const CString& firmCode, const CSortStringArray& keys, CString& partiesText,
                          const ClauseNotice& notice);
// Appends "+++NEXT+++" and one party's clause to `clauses` and its names line to `names`.
// Under the corporations-act wording a sealed company type is refused through `notice`.
void WriteDolaClause(CStdioFile& clauses, CStdioFile& names, const CString& name, bool isCompany,
                     const CString& companyType, const CString& acn, const CString& firmCode,
                     const ClauseNotice& notice);

// The RTF clause file's path, and the plain-text clause and names files' paths.
CString SealingClausePath(int side);
CString DolaClausePath(int side);
CString DolaNamesPath(int side);

// "\", "{" and "}" with a backslash in front, for text inside an RTF file.
CString RtfEscapedText(const CString& text);

}  // namespace letterdesk
