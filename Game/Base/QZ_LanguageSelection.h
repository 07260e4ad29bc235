#pragma once

// What the game's lower folders ask of the text manager: the language the
// texts are shown in, read and chosen. Declared here, below everything, and
// answered by the text manager, so the input's language key reaches it
// without including it.

#include "Game/Base/Language.h"
#include "Game/Base/QZ_Manager.h"

class QZ_LanguageSelection : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_LanguageSelection, QZ_Manager)
public:
    ~QZ_LanguageSelection() override;

    virtual Language GetSelectedLanguage() const = 0;
    // The Internet language is refused until it is unlocked, unless debugging.
    virtual void SetSelectedLanguage(Language language) = 0;
};
