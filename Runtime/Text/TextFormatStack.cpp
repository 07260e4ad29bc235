/*
 * Keeps the format in force while marked-up text is laid out: Init lays down the base entry, and
 * Apply pushes or pops one entry per change. Init has to run first, because Top and an opening
 * change read the last entry of a vector that starts empty.
 */
#include "Runtime/Text/TextFormatStack.h"

void TextFormatStack::Init(ColorRGBA32 color, int size, int style)
{
    TextFormat base;
    base.style = style;
    base.color = color;
    base.size = size;
    m_Stack.assign(1, base);
}

void TextFormatStack::Apply(const TextFormatChange& change)
{
    if (change.flags & kFormatClosing)
    {
        // The markup parser only hands over balanced changes; the base entry
        // stays whatever a caller passes.
        if (m_Stack.size() > 1)
            m_Stack.pop_back();
        return;
    }
    // Values without a flag carry over, so italic inside bold ends up with style 1 | 2 = 3.
    TextFormat top = m_Stack.back();
    if (change.flags & kFormatBold)
        top.style |= 1;
    if (change.flags & kFormatItalic)
        top.style |= 2;
    if (change.flags & kFormatColor)
        top.color = change.format.color;
    if (change.flags & kFormatSize)
        top.size = change.format.size;
    if (change.flags & kFormatMaterial)
        top.material = change.format.material;
    if (change.flags & kFormatPicture)
    {
        top.pictureX = change.format.pictureX;
        top.pictureY = change.format.pictureY;
        top.pictureWidth = change.format.pictureWidth;
        top.pictureHeight = change.format.pictureHeight;
    }
    m_Stack.push_back(top);
}
