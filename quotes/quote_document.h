// The quote document without windows: the merge fields each page of the details sheet
// supplies, the values the sheet keeps for its pages and commands, and the three document
// commands' work: "Gen. Quote" (the data source, the settings file for the template's
// macro, the template opened through the shell), "Edit" (the saved document) and "PDF's"
// (the latest saved PDF with the letterhead).
//
// Every merge entry goes through AppendMergePair: trimmed, escaped for the RTF data source
// (MergeSourceEntryText), in double quotes, followed by a comma.
#pragma once

#include "core/settlement_doc.h"
#include "platform/mfc/cstring.h"
#include "quotes/seller_estimate.h"

#include <cstdint>

class CFile;

namespace quotes {

// The text without any "$" or ",".
CString StripMoneyText(const CString& text);
// Appends the name and the value as one entry each.
void AppendMergePair(CString& names, CString& values, const CString& name, const CString& value);

// One page's merge names and values.
struct MergeData {
    CString names, values;
};

// What the client page shows, as the page was loaded and edited.
struct QuoteClientMergeInput {
    CString quoteNumber, quoteDate;
    CString fileOwner, quotedBy;  // as loaded into the page, marker and all
    CString name, sendName, greeting, add1, add2, add3;
    CString telHome, telBusi, telFax, telMobi, email, repsCode, reffCode;
    bool company = false;
    int mode = -1, clientKind = -1;  // list positions; -1 none
};
// The 41 entries of the client page, each ended by its comma; `now` gives today's date.
MergeData BuildClientMergeData(const CSettlementDoc& doc, const QuoteClientMergeInput& page, int64_t now);

// What the seller page shows after its estimate: box texts as shown.
struct QuoteSellerMergeInput {
    CString propertyAddress, saleExcl, saleGst, salePrice, settFee, settGst, petties, pettGst, total;
    CString discount, agentsFee, balance, totalDb, totalCr, scaleWithGst, advertise, rego;
    CString courier, courierGst, companySearch, companySearchGst, other, otherGst, postage, postageGst;
    CString phone, phoneGst, photo, photoGst, bankCheque, bankChequeGst, title, titleGst;
    double scaledFee = 0, fidTax = 0;
    bool business = false, strata = false, vacant = false;
};
// The 39 entries of the seller page, without the last comma.
MergeData BuildSellerMergeData(const QuoteSellerMergeInput& page);

// What the buyer page shows after its estimate.
struct QuoteBuyerMergeInput {
    CString propertyAddress, purcExcl, purcGst, purcPrice, discount, settFee, settGst, transfer, scaleWithGst;
    CString stampDuty, petties, pettGst, total, balance, totalDb, totalCr;
    CString courier, courierGst, companySearch, companySearchGst, other, otherGst, postage, postageGst;
    CString phone, phoneGst, photo, photoGst, bankCheque, bankChequeGst, title, titleGst;
    CString clause42, clause42Gst, shire, shireGst, water, waterGst, landTax, landTaxGst, strataFee, strataFeeGst;
    CString busselton, busseltonGst, aqwest, aqwestGst;
    CString dutyLabel;  // the duty category label
    double scaledFee = 0, fidTax = 0, stampNorm = 0, stampOccu = 0, stampFhos = 0, stampConc = 0;
    double nomineeFee = 0;
    int stampForms = 0, usage = 0;
    bool firstHomeBuyer = false, occupies = false, strata = false, above26 = false, nominee = false;
};
// The 62 entries of the buyer page, without the last comma.
MergeData BuildBuyerMergeData(const QuoteBuyerMergeInput& page);
// QUOTE__NOMINEE: the nominee fee as "%.2f" when Nominee is ticked, else "0.00".
CString QuoteNomineeText(bool nominee, double nomineeFee);

// The values the details sheet keeps for its pages and commands.
struct QuoteSheetValues {
    CString QuoteTemplateCode, QuoteNumberText, QuoteDateText;
    MergeData clientMerge, sellerMerge, buyerMerge;
    CString FileOwnerChoice, QuotedByName;
    QuoteRates rates;
};

// The scratch folder of the merge files: the setting "scratch" trimmed, "c:" when empty.
CString MergeScratchFolder();

// A data source "%s\datasrc%d.rtf" in the folder, 1 to 9, is in use when another program
// holds it open (an exclusive create is refused) or the word processor's lock file
// ".~lock.datasrc%d.rtf#" lies beside it; such a number is skipped, never overwritten. The
// first free one is created and left open in `file`; "" when all nine are in use.
CString CreateQuoteDataSource(const CString& folder, CFile& file);

// The quote's settings file "wordsettings.dat" in the scratch folder, the registry values
// and the quote's doc and pdf folders. A settings file that cannot be made is left out.
void WriteQuoteWordSettings(CSettlementDoc& doc, const CString& quoteNumber, const CString& programFolder,
                            const CString& templatePath, const CString& templateSource, const CString& mergeList,
                            int copies, const CString& dataSource);

// The four file-owner pairs appended to the client page's texts: the first active user of
// that exact name, or empty values for none. Nothing when the users table does not open.
void AppendFileOwnerPairs(CSettlementDoc& doc, const CString& fileOwner, MergeData& client);

// "Gen. Quote": messages, files and the template opened with the verb "new". True when the
// template was opened.
bool GenerateQuoteDocument(CSettlementDoc& doc, QuoteSheetValues& sheet);

// A quote's folder under the documents store ("doc" or "pdf"), with its final backslash.
CString QuoteDocumentFolder(const CSettlementDoc& doc, const CString& quoteNumber, const char* kind);
// "Edit": the first saved document "(CODE)*.*" opened with the verb "open"; else "There is
// no saved quote".
bool EditQuoteDocument(CSettlementDoc& doc, const QuoteSheetValues& sheet);
// The saved PDF with the latest 14-digit stamp before its first "-"; "" for none.
CString LatestQuotePdf(const CSettlementDoc& doc, const CString& quoteNumber);
// "PDF's": the letterhead laid on the latest PDF into "%s\%s-Scratch.pdf" under APPDATA's
// "Settlement", protected and shown; "There is no saved PDF quote" without one; nothing
// shown when the overlay fails.
bool ShowQuotePdf(CSettlementDoc& doc, const QuoteSheetValues& sheet);

}  // namespace quotes
