#pragma once

// The GUI clip stack: the nested coordinate frames of groups, scroll views and
// windows. Each entry is a rectangle in which drawing is visible, with a
// scroll offset that shifts its contents. From the top entry the stack derives
// the current event's mouse position and delta in local coordinates, whether
// the mouse lies inside the visible area (the GUI state's passThrough flag,
// which the event-type filters read), the visible rectangle, and during
// Repaint the projection that puts local coordinates on the right pixels.
// The GUI matrix, a general transform of all GUI drawing, belongs here too.
// One stack, that of the one GUI state; main thread.

#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

struct InputEvent;

struct GUIClipEntry
{
    Rectf physicalRect; // in whole-GUI coordinates, cut to the parent's; never negative in size
    Rectf rect;         // as pushed, in the parent's local coordinates
    Vector2f scrollOffset;
    Vector2f globalScrollOffset; // the sum down the stack
    Vector2f renderOffset;
};

class GUIClipState
{
public:
    // Start of an OnGUI call or window pass: identity matrix, the base entry
    // alone (its local coordinates are the absolute ones).
    void BeginOnGUI(InputEvent& event);
    // End of it; an unbalanced stack is reported except for Ignore and Used
    // events, and repaired by the next begin.
    void EndOnGUI(InputEvent& event);
    // After an exception in script code: empties the stack without a word.
    void EndThroughException();

    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);
    // A matrix without an inverse is refused (logged) and the old one kept.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    // Recomputes the derived values from the top entry.
    void Apply(InputEvent& event);

    // The visible part of the top entry in its own coordinates.
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    const std::vector<GUIClipEntry>& GetEntries() const { return m_Entries; }
    size_t GetCount() const { return m_Entries.size(); }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

    // A point of the whole GUI in the top entry's local coordinates.
    Vector2f ToLocal(const Vector2f& absolute) const;

private:
    // The point through the inverse GUI matrix; (0, 0) when w is about 0.
    Vector2f Unproject(const Vector2f& absolute) const;

    std::vector<GUIClipEntry> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_PreviousAbsoluteMousePosition;
    Rectf m_VisibleRect;
};

// The clip stack of the GUI state.
GUIClipState& GetGUIClipState();

// Where the GUI's target size comes from when no render texture is bound (the
// screen manager's size unless replaced; tests pin it).
typedef void (*GUITargetSizeSource)(int& width, int& height);
void SetGUITargetSizeSource(GUITargetSizeSource source);
void GetGUITargetSize(int& width, int& height);
