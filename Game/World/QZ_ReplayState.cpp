/*
 * Writes text accounts of the running game, so that two runs can be compared: a state snapshot
 * with a digest, an end report, the texts on screen and a line-by-line trace. The helpers turn
 * values into text that does not vary between equal states, with floats as bits, and found objects
 * and files are sorted in the snapshot and the end report. The writers return false and log an
 * error when their file fails. WriteEndState first runs the profile manager's quit handler, so its
 * report shows the saves that leaves behind. TraceTo and EndTrace share one open file, which the
 * trace sink writes to until EndTrace removes it.
 */
#include "Game/World/QZ_ReplayState.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/ReplayNotes.h"
#include "Game/Base/TerrainColor.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_Profile.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace Game
{
// Computes the 64-bit FNV-1a hash: each byte is mixed in by exclusive or, then the hash is
// multiplied, wrapping around as unsigned arithmetic does. It serves to compare contents, and the
// order of the bytes matters.
std::string DigestOf(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    // The bytes are taken as unsigned. A negative char would be sign-extended and change the upper
    // bits of the hash as well.
    for (unsigned char c : bytes)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating zero; leading zeros are kept, so digests have equal
    // length.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}
} // namespace Game

namespace
{
// Shows the exact bits, so differences that rounded decimals would hide become visible: 1.0 gives
// 3f800000, and 0.0 and -0.0 give 00000000 and 80000000.
std::string ReplayBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

// The vector (1, 0, -2) gives 3f800000,00000000,c0000000.
std::string ReplayVector(const Vector3& v)
{
    return ReplayBits(v.x) + "," + ReplayBits(v.y) + "," + ReplayBits(v.z);
}

// Quotes keep an empty string apart from a missing one: the first prints as a pair of quotes, the
// second as the bare word null.
std::string ReplayText(const Ref<ScriptRuntime::String>& text)
{
    return text ? "\"" + Game::Utf8(text) + "\"" : "null";
}

std::string ReplayFlag(bool value)
{
    return value ? "1" : "0";
}

// Enums are printed as numbers, so the text depends on their values and not on their names.
// Changing the order or wording of these lines changes the digest of the state.
void DescribeWorld(QZ_GameWorldManager& w, std::ostringstream& out)
{
    out << "world level " << w.currentLevelNumber << " flag " << int32_t(w.currentLevelFlag) << " temperature "
        << int32_t(w.levelTemperature) << " menu " << ReplayFlag(w.isMenuMode) << " tutorial "
        << ReplayFlag(w.isTutorialLevel) << " challenge " << ReplayFlag(w.challengeModeActivated) << "\n";
    out << "world id " << ReplayText(w.levelname) << " last " << ReplayText(w.lastLevelPlayed) << " requested "
        << ReplayText(w.loadLevelName) << " changing " << ReplayFlag(w.loadAnotherLevel) << " loading "
        << ReplayFlag(w.isLoadingLevelAsync) << "\n";
    out << "world paused " << ReplayFlag(w.isPaused) << " physics skip " << w.currentPhysicsFramesToSkip << " pulse "
        << ReplayBits(w.currentPulseTime) << " " << ReplayFlag(w.isPulseFrame) << " played "
        << ReplayBits(w.currentProfileTimePlayed) << " tough " << w.currentToughUpdateFrame << " returning "
        << ReplayFlag(w.isReturningToLastCheckPoint) << "\n";
    out << "world form " << int32_t(w.currentBornType) << " enabled " << ReplayFlag(w.isBornEnabled) << " god "
        << ReplayFlag(w.godModeActivated) << " magenta " << int32_t(w.hasPaintedOnMagentaSpriteColor) << " checkpoint "
        << (Game::Alive(w.currentCheckPoint) ? Game::Utf8(w.currentCheckPoint->get_name()) : "none") << "\n";
}
} // namespace

std::string QZ_ReplayState::DescribeState()
{
    std::ostringstream out;
    out << "orvex game state 1\n";
    out << "frames " << OrvexEngine::Time::get_frameCount() << "\n";
    Ref<QZ_MenuFlow> menu = Game::FindObject<QZ_MenuFlow>();
    // Without a menu flow in the scene the state reads -1.
    out << "game state " << (menu ? int32_t(menu->GetGameState()) : -1) << "\n";
    out << "level " << ReplayText(OrvexEngine::Application::get_loadedLevelName()) << "\n";

    Ref<QZ_GameWorldManager> world = Game::FindObject<QZ_GameWorldManager>();
    if (!world)
        out << "world none\n";
    else
    {
        QZ_GameWorldManager& w = *world.operator->();
        DescribeWorld(w, out);
        // A missing list counts as an empty one.
        const int32_t count = w.logicObjects ? w.logicObjects->Count() : 0;
        out << "logic " << count << "\n";
        for (int32_t i = 0; i < count; i++)
        {
            const Ref<QZ_Logic>& logic = (*w.logicObjects)[i];
            if (!Game::Alive(logic))
            {
                // A destroyed object keeps its line and its index, so the objects after it do not
                // shift when two states are compared.
                out << "logic " << i << " destroyed\n";
                continue;
            }
            // The two flags after "update" stand together without a space: 10 means canUpdate is
            // set and couldUpdateLastFrame is not.
            out << "logic " << i << " " << logic->GetClass().GetName() << " " << ReplayText(logic->get_name()) << " "
                << LogicStateName(logic->currentState) << " next " << LogicStateName(logic->newState) << " update "
                << ReplayFlag(logic->canUpdate) << ReplayFlag(logic->couldUpdateLastFrame) << " at "
                << ReplayVector(logic->get_transform()->get_position()) << "\n";
        }
        Ref<QZ_LogicBorn> born = w.GetBorn();
        if (Game::Alive(born) && Game::Alive(born->GetBornPhysics()))
        {
            Ref<QZ_PhysicsCharacter> body = born->GetBornPhysics();
            out << "player " << ReplayText(born->get_name()) << " body " << ReplayVector(body->GetPosition())
                << " enabled " << ReplayFlag(body->IsEnabled()) << " speed " << ReplayBits(body->maxVelocityDefault.x)
                << "\n";
        }
        else
            out << "player none\n";
        // Without a live camera this line is left out, whereas a missing player is stated as none.
        if (Game::Alive(w.gameCamera))
            out << "camera mode " << int32_t(w.gameCamera->cameraMode) << " at "
                << ReplayVector(w.gameCamera->get_transform()->get_position()) << " gliding "
                << ReplayFlag(w.gameCamera->isTransitioning) << "\n";
        if (Game::Alive(w.screenManager))
            out << "screen " << w.screenManager->GetCurrentScreenNumber() << " of "
                << w.screenManager->levelScreens->Count() << "\n";
    }

    // No terrain reads a code map yet: each terrain is listed as unread.
    std::vector<std::string> terrains;
    for (const Ref<QZ_Terrain>& terrain : Game::FindObjects<QZ_Terrain>())
        terrains.push_back(Game::Utf8(terrain->get_name()) + (terrain->IsReaded() ? " read" : " unread"));
    // Sorted by name, so the text does not depend on the order in which the terrains were found.
    std::sort(terrains.begin(), terrains.end());
    out << "code maps " << terrains.size() << "\n";
    for (const std::string& terrain : terrains)
        out << "code map " << terrain << "\n";

    const std::filesystem::path saves(Game::Utf8(OrvexEngine::Application::get_persistentDataPath()));
    std::vector<std::string> files;
    std::error_code error;
    // The overloads with an error code report a missing or unreadable folder without throwing; the
    // listing then simply ends.
    if (!saves.empty() && std::filesystem::is_directory(saves, error))
        for (auto it = std::filesystem::recursive_directory_iterator(saves, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_regular_file(error))
            {
                std::ifstream file(it->path(), std::ios::binary);
                std::ostringstream bytes;
                bytes << file.rdbuf();
                // The path is relative to the save folder and uses forward slashes, so equal saves
                // give equal lines wherever the folder lies.
                files.push_back(std::filesystem::relative(it->path(), saves, error).generic_string() + " " +
                                Game::DigestOf(bytes.str()));
            }
    std::sort(files.begin(), files.end());
    out << "save files " << files.size() << "\n";
    for (const std::string& file : files)
        out << "save file " << file << "\n";

    const std::string body = out.str();
    // The digest covers the text before its own line. Comparing the last lines is therefore enough
    // to tell whether two states differ.
    return body + "digest " + Game::DigestOf(body) + "\n";
}

bool QZ_ReplayState::WriteState(Ref<ScriptRuntime::String> path)
{
    // The text is complete before the output file is opened, so opening it cannot change the
    // listing of the save folder.
    const std::string text = DescribeState();
    std::ofstream file(Game::Utf8(path), std::ios::binary | std::ios::trunc);
    file << text;
    // Closing writes out what is still buffered, so the test after it catches a failed opening as
    // well as a failed write.
    file.close();
    if (!file)
    {
        OrvexEngine::Debug::LogError(Game::Text("The game state could not be written to " + Game::Utf8(path)));
        return false;
    }
    return true;
}

namespace
{
// Text save files as they are, others as hex, 64 bytes a line.
std::string SaveFileLines(const std::string& bytes)
{
    // Bytes from 0x20 up count as text, including those above 0x7f, so UTF-8 passes. The cast is
    // needed where char is signed, as such bytes would be negative there. One zero byte turns the
    // whole file into hex.
    const bool text =
        std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return c == '\n' || c == '\r' || c == '\t' || (unsigned char)(c) >= 0x20; });
    // A missing line break is added so that the next heading starts on its own line; an empty file
    // adds nothing.
    if (text)
        return bytes + (bytes.empty() || bytes.back() == '\n' ? "" : "\n");
    std::string out;
    char hex[3];
    for (size_t i = 0; i < bytes.size(); i++)
    {
        std::snprintf(hex, sizeof(hex), "%02x", unsigned((unsigned char)(bytes[i])));
        out += hex;
        // A break follows each 64 bytes and the last byte. With 65 bytes the second line holds two
        // digits; with exactly 64 both conditions meet on one byte and give one break.
        if (i % 64 == 63 || i + 1 == bytes.size())
            out += '\n';
    }
    return out;
}
// Each read terrain's cells of each paint colour: the paint the run left.
std::string PaintLeftOnTerrains()
{
    // Colours outside this list are not counted.
    const std::pair<TerrainColor, const char*> paints[] = {{TerrainColor::Blue, "blue"},
                                                           {TerrainColor::Red, "red"},
                                                           {TerrainColor::Yellow, "yellow"},
                                                           {TerrainColor::Green, "green"},
                                                           {TerrainColor::Brown, "brown"}};
    std::vector<std::string> terrains;
    for (const Ref<QZ_Terrain>& terrain : Game::FindObjects<QZ_Terrain>())
    {
        // Unread terrains and those without a texture reader are left out, as they have no cells
        // to count.
        if (!terrain->IsReaded() || terrain->GetTextureReader() == nullptr)
            continue;
        int32_t counts[std::size(paints)] = {};
        const int32_t width = terrain->GetWidthInPixels();
        const int32_t height = terrain->GetHeightInPixels();
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++)
            {
                const TerrainColor color = terrain->GetColor(x, y);
                // A cell adds to at most one count, since the listed colours differ.
                for (size_t i = 0; i < std::size(paints); i++)
                    counts[i] += paints[i].first == color ? 1 : 0;
            }
        // The leading space lets the entries be joined behind the word "paint", as in " Floor blue
        // 12 red 3". A terrain without paint still appears with its name.
        std::string line = " " + Game::Utf8(terrain->get_name());
        for (size_t i = 0; i < std::size(paints); i++)
            if (counts[i] > 0)
                line += std::string(" ") + paints[i].second + " " + std::to_string(counts[i]);
        terrains.push_back(line);
    }
    std::sort(terrains.begin(), terrains.end());
    std::string out;
    for (const std::string& terrain : terrains)
        out += terrain;
    return out;
}
} // namespace

