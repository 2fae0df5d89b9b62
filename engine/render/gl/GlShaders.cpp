/*
 * Holds the GLSL sources for mesh and UI drawing and builds GL programs from them. One pair of
 * mesh sources serves all variants: BuildMeshProgram turns the variant bits into #define lines,
 * Link puts the version line and those defines ahead of both stages, and Compile builds each
 * stage. Uniform locations are then looked up by name once, so drawing code needs no string
 * lookups. A failure is logged and comes back as program 0 with the locations left at -1.
 */
#include "engine/render/gl/GlShaders.h"

#include <vector>

#include "engine/core/Log.h"

namespace wr::gl {

namespace {

// The locations must match the Attrib enum, and aModel takes slots 5 to 8. Fog rises linearly with
// distance: for a range of 10 to 50, a corner 20 away gets (20 - 10) / 40 = 0.25. The outline
// variant ignores the vertex colour and moves corners in world space, so uOutlineWidth is in world
// units and does not grow with the model's scale.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aSmoothNormal;
layout(location = 5) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uColor;
uniform float uOutlineWidth;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uFogOn;
out vec2 vUv;
// The game's meshes are flat-shaded (one normal per face), so lighting the
// corners gives the same picture as lighting every pixel, and fog by corner
// is the classic per-vertex fog. Each varying and each per-pixel operation
// costs a software rasteriser fill rate, which is where its frame goes, so
// a one-sided surface gets its whole colour here and the pixel only
// interpolates it: vColor is the lit, fogged colour; under a texture,
// texel * vColor + vFogAdd (the texel's share scaled down by the fog).
// A two-sided surface shows its back too, whose light only the pixel knows
// (gl_FrontFacing), so it hands on the cosine and the fog amount instead.
out vec4 vColor;
#if defined(TEXTURED) && !defined(TWO_SIDED)
out vec3 vFogAdd;
#endif
#ifdef TWO_SIDED
out float vDiffuse;
out float vFog;
#endif
void main() {
  vec4 world = aModel * vec4(aPos, 1.0);
  // Normals stay perpendicular under non-uniform scale with the inverse
  // transpose; every normal is normalised afterwards, so its scaled form,
  // the cofactor matrix (three cross products, signed for a mirroring
  // model), does the same for far less work per vertex than an inverse.
  vec3 c0 = aModel[0].xyz, c1 = aModel[1].xyz, c2 = aModel[2].xyz;
  vec3 x12 = cross(c1, c2);
  mat3 normalMatrix = mat3(x12, cross(c2, c0), cross(c0, c1)) * (dot(c0, x12) < 0.0 ? -1.0 : 1.0);
#ifdef OUTLINE
  vec3 push = normalMatrix * aSmoothNormal;
  if (dot(push, push) > 1e-12) world.xyz += normalize(push) * uOutlineWidth;
  vec4 c = uColor;
#else
  vec4 c = uColor * aColor;
#endif
  float fog = 0.0;
  if (uFogOn != 0) {
    float d = distance(world.xyz, uCameraPos);
    fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
  }
#ifdef LIT
  vec3 n = normalMatrix * aNormal;
  n = dot(n, n) > 1e-20 ? normalize(n) : vec3(0.0, 1.0, 0.0);
  float diffuse = dot(n, -uLightDir);
#endif
#ifdef TWO_SIDED
  vDiffuse = diffuse;
  vFog = fog;
#else
#ifdef LIT
  // Only front faces of a one-sided surface are drawn.
  c.rgb *= uAmbient + uLightColor * max(diffuse, 0.0);
#endif
#ifdef TEXTURED
  c.rgb *= 1.0 - fog;
  vFogAdd = uFogColor * fog;
#else
  c.rgb = mix(c.rgb, uFogColor, fog);
#endif
#endif
  vColor = c;
  vUv = aUv;
  gl_Position = uViewProj * world;
}
)";

// The #if conditions around the inputs must match those around the vertex outputs, or the stages
// no longer link. For a textured one-sided surface, fog 0.25 arrives as a vColor already scaled by
// 0.75 plus vFogAdd of 0.25 times the fog colour, which equals mixing after the texture lookup. A
// back face negates the cosine, because its normal points the other way. Light and fog leave alpha
// alone.
const char* kMeshFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
#if defined(TEXTURED) && !defined(TWO_SIDED)
in vec3 vFogAdd;
#endif
#ifdef TWO_SIDED
in float vDiffuse;
in float vFog;
#endif
uniform sampler2D uTex;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
#ifdef TEXTURED
  c *= texture(uTex, vUv);
#endif
#ifdef TWO_SIDED
#ifdef LIT
  c.rgb *= uAmbient + uLightColor * max(gl_FrontFacing ? vDiffuse : -vDiffuse, 0.0);
#endif
  c.rgb = mix(c.rgb, uFogColor, vFog);
#elif defined(TEXTURED)
  c.rgb += vFogAdd;
#endif
  fragColor = c;
}
)";

