// The execution clause files. See execution_clauses.h.
#include "letterdesk/execution_clauses.h"

#include "letterdesk/letter_variants.h"
#include "letterdesk/party_keys.h"
#include "rtfproc/process_document.h"

#include <cstdlib>
#include <string>

namespace letterdesk {
namespace {

// Writes the execution clauses for the parties of one side into the letter scratch folder, either
// as one RTF file or as a pair of text files holding the clauses and the signing names, the latter
// with a parties text for the caller. Both writers walk the keys from last to first, decode each
// into a ClauseParty and pass over flagged parties, using a flagged one only when no other clause
// was written. The wording follows the company type, "0" to "3", and the variants chosen by firm
// code.
const char kPartiesMark = rtfproc::kPartiesBreakMark;

// A party's name as it stands in the parties text: its own "æ" and "Æ" stay letters.
CString PartiesLiteral(const CString& name) {
    return CString(rtfproc::PartiesTextLiteral(name.str()));
}

CString Underscores(int count) { return CString(std::string(size_t(count), '_').c_str()); }

// The name fills the first %s and the ACN the second. A format with a single %s is allowed, as the
// extra argument is then ignored. Both are passed as arguments, so a percent sign in a name prints
// as it stands.
CString Formatted(const char* format, const CString& name, const CString& acn) {
    CString text;
    text.Format(format, name.GetString(), acn.GetString());
    return text;
}

// modeCreate empties an existing file, so a new run replaces the clauses of the previous one.
bool Opened(CStdioFile& file, const CString& path) {
    return file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText) != FALSE;
}

// A party's values as both writers read them.
struct ClauseParty {
    // Tells a party that was read from a default-constructed one, whose values are all empty.
    bool seen = false;
    CString name, sendName, companyType, acn;
    bool isCompany = false;
    long record = 0;
};

ClauseParty PartyOf(const CString& key) {
    const PartyValues v = TrimmedPartyKeyValues(key);
    ClauseParty p;
    p.seen = true;
    p.name = v[kPartyName];
    p.sendName = v[kPartySendName];
    p.isCompany = v[kPartyCompanyFlag] == "Y";
    p.companyType = v[kPartyCompanyType];
    p.acn = v[kPartyAcn];
    // The record number is held as hexadecimal text: "0000001F" gives 31, and an empty value gives
    // 0.
    p.record = long(std::strtoul(v[kPartyRecord].GetString(), nullptr, 16));
    return p;
}

bool Flagged(const CString& key) { return PartyKeyValues(key)[kPartyFlag] == "Y"; }

// "SMITH, JOHN" signs as "John Smith": the text after the first comma, a blank, the text
// before it.
CString SigningOrder(const CString& name) {
    const int comma = name.Find(',');
    // A name without a comma, or with nothing before it, comes back unchanged.
    if (comma <= 0) return name;
    CString after = name.Mid(comma + 1);
    after.TrimLeft(' ');
    return after + " " + name.Left(comma);
}

// Block '2' has one signature for a sole director. Blocks '0' and '1' both have two signatories
// and differ only in their spacing.
void WriteBlock(CStdioFile& f, char block) {
    f.WriteString("\n\n\n");
    if (block == '2') {
        f.WriteString(Underscores(31) + "\n");
        f.WriteString("Sole Director & Sole Secretary Sign\n");
        f.WriteString("\n\n");
        f.WriteString(Underscores(20) + "\n");
        f.WriteString("Print Full Name\n");
        return;
    }
    const bool zero = block == '0';
    f.WriteString(Underscores(20) + (zero ? "   " : "      ") + Underscores(16) + "\n");
    f.WriteString(zero ? "Director Sign                        Print Full Name\n"
                       : "Director Sign                           Print Full Name\n");
    f.WriteString("\n\n");
    f.WriteString(Underscores(20) + (zero ? "    " : "      ") + Underscores(16) + "\n");
    f.WriteString(zero ? "Director/Secretary Sign        Print Full Name\n"
                       : "Director/Secretary Sign          Print Full Name\n");
}

}  // namespace

// Puts a backslash before the three characters that RTF reads as syntax, so "A{B" becomes "A\{B".
// Unescaped, a brace in a name would open or close a group and unbalance the document.
CString RtfEscapedText(const CString& text) {
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == '{' || c == '}') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

