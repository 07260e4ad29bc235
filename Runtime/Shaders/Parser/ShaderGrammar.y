%{
// Grammar of the shader description language (LALR(1), no error recovery:
// the first syntax error ends the parse). Actions record what each rule
// read into the parse context: block states on its stack, records under
// construction, the tree. Token texts are freed by the action that reads them.

#include <cstring>

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Parser/ShaderParseContext.h"
#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobals.h"

using namespace Tintforge;
%}

%code requires {
#include <cstdint>
#include "Runtime/Shaders/Parser/ParserState.h"
namespace Tintforge { struct ShaderParseContext; }
struct ShaderVec4 { float v[4]; };
}

%code provides {
int orvexshader_lex(ORVEXSHADER_STYPE* value, void* scanner);
int orvexshader_parse(Tintforge::ShaderParseContext* ctx, void* scanner);
const char* ShaderTokenName(int token);
}

%code {
namespace
{
void orvexshader_error(ShaderParseContext* ctx, void*, const char* message)
{
    ctx->ReportParseError(message);
}

int PropertyID(ShaderParseContext* ctx, char* text)
{
    FastPropertyName name;
    name.Init(text);
    ctx->FreeText(text);
    return name.index;
}

std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

int ProgramKind(const std::string& kind)
{
    static const char* const kKinds[] = {"vp", "fp", "gp", "hp", "dp"};
    for (int i = 0; i < 5; ++i)
        if (kind == kKinds[i])
            return i + 1;
    return 0;
}

void AddVector(ShaderParseContext* ctx, int type, float index, char* name, int count);
void AddMatrix(ShaderParseContext* ctx, int type, float index, char* name, int rows);

uint32_t CombinerWord(int first, int operation, int second, int scale)
{
    return (uint32_t(scale) << 24) | (uint32_t(first) << 16) | (uint32_t(operation) << 8) | uint32_t(second);
}
}
}

%define api.pure full
%define api.prefix {orvexshader_}
%lex-param {void* scanner}
%parse-param {Tintforge::ShaderParseContext* ctx} {void* scanner}
%token-table

%union {
    char* str;
    float num;
    int ival;
    uint32_t word;
    Tintforge::StateValue sv;
    Tintforge::StateColor sc;
    ShaderVec4 vec;
}

%destructor { ctx->FreeText($$); } <str>

%token <str> TOK_IDENTIFIER TOK_STRING TOK_BRACKET
%token <num> TOK_NUMBER
%token <ival> TOK_CULLMODE TOK_BLENDFACTOR TOK_BLENDOPERATION TOK_COMPAREFUNCTION TOK_TEXGENMODE
%token <ival> TOK_COLORMASKBITS TOK_VERTEXCHANNEL TOK_FOGMODE TOK_COMBINERSOURCE TOK_TEXTUREDIMENSION
%token <ival> TOK_COLORMATERIALMODE TOK_STENCILOPERATION
%token TOK_PROPERTIES TOK_RANGE TOK_BIND TOK_BINDCHANNELS TOK_TAGS TOK_LOD TOK_SHADER TOK_SUBSHADER
%token TOK_CATEGORY TOK_FALLBACK TOK_DEPENDENCY TOK_CUSTOMEDITOR TOK_ON TOK_OFF TOK_SEPARATESPECULAR
%token TOK_OFFSET TOK_NAME TOK_ZWRITE TOK_ZTEST TOK_ALPHATEST TOK_FOG TOK_STENCIL TOK_COLORMASK
%token TOK_ALPHATOMASK TOK_CULL TOK_MATERIAL TOK_AMBIENT TOK_DIFFUSE TOK_SPECULAR TOK_EMISSION
%token TOK_SHININESS TOK_BLEND TOK_BLENDOP TOK_COLORMATERIAL TOK_COLOR TOK_LIGHTING TOK_PASS
%token TOK_GRABPASS TOK_USEPASS TOK_PROGRAM TOK_SUBPROGRAM TOK_GPUPROGRAMID
%token TOK_MODE TOK_DENSITY
%token TOK_REF TOK_READMASK TOK_WRITEMASK TOK_COMP TOK_COMPFRONT TOK_COMPBACK TOK_STENCILPASS
%token TOK_STENCILFAIL TOK_STENCILZFAIL TOK_PASSFRONT TOK_FAILFRONT TOK_ZFAILFRONT TOK_PASSBACK
%token TOK_FAILBACK TOK_ZFAILBACK
%token TOK_CONSTANTCOLOR TOK_COMBINE TOK_ONE TOK_QUAD TOK_DOUBLE TOK_LERP TOK_DOT3 TOK_DOT3RGBA
%token TOK_LIGHTMAPMODE TOK_TEXGEN
%token TOK_SETTEXTURE TOK_FLOAT TOK_VECTOR TOK_MATRIX TOK_MATRIXHALF TOK_KEYWORDS TOK_CONSTBUFFER
%token TOK_BINDCB TOK_SETBUFFER TOK_VECTORINT TOK_SCALARINT TOK_VECTORBOOL TOK_SCALARBOOL
%token TOK_VECTORHALF TOK_SCALARHALF TOK_VECTORSHORT TOK_SCALARSHORT

