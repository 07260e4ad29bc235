/*
 * Replaces PNG file names in a list of object descriptions with the texels and texture fields they
 * stand for. ExpandPictureSources walks the list and hands an object to ExpandPicture or
 * ExpandAtlas; both decode through ReadPicture and store the result through SetTextureFields.
 * Problems are appended to the caller's error list and the walk goes on, so one run can report
 * several objects. The keys that asked for the expansion are erased once it has succeeded.
 */
#include "Tools/DataBuilder/PictureSources.h"

#include <cstdio>

#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/Graphics/TexturePacking.h"
#include "Tools/DataBuilder/ShaderAssets.h"

namespace DataBuilder
{
namespace PictureSourcesCpp
{
// A decoded picture as RGBA32 texels, bottom row first (as textures store them).
struct Picture
{
    int width = 0;
    int height = 0;
    // width * height * 4 bytes with no gap between rows; the copying and indexing below count on
    // that.
    std::vector<uint8_t> rgba;
};

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Reads and decodes the PNG at path; false with the reason after the path.
bool ReadPicture(const std::filesystem::path& path, Picture& picture, std::string& reason)
{
    std::vector<uint8_t> bytes;
    if (!ReadSourceFile(path.string(), bytes, reason))
        return false;
    Image image;
    ImageBufferTarget target(image, kMaxAtlasSize);
    if (!LoadPNGIntoTexture(target, bytes.data(), bytes.size()) || !image.IsValidImage())
    {
        reason = "is not a PNG picture of at most " + SizeText(kMaxAtlasSize, kMaxAtlasSize) + " pixels";
        return false;
    }
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    picture.rgba.resize(size_t(picture.width) * size_t(picture.height) * 4);
    for (int y = 0; y < picture.height; ++y)
    {
        // Rows are fetched one by one, so nothing here assumes how far apart they lie in the
        // decoded image.
        const uint8_t* row = image.GetRowPtr(y);
        uint8_t* out = &picture.rgba[size_t(y) * size_t(picture.width) * 4];
        // The bytes ff 10 20 30, alpha first, come out as 10 20 30 ff.
        for (int x = 0; x < picture.width; ++x)
        {
            // ARGB32 in, RGBA32 out.
            out[x * 4 + 0] = row[x * 4 + 1];
            out[x * 4 + 1] = row[x * 4 + 2];
            out[x * 4 + 2] = row[x * 4 + 3];
            out[x * 4 + 3] = row[x * 4 + 0];
        }
    }
    return true;
}

bool IsWholeNumber(const nlohmann::json& value, int64_t min, int64_t max)
{
    // The type test has to come first, since get would throw on a string or a list. A number
    // written as 32.0 is not an integer to the JSON library and is refused.
    return value.is_number_integer() && value.get<int64_t>() >= min && value.get<int64_t>() <= max;
}

// The size a key of the object gives ([width, height]); false with the error
// when it is something else. Absent: true, size left at 0.
bool ReadSize(const nlohmann::json& object, const char* key, const std::string& position, int& width, int& height,
              std::vector<std::string>& errors)
{
    // A width of 0 tells the callers that no size was asked for. It cannot be mistaken for a given
    // size, because those start at 1.
    width = height = 0;
    if (!object.contains(key))
        return true;
    const nlohmann::json& size = object[key];
    if (size.is_array() && size.size() == 2 && IsWholeNumber(size[0], 1, kMaxAtlasSize) &&
        IsWholeNumber(size[1], 1, kMaxAtlasSize))
    {
        width = size[0].get<int>();
        height = size[1].get<int>();
        return true;
    }
    errors.push_back(position + ": \"" + key + "\" must be [width, height] in pixels, each from 1 to " +
                     std::to_string(kMaxAtlasSize));
    return false;
}

// Terrain pictures hold only the colours the terrain reader tells apart.
bool IsTerrainColour(const uint8_t* p)
{
    // Red, green, blue; alpha is tested apart, so a transparent black pixel does not pass as
    // black.
    static const uint8_t kColours[4][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 255}, {0, 255, 255}};
    if (p[3] != 255)
        return false;
    for (const auto& c : kColours)
        if (p[0] == c[0] && p[1] == c[1] && p[2] == c[2])
            return true;
    return false;
}

// The first pixel of another colour, as a reason; empty when there is none.
std::string FifthTerrainColour(const Picture& picture)
{
    // Walks from the top row down, though the texels are stored bottom row first: in a picture 128
    // high, file row 0 is y = 127. The reported position therefore counts from the top left.
    for (int fileRow = 0; fileRow < picture.height; ++fileRow)
        for (int x = 0; x < picture.width; ++x)
        {
            const int y = picture.height - 1 - fileRow;
            const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            if (IsTerrainColour(p))
                continue;
            // "#", eight hex digits and the terminator take 10 of the 16 characters.
            char colour[16];
            std::snprintf(colour, sizeof(colour), "#%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
            return "has the colour " + std::string(colour) + " at pixel (" + std::to_string(x) + ", " +
                   std::to_string(fileRow) +
                   ") from its top left: a terrain picture holds only opaque black, "
                   "white, magenta and cyan";
        }
    return std::string();
}

// Gives the object's "fields" entry, created empty when absent, or null after reporting one of
// another type. The pointer leads into `object` and holds only while that entry stays in place.
nlohmann::json* Fields(nlohmann::json& object, const std::string& position, std::vector<std::string>& errors)
{
    if (!object.contains("fields"))
        object["fields"] = nlohmann::json::object();
    if (object["fields"].is_object())
        return &object["fields"];
    errors.push_back(position + ": \"fields\" must be a JSON object");
    return nullptr;
}

// The texture's stored fields for one readable RGBA32 image, unless the
// description gives them.
void SetTextureFields(nlohmann::json& fields, int width, int height, std::vector<uint8_t>&& rgba)
{
    // The entries from here to m_MipMap describe the texels and are overwritten even when the
    // description has them; m_IsReadable and m_TextureSettings below give way to it.
    fields["m_Width"] = width;
    fields["m_Height"] = height;
    fields["m_TextureFormat"] = 4; // RGBA32
    // Has to be read before the texels are moved away in the last line; a 512x128 picture gives
    // 262144.
    fields["m_CompleteImageSize"] = rgba.size();
    fields["m_ImageCount"] = 1;
    fields["m_TextureDimension"] = 2;
    fields["m_MipMap"] = false;
    if (!fields.contains("m_IsReadable"))
        fields["m_IsReadable"] = true;
    // Settings from the description are kept whole: these defaults are not merged into a partial
    // set.
    if (!fields.contains("m_TextureSettings"))
        fields["m_TextureSettings"] = {{"m_FilterMode", 0}, {"m_Aniso", 1}, {"m_MipBias", 0}, {"m_WrapMode", 1}};
    fields["image data"] = nlohmann::json::binary(std::move(rgba));
}

// An empty path means the value is not a usable file name, which is what the callers test for. An
// absolute name replaces the base folder, as the path operator / defines.
std::filesystem::path SourcePathOf(const nlohmann::json& value, const std::filesystem::path& baseFolder)
{
    if (value.is_string() && !value.get<std::string>().empty())
        return baseFolder / value.get<std::string>();
    return std::filesystem::path();
}

// Whatever can be refused is checked before the texture fields are written, so an object with an
// error keeps its source keys and gets no texels.
void ExpandPicture(nlohmann::json& object, const std::string& position, const std::filesystem::path& baseFolder,
                   std::vector<std::string>& errors)
{
    const std::filesystem::path path = SourcePathOf(object["pictureSource"], baseFolder);
    if (path.empty())
        return errors.push_back(position + ": \"pictureSource\" must be a file name");
    int wantWidth = 0, wantHeight = 0;
    // Size and palette are checked ahead of the file, so a faulty description is reported without
    // decoding the picture.
    if (!ReadSize(object, "pictureSize", position, wantWidth, wantHeight, errors))
        return;
    bool terrain = false;
    if (object.contains("palette"))
    {
        // A palette that is not a string simply compares unequal and lands in the same error.
        terrain = object["palette"] == "terrain";
        if (!terrain)
            return errors.push_back(position + ": \"palette\" must be \"terrain\"");
    }
    Picture picture;
    std::string reason;
    if (!ReadPicture(path, picture, reason))
        return errors.push_back(position + ": picture source " + path.string() + " " + reason);
    if (wantWidth != 0 && (picture.width != wantWidth || picture.height != wantHeight))
        return errors.push_back(position + ": picture source " + path.string() + " is " +
                                SizeText(picture.width, picture.height) + " pixels, not the " +
                                SizeText(wantWidth, wantHeight) + " the description gives");
    if (terrain)
    {
        reason = FifthTerrainColour(picture);
        if (!reason.empty())
            return errors.push_back(position + ": picture source " + path.string() + " " + reason);
    }
    nlohmann::json* fields = Fields(object, position, errors);
    if (fields == nullptr)
        return;
    // Takes the texels out of `picture` without copying them, so its buffer must not be used after
    // this.
    SetTextureFields(*fields, picture.width, picture.height, std::move(picture.rgba));
    // These keys mean something only to the builder. Erasing an absent one does nothing, so the
    // optional keys need no test.
    object.erase("pictureSource");
    object.erase("pictureSize");
    object.erase("palette");
}

// The atlas's texels and one Sprite object per frame (appended to `sprites`).
void ExpandAtlas(nlohmann::json& object, const std::string& position, const std::filesystem::path& baseFolder,
                 std::vector<std::string>& errors, std::vector<nlohmann::json>& sprites)
{
    // A reference into `object`: it dies when "atlasSources" is erased at the end.
    const nlohmann::json& sources = object["atlasSources"];
    if (!sources.is_array() || sources.empty())
        return errors.push_back(position + ": \"atlasSources\" must be a list of picture files");
    // Each sprite made below names its texture by this string, so an atlas without one could not
    // be referred to.
    if (!object.contains("name") || !object["name"].is_string())
        return errors.push_back(position + ": an atlas needs a \"name\" its sprites refer to");
    int frameWidth = 0, frameHeight = 0;
    if (!ReadSize(object, "frameSize", position, frameWidth, frameHeight, errors))
        return;
    int padding = 0;
    if (object.contains("padding"))
    {
        if (!IsWholeNumber(object["padding"], 0, 16))
            return errors.push_back(position + ": \"padding\" must be a whole number of pixels from 0 to 16");
        padding = object["padding"].get<int>();
    }
    // The list may already hold errors of earlier objects, so only its growth tells whether this
    // atlas failed. The loop checks all the frames before giving up, to report every bad one
    // together.
    const size_t before = errors.size();
    std::vector<Picture> frames(sources.size());
    std::vector<std::string> names(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const std::filesystem::path path = SourcePathOf(sources[i], baseFolder);
        if (path.empty())
        {
            errors.push_back(position + ": atlas source " + std::to_string(i) + " must be a file name");
            continue;
        }
        // The sprite's name: "Sprites/BornWalk0.png" becomes "BornWalk0".
        names[i] = path.stem().string();
        std::string reason;
        if (!ReadPicture(path, frames[i], reason))
            errors.push_back(position + ": atlas source " + path.string() + " " + reason);
        else if (frameWidth != 0 && (frames[i].width != frameWidth || frames[i].height != frameHeight))
            errors.push_back(position + ": atlas source " + path.string() + " is " +
                             SizeText(frames[i].width, frames[i].height) + " pixels, not the " +
                             SizeText(frameWidth, frameHeight) + " frame size the description gives");
    }
    if (errors.size() != before)
        return;
    // The packer takes sizes as two parallel arrays; index i means the same frame in these, in
    // `names` and in the layout's leaves.
    std::vector<int> widths, heights;
    for (const Picture& frame : frames)
    {
        widths.push_back(frame.width);
        heights.push_back(frame.height);
    }
    TextureAtlasLayout layout;
    // A layout reached by shrinking is refused as well: the copy below writes frames at full size,
    // and they would not fit smaller places.
    if (!PlaceTexturesInAtlas(kMaxAtlasSize, widths.data(), heights.data(), int(frames.size()), padding, false,
                              layout) ||
        layout.shrinkRounds != 0)
        return errors.push_back(position + ": the " + std::to_string(frames.size()) +
                                " frames do not fit an atlas of " + SizeText(kMaxAtlasSize, kMaxAtlasSize) +
                                " pixels at their own size");
    // Zero-filled, so padding and unused space stay transparent black.
    std::vector<uint8_t> atlas(size_t(layout.width) * size_t(layout.height) * 4, 0);
    const std::string atlasName = object["name"].get<std::string>();
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const Rectf& leaf = layout.leaves[i];
        const int left = int(leaf.x), bottom = int(leaf.y);
        // Frames and atlas both store the bottom row first, so no flip is needed. In an atlas 128
        // wide, row 1 of a frame at left 34, bottom 0 starts at byte (128 + 34) * 4 = 648.
        for (int y = 0; y < frames[i].height; ++y)
            std::copy_n(&frames[i].rgba[size_t(y) * size_t(frames[i].width) * 4], size_t(frames[i].width) * 4,
                        &atlas[(size_t(bottom + y) * size_t(layout.width) + size_t(left)) * 4]);
        // Used both as the sprite's own rectangle and as its texture rectangle; it covers the
        // frame without the padding.
        const nlohmann::json rect = {
            {"x", left}, {"y", bottom}, {"width", frames[i].width}, {"height", frames[i].height}};
        sprites.push_back(
            {{"class", "Sprite"},
             {"name", names[i]},
             {"fields",
              {{"m_Name", names[i]}, {"m_Rect", rect}, {"m_RD", {{"texture", atlasName}, {"textureRect", rect}}}}}});
    }
    nlohmann::json* fields = Fields(object, position, errors);
    if (fields == nullptr)
        return;
    SetTextureFields(*fields, layout.width, layout.height, std::move(atlas));
    object.erase("atlasSources");
    object.erase("frameSize");
    object.erase("padding");
}
} // namespace PictureSourcesCpp

void ExpandPictureSources(nlohmann::json& objects, const std::string& where, const std::filesystem::path& baseFolder,
                          std::vector<std::string>& errors)
{
    if (!objects.is_array())
        return;
    // A new list is built because inserting sprites into `objects` would shift the later entries,
    // and the errors would no longer give an object's index in the description.
    nlohmann::json expanded = nlohmann::json::array();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        nlohmann::json& object = objects[i];
        std::vector<nlohmann::json> sprites;
        if (object.is_object())
        {
            const std::string position = where + " object " + std::to_string(i);
            // "pictureSource" wins when an object has both keys.
            if (object.contains("pictureSource"))
                PictureSourcesCpp::ExpandPicture(object, position, baseFolder, errors);
            else if (object.contains("atlasSources"))
                PictureSourcesCpp::ExpandAtlas(object, position, baseFolder, errors, sprites);
        }
        // Moved only after expansion, and whatever its outcome: entries that failed or are not
        // objects keep their place in the list. An atlas is followed directly by its sprites, in
        // the order of its sources.
        expanded.push_back(std::move(object));
        for (nlohmann::json& sprite : sprites)
            expanded.push_back(std::move(sprite));
    }
    objects = std::move(expanded);
}
} // namespace DataBuilder