CString SealingClausePath(int side) {
    CString path;
    path.Format("%s\\Sealing Clause (%s).rtf", LetterScratchFolder().GetString(), PartySideName(side).GetString());
    return path;
}

CString DolaClausePath(int side) {
    CString path;
    path.Format("%s\\DolaSealingClause%s.txt", LetterScratchFolder().GetString(), PartySideName(side).GetString());
    return path;
}

CString DolaNamesPath(int side) {
    CString path;
    path.Format("%s\\Dola%sNames.txt", LetterScratchFolder().GetString(), PartySideName(side).GetString());
    return path;
}

// Writes a fragment only: the caller supplies the RTF header before it and the closing brace after
// it. A person gets a signature line with a date and returns early; a company gets wording and
// signature lines chosen by its type. A company type outside "0" to "3" adds just two paragraph
// breaks and the closing paragraph reset.
void WriteSealingClause(CStdioFile& f, const CString& rawName, bool isCompany, const CString& companyType,
                        const CString& rawAcn, const CString& firmCode) {
    // Escaping comes before formatting, so the control words in the wording itself are left alone.
    const CString name = RtfEscapedText(rawName);
    const CString acn = RtfEscapedText(rawAcn);
    if (!isCompany) {
        f.WriteString("\\viewkindf4\\uc1\\pard\\ri0\\keep\\keepn\\nowidctlpar\\lang3081\\tx5816\\f0\\fs20\n");
        f.WriteString("\\par \n");
        f.WriteString("\\par \n");
        f.WriteString("\\par " + Underscores(44) + " \\tab ____/____/____");
        // This format has no place for an ACN, so an empty one is passed.
        f.WriteString(Formatted("\\par %s \\tab Date", name, CString()));
        if (BirthDateClauseVariant(firmCode)) {
            f.WriteString("\\par \n");
            f.WriteString("\\par Date of Birth  ____/____/____");
        }
        return;
    }
    f.WriteString("\\par \n");
    const CString type = companyType;
    if (type == "0" || type == "1" || type == "2" || type == "3") {
        // The short variant changes types "1" and "3" only; the two common seal wordings stay the
        // same for every firm.
        const bool shortWording = ShortExecutionVariant(firmCode);
        const char* wording = nullptr;
        if (type == "0")
            wording = "The Common Seal of %s (ACN %s) was hereunto affixed in the presence of\n";
        else if (type == "1")
            wording = shortWording ? "Executed by %s (ACN %s)\n"
                                   : "Executed by %s (ACN %s) by authority of its Directors and pursuant to section "
                                     "127 of the Corporations Law by\n";
        else if (type == "2")
            wording = "The Common Seal of %s (ACN %s) was hereunto affixed in the presence of:\n";
        else
            wording = shortWording ? "Signed for and on behalf of %s (ACN %s)\n"
                                   : "Signed for and on behalf of %s (ACN %s) by authority of its sole Director and "
                                     "pursuant to section 127 of the Corporations Law by\n";
        // Sets tab stops at 3402 and 5804 twips (1440 to the inch). With two signature lines, the
        // second starts at the first stop and the date at the second.
        const CString sig = "\\par \\ri0\\tx3402\\tx5804\\adjustright ";
        const CString date = "\\tab ____/____/____\n";
        f.WriteString("\\viewkindf4\\uc1\\pard\\ri0\\keep\\keepn\\nowidctlpar\\lang3081\\f0\\fs20 " +
                      Formatted(wording, name, acn));
        f.WriteString("\\par \n");
        f.WriteString("\\par \n");
        if (type == "0") {
            f.WriteString(sig + Underscores(24) + "\\tab " + Underscores(19) + date);
            f.WriteString("\\par Director Sign\\tab Director/Secretary Sign \\tab Date\n");
            f.WriteString("\\par \n");
            f.WriteString(sig + Underscores(24) + "\\tab " + Underscores(19) + "\n");
            f.WriteString("\\par Print Full Name \\tab Print Full Name\n");
        } else if (type == "1") {
            f.WriteString(sig + Underscores(24) + "\\tab " + Underscores(20) + date);
            f.WriteString("\\par Director Sign \\tab Director/Secretary Sign \\tab Date\n");
            f.WriteString("\\par \n");
            f.WriteString(sig + Underscores(24) + "\\tab " + Underscores(19));
            f.WriteString("\\par Print Full Name \\tab Print Full Name\n");
        } else {
            f.WriteString(sig + Underscores(type == "2" ? 41 : 42) + date);
            f.WriteString("\\par Sole Director & Sole Secretary Sign \\tab \\tab Date\n");
            f.WriteString("\\par \n");
            f.WriteString(sig + Underscores(24));
            f.WriteString("\\par Print Full Name\n");
        }
    }
    f.WriteString("\\par \n");
    // Resets the paragraph settings, so that the keep-together and tab settings do not run on into
    // what follows.
    f.WriteString("\\pard\\nowidctlpar \n");
}

