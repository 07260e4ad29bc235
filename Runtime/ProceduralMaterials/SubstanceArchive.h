#pragma once

// A procedural package (class 184): the kit's package bytes, and the linked
// data of prototypes kept with the package so that later materials of the
// same prototype share it. The pushed flag and names live only for one
// packing call.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class SubstanceArchive : public NamedObject
{
    REGISTER_DERIVED_CLASS(SubstanceArchive, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    SubstanceArchive(MemLabelId label, ObjectCreationMode mode);
    ~SubstanceArchive() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_PackageData, "m_PackageData");
        transfer.Align();
    }

    const uint8_t* GetBufferData() const { return m_PackageData.data(); }
    uint32_t GetBufferSize() const { return uint32_t(m_PackageData.size()); }
    void SetPackageData(std::vector<uint8_t> data) { m_PackageData = std::move(data); }

    bool SaveLinkedData(const std::string& prototypeName, const void* data, size_t size);
    bool HasLinkedData(const std::string& prototypeName) const { return m_LinkedData.count(prototypeName) != 0; }
    // The cached copy, or null.
    const std::vector<uint8_t>* GetLinkedData(const std::string& prototypeName) const;
    bool OwnsLinkedData(const void* data) const;

    bool m_Pushed = false;
    std::set<std::string> m_PushedNames;

private:
    std::vector<uint8_t> m_PackageData;
    std::map<std::string, std::vector<uint8_t>> m_LinkedData;
};
