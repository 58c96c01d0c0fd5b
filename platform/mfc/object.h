// CObject and its run-time class information: the base of the program's class-library
// objects (collections of object pointers, documents, windows). Supports IsKindOf, the
// DYNAMIC / DYNCREATE / SERIAL macros and creating an object from its class name.
#pragma once

#include "platform/win/win_types.h"

#ifndef PASCAL
#define PASCAL
#endif
#ifndef AFXAPI
#define AFXAPI
#endif

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF when the class is not serialisable
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass;  // registry chain, set at static-init time

    // A new object of the class, or nullptr when the class is not DYNCREATE.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // The registered class of that name, or nullptr.
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;
    virtual void AssertValid() const {}

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

public:
    // Class-library objects have identity; they are not copied.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

namespace mfc {
struct ClassRegistrar {
    explicit ClassRegistrar(CRuntimeClass* pClass);
};
}  // namespace mfc

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)            \
public:                                        \
    static CRuntimeClass class##class_name;    \
    virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)                \
    CRuntimeClass class_name::class##class_name = {                                           \
        #class_name, sizeof(class_name), schema, pfnNew, RUNTIME_CLASS(base_class_name),        \
        nullptr};                                                                             \
    static const ::mfc::ClassRegistrar mfcClassInit_##class_name(RUNTIME_CLASS(class_name));   \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)          \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

// nullptr when the object is not of that class.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
