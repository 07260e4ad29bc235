#pragma once

// A sprite renderer as the sprite batcher sees it: a sprite, a colour, and a
// count of the draws it made on its own.

#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Text/SpriteBatch.h"

class FakeSpriteRenderer : public BatchableRenderer, public SpriteBatchRenderer
{
public:
    FakeSpriteRenderer(Sprite* sprite, ColorRGBAf color)
        : m_Sprite(sprite),
          m_Color(color)
    {
    }
    int GetRendererType() const override { return kSpriteRenderer; }
    void Render(int, const BatchPass&) override { ++rendered; }
    Sprite* GetBatchSprite() const override { return m_Sprite; }
    ColorRGBAf GetBatchColor() const override { return m_Color; }

    int rendered = 0;

private:
    Sprite* m_Sprite;
    ColorRGBAf m_Color;
};