std::string QZ_ReplayState::DescribeEndState()
{
    std::ostringstream out;
    out << "level " << ReplayText(OrvexEngine::Application::get_loadedLevelName()) << "\n";
    // Finished means that at least one level was noted as cleared, not that a particular one was.
    out << "finished " << (ReplayNotes::ClearedLevels().empty() ? "no" : "yes") << "\n";
    out << "cleared";
    for (int32_t level : ReplayNotes::ClearedLevels())
        out << " " << level;
    out << "\n";
    out << "checkpoints";
    // These positions are printed as decimals with the stream's usual six significant digits,
    // unlike the bits in DescribeState: 12.34567 appears as 12.3457.
    for (float x : ReplayNotes::ReachedCheckPoints())
        out << " " << x;
    out << "\n";
    out << "touch paint " << ReplayNotes::TouchPaintStrokes() << " strokes " << ReplayNotes::TouchPaintSamples()
        << " samples\n";
    out << "paint" << PaintLeftOnTerrains() << "\n";
    // The game keeps points only for its minigames: a level's score is theirs.
    int32_t score = 0, reached = 0;
    // Without a live profile manager both numbers stay 0.
    if (Ref<QZ_ProfileManager> profiles = Game::FindObject<QZ_ProfileManager>(); Game::Alive(profiles))
    {
        const QZ_Profile& record = profiles->Profile(profiles->GetSelectedProfileNumber());
        score = record.DevuradiduPoints + record.RudozovozPoints + record.VadizudadaPoints + record.VizozuzPoints +
                record.DuvozovazPoints;
        reached = record.level;
    }
    out << "score " << score << "\n";
    out << "profile level " << reached << "\n";
    const std::filesystem::path saves(Game::Utf8(OrvexEngine::Application::get_persistentDataPath()));
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (!saves.empty() && std::filesystem::is_directory(saves, error))
        for (auto it = std::filesystem::recursive_directory_iterator(saves, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->is_regular_file(error))
                files.push_back(it->path());
    // The paths are sorted before the files are read, so the report's order does not depend on the
    // folder's.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        out << "save file " << std::filesystem::relative(path, saves, error).generic_string() << " "
            << bytes.str().size() << " bytes\n"
            << SaveFileLines(bytes.str());
    }
    return out.str();
}

