/*
 * Checks that a slot falls back to its null implementation and that scoped registrations nest.
 * Greet returns a different text for each object, so it tells which one a call reached. The tests
 * share the single static slot of IGreeter, so each must leave it empty for the other, whichever
 * runs first.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Utilities/ModuleSlot.h"

namespace
{
class IGreeter
{
public:
    virtual ~IGreeter() = default;
    virtual std::string Greet() = 0;
};

class NullGreeter : public IGreeter
{
public:
    std::string Greet() override { return ""; }
};

class NamedGreeter : public IGreeter
{
public:
    explicit NamedGreeter(std::string name)
        : m_Name(std::move(name))
    {
    }
    std::string Greet() override { return m_Name; }

private:
    std::string m_Name;
};
} // namespace

// Stands at global scope because it specialises a global template, and before the first use of the
// slot, which would otherwise instantiate the primary template.
ORVEX_DEFINE_MODULE_SLOT(IGreeter, NullGreeter)

namespace
{
TEST(ModuleSlot, NullImplementationStandsInUntilAModuleRegistersAndAfterItLeaves)
{
    ModuleSlot<IGreeter>& slot = GetModuleSlot<IGreeter>();
    // Taken before anything registers, so it refers to the null implementation and can be compared
    // by address later.
    IGreeter& null = GetModule<IGreeter>();
    EXPECT_FALSE(slot.IsPresent());
    EXPECT_EQ(nullptr, slot.GetRegistered()) << "the null implementation must not count as registered";
    EXPECT_EQ(&slot.GetNull(), &null);

    NamedGreeter module("module");
    slot.Set(&module);
    EXPECT_TRUE(slot.IsPresent());
    EXPECT_EQ(&module, slot.GetRegistered());
    EXPECT_EQ("module", GetModule<IGreeter>().Greet());

    slot.Set(nullptr);
    EXPECT_FALSE(slot.IsPresent());
    EXPECT_EQ(&null, &GetModule<IGreeter>()) << "unregistering must bring the same null implementation back";
    EXPECT_EQ("", GetModule<IGreeter>().Greet());
}

TEST(ModuleSlot, ScopedRegistrationsNestAndPutBackWhatWasThere)
{
    NamedGreeter outer("outer"), inner("inner");
    {
        ScopedModuleRegistration<IGreeter> first(outer);
        {
            // Remembers outer as the previous module, while first remembered none; destruction in
            // reverse order therefore restores outer, then the null implementation.
            ScopedModuleRegistration<IGreeter> second(inner);
            EXPECT_EQ("inner", GetModule<IGreeter>().Greet());
        }
        EXPECT_EQ("outer", GetModule<IGreeter>().Greet()) << "the inner scope must restore the outer module";
    }
    EXPECT_FALSE(GetModuleSlot<IGreeter>().IsPresent()) << "the outer scope must restore the null implementation";
}
} // namespace
