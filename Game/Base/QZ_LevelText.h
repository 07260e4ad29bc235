#pragma once

// A text written into the level as the input's language key sees it: one it
// writes again when the language changes. Declared here, below everything;
// the level's text displays derive from it, so the input rewrites them
// without including them.

#include "Game/Base/QZ_Logic.h"

class QZ_LevelText : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LevelText, QZ_Logic)
public:
    ~QZ_LevelText() override;

    // Writes the text again in the selected language; one the level has not
    // initialised yet has nothing written to redo.
    virtual void WriteAgainInSelectedLanguage() = 0;
};