bool QZ_ReplayState::WriteEndState(Ref<ScriptRuntime::String> path)
{
    // The state a quit leaves: what is waiting to be saved is saved first.
    if (Ref<QZ_ProfileManager> profiles = Game::FindObject<QZ_ProfileManager>(); Game::Alive(profiles))
        profiles->OnApplicationQuit();
    std::ofstream file(Game::Utf8(path), std::ios::binary | std::ios::trunc);
    // Reads the save folder afresh, so the report contains what the quit handler above has just
    // written.
    file << DescribeEndState();
    file.close();
    if (!file)
    {
        OrvexEngine::Debug::LogError(Game::Text("The end state could not be written to " + Game::Utf8(path)));
        return false;
    }
    return true;
}

bool QZ_ReplayState::WriteShownTexts(Ref<ScriptRuntime::String> path)
{
    using OrvexEngine::Vector3;
    // The game camera's own component is preferred, and the main camera stands in for it. With
    // neither, the file is still written, but empty, and the result is true.
    Ref<OrvexEngine::Camera> camera;
    if (Ref<QZ_GameCamera> game = Game::FindObject<QZ_GameCamera>(); Game::Alive(game))
        camera = game->GetComponent<OrvexEngine::Camera>();
    if (!Game::Alive(camera))
        camera = OrvexEngine::Camera::get_main();
    std::ostringstream out;
    if (Game::Alive(camera))
    {
        const float width = camera->get_pixelWidth(), height = camera->get_pixelHeight();
        for (const Ref<OrvexEngine::TextMesh>& text : Game::FindObjects<OrvexEngine::TextMesh>())
        {
            const std::string words = Game::Utf8(text->get_text());
            Ref<OrvexEngine::Renderer> renderer = text->GetComponent<OrvexEngine::Renderer>();
            // Leaves out texts of blanks alone and those that are not drawn because the renderer
            // is missing or disabled or the object is inactive.
            if (words.find_first_not_of(" \t\n") == std::string::npos || !Game::Alive(renderer) ||
                !renderer->get_enabled() || !text->get_gameObject()->get_activeInHierarchy())
                continue;
            // White stands in when the renderer has no live material.
            OrvexEngine::Color colour(1.0f, 1.0f, 1.0f, 1.0f);
            if (Ref<OrvexEngine::Material> material = renderer->get_sharedMaterial(); Game::Alive(material))
                colour = material->get_color();
            if (colour.a < 0.05f)
                continue;
            const OrvexEngine::Bounds box = renderer->get_bounds();
            // The box starts inside out, so the first corner replaces all four limits if it lies
            // within the picture.
            float x0 = width, y0 = height, x1 = 0.0f, y1 = 0.0f;
            for (float dx : {-1.0f, 1.0f})
                for (float dy : {-1.0f, 1.0f})
                {
                    // Four corners at the depth of the box's centre are projected; the box's
                    // extent in depth is not used.
                    const Vector3 corner(box.m_Center.x + dx * box.m_Extents.x, box.m_Center.y + dy * box.m_Extents.y,
                                         box.m_Center.z);
                    const Vector3 p = camera->WorldToScreenPoint(corner);
                    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                    // The vertical axis is flipped to count from the top: with a height of 600, a
                    // point at 450 becomes 150. The flip also swaps upper and lower edge, which
                    // taking minimum and maximum allows for.
                    y0 = std::min(y0, height - p.y), y1 = std::max(y1, height - p.y);
                }
            // Drops boxes wholly outside the picture or just touching its edge. Partly visible
            // ones stay, with coordinates that may lie beyond it.
            if (x1 <= 0.0f || y1 <= 0.0f || x0 >= width || y0 >= height)
                continue;
            // Clamps first, so a colour above 1 gives 255; 0.5 becomes 127.5 and is rounded to
            // 128.
            auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            char line[128];
            std::snprintf(line, sizeof(line), "%.0f %.0f %.0f %.0f %d %d %d %d\t", x0, y0, x1, y1, byte(colour.r),
                          byte(colour.g), byte(colour.b), byte(colour.a));
            std::string shown = words;
            // Line breaks become spaces so that a text takes up one line; tabs part the numbers,
            // the object's name and the words.
            std::replace(shown.begin(), shown.end(), '\n', ' ');
            out << line << Game::Utf8(text->get_gameObject()->get_name()) << "\t" << shown << "\n";
        }
    }
    std::ofstream file(Game::Utf8(path), std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file)
    {
        OrvexEngine::Debug::LogError(Game::Text("The shown texts could not be written to " + Game::Utf8(path)));
        return false;
    }
    return true;
}

