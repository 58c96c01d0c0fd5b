// Secrets that shared tables hold (setup ENCRYPT1 and FTPPASS, users VL_PASS and ST_PASS,
// clientciv Doc_Num): stored in protected form under the office's key file in the database
// folder, so every workstation of the office can reverse them and nothing else can. A
// secret never goes into a field as clear text or a reversible substitution.
#pragma once

#include "core/settlement_doc.h"

#include <optional>
#include <string>

// The office's key file: "<database folder>\norva.key" (made on first use). Every program of
// the office that works on a data folder uses that folder's key: the forms that take a session
// pass its database folder.
CString OfficeSecretKeyFile(const CString& dataFolder);
CString OfficeSecretKeyFile(const CSettlementDoc& doc);

// The protected form of `plain` ("" stays ""); false when the key cannot be read or made.
bool ProtectStoredSecret(const CString& dataFolder, const CString& plain, CString& stored);
bool ProtectStoredSecret(const CSettlementDoc& doc, const CString& plain, CString& stored);
// The plain text of a stored value ("" stays ""). False for a value that is not in
// protected form, was changed, or was made under another key.
bool RevealStoredSecret(const CString& dataFolder, const CString& stored, CString& plain);
bool RevealStoredSecret(const CSettlementDoc& doc, const CString& stored, CString& plain);

// clientciv's Doc_Num as the program reads it: a protected value revealed ("" when it does
// not reveal); any other value is an older office's, trimmed and, when every byte has its
// high bit set (the old program's complement of plain text), complemented back, else taken
// as clear text.
CString RevealDocumentName(const CSettlementDoc& doc, const CString& stored);

// The access code of the trust account's protected changes for a key from 0 to 32767: a
// number of at most five digits that only someone holding the office key file can compute
// (the support answers with NorvaSetup --access-code). Empty when the key cannot be read.
std::optional<unsigned> TrustAccessCode(const CSettlementDoc& doc, unsigned key);
// The tag by which one of the office's programs proves a request to another (the print
// server's): keyed by the data folder's office key, so only a holder of the key file can
// make it. Empty when the key cannot be read; the match is in constant time.
std::optional<std::string> OfficeRequestTag(const CString& dataFolder, const std::string& message);
bool OfficeRequestTagMatches(const CString& dataFolder, const std::string& message, const std::string& tag);
// Random bytes from the system's secure source (a challenge); empty when it cannot be used.
std::string OfficeRandomBytes(size_t count);

// A fresh key for the access code: uniformly random, 0 to 32767.
unsigned DrawTrustAccessKey();