%type <sv> value factor operation mask compare stencil_op cull switch
%type <ival> on_off source combiner_op scale opt_count
%type <sc> colour
%type <vec> vector_literal
%type <word> expression

%start shader

%%

shader
    : TOK_SHADER TOK_STRING
        {
            ctx->shader->name = ctx->TakeText($2);
            SetCurrentShaderName(ctx->shader->name);
        }
      '{' opt_properties
        {
            if (ctx->properties)
                ctx->shader->properties = std::move(*ctx->properties);
            ctx->properties.reset();
        }
      items '}'
    ;

items
    : %empty
    | items item
    ;

item
    : category
    | subshader
    | fallback
    | dependency
    | custom_editor
    ;

category
    : TOK_CATEGORY '{' { ctx->PushCopy(); } state_commands items '}' { ctx->Pop(); }
    ;

subshader
    : TOK_SUBSHADER '{' { ctx->PushCopy(); ctx->subShaderPasses.clear(); } subshader_body '}'
        {
            std::unique_ptr<ParserSubShader> subShader(new ParserSubShader);
            subShader->passes = std::move(ctx->subShaderPasses);
            ctx->subShaderPasses.clear();
            subShader->tags = ctx->Top().tags;
            subShader->lod = ctx->Top().lod;
            ctx->shader->subShaders.push_back(std::move(subShader));
            ctx->Pop();
        }
    ;

subshader_body
    : state_commands any_pass
    | subshader_body state_commands any_pass
    ;

any_pass
    : pass
    | grab_pass
    | use_pass
    ;

fallback
    : TOK_FALLBACK TOK_STRING { ctx->shader->fallback = ctx->TakeText($2); }
    | TOK_FALLBACK TOK_STRING ',' TOK_NUMBER { ctx->shader->fallback = ctx->TakeText($2); }
    | TOK_FALLBACK TOK_OFF { ctx->shader->fallbackOff = true; }
    ;

dependency
    : TOK_DEPENDENCY TOK_STRING '=' TOK_STRING
        {
            std::string first = ctx->TakeText($2);
            ctx->shader->dependencies.emplace_back(first, ctx->TakeText($4));
        }
    ;

custom_editor
    : TOK_CUSTOMEDITOR TOK_STRING { ctx->shader->customEditor = ctx->TakeText($2); }
    ;

 /* Passes */

pass
    : TOK_PASS '{'
        {
            ctx->PushCopy();
            for (auto& slot : ctx->programs)
                slot.reset();
            ctx->stages.clear();
        }
      state_commands texture_stages '}'
        {
            std::unique_ptr<ParserPass> pass(new ParserPass);
            pass->state = ctx->Top();
            pass->stages = std::move(ctx->stages);
            ctx->stages.clear();
            for (int kind = 0; kind < kParserProgramSlotCount; ++kind)
                pass->programs[kind] = std::move(ctx->programs[kind]);
            ctx->subShaderPasses.push_back(std::move(pass));
            ctx->Pop();
        }
    ;

