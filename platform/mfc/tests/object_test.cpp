// Run-time classes: kind checks along the base chain, creation by class name, down-casts.
#include "platform/mfc/afx.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the run-time class records that the MFC macros attach to a small chain, CObject to
// CAnimal to CDogRecord. CAnimal is declared dynamic only, so it has a name and a base but cannot
// be created through its record; CDogRecord can, by name.
class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDogRecord : public CAnimal {
    DECLARE_DYNCREATE(CDogRecord)
protected:
    // Protected, yet creation by name works, because DECLARE_DYNCREATE adds a static member
    // function that may call it.
    CDogRecord() = default;
public:
    int m_legs = 4;
};
IMPLEMENT_DYNCREATE(CDogRecord, CAnimal)

TEST(CObjectRuntime, KindCreationAndDowncast) {
    // CreateObject hands over a new object, so the smart pointer owns it.
    std::unique_ptr<CObject> dog(CRuntimeClass::CreateObject("CDogRecord"));
    ASSERT_NE(dog, nullptr);
    EXPECT_TRUE(dog->IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(dog->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_STREQ(dog->GetRuntimeClass()->m_lpszClassName, "CDogRecord");
    ASSERT_NE(DYNAMIC_DOWNCAST(CDogRecord, dog.get()), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDogRecord, dog.get())->m_legs, 4);

    CAnimal animal;
    EXPECT_FALSE(animal.IsKindOf(RUNTIME_CLASS(CDogRecord)));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDogRecord, &animal), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);  // not DYNCREATE
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_FALSE(animal.IsSerializable());
}

}  // namespace
