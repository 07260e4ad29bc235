#pragma once

// Base of every asset class that carries a name of its own.

#include <string>
#include <string_view>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/RefCountedName.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class LoadedNameTable;

class NamedObject : public EditorExtension
{
    REGISTER_DERIVED_ABSTRACT_CLASS(NamedObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    NamedObject(MemLabelId label, ObjectCreationMode mode)
        : EditorExtension(label, mode)
    {
    }
    ~NamedObject() override {}

    const char* GetName() const override { return m_Name.GetText(); }
    // Assigns under the object's own label when the text differs.
    void SetName(const char* name) override;
    // SetName for a name read from a file: shared with equal names of the read.
    // The text ends at its first NUL, as a C string of it would.
    void SetLoadedName(std::string_view name, LoadedNameTable& names);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // A read that shares names takes the text straight from the source.
        if constexpr (requires { transfer.GetNameTable(); })
            if (LoadedNameTable* names = transfer.GetNameTable())
            {
                std::string spill;
                std::string_view text;
                transfer.TransferStringView(text, spill);
                return SetLoadedName(text, *names);
            }
        std::string name(GetName());
        transfer.Transfer(name, "m_Name", 1);
        if (transfer.IsReading())
            SetName(name.c_str());
    }

private:
    RefCountedName m_Name;
};
