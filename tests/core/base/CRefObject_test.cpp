// CRefObject: counting and self-deletion.
#include "core/base/CRefObject.h"

#include <gtest/gtest.h>

namespace {

class Counted : public CRefObject {
public:
    explicit Counted(int& deaths) : mDeaths(deaths) {}
    ~Counted() override { ++mDeaths; }
    // Sets the inherited counter directly, so a test can call Release on a living object whose
    // count is already zero.
    void dropToZero() { mRefCount = 0; }

private:
    int& mDeaths;
};

TEST(CRefObject, LastReleaseDeletesThroughVirtualDestructor)
{
    int deaths = 0;
    // Held through the base type, so deaths rises only if the base destructor is virtual. A new
    // object counts 1, and Retain makes it 2.
    CRefObject* object = new Counted(deaths);
    object->Retain();
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(deaths, 1) << "the most derived destructor ran";
}

TEST(CRefObject, ReleaseAtZeroDeletesNothing)
{
    int deaths = 0;
    // The object is on the stack, so a delete inside Release would be undefined behaviour. deaths
    // is checked before the scope ends and destroys it.
    Counted object(deaths);
    object.dropToZero();
    EXPECT_EQ(object.Release(), 0u);
    EXPECT_EQ(deaths, 0);
}

} // namespace
