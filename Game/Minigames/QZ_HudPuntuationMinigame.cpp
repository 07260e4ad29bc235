#include "Game/Minigames/QZ_HudPuntuationMinigame.h"

#include <cmath>
#include <cstdio>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Presentation/QZ_TextManager.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_HudPuntuationMinigame::~QZ_HudPuntuationMinigame() = default;

void QZ_HudPuntuationMinigame::Initialize()
{
    QZ_HudText::Initialize();
    mGameLogic = Game::FindObject<QZ_MiniGameController>();
    mText = Game::Text("");
}

void QZ_HudPuntuationMinigame::OnAddedToHudManager()
{
    QZ_HudText::OnAddedToHudManager();
    UpdateText();
}

std::string QZ_HudPuntuationMinigame::ScoreText(float score)
{
    // Seven significant digits; whole numbers below ten million have no decimals.
    char buffer[32];
    if (std::fabs(score) < 1.0e7f && score == std::trunc(score))
        std::snprintf(buffer, sizeof buffer, "%.0f", double(score));
    else
    {
        std::snprintf(buffer, sizeof buffer, "%.6E", double(score));
        // "1.234568E+007" style exponents are written with two digits at least.
        std::string text(buffer);
        const size_t e = text.find('E');
        std::string mantissa = text.substr(0, e);
        while (mantissa.find('.') != std::string::npos && (mantissa.back() == '0' || mantissa.back() == '.'))
            mantissa.pop_back();
        std::string exponent = text.substr(e + 2);
        while (exponent.size() > 2 && exponent.front() == '0')
            exponent.erase(exponent.begin());
        return mantissa + "E" + text.substr(e + 1, 1) + exponent;
    }
    return buffer;
}

Ref<String> QZ_HudPuntuationMinigame::MakeNumberFormat(Ref<String> text)
{
    const std::string s = Game::Utf8(text);
    // The language's own separator: "2,296" reads as a decimal fraction to no one in English.
    std::string separator = MinigameTexts::kThousandsSeparator;
    if (Ref<QZ_TextManager> texts = Game::FindObject<QZ_TextManager>(); Game::Alive(texts))
        if (Ref<QZ_Text> entry = texts->GetText(Game::Text(MinigameTexts::kThousandsSeparatorText[0]),
                                                Game::Text(MinigameTexts::kThousandsSeparatorText[1]));
            entry && !Game::Utf8(entry->GetText()).empty())
            separator = Game::Utf8(entry->GetText());
    // A minus sign is no digit: "-100" stays whole rather than "-.100".
    const size_t firstDigit = !s.empty() && s.front() == '-' ? 1 : 0;
    std::string grouped;
    for (size_t i = 0; i < s.size(); i++)
    {
        grouped += s[i];
        // A separator after this character when a whole group of three digits follows it.
        const size_t following = s.size() - i - 1;
        if (following > 0 && following % 3 == 0 && i + 1 > firstDigit)
            grouped += separator;
    }
    return Game::Text(grouped);
}

void QZ_HudPuntuationMinigame::UpdateText()
{
    // The HUD outlives the scenes: a display first set up in another scene
    // (or by an earlier minigame) takes the current scene's controller.
    if (!Game::Alive(mGameLogic))
        mGameLogic = Game::FindObject<QZ_MiniGameController>();
    const float score = Game::Alive(mGameLogic) ? mGameLogic->GetPuntuation() : 0.0f;
    const std::string shown = Game::Utf8(mText) + Game::Utf8(MakeNumberFormat(Game::Text(ScoreText(score))));
    mShown = Game::Text(shown);
    SetText(mShown);
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
}

ORVEX_SCRIPT_CLASS(QZ_HudPuntuationMinigame, GameRegistration::kModule, "", "QZ_HudPuntuationMinigame")
{
    using namespace GameRegistration;
    c.Field("mGameLogic", &QZ_HudPuntuationMinigame::mGameLogic, kRuntime);
    c.Field("mText", &QZ_HudPuntuationMinigame::mText, kRuntime);
    c.Field("mShown", &QZ_HudPuntuationMinigame::mShown, kRuntime);
    c.Method<&QZ_HudPuntuationMinigame::SetTextPre>("SetTextPre");
    c.Method<&QZ_HudPuntuationMinigame::MakeNumberFormat>("MakeNumberFormat");
}