grab_pass
    : TOK_GRABPASS '{' { ctx->grabPass.reset(new ParserGrabPass); } grab_items '}'
        { ctx->subShaderPasses.push_back(std::move(ctx->grabPass)); }
    ;

grab_items
    : %empty
    | grab_items grab_item
    ;

grab_item
    : TOK_TAGS tags_block { InsertTagsKeepingExisting(ctx->grabPass->tags, ctx->tagBlock); }
    | TOK_NAME TOK_STRING { ctx->grabPass->name = UpperCase(ctx->TakeText($2)); }
    | TOK_STRING { ctx->grabPass->textureName = ctx->TakeText($1); }
    ;

use_pass
    : TOK_USEPASS TOK_STRING
        {
            std::unique_ptr<ParserUsePass> pass(new ParserUsePass);
            pass->name = ctx->TakeText($2);
            ctx->subShaderPasses.push_back(std::move(pass));
        }
    ;

 /* Properties */

opt_properties
    : %empty
    | TOK_PROPERTIES '{' { ctx->properties.reset(new ParserPropertyList); } property_list '}'
    ;

property_list
    : %empty
    | property_list property
    ;

attributes
    : %empty { ctx->attributes.clear(); }
    | attributes TOK_BRACKET { ctx->attributes.push_back(ctx->TakeText($2)); }
    ;

property
    : attributes TOK_IDENTIFIER '(' TOK_STRING ',' TOK_COLOR ')' '=' vector_literal
        {
            std::string name = ctx->TakeText($2);
            AddParsedColorProperty(*ctx->properties, name, ctx->TakeText($4), ctx->attributes, $9.v);
        }
    | attributes TOK_IDENTIFIER '(' TOK_STRING ',' TOK_VECTOR ')' '=' vector_literal
        {
            std::string name = ctx->TakeText($2);
            AddParsedVectorProperty(*ctx->properties, name, ctx->TakeText($4), ctx->attributes, $9.v);
        }
    | attributes TOK_IDENTIFIER '(' TOK_STRING ',' TOK_FLOAT ')' '=' vector_literal
        {
            std::string name = ctx->TakeText($2);
            AddParsedVectorProperty(*ctx->properties, name, ctx->TakeText($4), ctx->attributes, $9.v);
        }
    | attributes TOK_IDENTIFIER '(' TOK_STRING ',' TOK_FLOAT ')' '=' TOK_NUMBER
        {
            std::string name = ctx->TakeText($2);
            AddParsedFloatProperty(*ctx->properties, name, ctx->TakeText($4), ctx->attributes, $9);
        }
    | attributes TOK_IDENTIFIER '(' TOK_STRING ',' TOK_RANGE '(' TOK_NUMBER ',' TOK_NUMBER ')' ')' '=' TOK_NUMBER
        {
            std::string name = ctx->TakeText($2);
            AddParsedRangeProperty(*ctx->properties, name, ctx->TakeText($4), ctx->attributes, $14, $8, $10);
        }
    | attributes TOK_IDENTIFIER '(' TOK_STRING ',' TOK_TEXTUREDIMENSION ')' '=' TOK_STRING
        { ctx->textureDefault = TexturePropertyDefault(); }
      texture_options
        {
            ctx->textureDefault.defaultTextureName = ctx->TakeText($9);
            ctx->textureDefault.dimension = $6;
            std::string name = ctx->TakeText($2);
            AddParsedTextureProperty(*ctx->properties, name, ctx->TakeText($4), ctx->attributes,
                                     ctx->textureDefault);
        }
    ;

texture_options
    : %empty
    | '{' texture_option_list '}'
    ;

texture_option_list
    : %empty
    | texture_option_list texture_option
    ;

