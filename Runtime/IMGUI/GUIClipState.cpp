/*
 * Keeps the stack of nested clip rectangles and turns its top entry into what controls and drawing
 * need. BeginOnGUI records the absolute mouse position and lays down the base entry; Push, Pop and
 * SetMatrix then change the state and call Apply, which rewrites the event's mouse values, the
 * passThrough flag and the visible rectangle. During Repaint Apply also sets the device's
 * viewport, projection and clip rectangle. EndOnGUI gives the event its absolute mouse values
 * back. The mouse is converted from the stored absolute positions each time, so errors do not
 * build up over nested clips.
 */
#include "Runtime/IMGUI/GUIClipState.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"

namespace
{
GUIClipState gGUIClipState;

void ScreenTargetSize(int& width, int& height)
{
    width = GetModule<IScreenManager>().GetScreenWidth();
    height = GetModule<IScreenManager>().GetScreenHeight();
}
GUITargetSizeSource gTargetSizeSource = &ScreenTargetSize;

// Everything local coordinates of the base entry mean: the whole GUI.
const GUIClipEntry kBaseClipEntry = {Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f),
                                     Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f), Vector2f(10000.0f, 10000.0f),
                                     Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};

// The matrix on (x, y, 0) as a point, divided by w; (0, 0) when w is about 0.
Vector2f ClipTransformPoint(const Matrix4x4f& m, float x, float y)
{
    // The matrix is stored by columns, with the translation in elements 12 and 13. The third
    // column is left out because z is 0.
    const float px = m.m_Data[0] * x + m.m_Data[4] * y + m.m_Data[12];
    const float py = m.m_Data[1] * x + m.m_Data[5] * y + m.m_Data[13];
    const float pw = m.m_Data[3] * x + m.m_Data[7] * y + m.m_Data[15];
    if (std::fabs(pw) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(px / pw, py / pw);
}

int ClipRoundedSize(float size)
{
    // Halves round up: 10.4 gives 10 and 10.5 gives 11.
    return size < 0.0f ? 0 : int(size + 0.5f);
}
} // namespace

GUIClipState& GetGUIClipState()
{
    return gGUIClipState;
}

void SetGUITargetSizeSource(GUITargetSizeSource source)
{
    // Null brings the screen manager's size back, so the pointer can be called without a check.
    gTargetSizeSource = source != nullptr ? source : &ScreenTargetSize;
}

void GetGUITargetSize(int& width, int& height)
{
    // An active render texture takes precedence even over a replaced size source.
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        width = target->GetWidth();
        height = target->GetHeight();
        return;
    }
    gTargetSizeSource(width, height);
}

Vector2f GUIClipState::Unproject(const Vector2f& absolute) const
{
    return ClipTransformPoint(m_InverseMatrix, absolute.x, absolute.y);
}