// Returns silently when the file cannot be opened. A selectedRecord of -1 takes every unflagged
// party, any other value only the party with that record number. A flagged party is not written in
// the loop even if its number is selected. With no party at all, the file holds just the header
// and the closing brace.
void WriteSealingClauseFile(int side, int selectedRecord, const CString& firmCode, const CSortStringArray& keys) {
    CStdioFile f;
    if (!Opened(f, SealingClausePath(side))) return;
    // Opens the group that the last write closes, and defines font f0, which the clauses refer to.
    f.WriteString("{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0 Arial;}}\n");
    ClauseParty flagged;
    int written = 0;
    // The signed index lets the loop end at -1; an empty list starts there and skips the body.
    for (INT_PTR i = keys.GetSize() - 1; i >= 0; --i) {
        const ClauseParty p = PartyOf(keys[i]);
        // A later flagged party overwrites an earlier one, so the fallback is the flagged key with
        // the lowest index.
        if (Flagged(keys[i])) {
            flagged = p;
        } else if (selectedRecord == -1 || selectedRecord == p.record) {
            WriteSealingClause(f, p.name, p.isCompany, p.companyType, p.acn, firmCode);
            ++written;
        }
    }
    // No clause is made up from empty values when no party qualifies.
    if (written == 0 && flagged.seen)
        WriteSealingClause(f, flagged.name, flagged.isCompany, flagged.companyType, flagged.acn, firmCode);
    f.WriteString("}\n");
    f.Close();
}

