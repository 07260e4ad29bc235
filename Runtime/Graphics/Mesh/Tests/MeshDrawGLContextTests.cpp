/*
 * Runs two shared mesh drawing scenes on the GLES2 device fixture and also requires an empty error
 * list, so a scene with correct output still fails if an error was recorded.
 */
#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/Graphics/Mesh/Tests/MeshDrawScenes.h"

namespace
{
using GLES2MeshDraw = MeshTests::MeshDrawScenes<GLES2Test::DeviceFixture>;
} // namespace

TEST_F(GLES2MeshDraw, SubMeshesDrawWithTheirTopologyAndRefreshAfterAnEdit)
{
    SubMeshesDrawWithTheirTopologyAndRefreshAfterAnEdit();
    EXPECT_TRUE(GLES2Test::Errors().empty()) << FirstError();
}

TEST_F(GLES2MeshDraw, IndicesNearTheVertexLimitReachTheLastVertices)
{
    IndicesNearTheVertexLimitReachTheLastVertices();
    EXPECT_TRUE(GLES2Test::Errors().empty()) << FirstError();
}
