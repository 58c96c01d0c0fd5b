// The client-list export: see client_export.h.
#include "services/client_export.h"

#include "core/file_helpers.h"
#include "core/progress.h"
#include "core/record_fields.h"
#include "core/record_helpers.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/system.h"
#include "platform/xbase/xbase.h"
#include "shell/command_context.h"

#include <memory>
#include <vector>

namespace services {

namespace {

constexpr int kClientsTable = 104;
constexpr int kPurchIndex = 13;
constexpr int kVendorIndex = 20;
constexpr int kClientsIndex = 52;
// Lines gather in memory up to this size before they go to the file.
constexpr int kWriteChunk = 1 << 20;

// The value a field contributes: a memo its text, any other field its stored bytes.
CString FieldValue(FIELD4* field) {
    if (!field) return CString();
    const char* text = f4type(field) == 'M' ? f4memoStr(field) : f4str(field);
    return text ? CString(text) : CString();
}

// Appends one value to a line through the shared pair builder; the names half is not kept.
void AppendValue(CString& line, const CString& value) {
    CString unused;
    AppendCsvPair(unused, line, CString(), value);
}

// Ends a line: no comma after the last value, then CR LF.
void EndLine(CString& line, CString& out) {
    if (!line.IsEmpty() && line[line.GetLength() - 1] == ',') line.Delete(line.GetLength() - 1);
    out += line;
    out += "\r\n";
}

// Every field of the open table in table order.
std::vector<FIELD4*> TableFields(DATA4* table) {
    std::vector<FIELD4*> fields;
    for (short j = 1; j <= d4numFields(table); ++j) fields.push_back(d4fieldJ(table, j));
    return fields;
}

// For each field of `names`, the field of `source` with the same name (null when it has none).
std::vector<FIELD4*> FieldsByName(const std::vector<FIELD4*>& names, DATA4* source) {
    std::vector<FIELD4*> fields;
    for (FIELD4* name : names) {
        const int j = FieldIndexByName(source, f4name(name));
        fields.push_back(j > 0 ? d4fieldJ(source, short(j)) : nullptr);
    }
    return fields;
}

void AppendValues(CString& line, const std::vector<FIELD4*>& fields) {
    for (FIELD4* field : fields) AppendValue(line, FieldValue(field));
}

// The agent's values: the live client whose CODE is the code, else one empty value per field.
CString AgentValues(DATA4* clients, const std::vector<FIELD4*>& clientFields, FIELD4* codeField,
                    const CString& storedCode) {
    CString values;
    const CString code = TrimBoth(storedCode);
    bool found = false;
    if (!code.IsEmpty() && codeField && code.GetLength() <= int(f4len(codeField))) {
        // Padded to CODE's width, so that "AB" cannot stop on "ABC".
        CString key = code;
        while (key.GetLength() < int(f4len(codeField))) key += ' ';
        found = SeekLive(clients, key);
    }
    if (found) {
        AppendValues(values, clientFields);
    } else {
        for (size_t i = 0; i < clientFields.size(); ++i) AppendValue(values, CString());
    }
    return values;
}

// Writes the text to the file; false when it could not be written whole.
bool WriteText(CFile& file, CString& text) {
    if (text.IsEmpty()) return true;
    try {
        file.Write(text.GetString(), UINT(text.GetLength()));
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    text.Empty();
    return true;
}

}  // namespace

CString ClientListCsvPath() {
    char appData[1024] = {0};
    const DWORD length = GetEnvironmentVariable("APPDATA", appData, sizeof appData);
    CString path;
    path.Format("%s\\Settlement\\ClientList.csv", length < sizeof appData ? appData : "");
    return CollapseBackslashes(path);
}

bool FindFlaggedParty(DATA4* party, const CString& key) {
    FIELD4* refNum = FindField(party, "REFNUM");
    FIELD4* flag = FindField(party, "FLAG");
    if (!refNum || !flag) return false;
    CString wanted = key;
    wanted.TrimRight();
    for (int rc = d4seek(party, key); rc == r4success && !d4eof(party); rc = d4skip(party, 1)) {
        CString stored = f4str(refNum);
        stored.TrimRight();
        if (stored != wanted) break;
        if (d4deleted(party) || !f4true(flag)) continue;
        return GoRecordChecked(party, d4recNo(party)) == 0;
    }
    return false;
}

ClientExportResult ExportClientList(CSettlementDoc& doc, const CString& path, int& lines) {
    lines = 0;
    // The padded code, compared without its padding so that a wider field still matches.
    const CString firmCode = doc.GetFirmCode(true).TrimRight();
    if (GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) DeleteFile(path);
    CreateFolderPath(path);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return ClientExportResult::NotCreated;

    TableHandle purch, vendor, clients, props;
    if (!OpenIndexedTable(doc, purch, kPurchTable, kPurchIndex) ||
        !OpenIndexedTable(doc, vendor, kVendorTable, kVendorIndex) ||
        !OpenIndexedTable(doc, clients, kClientsTable, kClientsIndex) ||
        OpenTable(doc, props.Slot(), kPropsTable, 0) != 1) {
        file.Close();
        return ClientExportResult::TablesFailed;
    }
    DATA4* p = props.get();
    d4tagSelect(p, nullptr);

    std::unique_ptr<ProgressSink> progress = OpenProgress("Processing Buyer/Seller File");
    if (progress) {
        progress->SetText("Please wait while the Buyer/Seller files are processed.......");
        progress->SetRange(0, int(d4recCount(p)));
        progress->SetStep(1);
    }

    const std::vector<FIELD4*> sellerFields = TableFields(vendor.get());
    const std::vector<FIELD4*> buyerFields = FieldsByName(sellerFields, purch.get());
    const std::vector<FIELD4*> fileFields = TableFields(p);
    const std::vector<FIELD4*> clientFields = TableFields(clients.get());
    FIELD4* clientCode = FindField(clients.get(), "CODE");

    CString out, header, unused;
    for (const auto* fields : {&sellerFields, &fileFields, &clientFields})
        for (FIELD4* field : *fields) AppendCsvPair(header, unused, f4name(field), CString());
    EndLine(header, out);

    FIELD4* refNum = FindField(p, "REFNUM");
    FIELD4* sellerAgent = FindField(p, "V_SETTCOMP");
    FIELD4* buyerAgent = FindField(p, "P_SETTCOMP");
    FIELD4* sellerRealEstate = FindField(p, "V_REALCOMP");
    FIELD4* buyerRealEstate = FindField(p, "P_REALCOMP");
    bool written = true;
    for (int rc = d4top(p); rc == r4success && !d4eof(p) && written; rc = d4skip(p, 1)) {
        if (progress) progress->StepIt();
        if (d4deleted(p)) continue;
        CString fileValues;
        AppendValues(fileValues, fileFields);
        const CString key = FieldValue(refNum);
        // The buyer's line goes before the seller's.
        struct Side {
            FIELD4* settlementAgent;
            FIELD4* realEstateAgent;
            DATA4* party;
            const std::vector<FIELD4*>* fields;
        };
        for (const Side& side : {Side{buyerAgent, buyerRealEstate, purch.get(), &buyerFields},
                                 Side{sellerAgent, sellerRealEstate, vendor.get(), &sellerFields}}) {
            if (!side.settlementAgent || FieldValue(side.settlementAgent).TrimRight() != firmCode) continue;
            if (!FindFlaggedParty(side.party, key)) continue;
            CString line;
            AppendValues(line, *side.fields);
            line += fileValues;
            line += AgentValues(clients.get(), clientFields, clientCode, FieldValue(side.realEstateAgent));
            EndLine(line, out);
            ++lines;
        }
        if (out.GetLength() >= kWriteChunk) written = WriteText(file, out);
    }
    written = written && WriteText(file, out);
    try {
        file.Close();
    } catch (CException* e) {
        e->Delete();
        written = false;
    }
    if (!written) {
        // A list cut short would pass for the whole one.
        DeleteFile(path);
        lines = 0;
        return ClientExportResult::NotCreated;
    }
    return ClientExportResult::Written;
}

void OnExportFileData(shell::CommandContext& ctx) {
    const CString path = ClientListCsvPath();
    CString question;
    question.Format("Do you want to export the Buyer/Seller details to the EXCEL file %s",
                    win::displayPath(path.str()).c_str());
    if (!ctx.AskYesNo(question, shell::MessageIcon::Question)) return;
    int lines = 0;
    switch (ExportClientList(ctx.Session(), path, lines)) {
        case ClientExportResult::NotCreated: ctx.Tell("Cannot create the output file", shell::MessageIcon::Exclamation); break;
        case ClientExportResult::TablesFailed: break;
        case ClientExportResult::Written:
            if (lines > 0) {
                CString message;
                message.Format("There were %d records extracted to %s", lines, win::displayPath(path.str()).c_str());
                ctx.Tell(message, shell::MessageIcon::Information);
            }
            break;
    }
}

}  // namespace services