texture_option
    : TOK_TEXTUREDIMENSION
    | TOK_TEXGEN TOK_TEXGENMODE { ctx->textureDefault.texGenMode = $2; }
    | TOK_MATRIX TOK_BRACKET { ctx->textureDefault.matrixName = ctx->TakeText($2); }
    | TOK_LIGHTMAPMODE
    ;

vector_literal
    : '(' TOK_NUMBER ',' TOK_NUMBER ',' TOK_NUMBER ',' TOK_NUMBER ')' { $$ = ShaderVec4{{$2, $4, $6, $8}}; }
    | '(' TOK_NUMBER ',' TOK_NUMBER ',' TOK_NUMBER ')' { $$ = ShaderVec4{{$2, $4, $6, 1.0f}}; }
    ;

 /* State commands */

state_commands
    : %empty
    | state_commands state_command
    ;

state_command
    : TOK_LOD TOK_NUMBER { ctx->Top().lod = TruncateToInt($2); }
    | TOK_NAME TOK_STRING { ctx->Top().name = UpperCase(ctx->TakeText($2)); }
    | TOK_TAGS tags_block { InsertTagsKeepingExisting(ctx->Top().tags, ctx->tagBlock); }
    | TOK_BINDCHANNELS '{' { ctx->bindings.Reset(); } bindings '}' { ctx->Top().channels.Merge(ctx->bindings); }
    | TOK_MATERIAL '{' { ctx->PushCopy(); } material_items '}'
        {
            std::unique_ptr<ParserState> block = ctx->Pop();
            ctx->Top().CopyMaterialFrom(*block);
        }
    | TOK_FOG '{' { ctx->PushCopy(); } fog_items '}'
        {
            std::unique_ptr<ParserState> block = ctx->Pop();
            ctx->Top().CopyFogFrom(*block);
        }
    | TOK_STENCIL '{' { ctx->PushCopy(); } stencil_items '}'
        {
            std::unique_ptr<ParserState> block = ctx->Pop();
            ctx->Top().CopyStencilFrom(*block);
        }
    | TOK_COLOR colour { ctx->Top().color = $2; }
    | TOK_LIGHTING on_off { ctx->Top().lighting = $2 != 0; }
    | TOK_SEPARATESPECULAR on_off { ctx->Top().separateSpecular = $2 != 0; }
    | TOK_ALPHATOMASK switch { ctx->Top().alphaToMask = $2; }
    | TOK_ZWRITE switch { ctx->Top().zWrite = $2; }
    | TOK_ZTEST compare { ctx->Top().zTest = $2; }
    | TOK_ZTEST TOK_ON { ctx->Top().zTest = MakeStateValue(4); }
    | TOK_ZTEST TOK_OFF { ctx->Top().zTest = MakeStateValue(0); }
    | TOK_ALPHATEST compare value { ctx->Top().alphaTest = $2; ctx->Top().alphaTestRef = $3; }
    | TOK_ALPHATEST TOK_ON value { ctx->Top().alphaTest = MakeStateValue(4); ctx->Top().alphaTestRef = $3; }
    | TOK_ALPHATEST TOK_OFF { ctx->Top().alphaTest = MakeStateValue(0); }
    | TOK_CULL cull { ctx->Top().cullMode = $2; }
    | TOK_CULL TOK_OFF { ctx->Top().cullMode = MakeStateValue(0); }
    | TOK_COLORMASK mask { ctx->Top().colorMask = $2; }
    | TOK_COLORMATERIAL TOK_COLORMATERIALMODE { ctx->Top().colorMaterial = $2; }
    | TOK_BLEND factor factor
        {
            ParserState& state = ctx->Top();
            state.srcBlend = state.srcBlendAlpha = $2;
            state.destBlend = state.destBlendAlpha = $3;
        }
    | TOK_BLEND factor factor ',' factor factor
        {
            ParserState& state = ctx->Top();
            state.srcBlend = $2;
            state.destBlend = $3;
            state.srcBlendAlpha = $5;
            state.destBlendAlpha = $6;
        }
    | TOK_BLEND TOK_OFF
        {
            ParserState& state = ctx->Top();
            state.srcBlend = state.srcBlendAlpha = MakeStateValue(1);
            state.destBlend = state.destBlendAlpha = MakeStateValue(0);
        }
    | TOK_BLENDOP operation { ctx->Top().blendOp = ctx->Top().blendOpAlpha = $2; }
    | TOK_BLENDOP operation ',' operation { ctx->Top().blendOp = $2; ctx->Top().blendOpAlpha = $4; }
    | TOK_OFFSET value ',' value { ctx->Top().offsetFactor = $2; ctx->Top().offsetUnits = $4; }
    | TOK_GPUPROGRAMID TOK_NUMBER { ctx->Top().gpuProgramID = TruncateToInt($2); }
    | program
    ;

