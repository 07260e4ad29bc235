/*
 * Runs the generated scanner and grammar over a shader text and implements the context they share.
 * ParseShader lets the grammar build the tree inside a ShaderParseContext and hands it out only
 * when the parse succeeds, while ScanShaderTokens drives the same scanner without the grammar.
 * Token texts come from the context's pool, so whoever consumes a token must free its text. The
 * scanner holds a pointer to the context and therefore has to be destroyed first.
 */
#include "Runtime/Shaders/Parser/ShaderParser.h"

#include <climits>
#include <cstring>

#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Shaders/Parser/ShaderParseContext.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "ShaderGrammar.hpp"

// The generated scanner's reentrant interface.
typedef void* yyscan_t;
struct yy_buffer_state;
int orvexshader_lex_init_extra(Tintforge::ShaderParseContext* extra, yyscan_t* scanner);
int orvexshader_lex_destroy(yyscan_t scanner);
yy_buffer_state* orvexshader__scan_bytes(const char* bytes, int length, yyscan_t scanner);

namespace Tintforge
{
namespace
{
constexpr size_t kTokenTextPoolSize = 32768;

// Skips a UTF-8 byte-order mark.
void SkipByteOrderMark(const char*& text, size_t& length)
{
    // The length test comes first so that a text shorter than three bytes is never read past its
    // end.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
}

// Owns the scanner over one in-memory copy of the text.
class Scan
{
public:
    Scan(ShaderParseContext& context, const char* text, size_t length)
    {
        orvexshader_lex_init_extra(&context, &m_Scanner);
        // The scanner takes an int length; longer texts are cut there.
        const int scanLength = length > size_t(INT_MAX - 2) ? INT_MAX - 2 : int(length);
        // Flex scans its own copy of the bytes with two end markers added, so the limit of INT_MAX
        // - 2 keeps that sum inside an int. The text needs no terminating zero.
        orvexshader__scan_bytes(text, scanLength, m_Scanner);
    }
    ~Scan() { orvexshader_lex_destroy(m_Scanner); }
    // A copy would destroy the same scanner twice.
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;

    yyscan_t Get() const { return m_Scanner; }

private:
    yyscan_t m_Scanner = nullptr;
};
} // namespace

int TruncateToInt(float value)
{
    // NaN is the one value that differs from itself. It and the out-of-range values are handled
    // before the cast, because converting them to int is undefined behaviour.
    if (!(value == value))
        return 0;
    // This is the largest float below 2^31, so from here up the result saturates. Ordinary values
    // just lose their fraction: -2.7 gives -2.
    if (value >= 2147483520.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

ShaderParseContext::ShaderParseContext(ShaderErrors& inErrors, int inRendererID)
    : rendererID(inRendererID),
      errors(inErrors),
      m_Strings(new StackAllocator(kTokenTextPoolSize, "ALLOC_TEMP_STRINGS"))
{
    // The stack starts with one default state, because Top and PushCopy both need an element to
    // work on.
    states.emplace_back(new ParserState());
}

// Defined here, where StackAllocator is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
ShaderParseContext::~ShaderParseContext() = default;

char* ShaderParseContext::CopyText(const char* text, size_t length)
{
    char* copy = static_cast<char*>(m_Strings->Allocate(length + 1, 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void ShaderParseContext::FreeText(char* text)
{
    if (text != nullptr)
        m_Strings->Deallocate(text);
}

std::string ShaderParseContext::TakeText(char* text)
{
    // The string must be built before the pool memory is released; `text` is invalid afterwards.
    std::string result = text != nullptr ? text : "";
    FreeText(text);
    return result;
}

void ShaderParseContext::ReportParseError(const char* message)
{
    errors.Add(FormatString("Parse error: %s", message), line, false);
}

std::unique_ptr<ParserState> ShaderParseContext::Pop()
{
    // Ownership passes to the caller, which can still read the closed block's fields after it has
    // left the stack. The stack must not be empty.
    std::unique_ptr<ParserState> top = std::move(states.back());
    states.pop_back();
    return top;
}

std::unique_ptr<ParserShader> ParseShader(const char* text, size_t length, int rendererID, ShaderErrors& errors)
{
    SkipByteOrderMark(text, length);
    SetCurrentShaderName(std::string());
    ShaderParseContext context(errors, rendererID);
    context.shader.reset(new ParserShader);
    int result;
    {
        Scan scan(context, text, length);
        result = orvexshader_parse(&context, scan.Get());
    }
    // Records of blocks a failed parse left open go with the context.
    if (result != 0)
        return nullptr;
    // The move has to be explicit, since a member of a local object is not moved from
    // automatically on return.
    return std::move(context.shader);
}

// Answers true only when the renderer has a name below and `name` lacks it. For renderer 2,
// "opengl" gives true and "d3d11" gives false; a null name or an unlisted renderer also gives
// false.
bool IsSubProgramForOtherRenderer(int rendererID, const char* name)
{
    if (name == nullptr)
        return false;
    const char* rendererName = nullptr;
    switch (rendererID)
    {
    case 0:
        rendererName = "opengl";
        break;
    case 1:
        rendererName = "d3d9";
        break;
    case 2:
        rendererName = "d3d11";
        break;
    case 3:
        rendererName = "ps3";
        break;
    case 6:
        rendererName = "xbox360";
        break;
    case 8:
        // The trailing space matters because strstr matches anywhere: a plain "gles" would also be
        // found in "glesdesktop ".
        rendererName = "gles ";
        break;
    case 9:
        rendererName = "flash";
        break;
    case 10:
        rendererName = "glesdesktop ";
        break;
    case 12:
        rendererName = "psp2";
        break;
    case 13:
        rendererName = "ps4";
        break;
    case 14:
        rendererName = "xboxone";
        break;
    default:
        return false;
    }
    return std::strstr(name, rendererName) == nullptr;
}

size_t ScanShaderTokens(const char* text, size_t length, ShaderErrors& errors, std::vector<ShaderToken>* tokens)
{
    SkipByteOrderMark(text, length);
    ShaderParseContext context(errors, -1);
    Scan scan(context, text, length);
    size_t count = 0;
    for (;;)
    {
        ORVEXSHADER_STYPE value;
        // Clears the value so that a token for which the scanner stores nothing reads as zero.
        std::memset(&value, 0, sizeof(value));
        const int kind = orvexshader_lex(&value, scan.Get());
        if (kind == 0)
            break;
        ++count;
        const bool hasText = kind == TOK_IDENTIFIER || kind == TOK_STRING || kind == TOK_BRACKET;
        if (tokens != nullptr)
        {
            ShaderToken token;
            token.kind = kind;
            token.line = context.line;
            // Only the member that fits the token kind is read. Kinds below 256 are single
            // characters, which carry no value.
            if (kind == TOK_NUMBER)
                token.number = value.num;
            else if (hasText)
                token.text = value.str;
            else if (kind >= 256)
                token.intValue = value.ival;
            tokens->push_back(std::move(token));
        }
        // No grammar action runs here to free the text, so it is released for each token, even
        // when no list was asked for, and only after token.text has been filled from it.
        if (hasText)
            context.FreeText(value.str);
    }
    return count;
}

const char* GetShaderTokenName(int kind)
{
    return ShaderTokenName(kind);
}
} // namespace Tintforge
