// Run-time class information of CObject and the registry of class names.
#include "platform/mfc/object.h"

#include <cstring>
#include <mutex>

namespace {

// Keeps the registered classes in one list linked through m_pNextClass, so that an object can be
// made from a class name. Registrars add to the front and FromName searches, both under the mutex.
// Kinship tests follow m_pBaseClass instead and take no lock.
struct ClassChain {
    std::mutex mutex;
    CRuntimeClass* first = nullptr;
};

// A local static is built on first use, so registrars in different source files can run in any
// order at start-up.
ClassChain& classChain() {
    static ClassChain c;
    return c;
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};

static const mfc::ClassRegistrar mfcClassInit_CObject(&CObject::classCObject);

mfc::ClassRegistrar::ClassRegistrar(CRuntimeClass* pClass) {
    ClassChain& c = classChain();
    std::lock_guard lock(c.mutex);
    pClass->m_pNextClass = c.first;
    c.first = pClass;
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

// A class counts as derived from itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == pBaseClass) return TRUE;
    }
    return FALSE;
}

// If two classes share a name, the one registered last is found.
CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName) return nullptr;
    ClassChain& c = classChain();
    std::lock_guard lock(c.mutex);
    for (CRuntimeClass* p = c.first; p; p = p->m_pNextClass) {
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    CRuntimeClass* p = FromName(lpszClassName);
    return p ? p->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
    return (pObject && pObject->IsKindOf(pClass)) ? pObject : nullptr;
}