// Appends one party to both files, normally a clause in one and an upper-case name line in the
// other. Trailing blanks are trimmed first, as they would otherwise show inside the wording.
void WriteDolaClause(CStdioFile& clauses, CStdioFile& names, const CString& rawName, bool isCompany,
                     const CString& companyType, const CString& rawAcn, const CString& firmCode,
                     const ClauseNotice& notice) {
    CString name = rawName;
    name.TrimRight(' ');
    CString acn = rawAcn;
    acn.TrimRight(' ');
    // The marker has no line end of its own; the clause texts begin with one, which leaves the
    // marker alone on its line.
    clauses.WriteString("+++NEXT+++");
    if (!isCompany) {
        // "SMITH, JOHN" is proper-cased and then turned round, which gives "Signed by John Smith"
        // here and "JOHN SMITH" in the names file.
        const CString signing = SigningOrder(ProperCaseText(name));
        CString text;
        text.Format("\nSigned by %s\n\n", ProperCaseText(signing).GetString());
        clauses.WriteString(text);
        clauses.WriteString("In the presence of: \n");
        clauses.WriteString("Witness sign: \n\n");
        clauses.WriteString("Witness print Full Name: \n\n");
        clauses.WriteString("Witness Address: \n\n\n");
        clauses.WriteString("Witness occupation: \n\n");
        clauses.WriteString(OfficeHoursPhoneVariant(firmCode) ? "Witness phone (9.00am-5.00pm): \n"
                                                              : "Witness phone (B/H): \n");
        CString line = SigningOrder(ProperCaseText(signing));
        line.MakeUpper();
        names.WriteString(line + "\n");
        return;
    }
    // Prepared ahead of the branches because both kinds of company wording use it. The whole line
    // is upper-cased, for example "SMITH PTY LTD (ACN 009 123 456)".
    CString namesLine = Formatted("%s (ACN %s)", name, acn);
    namesLine.MakeUpper();
    namesLine += "\n";
    const CString type = companyType;
    // Under this variant only types "1" and "3" get a clause, with two signatories and one
    // respectively. Types "0" and "2" put a message in the names file in place of a name.
    if (CorporationsActVariant(firmCode)) {
        if (type == "1" || type == "3") {
            clauses.WriteString(Formatted("\nExecuted by %s ACN %s in accordance with section 127 of the "
                                          "Corporations Act by being signed by\n",
                                          name, acn));
            WriteBlock(clauses, type == "1" ? '1' : '2');
            names.WriteString(namesLine);
        } else if (type == "0" || type == "2") {
            names.WriteString("BAD COMPANY TYPE - GO BACK AND CHANGE TO CORRECT ONE\n");
            // The callback is optional; the message in the names file is written with or without
            // it.
            if (notice)
                notice("Bad Company Type - Can only be 2 Director no Seal or Sole Director No Seal.\n\nGo back to  "
                       "Buyer/Seller screen and change it.\n");
        }
        return;
    }
    const bool shortWording = ShortExecutionVariant(firmCode);
    const char* heading = nullptr;
    // The sole director block is the default and serves types "2" and "3"; types "0" and "1"
    // replace it below.
    char block = '2';
    if (type == "0") {
        heading = "\nThe Common Seal of %s (ACN %s) was hereunto affixed in the presence of\n";
        block = '0';
    } else if (type == "1") {
        heading = shortWording ? "\nExecuted by %s (ACN %s)\n"
                               : "\nExecuted by %s (ACN %s) by authority of its Directors and pursuant to section 127 "
                                 "of the Corporations Law by\n";
        block = '1';
    } else if (type == "2") {
        heading = "\nThe Common Seal of %s (ACN %s) was hereunto affixed in the presence of:\n";
    } else if (type == "3") {
        heading = shortWording ? "\nSigned for and on behalf of %s (ACN %s)\n"
                               : "\nSigned for and on behalf of %s (ACN %s) by authority of its sole Director and "
                                 "pursuant to section 127 of the Corporations Law by\n";
    } else {
        return;
    }
    clauses.WriteString(Formatted(heading, name, acn));
    WriteBlock(clauses, block);
    names.WriteString(namesLine);
}

void WriteDolaClauseFiles(int side, const CString& firmCode, const CSortStringArray& keys, CString& partiesText,
                          const ClauseNotice& notice) {
    // Cleared before any file is opened, so the caller gets an empty text, not an old one, when
    // either file cannot be created.
    partiesText.Empty();
    CStdioFile clauses, names;
    if (Opened(clauses, DolaClausePath(side))) {
        // The names file is tried only once the clause file is open. If it fails, the clause file
        // is still closed, but stays empty.
        if (Opened(names, DolaNamesPath(side))) {
            ClauseParty flagged;
            int counted = 0, written = 0;
            for (INT_PTR i = keys.GetSize() - 1; i >= 0; --i) {
                ++counted;
                const ClauseParty p = PartyOf(keys[i]);
                if (Flagged(keys[i])) {
                    flagged = p;
                    continue;
                }
                WriteDolaClause(clauses, names, p.name, p.isCompany, p.companyType, p.acn, firmCode, notice);
                ++written;
                const CString literal = PartiesLiteral(p.sendName);
                // A send name already in the text is not added again, so two parties that share
                // one appear once. Both sides of the comparison are in literal form, since that is
                // what the text holds.
                if (partiesText.Find(literal) < 0) {
                    if (!partiesText.IsEmpty()) partiesText += kPartiesMark;
                    partiesText += literal;
                }
            }
            // Keys were read but none was written, which means that all of them were flagged. An
            // empty list writes nothing.
            if (counted > 0 && written == 0) {
                WriteDolaClause(clauses, names, flagged.name, flagged.isCompany, flagged.companyType, flagged.acn,
                                firmCode, notice);
                partiesText += PartiesLiteral(flagged.sendName);
            }
            names.Close();
        }
        clauses.Close();
    }
    // The spaced form goes first so that its blanks disappear with it: "A & B&C" becomes A, B and
    // C with one mark between neighbours. In the other order, the blanks around the first "&"
    // would remain in the names.
    partiesText.Replace(" & ", CString(kPartiesMark, 1));
    partiesText.Replace("&", CString(kPartiesMark, 1));
}

}  // namespace letterdesk