tags_block
    : '{' { ctx->tagBlock.clear(); } tag_list '}'
    ;

tag_list
    : %empty
    | tag_list tag
    ;

tag
    : TOK_STRING '=' TOK_STRING
        {
            const int name = GetShaderTagID(ctx->TakeText($1));
            ctx->tagBlock[name] = GetShaderTagID(ctx->TakeText($3));
        }
    ;

bindings
    : binding
    | bindings binding
    ;

binding
    : TOK_BIND TOK_STRING ',' TOK_VERTEXCHANNEL
        {
            const int source = ParseVertexSourceChannel($2);
            ctx->FreeText($2);
            ctx->bindings.Bind(source, $4, true, &ctx->errors);
        }
    ;

material_items
    : %empty
    | material_items material_item
    ;

material_item
    : TOK_DIFFUSE colour { ctx->Top().diffuse = $2; }
    | TOK_AMBIENT colour { ctx->Top().ambient = $2; }
    | TOK_SPECULAR colour { ctx->Top().specular = $2; }
    | TOK_EMISSION colour { ctx->Top().emission = $2; }
    | TOK_SHININESS value { ctx->Top().shininess = $2; }
    ;

fog_items
    : %empty
    | fog_items fog_item
    ;

fog_item
    : TOK_COLOR colour { ctx->Top().fogColor = $2; }
    | TOK_MODE TOK_FOGMODE { ctx->Top().fogMode = $2; }
    | TOK_DENSITY value { ctx->Top().fogDensity = $2; }
    | TOK_RANGE value ',' value { ctx->Top().fogStart = $2; ctx->Top().fogEnd = $4; }
    ;

stencil_items
    : %empty
    | stencil_items stencil_item
    ;

stencil_item
    : TOK_REF value { ctx->Top().stencilRef = $2; }
    | TOK_READMASK value { ctx->Top().stencilReadMask = $2; }
    | TOK_WRITEMASK value { ctx->Top().stencilWriteMask = $2; }
    | TOK_COMP compare { ctx->Top().stencil[0].comp = $2; }
    | TOK_STENCILPASS stencil_op { ctx->Top().stencil[0].pass = $2; }
    | TOK_STENCILFAIL stencil_op { ctx->Top().stencil[0].fail = $2; }
    | TOK_STENCILZFAIL stencil_op { ctx->Top().stencil[0].zFail = $2; }
    | TOK_COMPFRONT compare { ctx->Top().stencil[1].comp = $2; }
    | TOK_PASSFRONT stencil_op { ctx->Top().stencil[1].pass = $2; }
    | TOK_FAILFRONT stencil_op { ctx->Top().stencil[1].fail = $2; }
    | TOK_ZFAILFRONT stencil_op { ctx->Top().stencil[1].zFail = $2; }
    | TOK_COMPBACK compare { ctx->Top().stencil[2].comp = $2; }
    | TOK_PASSBACK stencil_op { ctx->Top().stencil[2].pass = $2; }
    | TOK_FAILBACK stencil_op { ctx->Top().stencil[2].fail = $2; }
    | TOK_ZFAILBACK stencil_op { ctx->Top().stencil[2].zFail = $2; }
    ;

 /* Value forms */