Vector2f GUIClipState::ToLocal(const Vector2f& absolute) const
{
    const Vector2f q = Unproject(absolute);
    if (m_Entries.empty())
        return q;
    const GUIClipEntry& top = m_Entries.back();
    // In the base entry the scroll offset of 10000 cancels the rectangle's origin of -10000, so
    // local and unprojected coordinates agree there.
    return Vector2f(q.x - top.scrollOffset.x - top.physicalRect.x, q.y - top.scrollOffset.y - top.physicalRect.y);
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // The start of the movement is kept as a point, so Apply can convert both ends and take the
    // delta in local units, which also holds under a scaled or rotated GUI matrix.
    m_PreviousAbsoluteMousePosition =
        Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Entries.clear();
    m_Entries.push_back(kBaseClipEntry);
    Apply(event);
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    if (event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed && m_Entries.size() != 1)
    {
        if (m_Entries.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    // Takes off a single entry; others left by unbalanced pushes stay until BeginOnGUI clears the
    // stack.
    if (!m_Entries.empty())
        m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = Vector2f(m_AbsoluteMousePosition.x - m_PreviousAbsoluteMousePosition.x,
                           m_AbsoluteMousePosition.y - m_PreviousAbsoluteMousePosition.y);
}

void GUIClipState::EndThroughException()
{
    // With the stack empty, Push and Pop log an error and Apply does nothing until the next
    // BeginOnGUI.
    m_Entries.clear();
}

void GUIClipState::Push(InputEvent& event, const Rectf& rect, const Vector2f& scroll, const Vector2f& renderOffset,
                        bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry& parent = m_Entries.back();
    // The rectangle arrives in the parent's local coordinates; adding the parent's origin and
    // scroll offset puts it in whole-GUI coordinates, where it can be cut.
    const float ux = parent.physicalRect.x + parent.scrollOffset.x + rect.x;
    const float uy = parent.physicalRect.y + parent.scrollOffset.y + rect.y;
    const float ux2 = ux + rect.width;
    const float uy2 = uy + rect.height;
    const float left = std::max(ux, parent.physicalRect.x);
    const float right = std::min(ux2, parent.physicalRect.GetXMax());
    const float top = std::max(uy, parent.physicalRect.y);
    const float bottom = std::min(uy2, parent.physicalRect.GetYMax());

    GUIClipEntry entry;
    // A child wholly outside its parent gets size 0 here instead of a negative one.
    entry.physicalRect = Rectf(left, top, std::max(right, left) - left, std::max(bottom, top) - top);
    entry.rect = rect;
    // The part the parent cuts off moves the contents, so local coordinates
    // stay those of the uncut rectangle.
    entry.scrollOffset = scroll;
    // For a parent at x = 100 with no scroll, a rectangle at -20 of width 100 starts at 80 and is
    // cut to 100..180. The scroll offset becomes -20, so the absolute point 100 is local 20, as if
    // nothing had been cut.
    if (ux < parent.physicalRect.x)
        entry.scrollOffset.x = scroll.x + (ux - parent.physicalRect.x);
    if (uy < parent.physicalRect.y)
        entry.scrollOffset.y = scroll.y + (uy - parent.physicalRect.y);
    entry.globalScrollOffset = Vector2f(entry.scrollOffset.x + parent.globalScrollOffset.x,
                                        entry.scrollOffset.y + parent.globalScrollOffset.y);
    // With the reset, the subtraction in Apply cancels the rectangle's position, leaving minus the
    // scroll and the given offset. Otherwise the offsets add up down the stack.
    if (resetOffset)
        entry.renderOffset =
            Vector2f(entry.scrollOffset.x + left + renderOffset.x, entry.scrollOffset.y + top + renderOffset.y);
    else
        entry.renderOffset = Vector2f(parent.renderOffset.x + renderOffset.x, parent.renderOffset.y + renderOffset.y);
    // The parent reference points into this vector and may dangle after the push, so it must not
    // be read below.
    m_Entries.push_back(entry);
    Apply(event);
}

void GUIClipState::Pop(InputEvent& event)
{
    // The base entry cannot be popped here; it leaves through EndOnGUI or EndThroughException.
    if (m_Entries.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    Apply(event);
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // Inverting into a local first keeps the matrix and its inverse a matching pair when the
    // inversion fails.
    if (!Matrix4x4f::InvertGeneral(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale "
                    "by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Entries.empty())
        Apply(event);
}

void GUIClipState::Apply(InputEvent& event)
{
    if (m_Entries.empty())
        return;
    const GUIClipEntry& top = m_Entries.back();

    const Vector2f q = Unproject(m_AbsoluteMousePosition);
    event.mousePosition = ToLocal(m_AbsoluteMousePosition);
    // The test uses the unprojected point, not the local one, because physicalRect is in whole-GUI
    // coordinates.
    GetGUIState().passThrough = top.physicalRect.Contains(q.x, q.y);
    // A scroll wheel's delta is a scroll amount, not a mouse movement.
    if (event.type != InputEvent::kScrollWheel)
    {
        const Vector2f previous = ToLocal(m_PreviousAbsoluteMousePosition);
        event.delta = Vector2f(event.mousePosition.x - previous.x, event.mousePosition.y - previous.y);
    }
    // With a scroll offset of -20 and a cut width of 80, the visible part runs from local 20 to
    // 100.
    m_VisibleRect = Rectf(-top.scrollOffset.x, -top.scrollOffset.y, top.physicalRect.width, top.physicalRect.height);

    if (event.type != InputEvent::kRepaint)
        return;
    // Rounds the origin to a whole number, so that clips at fractional positions start on a pixel
    // when the GUI matrix is the identity.
    const float x0 = std::floor(top.physicalRect.x - top.renderOffset.x + 0.5f);
    const float y0 = std::floor(top.physicalRect.y - top.renderOffset.y + 0.5f);
    const float w = float(ClipRoundedSize(top.physicalRect.width));
    const float h = float(ClipRoundedSize(top.physicalRect.height));
    int targetWidth = 0, targetHeight = 0;
    GetGUITargetSize(targetWidth, targetHeight);
    if (targetWidth <= 0 || targetHeight <= 0 || !IsGfxDevice())
        return; // nothing to draw into
    // The viewport covers the whole target, so the contents are scaled by the clip's share of it,
    // which cancels the clip-sized projection below. With an identity matrix, target width 800,
    // clip width 80, x0 100 and scroll -20, local 20 becomes 2 + 10 = 12; less the left edge 2
    // that is 10 of 80, or pixel 100.
    const Vector3f scale(w / float(targetWidth), h / float(targetHeight), 1.0f);
    const Vector2f origin = ClipTransformPoint(m_Matrix, x0, y0);
    Matrix4x4f placement;
    placement.SetTRS(Vector3f(origin.x * scale.x, origin.y * scale.y, 0.0f), Quaternionf::identity(), scale);

    SetGLViewport(Rectf(0.0f, 0.0f, float(targetWidth), float(targetHeight)));
    const Vector2f scrolled = ClipTransformPoint(m_Matrix, -top.scrollOffset.x, -top.scrollOffset.y);
    const float left = scrolled.x * scale.x;
    const float upper = scrolled.y * scale.y;
    Matrix4x4f projection;
    // The bottom is the larger y value, so y grows downwards as in GUI coordinates.
    projection.SetOrtho(left, left + w, upper + h, upper, -1.0f, 100.0f);
    MultiplyMatrices4x4(projection, placement);
    MultiplyMatrices4x4(projection, m_Matrix);
    GfxDevice& device = GetGfxDevice();
    if (device.UsesHalfTexelOffset())
        ApplyHalfTexelOffset(device, device.GetInvertProjectionMatrix(), projection);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::Identity());
    SetGUIClipRect(m_VisibleRect);
}
