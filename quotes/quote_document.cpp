// The quote document without windows: see quote_document.h.
#include "quotes/quote_document.h"

#include "core/file_helpers.h"
#include "core/merge_source.h"
#include "core/record_fields.h"
#include "core/settings.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/user_message.h"
#include "documents/document_viewer.h"
#include "documents/pdf_tools.h"
#include "platform/mfc/datetime.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_find.h"
#include "platform/win/process.h"
#include "platform/win/system.h"
#include "platform/xbase/xbase.h"
#include "quotes/estimate_amounts.h"
#include "quotes/quote_record.h"

#include <cstdlib>

namespace quotes {

namespace {

// Indexed by a bool, false giving "N" and true "Y"; the second 2 leaves room for the terminator.
const char kYesNo[2][2] = {"N", "Y"};
// The shell's show command for a window shown minimised and not activated.
constexpr INT kMinimisedNotActivated = 7;

CString Money(const CString& text) { return StripMoneyText(text); }

CString TrimmedRight(CString text) {
    text.TrimRight();
    return text;
}

// Takes the place of a year in the quote's folder path and is also written as OPENDATE in the
// settings file, so both change together.
const char kQuoteYear[] = "Quote";

const char kNoDataSourceWarning[] =
    "     I am unable to create the Data Source File for this Mail Merge.\n\n\rIt maybe because you have Active WORD "
    "Documents that you must\n\r\t PRINT or CLOSE before you can select a new letter.";

// Without a backslash ReverseFind gives -1, so Mid starts at 0 and the whole text comes back.
CString LastComponent(const CString& path) { return path.Mid(path.ReverseFind('\\') + 1); }

// The 14-digit stamp a saved PDF's name begins with, as a time; 0 when it is not one.
int64_t StampTime(const CString& stamp) {
    // Length and digits are checked before anything is converted, so atoi meets digits alone.
    // "20260316093005" splits into 2026, 3, 16 and 9, 30, 5.
    if (stamp.GetLength() != 14) return 0;
    for (int i = 0; i < 14; ++i)
        if (stamp[i] < '0' || stamp[i] > '9') return 0;
    auto part = [&](int at, int length) { return std::atoi(stamp.Mid(at, length)); };
    const int year = part(0, 4), month = part(4, 2), day = part(6, 2);
    const int hour = part(8, 2), minute = part(10, 2), second = part(12, 2);
    // The lower year bound keeps a valid stamp's time above 0 in any time zone, which leaves 0
    // free to mean "not a stamp" for LatestQuotePdf.
    if (year < 1971 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return 0;
    return CTime(year, month, day, hour, minute, second).GetTime();
}

}  // namespace

// "$1,234.50" becomes "1234.50". Signs, spaces and letters stay, and an empty text stays empty.
CString StripMoneyText(const CString& text) {
    CString out = text;
    out.Remove('$');
    out.Remove(',');
    return out;
}

// Both lists grow by one entry per call, so the nth name belongs to the nth value. An empty value
// still adds a quoted empty entry; leaving it out would shift the values after it under the wrong
// names. The name QUOTE__NUM with " 5 " adds "QUOTE__NUM", to one list and "5", to the other.
void AppendMergePair(CString& names, CString& values, const CString& name, const CString& value) {
    CString n = name, v = value;
    n.Trim();
    v.Trim();
    names += "\"" + MergeSourceEntryText(n) + "\",";
    values += "\"" + MergeSourceEntryText(v) + "\",";
}

// The last comma is kept here, unlike in the seller's and buyer's builders, because
// AppendFileOwnerPairs adds more entries behind these and GenerateQuoteDocument then joins the
// seller's text directly.
MergeData BuildClientMergeData(const CSettlementDoc& doc, const QuoteClientMergeInput& p, int64_t now) {
    MergeData m;
    auto add = [&](const char* name, const CString& value) { AppendMergePair(m.names, m.values, name, value); };
    const CString today = CTime(now).Format("%d %B %Y");
    auto setting = [](const char* name) { return TrimmedRight(ReadSettingString("Settings", name, "")); };
    add("SYSTEM_DATE", today);
    add("TodaysDate", today);
    add("SETTLEMENT_AGENT", doc.GetFirmName());
    add("SETTLEMENT_AGENT_ADDRESS1", doc.GetFirmAddress1());
    add("SETTLEMENT_AGENT_ADDRESS2", doc.GetFirmAddress2());
    add("SETTLEMENT_AGENT_ADDRESS3", doc.GetFirmAddress3());
    add("CONVEYOR_NAME", doc.GetUserFullName());
    struct Trio {
        const char* setting;
        const char* names[3];
    };
    // One setting feeds three field names, so a template may use any of them. The four rows make
    // twelve entries, and a setting that is not there merges as empty text under all three.
    const Trio trios[] = {{"ConveyancerTitle", {"CONVEYOR_TITLE", "ConveyancerTitle", "FileOwnerTitle"}},
                          {"ConveyancerInitial", {"CONVEYOR_INITIAL", "ConveyancerInitial", "FileOwnerInitial"}},
                          {"ConveyancerEmail", {"CONVEYOR_EMAIL", "ConveyancerEmail", "FileOwnerEmail"}},
                          {"ConveyancerPhone", {"CONVEYOR_PHONE", "ConveyancerPhone", "FileOwnerPhone"}}};
    for (const Trio& t : trios) {
        const CString value = setting(t.setting);
        for (const char* name : t.names) add(name, value);
    }
    add("QUOTE__NUM", p.quoteNumber);
    add("QUOTE__QUOTEDATE", p.quoteDate);
    add("QUOTE__CONVEY", p.fileOwner);
    add("QUOTE__NAME", p.name);
    add("QUOTE__SENDNAME", p.sendName);
    add("QUOTE__GREETING", p.greeting);
    add("QUOTE__ADD1", p.add1);
    add("QUOTE__ADD2", p.add2);
    add("QUOTE__ADD3", p.add3);
    add("QUOTE__COMPFLAG", kYesNo[p.company]);
    add("QUOTE__TELHOME", p.telHome);
    add("QUOTE__TELBUSI", p.telBusi);
    add("QUOTE__TELFAX", p.telFax);
    add("QUOTE__TELMOBI", p.telMobi);
    // Mode and client kind are list positions that may be -1 for no choice, so they go through
    // PartyCode instead of indexing a table here.
    add("QUOTE__MODE", PartyCode(p.mode));
    add("QUOTE__VPCLASS", PartyCode(p.clientKind));
    // This flag and the chattels flag are constants; nothing on the page changes them.
    add("QUOTE__GSTFLAG", "T");
    add("QUOTE__CHATTELS", "N");
    add("QUOTE__EMAIL", p.email);
    add("QUOTE__QUOTEDBY", p.quotedBy);
    add("QUOTE__REALESTATECODE", p.repsCode);
    add("QUOTE__REFERCODE", p.reffCode);
    return m;
}

// Texts taken from boxes lose their "$" and "," while plain numbers are printed with two decimals,
// so "$1,625.00" from a box and 1625 from the scaled fee both merge as 1625.00.
MergeData BuildSellerMergeData(const QuoteSellerMergeInput& p) {
    MergeData m;
    auto add = [&](const char* name, const CString& value) { AppendMergePair(m.names, m.values, name, value); };
    add("QUOTE__VPROPADD", p.propertyAddress);
    add("QUOTE__SALEEXCL", Money(p.saleExcl));
    add("QUOTE__SALEGST", Money(p.saleGst));
    add("QUOTE__SALEPRICE", Money(p.salePrice));
    add("QUOTE__VSETTFEEB", Fixed2(p.scaledFee));
    add("QUOTE__VSETTFEE", Money(p.settFee));
    add("QUOTE__VSETTGST", Money(p.settGst));
    add("QUOTE__VFIDTAX", Fixed2(p.fidTax));
    add("QUOTE__VPETTIES", Money(p.petties));
    add("QUOTE__VPETTGST", Money(p.pettGst));
    add("QUOTE__VTOTAL", Money(p.total));
    add("QUOTE__VDISCOUNT", Money(p.discount));
    add("QUOTE__AGENTSFEE", Money(p.agentsFee));
    // The page input has no GST on the agent's fee, so the field is filled with a constant to keep
    // its column in the data source.
    add("QUOTE__AGENTSGST", "0.00");
    add("QUOTE__VBALANCE", Money(p.balance));
    add("QUOTE__VTOTALDB", Money(p.totalDb));
    add("QUOTE__VTOTALCR", Money(p.totalCr));
    add("QUOTE__VSCALEWITHGST", Money(p.scaleWithGst));
    add("QUOTE__ADVERTISE", Money(p.advertise));
    add("QUOTE__REGISTRATION", Money(p.rego));
    add("QUOTE__VCOURIER", Money(p.courier));
    add("QUOTE__VCOURIERGST", Money(p.courierGst));
    add("QUOTE__VCOMPSEARCH", Money(p.companySearch));
    add("QUOTE__VCOMPSEARCHGST", Money(p.companySearchGst));
    add("QUOTE__VOTHERFEE", Money(p.other));
    add("QUOTE__VOTHERFEEGST", Money(p.otherGst));
    add("QUOTE__VPOSTAGE", Money(p.postage));
    add("QUOTE__VPOSTAGEGST", Money(p.postageGst));
    add("QUOTE__VTELEPHONE", Money(p.phone));
    add("QUOTE__VTELEPHONEGST", Money(p.phoneGst));
    add("QUOTE__VPHOTCOPY", Money(p.photo));
    add("QUOTE__VPHOTCOPYGST", Money(p.photoGst));
    add("QUOTE__VBANKCHQFEE", Money(p.bankCheque));
    add("QUOTE__VBANKCHQGST", Money(p.bankChequeGst));
    add("QUOTE__VTITLESEARCH", Money(p.title));
    add("QUOTE__VTITLESEARCHGST", Money(p.titleGst));
    add("QUOTE__VBUSINESS", kYesNo[p.business]);
    add("QUOTE__VSTRATA", kYesNo[p.strata]);
    add("QUOTE__VVACANT", kYesNo[p.vacant]);
    // Drops the comma after the last entry, since GenerateQuoteDocument writes its own between the
    // seller's and buyer's texts. The entries above are added unconditionally, so there is a last
    // character to delete. Names and values must both be cut, or their columns would no longer
    // agree.
    m.names.Delete(m.names.GetLength() - 1);
    m.values.Delete(m.values.GetLength() - 1);
    return m;
}

CString QuoteNomineeText(bool nominee, double nomineeFee) { return nominee ? Fixed2(nomineeFee) : CString("0.00"); }

MergeData BuildBuyerMergeData(const QuoteBuyerMergeInput& p) {
    MergeData m;
    auto add = [&](const char* name, const CString& value) { AppendMergePair(m.names, m.values, name, value); };
    CString forms;
    forms.Format("%d", p.stampForms);
    add("QUOTE__PPROPADD", p.propertyAddress);
    add("QUOTE__PURCEXCL", Money(p.purcExcl));
    add("QUOTE__PURCGST", Money(p.purcGst));
    add("QUOTE__PURCPRICE", Money(p.purcPrice));
    add("QUOTE__PURCHFHB", kYesNo[p.firstHomeBuyer]);
    add("QUOTE__PURCHOCCUP", kYesNo[p.occupies]);
    // The buyer input has no separate vacant or business flag as the seller's has; both are
    // derived from the one usage position, so at most one of the two can be "Y".
    add("QUOTE__PVACANT", kYesNo[p.usage == kVacantLandUsage]);
    add("QUOTE__PSTRATA", kYesNo[p.strata]);
    add("QUOTE__PDISCOUNT", Money(p.discount));
    add("QUOTE__PARAQ26FLAG", kYesNo[p.above26]);
    // Position 8 is the ninth and last letter of the usage string "SVCPEIODB", the B.
    add("QUOTE__PBUSINESS", kYesNo[p.usage == 8]);
    add("QUOTE__PSETTFEEB", Fixed2(p.scaledFee));
    add("QUOTE__PSETTFEE", Money(p.settFee));
    add("QUOTE__PSETTGST", Money(p.settGst));
    add("QUOTE__TRANSFER", Money(p.transfer));
    add("QUOTE__PSCALEWITHGST", Money(p.scaleWithGst));
    add("QUOTE__PFIDTAX", Fixed2(p.fidTax));
    add("QUOTE__STAMPNORM", Fixed2(p.stampNorm));
    add("QUOTE__STAMPOCCU", Fixed2(p.stampOccu));
    add("QUOTE__STAMPFHOS", Fixed2(p.stampFhos));
    add("QUOTE__STAMPCONC", Fixed2(p.stampConc));
    // A count, printed without decimals, unlike the duty amounts around it.
    add("QUOTE__STAMPFORMS", forms);
    add("QUOTE__STAMPDUTY", Money(p.stampDuty));
    add("QUOTE__PPETTIES", Money(p.petties));
    add("QUOTE__PPETTGST", Money(p.pettGst));
    add("QUOTE__PTOTAL", Money(p.total));
    add("QUOTE__PBALANCE", Money(p.balance));
    add("QUOTE__PTOTALDB", Money(p.totalDb));
    add("QUOTE__PTOTALCR", Money(p.totalCr));
    // The amount alone cannot tell an unticked box from a ticked one with a zero fee; the flag
    // entry after it does.
    add("QUOTE__NOMINEE", QuoteNomineeText(p.nominee, p.nomineeFee));
    add("QUOTE__NOMINEEFLAG", kYesNo[p.nominee]);
    add("QUOTE__PCOURIER", Money(p.courier));
    add("QUOTE__PCOURIERGST", Money(p.courierGst));
    add("QUOTE__PCOMPSEARCH", Money(p.companySearch));
    add("QUOTE__PCOMPSEARCHGST", Money(p.companySearchGst));
    add("QUOTE__POTHERFEE", Money(p.other));
    add("QUOTE__POTHERFEEGST", Money(p.otherGst));
    add("QUOTE__PPOSTAGE", Money(p.postage));
    add("QUOTE__PPOSTAGEGST", Money(p.postageGst));
    add("QUOTE__PTELEPHONE", Money(p.phone));
    add("QUOTE__PTELEPHONEGST", Money(p.phoneGst));
    add("QUOTE__PPHOTCOPY", Money(p.photo));
    add("QUOTE__PPHOTCOPYGST", Money(p.photoGst));
    add("QUOTE__PBANKCHQFEE", Money(p.bankCheque));
    add("QUOTE__PBANKCHQGST", Money(p.bankChequeGst));
    add("QUOTE__PTITLESEARCH", Money(p.title));
    add("QUOTE__PTITLESEARCHGST", Money(p.titleGst));
    add("QUOTE__PCL42ENQFEE", Money(p.clause42));
    add("QUOTE__PCL42ENQFEEGST", Money(p.clause42Gst));
    add("QUOTE__PSHIREFEE", Money(p.shire));
    add("QUOTE__PSHIREFEEGST", Money(p.shireGst));
    add("QUOTE__PWATERFEE", Money(p.water));
    add("QUOTE__PWATERGST", Money(p.waterGst));
    add("QUOTE__PLANDTAXFEE", Money(p.landTax));
    add("QUOTE__PLANDTAXGST", Money(p.landTaxGst));
    add("QUOTE__PSTRATAFEE", Money(p.strataFee));
    add("QUOTE__PSTRATAGST", Money(p.strataFeeGst));
    add("QUOTE__PBWBENQFEE", Money(p.busselton));
    add("QUOTE__PBWBENQGST", Money(p.busseltonGst));
    add("QUOTE__PAQBENQFEE", Money(p.aqwest));
    add("QUOTE__PAQBENQGST", Money(p.aqwestGst));
    // The label is wording, not an amount, but loses its "$" and "," as well: a label with
    // "$500,000" merges as "500000".
    add("QUOTE__PSTAMPTEXT", StripMoneyText(p.dutyLabel));
    m.names.Delete(m.names.GetLength() - 1);
    m.values.Delete(m.values.GetLength() - 1);
    return m;
}

// The result may or may not end in a backslash. Callers add their own and pass the joined path
// through CollapseBackslashes, which takes care of a doubled one.
CString MergeScratchFolder() {
    CString folder = TrimmedRight(ReadSettingString("Settings", "scratch", ""));
    return folder.IsEmpty() ? CString("c:") : folder;
}

CString CreateQuoteDataSource(const CString& folder, CFile& file) {
    for (int n = 1; n <= 9; ++n) {
        CString name, path;
        name.Format("datasrc%d.rtf", n);
        path = CollapseBackslashes(folder + "\\" + name);
        CFileStatus status;
        // The lock file has to be looked for before the open, because modeCreate empties an
        // existing file. With a lock beside datasrc1.rtf the loop goes on to datasrc2.rtf.
        if (CFile::GetStatus(CollapseBackslashes(folder + "\\.~lock." + name + "#"), status)) continue;
        // The open is both the test and the claim: a refused exclusive open moves on to the next
        // number, and a granted one stays open so that no other program can take the file before
        // it is written.
        if (file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return path;
    }
    // Also reached when the folder is missing or cannot be written, as all nine opens then fail.
    return CString();
}

// With drive "N:", database folder "DATA", number " 5 " and kind "doc" this gives
// "N:\DATA\Documents\Settlement\Quote\5\doc\". The number passes through SafeFileName because it
// becomes a folder name. Writing, editing and PDF search all build their paths here, so they agree
// on the place.
CString QuoteDocumentFolder(const CSettlementDoc& doc, const CString& quoteNumber, const char* kind) {
    CString number = quoteNumber;
    number.Trim();
    CString folder;
    folder.Format("%s\\%s\\Documents\\Settlement\\%s\\%s\\%s\\", static_cast<const char*>(doc.GetNetworkDatabaseDrive()),
                  static_cast<const char*>(doc.GetDatabaseFolder()), kQuoteYear,
                  static_cast<const char*>(SafeFileName(number)), kind);
    return CollapseBackslashes(folder);
}

// The folders and the registry values come first, the file last. All the times come from one
// reading of the clock, so the code in the registry and the prefix in the file are the same.
void WriteQuoteWordSettings(CSettlementDoc& doc, const CString& quoteNumber, const CString& programFolder,
                            const CString& templatePath, const CString& templateSource, const CString& mergeList,
                            int copies, const CString& dataSource) {
    const CString folder = MergeScratchFolder();
    const CTime now = CTime::GetCurrentTime();
    // With the colons removed, date and time make 14 digits: 9:30:05 on 16 March 2026 gives
    // "20260316093005". StampTime accepts exactly this form, so a change here must be matched
    // there.
    CString stamp = now.Format("%Y%m%d") + now.Format("%H:%M:%S");
    stamp.Remove(':');
    // CreateFolderPath is handed a file path, as in ShowQuotePdf, so a dummy file name follows the
    // folder. No such file is written here.
    for (const char* kind : {"doc", "pdf"}) CreateFolderPath(QuoteDocumentFolder(doc, quoteNumber, kind) + "x.pdf");
    WriteSettingString("Settings", "CompanyCode", doc.GetFirmCode(false));
    WriteSettingString("Settings", "GeneratedCode", stamp);
    WriteSettingString("Settings", "DocumentLocation", doc.GetTemplateFolder());
    CString storage;
    storage.Format("%s\\%s\\Documents\\", static_cast<const char*>(doc.GetNetworkDatabaseDrive()),
                   static_cast<const char*>(doc.GetDatabaseFolder()));
    WriteSettingString("Settings", "DocumentStorage", storage);

    CFile file;
    // A refused open leaves quietly; the folders and registry values above are already in place by
    // then.
    if (!file.Open(CollapseBackslashes(folder + "\\wordsettings.dat"), CFile::modeCreate | CFile::modeWrite)) return;
    // The template-path source is cut at its last two backslashes, as every settings file's.
    CString source = templateSource;
    // "N:\letters\templates\4\a.dot" is cut to "N:\letters\templates". With a single backslash the
    // loop stops after one cut.
    for (int i = 0; i < 2 && source.ReverseFind('\\') >= 0; ++i) source = source.Left(source.ReverseFind('\\'));
    // The test looks at the uncut text, because a source that did have a backslash may have none
    // left after cutting and must be kept. The "4" that GenerateQuoteDocument passes has none, so
    // its line reads "TEMPLATEPATH=\".
    if (templateSource.Find('\\') < 0) source.Empty();
    CString copiesLine;
    copiesLine.Format("COPIES= %d", copies);
    // Some keys hold other things than their names say: OUTFILEPATH is the quote number and
    // OPENDATE the constant "Quote", the two parts that form the quote's folder. OUTFILE is the
    // day and month, such as "16-Mar".
    const CString lines[] = {"TEMPLATEPATH=" + source + "\\",
                             "DATASOURCE=" + dataSource,
                             "PATH=" + programFolder,
                             "FILE=" + LastComponent(templatePath),
                             "OUTFILE=" + now.Format("%d-%b"),
                             "OUTFILEPATH=" + quoteNumber,
                             "MERGELIST=" + mergeList,
                             copiesLine,
                             CString("OPENDATE=") + kQuoteYear,
                             "FILEPREFIX=" + stamp};
    for (const CString& line : lines) {
        const CString ended = line + "\n";
        file.Write(static_cast<const char*>(ended), UINT(ended.GetLength()));
    }
    file.Close();
}

// Adds behind the client's final comma and leaves a comma after its own last pair, so the text
// still ends the way GenerateQuoteDocument's join needs.
void AppendFileOwnerPairs(CSettlementDoc& doc, const CString& fileOwner, MergeData& client) {
    const CString wanted = TrimmedRight(fileOwner);
    TableHandle users;
    if (OpenTable(doc, users.Slot(), kUsersTable, 0) != 1) {
        // A negative error code left in the engine would make later table calls fail, so it is
        // cleared before the pairs are given up. Names and values are both untouched and still
        // match.
        if (doc.m_engine && doc.m_engine->errorCode < 0) error4set(doc.m_engine, 0);
        return;
    }
    CString values[4];
    DATA4* t = users.get();
    // The scan runs from the top until the first match. An empty table makes d4top return
    // non-zero, so the body is not entered. Deleted and inactive users are passed over, and the
    // name comparison is case-sensitive.
    for (int rc = d4top(t); rc == 0 && !d4eof(t); rc = d4skip(t, 1)) {
        if (d4deleted(t) || FieldTrue(t, "INACTIVE")) continue;
        if (FieldTextTrimmed(t, "USERNAME") != wanted) continue;
        values[0] = FieldTextTrimmed(t, "USERFULL");
        values[1] = FieldTextTrimmed(t, "USERTITLE");
        values[2] = FieldTextTrimmed(t, "USEREMAIL");
        values[3] = FieldTextTrimmed(t, "USERPHONE");
        break;
    }
    // Reached with or without a match. The four pairs are added either way, empty if nobody
    // matched, so the template finds its fields.
    const char* names[4] = {"FileOwnerName", "FileOwnerTitle", "FileOwnerEmail", "FileOwnerPhone"};
    for (int i = 0; i < 4; ++i) AppendMergePair(client.names, client.values, names[i], values[i]);
}

// The template is looked for before any file is made, so a missing one leaves nothing behind. The
// data source comes next because the settings file must name it, and the template is opened last,
// when both files are ready. The sheet is not const: the file-owner pairs are appended to its
// clientMerge, which grows by four pairs on each call where the users table opens.
bool GenerateQuoteDocument(CSettlementDoc& doc, QuoteSheetValues& sheet) {
    if (sheet.QuoteTemplateCode.IsEmpty()) {
        ShowMessageBox("Name of the quote document has not been setup\n");
        return false;
    }
    CString templates = ReadSettingString("Settings", "DocumentLocation", "");
    if (templates.IsEmpty()) templates = doc.GetNetworkDrive() + "\\letters\\templates";
    CFileFind find;
    CString templatePath;
    // FindFile starts the search, but the name can be read only after FindNextFile. The first file
    // that begins with the code in brackets is used, whatever its extension.
    if (find.FindFile(CollapseBackslashes(templates + "\\(" + sheet.QuoteTemplateCode + ")*.*"))) {
        find.FindNextFile();
        templatePath = CollapseBackslashes(templates + "\\" + find.GetFileName());
    }
    find.Close();
    if (templatePath.IsEmpty()) {
        CString message;
        message.Format("The quote template %s cannot be located", static_cast<const char*>(sheet.QuoteTemplateCode));
        ShowMessageBox(message);
        return false;
    }
    CFile source;
    const CString dataSource = CreateQuoteDataSource(MergeScratchFolder(), source);
    if (dataSource.IsEmpty()) {
        ShowMessageBox(kNoDataSourceWarning, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    WriteQuoteWordSettings(doc, sheet.QuoteNumberText, doc.GetLocalProgramFolder(), templatePath, "4", "5", 1,
                           dataSource);
    AppendFileOwnerPairs(doc, sheet.FileOwnerChoice, sheet.clientMerge);
    CString names, values;
    // The client's text already ends in a comma and the seller's does not, so the format has a
    // comma just before the buyer's. The values below must use the same pattern. With the owner
    // pairs this makes 41 + 4 + 39 + 62 = 146 columns.
    names.Format("%s%s,%s", static_cast<const char*>(sheet.clientMerge.names),
                 static_cast<const char*>(sheet.sellerMerge.names), static_cast<const char*>(sheet.buyerMerge.names));
    values.Format("%s%s,%s", static_cast<const char*>(sheet.clientMerge.values),
                  static_cast<const char*>(sheet.sellerMerge.values), static_cast<const char*>(sheet.buyerMerge.values));
    // The names form the first paragraph and the values the second, the header row and single
    // record of the merge.
    const CString lines[] = {"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}",
                             names, "\\par", values, "\\par}}"};
    for (const CString& line : lines) {
        const CString ended = line + "\n";
        source.Write(static_cast<const char*>(ended), UINT(ended.GetLength()));
    }
    // The file was opened for exclusive use, so it must be closed before the template starts, or
    // the word processor could not read it.
    source.Close();
    // The verb "new" asks for a new document based on the template, where "open" would open the
    // template file itself.
    ShellExecute(nullptr, "new", templatePath, nullptr, nullptr, kMinimisedNotActivated);
    return true;
}

bool EditQuoteDocument(CSettlementDoc& doc, const QuoteSheetValues& sheet) {
    CFileFind find;
    CString path;
    // Takes the first match the search returns, without comparing dates as LatestQuotePdf does.
    // The folder already ends in a backslash.
    if (find.FindFile(QuoteDocumentFolder(doc, sheet.QuoteNumberText, "doc") + "(" + sheet.QuoteTemplateCode + ")*.*")) {
        find.FindNextFile();
        path = CollapseBackslashes(find.GetFilePath());
    }
    find.Close();
    if (path.IsEmpty()) {
        ShowMessageBox("There is no saved quote");
        return false;
    }
    ShellExecute(nullptr, "open", path, nullptr, nullptr, kMinimisedNotActivated);
    return true;
}

CString LatestQuotePdf(const CSettlementDoc& doc, const CString& quoteNumber) {
    const CString folder = QuoteDocumentFolder(doc, quoteNumber, "pdf");
    CFileFind find;
    CString latest;
    int64_t latestTime = 0;
    // FindNextFile reads the current file and tells whether another follows, so "more" is updated
    // at the top of the body; the last file is still looked at, and "continue" can be used freely.
    for (BOOL more = find.FindFile(folder + "*.pdf"); more;) {
        more = find.FindNextFile();
        CString name = find.GetFileName();
        name.MakeUpper();
        const int dash = name.Find('-');
        // Leaves out names with no dash (-1) and names that begin with one (0).
        if (dash < 1) continue;
        const int64_t time = StampTime(name.Left(dash));
        // A name without a proper stamp has time 0 and cannot beat the starting 0. Between equal
        // stamps the first one found stays. "20260317080000-17-Mar.pdf" wins over
        // "20260316093005-16-Mar.pdf".
        if (time > latestTime) {
            latestTime = time;
            latest = find.GetFilePath();
        }
    }
    find.Close();
    return latest;
}

// The saved PDF is just the input. The letterhead goes on to a separate output file, which is then
// optimised and shown.
bool ShowQuotePdf(CSettlementDoc& doc, const QuoteSheetValues& sheet) {
    const CString header = doc.GetLetterHeaderPdf();
    const CString pdf = LatestQuotePdf(doc, sheet.QuoteNumberText);
    if (pdf.IsEmpty()) {
        ShowMessageBox("There is no saved PDF quote");
        return false;
    }
    CString output;
    // The time to the second in the name gives a later showing its own file, so it does not
    // collide with one a viewer may still hold open.
    output.Format("%s\\Settlement\\%s-Scratch.pdf", win::environmentFolder("APPDATA").c_str(),
                  static_cast<const char*>(CTime::GetCurrentTime().Format("%Y%m%d%H%M%S")));
    CreateFolderPath(output);
    // The overlay writes the output unprotected and reports an unreadable PDF with true.
    if (OverlayPdfHeader(doc, pdf, header, output)) return false;
    // Works on the finished overlay, so it comes after it and before the viewer opens the file.
    OptimisePdf(doc, output);
    StartDocumentViewer(doc, output, true);
    return true;
}

}  // namespace quotes