value
    : TOK_NUMBER { $$ = MakeStateValue($1); }
    | TOK_BRACKET { $$ = MakeStateValue(0, PropertyID(ctx, $1)); }
    ;

factor
    : TOK_BRACKET { $$ = MakeStateValue(0, PropertyID(ctx, $1)); }
    | TOK_BLENDFACTOR { $$ = MakeStateValue(float($1)); }
    ;

operation
    : TOK_BRACKET { $$ = MakeStateValue(0, PropertyID(ctx, $1)); }
    | TOK_BLENDOPERATION { $$ = MakeStateValue(float($1)); }
    ;

mask
    : TOK_BRACKET { $$ = MakeStateValue(0, PropertyID(ctx, $1)); }
    | TOK_COLORMASKBITS { $$ = MakeStateValue(float($1)); }
    | TOK_OFF { $$ = MakeStateValue(0); }
    ;

compare
    : TOK_BRACKET { $$ = MakeStateValue(0, PropertyID(ctx, $1)); }
    | TOK_COMPAREFUNCTION { $$ = MakeStateValue(float($1)); }
    ;

stencil_op
    : TOK_BRACKET { $$ = MakeStateValue(0, PropertyID(ctx, $1)); }
    | TOK_STENCILOPERATION { $$ = MakeStateValue(float($1)); }
    ;

cull
    : TOK_BRACKET { $$ = MakeStateValue(0, PropertyID(ctx, $1)); }
    | TOK_CULLMODE { $$ = MakeStateValue(float($1)); }
    ;

switch
    : TOK_BRACKET { $$ = MakeStateValue(0, PropertyID(ctx, $1)); }
    | TOK_ON { $$ = MakeStateValue(1); }
    | TOK_OFF { $$ = MakeStateValue(0); }
    ;

on_off
    : TOK_ON { $$ = 1; }
    | TOK_OFF { $$ = 0; }
    ;

colour
    : '(' value ',' value ',' value ',' value ')' { $$ = StateColor{{$2, $4, $6, $8}, -1}; }
    | '(' value ',' value ',' value ')' { $$ = StateColor{{$2, $4, $6, MakeStateValue(1)}, -1}; }
    | TOK_BRACKET
        {
            $$ = StateColor{{MakeStateValue(0), MakeStateValue(0), MakeStateValue(0), MakeStateValue(0)},
                            PropertyID(ctx, $1)};
        }
    ;

 /* Fixed-function texture stages */

texture_stages
    : %empty
    | texture_stages texture_stage
    ;

texture_stage
    : stage_head { ctx->stages.push_back(ctx->stage); }
    | stage_head '{' stage_items '}' { ctx->stages.push_back(ctx->stage); }
    ;

stage_head
    : TOK_SETTEXTURE TOK_BRACKET
        {
            ctx->stage = TextureStage();
            ctx->stage.textureName = PropertyID(ctx, $2);
        }
    ;

stage_items
    : %empty
    | stage_items stage_item
    ;

stage_item
    : TOK_CONSTANTCOLOR colour { ctx->stage.constantColor = $2; ctx->stage.hasConstantColor = true; }
    | TOK_COMBINE expression { ctx->stage.colorCombiner = ctx->stage.alphaCombiner = $2; }
    | TOK_COMBINE expression ',' expression
        {
            ctx->stage.colorCombiner = $2;
            ctx->stage.alphaCombiner = $4 | 0x40004u;
        }
    | TOK_MATRIX TOK_BRACKET { ctx->stage.matrixName = PropertyID(ctx, $2); }
    ;

