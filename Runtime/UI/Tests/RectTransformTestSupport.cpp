/*
 * Sets up a small engine for the UI tests and records the UI messages their game objects receive.
 * SetUp registers the classes and message handlers; each object made here gets a recorder
 * component that appends "name:message" to one shared list, and Receivers picks the names for one
 * message out of it. TearDown empties the state that would reach into the next test.
 */
#include "Runtime/UI/Tests/RectTransformTestSupport.h"

#include <cmath>
#include <sstream>

#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace RectTransformTesting
{
// One list for the recorder and all tests, created on first use. It lives as long as the process,
// hence the clearing in SetUp.
std::vector<std::string>& UIMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

namespace
{
void RecordUIMessage(Object* receiver, int messageID, MessageArgument&)
{
    GameObject* go = static_cast<Orvex::Component*>(receiver)->GetGameObjectPtr();
    // Without a game object the name is empty and the entry starts with ":"; Receivers leaves such
    // entries out.
    UIMessages().push_back(std::string(go != nullptr ? go->GetName() : "") + ":" +
                           GetMessageHandlerTable().GetMessageName(messageID));
}

GameObject* MakeGameObjectWith(const char* name, int transformClassID)
{
    GameObject* go = static_cast<GameObject*>(
        Object::CreateObjectOfClass(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    go->Reset();
    go->SetName(name);
    Transform* t =
        static_cast<Transform*>(Object::CreateObjectOfClass(transformClassID, 0, kMemBaseObject, kCreateObjectDefault));
    t->Reset();
    go->AddComponentInternal(t);
    Object* recorder = Object::CreateObjectOfClass(kUIRecorderClassID, 0, kMemBaseObject, kCreateObjectDefault);
    go->AddComponentInternal(static_cast<Orvex::Component*>(recorder));
    // Activated last, when the transform and the recorder are both in place.
    go->Activate();
    return go;
}
} // namespace

void RectTransformTest::SetUp()
{
    GameObject::CleanupClass();
    GameObject::RegisterClass();
    Transform::RegisterClass();
    UI::RectTransform::RegisterClass();
    UI::CanvasGroup::RegisterClass();
    UI::Canvas::RegisterClass();
    UI::CanvasRenderer::RegisterClass();
    Camera::RegisterClass();
    UIMessageRecorder::RegisterClass();
    Object::InitializeAllClasses();
    GameObject::InitializeClass();
    // The table must exist before the handlers below are registered, and the per-class tables are
    // built only after the last of them.
    CreateMessageHandlerTable();
    UI::RectTransform::InitializeClass();
    UI::CanvasGroup::InitializeClass();
    UI::Canvas::InitializeClass();
    UI::CanvasRenderer::InitializeClass();
    RegisterMessageHandler(kUIRecorderClassID, kOnRectTransformDimensionsChange, &RecordUIMessage, 0);
    RegisterMessageHandler(kUIRecorderClassID, kOnRectTransformRemoved, &RecordUIMessage, 0);
    RegisterMessageHandler(kUIRecorderClassID, kOnCanvasGroupChanged, &RecordUIMessage, 0);
    RegisterMessageHandler(kUIRecorderClassID, kOnCanvasHierarchyChanged, &RecordUIMessage, 0);
    BuildClassMessageTables();
    UIMessages().clear();
}

void RectTransformTest::TearDown()
{
    // The list holds plain pointers and outlives a test; leftovers would break the next test's
    // exact comparisons.
    UI::GetIndependentCanvases().clear();
    GameObject::CleanupClass();
    UI::DestroyCanvasManager();
}

UI::RectTransform* RectTransformTest::MakeRect(const char* name, Transform* parent)
{
    auto* rect = static_cast<UI::RectTransform*>(MakeGameObjectWith(name, ClassID(RectTransform))->GetTransformPtr());
    if (parent != nullptr)
        rect->SetParent(parent, kLocalPositionStays);
    // Building a tree leaves no messages behind, but this also discards those a test has already
    // provoked, so make the objects first.
    UIMessages().clear();
    return rect;
}

Transform* RectTransformTest::MakePlain(const char* name)
{
    return MakeGameObjectWith(name, ClassID(Transform))->GetTransformPtr();
}

std::vector<std::string> RectTransformTest::Receivers(const char* message) const
{
    std::vector<std::string> names;
    const std::string suffix = std::string(":") + message;
    for (const std::string& entry : UIMessages())
    {
        // For example "child:OnCanvasGroupChanged" yields "child". Names keep the order of
        // arrival, and repeated messages repeat the name.
        if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(entry.substr(0, entry.size() - suffix.size()));
    }
    return names;
}

::testing::AssertionResult RectNear(const Rectf& expected, const Rectf& actual, float tolerance)
{
    // A difference equal to the tolerance passes; NaN fails, as its comparisons are false.
    if (std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance &&
        std::fabs(expected.width - actual.width) <= tolerance &&
        std::fabs(expected.height - actual.height) <= tolerance)
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "expected (" << expected.x << ", " << expected.y << ", " << expected.width << ", " << expected.height
        << ") got (" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height << ")";
    return ::testing::AssertionFailure() << out.str();
}
} // namespace RectTransformTesting
