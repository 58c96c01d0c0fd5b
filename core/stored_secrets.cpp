// Protected storage of the secrets in shared tables: see stored_secrets.h.
#include "core/stored_secrets.h"

#include "core/file_helpers.h"
#include "platform/win/paths.h"
#include "platform/win/secrets.h"

// Turns secrets into the text kept in shared tables and back, and derives access codes and request
// tags, all from one key file in the data folder. The overloads that take a document pass on its
// data folder, so both forms reach the same key. Work that needs the key gives up when its native
// path comes back empty.
CString OfficeSecretKeyFile(const CString& dataFolder) { return CollapseBackslashes(dataFolder + "\\norva.key"); }

CString OfficeSecretKeyFile(const CSettlementDoc& doc) { return OfficeSecretKeyFile(doc.m_dataBaseDir); }

bool ProtectStoredSecret(const CSettlementDoc& doc, const CString& plain, CString& stored) {
    return ProtectStoredSecret(doc.m_dataBaseDir, plain, stored);
}

bool RevealStoredSecret(const CSettlementDoc& doc, const CString& stored, CString& plain) {
    return RevealStoredSecret(doc.m_dataBaseDir, stored, plain);
}

// Empties stored first, so a failure leaves no old value behind; plain must therefore be a
// different variable. An empty plain succeeds with an empty stored, without touching the key.
bool ProtectStoredSecret(const CString& dataFolder, const CString& plain, CString& stored) {
    stored.Empty();
    if (plain.IsEmpty()) return true;
    std::string key = win::toNativePath(OfficeSecretKeyFile(dataFolder).str());
    if (key.empty()) return false;
    auto protectedText = win::protectSecretWithKey(plain.str(), key);
    if (!protectedText) return false;
    stored = CString(*protectedText);
    return true;
}

// A field of blanks only counts as no secret and succeeds with an empty plain, so the return value
// alone tells that from a failure.
bool RevealStoredSecret(const CString& dataFolder, const CString& storedIn, CString& plain) {
    plain.Empty();
    CString stored = storedIn;
    stored.TrimRight();  // fields come back blank-padded
    if (stored.IsEmpty()) return true;
    std::string key = win::toNativePath(OfficeSecretKeyFile(dataFolder).str());
    if (key.empty()) return false;
    auto clear = win::unprotectSecretWithKey(stored.str(), key);
    if (!clear) return false;
    plain = CString(*clear);
    return true;
}

// Accepts three stored forms: protected text, text with each byte complemented, and plain text. A
// protected name that cannot be revealed gives an empty string.
CString RevealDocumentName(const CSettlementDoc& doc, const CString& stored) {
    CString text = stored;
    text.Trim();
    if (win::isProtectedSecret(text.str())) {
        CString plain;
        return RevealStoredSecret(doc, text, plain) ? plain : CString();
    }
    bool complemented = !text.IsEmpty();
    // One byte without the high bit is enough to treat the text as plain. Complemented, "A" (0x41)
    // is stored as 0xBE, and inverting it again gives 0x41.
    for (int i = 0; i < text.GetLength() && complemented; ++i) complemented = (static_cast<unsigned char>(text[i]) & 0x80) != 0;
    if (!complemented) return text;
    CString plain;
    for (int i = 0; i < text.GetLength(); ++i) plain += static_cast<char>(~static_cast<unsigned char>(text[i]));
    return plain;
}

std::optional<unsigned> TrustAccessCode(const CSettlementDoc& doc, unsigned key) {
    std::string keyFile = win::toNativePath(OfficeSecretKeyFile(doc).str());
    if (keyFile.empty()) return std::nullopt;
    CString text;
    text.Format("%u", key);
    auto number = win::keyedNumberWithKey(text.str(), "TrustKey", 1, keyFile);
    if (!number) return std::nullopt;
    // Keeps the last five decimal digits: 1234567 would give 34567, and 1200042 gives 42, without
    // leading zeros.
    return unsigned(*number % 100000u);
}

std::optional<std::string> OfficeRequestTag(const CString& dataFolder, const std::string& message) {
    std::string keyFile = win::toNativePath(OfficeSecretKeyFile(dataFolder).str());
    if (keyFile.empty()) return std::nullopt;
    return win::keyedTagWithKey(message, "PrintReq", 1, keyFile);
}

// The label and the number after it must stay equal to those in OfficeRequestTag, or its tags
// would no longer match.
bool OfficeRequestTagMatches(const CString& dataFolder, const std::string& message, const std::string& tag) {
    std::string keyFile = win::toNativePath(OfficeSecretKeyFile(dataFolder).str());
    return !keyFile.empty() && win::keyedTagMatchesWithKey(message, tag, "PrintReq", 1, keyFile);
}

std::string OfficeRandomBytes(size_t count) { return win::randomBytes(count); }

unsigned DrawTrustAccessKey() { return win::randomBelow(32768); }