expression
    : source scale { $$ = CombinerWord($1, 0, 0, $2); }
    | source combiner_op source scale { $$ = CombinerWord($1, $2, $3, $4); }
    | source '*' source scale { $$ = CombinerWord($1, 1, $3, $4); }
    | source '*' source '+' source scale { $$ = CombinerWord($1, 0xA0 | $3, $5, $6); }
    | source '*' source '+' '-' source scale { $$ = CombinerWord($1, 0xC0 | $3, $6, $7); }
    | source '*' source '-' source scale { $$ = CombinerWord($1, 0xE0 | $3, $5, $6); }
    ;

source
    : TOK_COMBINERSOURCE { $$ = $1; }
    | TOK_ONE '-' TOK_COMBINERSOURCE { $$ = $3 | 8; }
    ;

combiner_op
    : '+' { $$ = 2; }
    | '+' '-' { $$ = 3; }
    | '-' { $$ = 4; }
    | TOK_DOT3 { $$ = 6; }
    | TOK_DOT3RGBA { $$ = 7; }
    | TOK_LERP '(' TOK_COMBINERSOURCE ')' { $$ = 0x80 | $3; }
    ;

scale
    : %empty { $$ = 1; }
    | TOK_DOUBLE { $$ = 2; }
    | TOK_QUAD { $$ = 4; }
    ;

 /* Programs */

program
    : TOK_PROGRAM TOK_STRING '{' { ctx->program.reset(new ParserProgram); } subprograms '}'
        {
            const std::string kind = ctx->TakeText($2);
            const int slot = ProgramKind(kind);
            if (slot == 0)
            {
                ctx->errors.Add("Shader program had errors", ctx->line, false);
                ctx->program.reset();
            }
            else
            {
                if (ctx->programs[slot])
                    ctx->errors.Add(FormatString("Shader program of type '%s' already exists", kind.c_str()),
                                    ctx->line, false);
                ctx->programs[slot] = std::move(ctx->program);
            }
        }
    ;

subprograms
    : %empty
    | subprograms subprogram
    ;

subprogram
    : TOK_SUBPROGRAM TOK_STRING '{'
        {
            ctx->skipSubProgram = IsSubProgramForOtherRenderer(ctx->rendererID, $2);
            ctx->FreeText($2);
            ctx->subProgram.reset(ctx->skipSubProgram ? nullptr : new ParserSubProgram);
        }
      program_lines '}'
        {
            if (ctx->subProgram)
                ctx->program->push_back(std::move(ctx->subProgram));
            ctx->skipSubProgram = false;
        }
    | TOK_SUBPROGRAM '{' { ctx->subProgram.reset(new ParserSubProgram); } program_lines '}'
        {
            ctx->program->push_back(std::move(ctx->subProgram));
            ctx->skipSubProgram = false;
        }
    ;

program_lines
    : %empty
    | program_lines program_line
    ;

opt_count
    : %empty { $$ = -1; }
    | TOK_NUMBER { $$ = TruncateToInt($1); }
    ;