namespace
{
// Holds the one open trace file, created empty on first use and kept between calls, so the sink
// and EndTrace reach the same stream.
std::unique_ptr<std::ofstream>& ReplayTraceFile()
{
    static std::unique_ptr<std::ofstream> file;
    return file;
}
} // namespace

bool QZ_ReplayState::TraceTo(Ref<ScriptRuntime::String> path)
{
    // Opened in a local first: if that fails, a trace already running keeps its file and its sink.
    auto file = std::make_unique<std::ofstream>(Game::Utf8(path), std::ios::binary | std::ios::trunc);
    if (!*file)
    {
        OrvexEngine::Debug::LogError(Game::Text("The game trace could not be written to " + Game::Utf8(path)));
        return false;
    }
    // The file has to be in place before the sink is set, as the sink writes through it unchecked.
    // A file from an earlier trace is closed by this assignment.
    ReplayTraceFile() = std::move(file);
    // Each line names the engine frame it happened in.
    GameTrace::SetSink([](const std::string& line)
                       { *ReplayTraceFile() << OrvexEngine::Time::get_frameCount() << " " << line << '\n'; });
    return true;
}

void QZ_ReplayState::EndTrace()
{
    // The sink goes first, because a line traced after the reset would be written through an empty
    // pointer. Without a running trace there is nothing to close, and the reset does nothing.
    GameTrace::SetSink(nullptr);
    ReplayTraceFile().reset();
}

ORVEX_SCRIPT_CLASS(QZ_ReplayState, GameRegistration::kModule, "", "QZ_ReplayState")
{
    // The strings are the names the methods are registered under. The two Describe methods are not
    // registered; the writers above call them.
    c.Method<&QZ_ReplayState::WriteState>("WriteState");
    c.Method<&QZ_ReplayState::TraceTo>("TraceTo");
    c.Method<&QZ_ReplayState::EndTrace>("EndTrace");
    c.Method<&QZ_ReplayState::WriteEndState>("WriteEndState");
    c.Method<&QZ_ReplayState::WriteShownTexts>("WriteShownTexts");
}