// Turns pixel positions with the origin at the top left into clip space, flipping y. On an 800 x
// 600 screen (0,0) becomes (-1,1), (400,300) becomes (0,0) and (800,600) becomes (1,-1).
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// In coverage mode the texel scales alpha and leaves the colour alone. A plain multiply would
// darken it too: white text at coverage 0.5 would turn grey as well as half transparent.
const char* kUiFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uCoverage;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = uCoverage != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Returns a shader the caller must delete, or 0 after logging the compiler's message under the
// name in what.
GLuint Compile(GLenum type, const std::string& source, const char* what) {
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminator and is 0 when there is no log. Keeping at least
    // one zero byte makes data() a valid string in both cases.
    std::vector<char> log(len > 1 ? len : 1, '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log::Error(std::string("Render: ") + what + " shader failed to compile: " + log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const std::string& defines, const char* vs, const char* fs, const char* what) {
  // The #version line has to come first in GLSL ES 3.00, so the defines follow it and the sources
  // above carry no version of their own.
  std::string header = "#version 300 es\n" + defines;
  // Both stages are compiled before either result is checked, so one attempt reports the errors of
  // both.
  GLuint v = Compile(GL_VERTEX_SHADER, header + vs, what);
  GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, what);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here. GL frees it when the program goes, so the
  // link result does not depend on these names.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A longer log is cut to 1023 characters plus the terminator.
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    Log::Error(std::string("Render: ") + what + " program failed to link: " + log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

// Variant 3, for example, defines LIT and TEXTURED. The two-sided bit has to come with the lit
// bit, because the TWO_SIDED code reads the diffuse value that is declared under LIT.
MeshProgram BuildMeshProgram(unsigned variant) {
  std::string defines;
  if (variant & kVariantLit) defines += "#define LIT 1\n";
  if (variant & kVariantTextured) defines += "#define TEXTURED 1\n";
  if (variant & kVariantOutline) defines += "#define OUTLINE 1\n";
  if (variant & kVariantTwoSided) defines += "#define TWO_SIDED 1\n";
  MeshProgram p;
  p.program = Link(defines, kMeshVertex, kMeshFragment, "mesh");
  if (!p.program) return p;
  GLuint id = p.program;
  // A uniform that a variant does not use, such as uTex without TEXTURED, gets location -1. GL
  // ignores writes to -1, so callers can set the same uniforms for all variants.
  p.viewProj = glGetUniformLocation(id, "uViewProj");
  p.color = glGetUniformLocation(id, "uColor");
  p.tex = glGetUniformLocation(id, "uTex");
  p.lightDir = glGetUniformLocation(id, "uLightDir");
  p.lightColor = glGetUniformLocation(id, "uLightColor");
  p.ambient = glGetUniformLocation(id, "uAmbient");
  p.cameraPos = glGetUniformLocation(id, "uCameraPos");
  p.fogColor = glGetUniformLocation(id, "uFogColor");
  p.fogRange = glGetUniformLocation(id, "uFogRange");
  p.fogOn = glGetUniformLocation(id, "uFogOn");
  p.outlineWidth = glGetUniformLocation(id, "uOutlineWidth");
  return p;
}

// Needs no defines: the choice between coverage and colour textures is made at draw time through
// uCoverage.
UiProgram BuildUiProgram() {
  UiProgram p;
  p.program = Link("", kUiVertex, kUiFragment, "ui");
  if (!p.program) return p;
  p.screen = glGetUniformLocation(p.program, "uScreen");
  p.tex = glGetUniformLocation(p.program, "uTex");
  p.coverage = glGetUniformLocation(p.program, "uCoverage");
  return p;
}

}  // namespace wr::gl