program_line
    : TOK_STRING
        {
            std::string text = ctx->TakeText($1);
            if (ctx->subProgram)
                ctx->subProgram->programText = std::move(text);
        }
    | TOK_BIND TOK_STRING TOK_VERTEXCHANNEL
        {
            const int source = ParseVertexSourceChannel($2);
            ctx->FreeText($2);
            if (ctx->subProgram)
                ctx->subProgram->channels.Bind(source, $3, false, nullptr);
        }
    | TOK_FLOAT TOK_NUMBER TOK_BRACKET { AddVector(ctx, 0, $2, $3, 1); }
    | TOK_VECTOR TOK_NUMBER TOK_BRACKET opt_count { AddVector(ctx, 0, $2, $3, $4 < 0 ? 4 : $4); }
    | TOK_SCALARINT TOK_NUMBER TOK_BRACKET { AddVector(ctx, 1, $2, $3, 1); }
    | TOK_VECTORINT TOK_NUMBER TOK_BRACKET TOK_NUMBER { AddVector(ctx, 1, $2, $3, TruncateToInt($4)); }
    | TOK_SCALARBOOL TOK_NUMBER TOK_BRACKET { AddVector(ctx, 2, $2, $3, 1); }
    | TOK_VECTORBOOL TOK_NUMBER TOK_BRACKET TOK_NUMBER { AddVector(ctx, 2, $2, $3, TruncateToInt($4)); }
    | TOK_SCALARHALF TOK_NUMBER TOK_BRACKET { AddVector(ctx, 3, $2, $3, 1); }
    | TOK_VECTORHALF TOK_NUMBER TOK_BRACKET TOK_NUMBER { AddVector(ctx, 3, $2, $3, TruncateToInt($4)); }
    | TOK_SCALARSHORT TOK_NUMBER TOK_BRACKET { AddVector(ctx, 4, $2, $3, 1); }
    | TOK_VECTORSHORT TOK_NUMBER TOK_BRACKET TOK_NUMBER { AddVector(ctx, 4, $2, $3, TruncateToInt($4)); }
    | TOK_MATRIX TOK_NUMBER TOK_BRACKET opt_count { AddMatrix(ctx, 0, $2, $3, $4 < 0 ? 4 : $4); }
    | TOK_MATRIXHALF TOK_NUMBER TOK_BRACKET opt_count { AddMatrix(ctx, 3, $2, $3, $4 < 0 ? 4 : $4); }
    | TOK_SETTEXTURE TOK_NUMBER TOK_BRACKET TOK_TEXTUREDIMENSION opt_count
        {
            const int unit = TruncateToInt($2);
            std::string name = ctx->TakeText($3);
            if (ctx->subProgram)
                ctx->subProgram->AddTextureParam(unit, name, $4, $5 < 0 ? unit : $5);
        }
    | TOK_SETTEXTURE TOK_BRACKET TOK_TEXTUREDIMENSION
        {
            std::string name = ctx->TakeText($2);
            if (ctx->subProgram)
                ctx->subProgram->AddTextureParam(-1, name, $3, -1);
        }
    | TOK_KEYWORDS '{' { ctx->keywords.clear(); } keyword_list '}'
        {
            if (ctx->subProgram)
                ctx->subProgram->SetKeywords(ctx->keywords);
        }
    | TOK_CONSTBUFFER TOK_STRING TOK_NUMBER
        {
            std::string name = ctx->TakeText($2);
            if (ctx->subProgram)
                ctx->subProgram->AddConstantBuffer(name, TruncateToInt($3));
        }
    | TOK_BINDCB TOK_STRING TOK_NUMBER
        {
            std::string name = ctx->TakeText($2);
            if (ctx->subProgram)
                ctx->subProgram->AddConstantBufferBinding(name, TruncateToInt($3));
        }
    | TOK_SETBUFFER TOK_NUMBER TOK_BRACKET
        {
            std::string name = ctx->TakeText($3);
            if (ctx->subProgram)
                ctx->subProgram->AddBufferParam(name, TruncateToInt($2));
        }
    ;

keyword_list
    : %empty
    | keyword_list TOK_STRING { ctx->keywords.push_back(ctx->TakeText($2)); }
    ;

%%

namespace
{
// Shared by the value-parameter lines: index and name as written.
void AddVector(ShaderParseContext* ctx, int type, float index, char* name, int count)
{
    std::string text = ctx->TakeText(name);
    if (ctx->subProgram)
        ctx->subProgram->AddVectorParam(type, TruncateToInt(index), count, text);
}

void AddMatrix(ShaderParseContext* ctx, int type, float index, char* name, int rows)
{
    std::string text = ctx->TakeText(name);
    if (ctx->subProgram)
        ctx->subProgram->AddMatrixParam(type, TruncateToInt(index), text, rows);
}
}

const char* ShaderTokenName(int token)
{
    if (token == 0)
        return "end of input";
    if (token > 0 && token < 256)
        return nullptr;
    const int symbol = YYTRANSLATE(token);
    const char* name = yytname[symbol];
    return std::strncmp(name, "TOK_", 4) == 0 ? name + 4 : name;
}
