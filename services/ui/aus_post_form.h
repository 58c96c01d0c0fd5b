// The Australia Post identity form of an individual client: the template's second page filled
// with the agency, the client and the property, one character per box, with a barcode that
// names the agency, the client and the day; printed on the DOLA printer, stored secured in the
// identity documents folder, recorded as the client's "Verification Form" and shown.
#pragma once

#include "core/settlement_doc.h"
#include "parties/party_services.h"
#include "services/civ_documents.h"

namespace pdf {
class PdfLibrary;
}

namespace services {

// The agency's Australia Post identification (setup AUSTPOST), blanks removed at both ends:
// valid only when exactly three characters that read as a number other than 0.
bool ValidAusPostIdentification(const CString& setting);
// The check digit of a text (upper-cased): even positions add c - 48, odd ones 2c - 96; then
// ten less the sum's last digit, 0 for 10.
int AusPostCheckDigit(const CString& text);
// "%-15s" of the client code and the day as "%d%m%y", blanks as "0".
CString AusPostClientPart(const CString& clientCode, const COleDateTime& day);
// "*2678%s%d" of "%sA%s" (identification, client part) and its check digit.
CString AusPostBarcodeText(const CString& identification, const CString& clientPart);
// "*2678 %s A %s %d", printed under the barcode.
CString AusPostReadableLine(const CString& identification, const CString& clientPart);
// The firm's name with the conveyancer summary in brackets, on the second line of boxes
// ("%-35s(%s)") when both do not fit the first; in capitals, at most 70 characters.
CString AusPostAgentText(const CString& firmName, const CString& conveyancerSummary);

// Draws the fields and the barcode on the selected page (origin top left).
void DrawAusPostFields(pdf::PdfLibrary& lib, const CString& agentText, const parties::AustPostClient& client,
                       const parties::AustPostAddress& address, const CString& barcodeText,
                       const CString& readableLine);

// The template in the program folder and the working copy in the scratch folder.
CString AusPostTemplatePath(const CSettlementDoc& doc);
CString AusPostWorkingPath(const CSettlementDoc& doc);

// The whole run, from the disclaimer to the viewer. The stored copy's path, "" when nothing
// was stored.
CString CreateAusPostIdForm(CSettlementDoc& doc, const parties::AustPostClient& client,
                            const parties::AustPostAddress& address);

extern const char* const kAusPostDisclaimer;
// Shown when the printed form could not be secured or moved into the CIV folder.
extern const char* const kAusPostNotStoredMessage;

}  // namespace services
