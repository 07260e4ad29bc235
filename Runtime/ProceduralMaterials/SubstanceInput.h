#pragma once

// One input of a procedural material: its description, its current value
// and what the kit needs to find it again after linking. Values change only
// under the procedural input lock.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class Texture2D;

enum SubstanceInputFlags : uint32_t
{
    kSubstanceInputAltered = 0x2,
    kSubstanceInputClearedOnRead = 0x4,
    kSubstanceInputResend = 0x8,
    kSubstanceInputClamp = 0x10,
};

enum SubstanceInputType
{
    kSubstanceInputTypeEnumeration = 7,
    kSubstanceInputTypeTexture = 8,
};

// Internal type 5: the input's value is an image (its texture).
inline constexpr int kSubstanceInternalTypeImage = 5;

// Value components of an internal type (0 for image and unknown types) and
// whether they are whole numbers.
int SubstanceInputComponentCount(int internalType);
bool SubstanceInputIsInteger(int internalType);

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
        transfer.Align();
    }
};

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    // The identifier in the current link; not serialized.
    uint32_t linkedIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0.0f;
    uint32_t flags = kSubstanceInputResend;
    std::set<uint32_t> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(label, "label");
        transfer.Align();
        transfer.Transfer(group, "group");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(value, "value");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(componentLabels, "componentLabels");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
        transfer.Transfer(enumValues, "enumValues");
        if (transfer.IsReading())
            flags = (flags & ~uint32_t(kSubstanceInputClearedOnRead)) | kSubstanceInputResend;
    }
};

// The value a request carries for an input: four floats and a texture id.
struct SubstanceInputValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t textureID = 0;
};

// Every change of an input value happens under this lock.
Mutex& GetProceduralInputLock();

// The checked form of `value` for the input, as ApplyInputValue stores it:
// enumerations snap to their first item, integer kinds round, clamping when
// the input asks for it. Components the internal type lacks stay as given.
SubstanceInputValue CheckSubstanceInputValue(const SubstanceInput& input, const SubstanceInputValue& value);
