// The terrain sample's one behaviour: after the ball has had time to settle,
// it says where the ball rests and how far above the terrain under it, the
// line the sample's check reads. Everything else in the sample is data.

#include <cstdio>
#include <string>

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Terrain.h"
#include "ScriptAPI/Transform.h"

namespace TerrainSample
{
using ScriptRuntime::Ref;

class TerrainSampleReport : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(TerrainSampleReport, OrvexEngine::MonoBehaviour)
public:
    Ref<OrvexEngine::Transform> ball;
    Ref<OrvexEngine::Terrain> terrain;
    int32_t reportFrame;
    int32_t frames;

    void Update()
    {
        if (++frames != reportFrame || !ball || !terrain)
            return;
        const OrvexEngine::Vector3 p = ball->get_position();
        // SampleHeight answers from the terrain's own corner.
        const float ground = terrain->SampleHeight(p) + terrain->GetPosition().y;
        char line[160];
        std::snprintf(line, sizeof(line), "The ball rests at (%.2f, %.2f, %.2f), %.2f above the terrain", p.x, p.y, p.z,
                      p.y - ground);
        OrvexEngine::Debug::Log(ScriptRuntime::String::FromUtf8(line));
    }
};
} // namespace TerrainSample

ORVEX_SCRIPT_CLASS(TerrainSample::TerrainSampleReport, "TerrainSample.dll", "", "TerrainSampleReport")
{
    using TerrainSample::TerrainSampleReport;
    c.Field("ball", &TerrainSampleReport::ball);
    c.Field("terrain", &TerrainSampleReport::terrain);
    c.Field("reportFrame", &TerrainSampleReport::reportFrame);
    c.Method<&TerrainSampleReport::Update>("Update");
}
