// The session's state and its accessors with behaviour of their own: see settlement_doc.h.
#include "core/settlement_doc.h"

#include "platform/win/clock.h"
#include "platform/xbase/xbase.h"

#include <atomic>
#include <cstdio>

namespace {

// Tracks the live session through one atomic pointer: construction stores it, destruction clears
// it and GetSettlementDoc reads it. The destructor drives the shut-down through two optional hooks
// before freeing the engine storage. The accessors here check indexes or build trimmed and padded
// copies, leaving the stored name and keys as they are.
std::atomic<CSettlementDoc*> g_session{nullptr};

}  // namespace

CString PrinterTable::Get(int index) const {
    if (index < 0 || index >= kTexts) return CString();
    return texts[index];
}

void PrinterTable::Set(int index, const CString& text) {
    if (index < 0 || index >= kTexts) return;
    texts[index] = text;
}

CSettlementDoc::CSettlementDoc() : m_engine(new CODE4{}) { g_session.store(this); }

CSettlementDoc::~CSettlementDoc() {
    // The log-off comes first, and both hooks run while m_engine still exists and GetSettlementDoc
    // can still return this session.
    if (m_sessionShutdown) m_sessionShutdown(*this);
    if (m_engineShutdown) m_engineShutdown(*this);
    delete m_engine;
    CSettlementDoc* self = this;
    // Clears the pointer only if it is still this session, so a newer one stays registered.
    g_session.compare_exchange_strong(self, nullptr);
}

CString CSettlementDoc::GetUserName(bool keepSuffix) const {
    if (keepSuffix || m_userName.IsEmpty()) return m_userName;
    char last = m_userName.GetAt(m_userName.GetLength() - 1);
    // Only one digit goes: MARY12 gives MARY1, and MARY10 stays whole.
    if (last >= '1' && last <= '9') return m_userName.Left(m_userName.GetLength() - 1);
    return m_userName;
}

CString CSettlementDoc::GetFirmCode(bool padded) const {
    if (!padded) return m_firmCode;
    CString out;
    out.Format("%-6s", m_firmCode);
    return out;
}

CString CSettlementDoc::GetCurrentRefNumKey() const {
    CString out;
    out.Format("%-9s", m_currentRefNum);
    return out;
}

void CSettlementDoc::SetRateSummary(int index, CString v) {
    if (index < 0 || index >= kRateSummaries) return;
    m_rateSummary[index] = std::move(v);
}

CString CSettlementDoc::GetRateSummary(int index) const {
    if (index < 0 || index >= kRateSummaries) return CString();
    return m_rateSummary[index];
}

CSettlementDoc* GetSettlementDoc() { return g_session.load(); }

CString TodayString() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CString out;
    out.Format("%02d/%02d/%04d", st.wDay, st.wMonth, st.wYear);
    return out;
}
