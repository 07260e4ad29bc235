#pragma once

// An asset of text or raw bytes shipped with the content. The text is a byte
// string of explicit length (it may hold zero bytes). Also the base of the
// assets that keep a source text (MonoScript, Shader), which reuse the text
// member and the two virtual setters.

#include <string>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class TextAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(TextAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    TextAsset(MemLabelId label, ObjectCreationMode mode);
    ~TextAsset() override;

    // Takes the text over (moved, not copied) and answers true. The flag is
    // carried for subclasses; none of the current ones reads it.
    virtual bool AssignScriptText(std::string text, bool flag);
    // Shader overrides this to parse and apply the new text.
    virtual bool SetScriptText(std::string text) { return AssignScriptText(std::move(text), false); }
    // The class the text defines: empty for a plain text asset.
    virtual const std::string& GetScriptClassName() const;

    // Non-virtual assignment, for subclasses that parse after storing.
    void SetScriptTextUnchecked(std::string text) { m_Script = std::move(text); }
    const std::string& GetScriptText() const { return m_Script; }

    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(std::string pathName) { m_PathName = std::move(pathName); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TransferTextFields(transfer);
    }

protected:
    // The TextAsset part without the NamedObject part; MonoScript skips it.
    template <class TransferFunction>
    void TransferTextFields(TransferFunction& transfer)
    {
        // The binary string transfer pads to 4 itself; the type tree marks the
        // string node as aligned.
        transfer.Transfer(m_Script, "m_Script", 1);
        transfer.Transfer(m_PathName, "m_PathName", 1);
    }

private:
    std::string m_PathName;
    std::string m_Script;
};

// Hands the class to the class registry (NamedObject first when needed).
void RegisterTextAssetClassCallbacks();
