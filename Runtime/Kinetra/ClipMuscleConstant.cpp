/*
 * Accepts or rejects a ClipMuscleConstant that has been read: CheckClip tests the clip first, then
 * its curve count bounds the entries of m_IndexArray.
 */
#include "Runtime/Kinetra/ClipMuscleConstant.h"

#include "Runtime/Core/Utilities/FormatString.h"

namespace kinetra
{
bool ClipMuscleConstant::Validate(std::string& reason)
{
    uint64_t curves = 0;
    if (const Clip* clip = m_Clip.Get())
    {
        if (!CheckClip(*clip, reason))
            return false;
        curves = clip->GetCurveCount();
    }
    // With no clip, curves stays 0, so an entry other than -1 fails.
    for (int i = 0; i < kIndexArraySize; ++i)
        if (m_IndexArray[i] != -1 && (m_IndexArray[i] < 0 || uint64_t(m_IndexArray[i]) >= curves))
        {
            reason = FormatString("m_IndexArray[%d] is %d, outside the clip's %llu curves", i, m_IndexArray[i],
                                  (unsigned long long)curves);
            return false;
        }
    return true;
}
} // namespace kinetra
