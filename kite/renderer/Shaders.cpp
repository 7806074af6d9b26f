/*
 * Holds the GLSL source texts of the engine's shader programs as constant C strings, built from
 * shared preprocessor fragments by string-literal concatenation. Each vertex text writes varyings
 * that its fragment partners declare under the same names, such as v_fragmentColor and v_texCoord,
 * TextureCoordOut or ColorOut, so a pair only links when those names match. The texts use
 * KT_MVPMatrix, KT_PMatrix, KT_MVMatrix, KT_NormalMatrix, KT_Texture0 and, in the lit programs,
 * the MAX_*_LIGHT_NUM counts without declaring or defining them, so those must be placed ahead of
 * a text before it is compiled. Precision statements sit under GL_ES, so lowp and mediump appear
 * only when the text is compiled as GLSL ES.
 */
#include "kite/renderer/Shaders.h"

// Texts that several sources share.

#define KITE_POSITION_TEXTURE_COLOR_VERT(matrix)                                     \
    "attribute vec4 a_position; attribute vec2 a_texCoord; attribute vec4 a_color; " \
    "\n#ifdef GL_ES\n varying lowp vec4 v_fragmentColor; varying mediump vec2 "      \
    "v_texCoord; \n#else\n varying vec4 v_fragmentColor; varying vec2 v_texCoord; "  \
    "\n#endif\n void main() { gl_Position = " matrix                                 \
    " * a_position; v_fragmentColor = a_color; v_texCoord = a_texCoord; }"

// Modulates the texture by the interpolated vertex colour, so a vertex colour of (1,1,1,1) leaves
// the texel unchanged and one of (1,1,1,0.5) halves its alpha. The \n around each #ifdef and
// #endif puts every directive on a line of its own, which the GLSL preprocessor needs even though
// the rest of the text runs on one line.
#define KITE_POSITION_TEXTURE_COLOR_FRAG                                               \
    "\n#ifdef GL_ES\n precision lowp float; \n#endif\n varying vec4 v_fragmentColor; " \
    "varying vec2 v_texCoord; void main() { gl_FragColor = v_fragmentColor * "         \
    "texture2D(KT_Texture0, v_texCoord); }"

// Outputs the interpolated colour unchanged and reads nothing but v_fragmentColor, so it fits any
// vertex text that writes that varying, whether from an attribute or from a uniform.
#define KITE_POSITION_COLOR_FRAG                                                       \
    "\n#ifdef GL_ES\n precision lowp float; \n#endif\n varying vec4 v_fragmentColor; " \
    "void main() { gl_FragColor = v_fragmentColor; }"

// Carries position and texture coordinate only, with no colour varying, so its fragment partners
// take colour from the texture or from a uniform.
#define KITE_POSITION_TEXTURE_VERT                                                    \
    "attribute vec4 a_position; attribute vec2 a_texCoord; \n#ifdef GL_ES\n varying " \
    "mediump vec2 v_texCoord; \n#else\n varying vec2 v_texCoord; \n#endif\n void "    \
    "main() { gl_Position = KT_MVPMatrix * a_position; v_texCoord = a_texCoord; }"

// The fragment head of the text programs: vertex colour and texture coordinate in.
#define KITE_LABEL_FRAG_HEAD                  \
    "\n#ifdef GL_ES\nprecision lowp float;\n" \
    "#endif\n"                                \
    "varying vec4 v_fragmentColor;\n"         \
    "varying vec2 v_texCoord;\n"

// The blend of the palette rows of up to four joints, three vec4 rows a joint.
#define KITE_SKINNING                                                            \
    "attribute vec4 a_blendWeight;\n"                                            \
    "attribute vec4 a_blendIndex;\n"                                             \
    "const int SKINNING_JOINT_COUNT = 60;\n"                                     \
    "uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];\n"                  \
    "vec4 rows[3];\n"                                                            \
    "void blendPalette() {\n"                                                    \
    "    rows[0] = vec4(0.0); rows[1] = vec4(0.0); rows[2] = vec4(0.0);\n"       \
    "    for (int i = 0; i < 4; ++i) {\n"                                        \
    "        int row = int(a_blendIndex[i]) * 3;\n"                              \
    "        float weight = a_blendWeight[i];\n"                                 \
    "        rows[0] += u_matrixPalette[row] * weight;\n"                        \
    "        rows[1] += u_matrixPalette[row + 1] * weight;\n"                    \
    "        rows[2] += u_matrixPalette[row + 2] * weight;\n"                    \
    "    }\n"                                                                    \
    "}\n"                                                                        \
    "vec4 skinPosition(vec4 p) {\n"                                              \
    "    return vec4(dot(rows[0], p), dot(rows[1], p), dot(rows[2], p), 1.0);\n" \
    "}\n"

// The vertex half of the lit programs: the vectors from the vertex to each point and spot
// light, in eye space, for the fragment stage.
#define KITE_LIGHT_VERT_DECLARATIONS                                     \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                    \
    "uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];\n"    \
    "varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];\n" \
    "#endif\n"                                                           \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                     \
    "uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];\n"      \
    "varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];\n"   \
    "#endif\n"                                                           \
    "attribute vec3 a_normal;\n"                                         \
    "attribute vec2 a_texCoord;\n"                                       \
    "varying vec2 TextureCoordOut;\n"                                    \
    "varying vec3 v_normal;\n"                                           \
    "void passLightVectors(vec4 eyePosition, vec3 normal) {\n"           \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                    \
    "    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)\n"                \
    "        v_vertexToPointLightDirection[i] =\n"                       \
    "            u_PointLightSourcePosition[i] - eyePosition.xyz;\n"     \
    "#endif\n"                                                           \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                     \
    "    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)\n"                 \
    "        v_vertexToSpotLightDirection[i] =\n"                        \
    "            u_SpotLightSourcePosition[i] - eyePosition.xyz;\n"      \
    "#endif\n"                                                           \
    "    v_normal = KT_NormalMatrix * normal;\n"                         \
    "    TextureCoordOut = a_texCoord;\n"                                \
    "}\n"

// The fragment half of the lit programs: the light falling on the fragment.
#define KITE_LIGHT_FRAG_DECLARATIONS                                                         \
    "\n#ifdef GL_ES\nprecision mediump float;\n#endif\n"                                     \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                  \
    "uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];\n"                       \
    "uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];\n"                   \
    "#endif\n"                                                                               \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                        \
    "uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];\n"                           \
    "uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];\n"                   \
    "varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];\n"                     \
    "#endif\n"                                                                               \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                         \
    "uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];\n"                             \
    "uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];\n"                         \
    "uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];\n"                    \
    "uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];\n"                    \
    "uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];\n"                     \
    "varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];\n"                       \
    "#endif\n"                                                                               \
    "uniform vec3 u_AmbientLightSourceColor;\n"                                              \
    "uniform vec4 u_color;\n"                                                                \
    "varying vec2 TextureCoordOut;\n"                                                        \
    "varying vec3 v_normal;\n"                                                               \
    "vec3 diffuse(vec3 normal, vec3 toLight, vec3 color, float attenuation) {\n"             \
    "    return color * max(dot(normal, toLight), 0.0) * attenuation;\n"                     \
    "}\n"                                                                                    \
    "vec3 incomingLight() {\n"                                                               \
    "    vec3 normal = normalize(v_normal);\n"                                               \
    "    vec3 light = u_AmbientLightSourceColor;\n"                                          \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                  \
    "    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i)\n"                              \
    "        light += diffuse(normal, -normalize(u_DirLightSourceDirection[i]),\n"           \
    "                         u_DirLightSourceColor[i], 1.0);\n"                             \
    "#endif\n"                                                                               \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                        \
    "    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {\n"                                  \
    "        vec3 scaled = v_vertexToPointLightDirection[i] *\n"                             \
    "                      u_PointLightSourceRangeInverse[i];\n"                             \
    "        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);\n"              \
    "        light += diffuse(normal, normalize(v_vertexToPointLightDirection[i]),\n"        \
    "                         u_PointLightSourceColor[i], attenuation);\n"                   \
    "    }\n"                                                                                \
    "#endif\n"                                                                               \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                         \
    "    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {\n"                                   \
    "        vec3 toLight = v_vertexToSpotLightDirection[i];\n"                              \
    "        vec3 scaled = toLight * u_SpotLightSourceRangeInverse[i];\n"                    \
    "        float attenuation = clamp(1.0 - dot(scaled, scaled), 0.0, 1.0);\n"              \
    "        vec3 direction = normalize(toLight);\n"                                         \
    "        float cosine = dot(direction, -normalize(u_SpotLightSourceDirection[i]));\n"    \
    "        attenuation *= smoothstep(u_SpotLightSourceOuterAngleCos[i],\n"                 \
    "                                  u_SpotLightSourceInnerAngleCos[i], cosine);\n"        \
    "        light += diffuse(normal, direction, u_SpotLightSourceColor[i], attenuation);\n" \
    "    }\n"                                                                                \
    "#endif\n"                                                                               \
    "    return light;\n"                                                                    \
    "}\n"

namespace kite {

// Transforms by the full KT_MVPMatrix, so positions arrive in model space; the noMVP pair below
// differs only in the matrix name passed to the macro.
const char* const ktPositionTextureColor_vert = KITE_POSITION_TEXTURE_COLOR_VERT("KT_MVPMatrix");
// Vertex colour times texel, from the shared fragment text.
const char* const ktPositionTextureColor_frag = KITE_POSITION_TEXTURE_COLOR_FRAG;
// Applies only KT_PMatrix, so the positions must already carry every transform that comes before
// projection, as vertices the CPU has transformed do.
const char* const ktPositionTextureColor_noMVP_vert =
    KITE_POSITION_TEXTURE_COLOR_VERT("KT_PMatrix");
// Same fragment text as the MVP variant; only the vertex stage differs between the two pairs.
const char* const ktPositionTextureColor_noMVP_frag = KITE_POSITION_TEXTURE_COLOR_FRAG;

// Discards a fragment whose texel alpha is at or below KT_alpha_value before any colour is
// written: with a threshold of 0.5, a texel alpha of exactly 0.5 is dropped and one of 0.51 is
// kept, then multiplied by the vertex colour. KT_alpha_value is declared in this text, unlike
// KT_Texture0.
const char* const ktPositionTextureColorAlphaTest_frag =
    "\n#ifdef GL_ES\nprecision lowp float;\n#endif\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform float KT_alpha_value;\n"
    "void main() {\n"
    "    vec4 texel = texture2D(KT_Texture0, v_texCoord);\n"
    "    if (texel.a <= KT_alpha_value)\n"
    "        discard;\n"
    "    gl_FragColor = texel * v_fragmentColor;\n"
    "}\n";

// Per-vertex colour without a texture; the vertex stage for the plain colour fragment text.
const char* const ktPositionColor_vert =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "\n#ifdef GL_ES\nvarying lowp vec4 v_fragmentColor;\n"
    "#else\nvarying vec4 v_fragmentColor;\n#endif\n"
    "void main() {\n"
    "    gl_Position = KT_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "}\n";

// Plain interpolated colour, the same text the uniform-colour program uses.
const char* const ktPositionColor_frag = KITE_POSITION_COLOR_FRAG;

// Reuses the texture-coordinate attribute to carry a point size in pixels: a vertex with
// a_texCoord (8.0, y) draws as an 8-pixel point and y is ignored. gl_PointSize only has an effect
// when points are drawn.
const char* const ktPositionColorTextureAsPointsize_vert =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "attribute vec2 a_texCoord;\n"
    "\n#ifdef GL_ES\nvarying lowp vec4 v_fragmentColor;\n"
    "#else\nvarying vec4 v_fragmentColor;\n#endif\n"
    "void main() {\n"
    "    gl_Position = KT_MVPMatrix * a_position;\n"
    "    gl_PointSize = a_texCoord.x;\n"
    "    v_fragmentColor = a_color;\n"
    "}\n";

// Same text as the uniform-colour textured vertex stage below.
const char* const ktPositionTexture_vert = KITE_POSITION_TEXTURE_VERT;

// Samples the texture with no colour modulation, so vertex and uniform colours have no effect on
// the output.
const char* const ktPositionTexture_frag =
    "\n#ifdef GL_ES\n precision lowp float; \n#endif\n varying vec2 v_texCoord; void main() { "
    "gl_FragColor = texture2D(KT_Texture0, v_texCoord); }";

// Shares the plain textured vertex text; the colour comes from a uniform in the fragment stage
// instead.
const char* const ktPositionTexture_uColor_vert = KITE_POSITION_TEXTURE_VERT;

// One u_color for the whole draw multiplies every texel: (1,1,1,0.5) halves the alpha everywhere,
// and (1,0,0,1) keeps only the red channel.
const char* const ktPositionTexture_uColor_frag =
    "\n#ifdef GL_ES\nprecision lowp float;\n#endif\n"
    "uniform vec4 u_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(KT_Texture0, v_texCoord) * u_color;\n"
    "}\n";

// Same vertex stage as the textured colour program; only the fragment stage differs.
const char* const ktPositionTextureA8Color_vert = KITE_POSITION_TEXTURE_COLOR_VERT("KT_MVPMatrix");

// Takes only the alpha channel of the texture, with RGB from the vertex colour: a texel
// (0,0,0,0.8) under vertex colour (1,0,0,1) gives (1,0,0,0.8). The texture's RGB never reaches the
// output.
const char* const ktPositionTextureA8Color_frag =
    "\n#ifdef GL_ES\nprecision lowp float;\n#endif\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_FragColor = vec4(v_fragmentColor.rgb,\n"
    "                        v_fragmentColor.a * texture2D(KT_Texture0, v_texCoord).a);\n"
    "}\n";

// Colour and point size are uniforms, so every vertex of one draw shares them; u_pointSize only
// matters when points are drawn.
const char* const ktPosition_uColor_vert =
    "attribute vec4 a_position;\n"
    "uniform vec4 u_color;\n"
    "uniform float u_pointSize;\n"
    "\n#ifdef GL_ES\nvarying lowp vec4 v_fragmentColor;\n"
    "#else\nvarying vec4 v_fragmentColor;\n#endif\n"
    "void main() {\n"
    "    gl_Position = KT_MVPMatrix * a_position;\n"
    "    gl_PointSize = u_pointSize;\n"
    "    v_fragmentColor = u_color;\n"
    "}\n";

// Same text as the per-vertex colour fragment stage; here v_fragmentColor holds the uniform colour
// that the vertex stage copies for every vertex.
const char* const ktPosition_uColor_frag = KITE_POSITION_COLOR_FRAG;

// Premultiplies the vertex colour by its alpha, so (1,0,0,0.5) becomes (0.5,0,0,0.5). The
// attribute and varyings are spelled a_texcoord, v_texcoord and v_color, unlike the other
// programs, so attribute binding for this program must use those names.
const char* const ktPositionColorLengthTexture_vert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texcoord;\n"
    "attribute vec4 a_color;\n"
    "\n#ifdef GL_ES\nvarying lowp vec4 v_color;\nvarying mediump vec2 v_texcoord;\n"
    "#else\nvarying vec4 v_color;\nvarying vec2 v_texcoord;\n#endif\n"
    "void main() {\n"
    "    v_color = vec4(a_color.rgb * a_color.a, a_color.a);\n"
    "    v_texcoord = a_texcoord;\n"
    "    gl_Position = KT_MVPMatrix * a_position;\n"
    "}\n";

// Keeps the colour where the coordinate lies within distance 1 of the origin and zeroes it
// outside: (0.6,0.8) has length 1, so step(0,0) gives 1, while (1,1) has length about 1.41 and
// gives 0. The cut is hard, with no smoothing at the edge.
const char* const ktPositionColorLengthTexture_frag =
    "\n#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texcoord;\n"
    "void main() {\n"
    "    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));\n"
    "}\n";

// Converts to luminance with weights that sum to 1, so white stays 1 and pure green gives 0.7152;
// the texture alpha passes through. It declares v_fragmentColor but never reads it, so the vertex
// colour has no effect.
const char* const ktPositionTexture_GrayScale_frag =
    "\n#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 texel = texture2D(KT_Texture0, v_texCoord);\n"
    "    float grey = dot(texel.rgb, vec3(0.2126, 0.7152, 0.0722));\n"
    "    gl_FragColor = vec4(grey, grey, grey, texel.a);\n"
    "}\n";

// Text programs use the same vertex text as the textured colour program; the label fragment texts
// read its two varyings through the shared head.
const char* const ktLabel_vert = KITE_POSITION_TEXTURE_COLOR_VERT("KT_MVPMatrix");

// Distance fields keep the distance to the glyph's edge in alpha, 0.5 on the edge.
const char* const ktLabelDistanceFieldNormal_frag = KITE_LABEL_FRAG_HEAD
    "uniform vec4 u_textColor;\n"
    "void main() {\n"
    "    float distance = texture2D(KT_Texture0, v_texCoord).a;\n"
    "    float alpha = smoothstep(0.46, 0.54, distance) * u_textColor.a;\n"
    "    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);\n"
    "}\n";

// Blends the text colour over a glow colour with the same edge ramp as plain distance-field text,
// and lets the glow reach further out. At distance 0.3 the inner ramp is 0 and
// smoothstep(0.1,0.5,0.3) is 0.5, so the fragment takes the effect colour at half its alpha; from
// 0.54 up the inner ramp is 1 and the text colour wins.
const char* const ktLabelDistanceFieldGlow_frag = KITE_LABEL_FRAG_HEAD
    "uniform vec4 u_effectColor;\n"
    "uniform vec4 u_textColor;\n"
    "void main() {\n"
    "    float distance = texture2D(KT_Texture0, v_texCoord).a;\n"
    "    float inside = smoothstep(0.46, 0.54, distance);\n"
    "    float glow = smoothstep(0.1, 0.5, distance) * u_effectColor.a;\n"
    "    vec3 rgb = mix(u_effectColor.rgb, u_textColor.rgb, inside);\n"
    "    float alpha = max(inside * u_textColor.a, glow);\n"
    "    gl_FragColor = v_fragmentColor * vec4(rgb, alpha);\n"
    "}\n";

// Plain bitmap text: the texture alpha is the glyph's coverage and scales only the text colour's
// alpha, so a coverage of 0.5 under a text alpha of 1 gives alpha 0.5.
const char* const ktLabelNormal_frag = KITE_LABEL_FRAG_HEAD
    "uniform vec4 u_textColor;\n"
    "void main() {\n"
    "    float coverage = texture2D(KT_Texture0, v_texCoord).a;\n"
    "    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * coverage);\n"
    "}\n";

// Outlined glyphs carry the glyph's coverage in alpha and the outline's in red.
const char* const ktLabelOutline_frag = KITE_LABEL_FRAG_HEAD
    "uniform vec4 u_effectColor;\n"
    "uniform vec4 u_textColor;\n"
    "void main() {\n"
    "    vec4 texel = texture2D(KT_Texture0, v_texCoord);\n"
    "    float glyph = texel.a;\n"
    "    float outline = texel.r;\n"
    "    vec3 rgb = mix(u_effectColor.rgb, u_textColor.rgb, glyph);\n"
    "    float alpha = max(glyph * u_textColor.a, outline * u_effectColor.a);\n"
    "    gl_FragColor = v_fragmentColor * vec4(rgb, alpha);\n"
    "}\n";

// Unlit textured 3D vertex stage; it writes TextureCoordOut, the varying that the 3D fragment
// texts read.
const char* const kt3D_PositionTex_vert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 TextureCoordOut;\n"
    "void main() {\n"
    "    gl_Position = KT_MVPMatrix * a_position;\n"
    "    TextureCoordOut = a_texCoord;\n"
    "}\n";

// The vec3 position gets w = 1, so the translation column of each blended row applies. With joint
// index 5 at weight 1 the rows are palette entries 15 to 17, and an index must stay below 60 to
// stay within the 180 entries. Only KT_PMatrix follows the blend, unlike the lit skinned text,
// which applies KT_MVMatrix first, so here the palette rows alone must take the vertex to the
// space before projection.
const char* const kt3D_SkinPositionTex_vert =
    "attribute vec3 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 TextureCoordOut;\n" KITE_SKINNING
    "void main() {\n"
    "    blendPalette();\n"
    "    gl_Position = KT_PMatrix * skinPosition(vec4(a_position, 1.0));\n"
    "    TextureCoordOut = a_texCoord;\n"
    "}\n";

// Flat colour from the uniform alone; it reads no varying, so any vertex text can drive it.
const char* const kt3D_Color_frag =
    "\n#ifdef GL_ES\nprecision lowp float;\n#endif\n"
    "uniform vec4 u_color;\n"
    "void main() {\n"
    "    gl_FragColor = u_color;\n"
    "}\n";

// Texture tinted by u_color at the TextureCoordOut that the 3D vertex texts write.
const char* const kt3D_ColorTex_frag =
    "\n#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "uniform vec4 u_color;\n"
    "varying vec2 TextureCoordOut;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(KT_Texture0, TextureCoordOut) * u_color;\n"
    "}\n";

// Computes the eye-space position once and uses it both for the light vectors and, projected by
// KT_PMatrix, for gl_Position.
const char* const kt3D_PositionNormalTex_vert =
    "attribute vec4 a_position;\n" KITE_LIGHT_VERT_DECLARATIONS
    "void main() {\n"
    "    vec4 eyePosition = KT_MVMatrix * a_position;\n"
    "    passLightVectors(eyePosition, a_normal);\n"
    "    gl_Position = KT_PMatrix * eyePosition;\n"
    "}\n";

// The normal is turned by the xyz parts of the blended rows only, so translation never reaches it;
// it is not renormalized here, because the fragment stage normalizes v_normal, and KT_NormalMatrix
// is applied to it inside passLightVectors.
const char* const kt3D_SkinPositionNormalTex_vert =
    "attribute vec3 a_position;\n" KITE_LIGHT_VERT_DECLARATIONS KITE_SKINNING
    "void main() {\n"
    "    blendPalette();\n"
    "    vec4 eyePosition = KT_MVMatrix * skinPosition(vec4(a_position, 1.0));\n"
    "    vec3 normal = vec3(dot(rows[0].xyz, a_normal), dot(rows[1].xyz, a_normal),\n"
    "                       dot(rows[2].xyz, a_normal));\n"
    "    passLightVectors(eyePosition, normal);\n"
    "    gl_Position = KT_PMatrix * eyePosition;\n"
    "}\n";

// Ambient plus every light, times u_color; the alpha comes from u_color alone because the light
// term's alpha is 1. For a point light with range inverse 0.1 at distance 5, the scaled vector has
// length 0.5, so the attenuation is 1 - 0.25 = 0.75; from distance 10 on it is clamped to 0.
const char* const kt3D_ColorNormal_frag = KITE_LIGHT_FRAG_DECLARATIONS
    "void main() {\n"
    "    gl_FragColor = u_color * vec4(incomingLight(), 1.0);\n"
    "}\n";

const char* const kt3D_ColorNormalTex_frag = KITE_LIGHT_FRAG_DECLARATIONS
    "void main() {\n"
    "    vec4 texel = texture2D(KT_Texture0, TextureCoordOut);\n"
    "    gl_FragColor = texel * u_color * vec4(incomingLight(), 1.0);\n"
    "}\n";

// Only KT_PMatrix is applied, so particle positions must already be in the space before
// projection; colour and texture coordinate pass through as ColorOut and TextureCoordOut.
const char* const kt3D_Particle_vert =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 TextureCoordOut;\n"
    "varying vec4 ColorOut;\n"
    "void main() {\n"
    "    ColorOut = a_color;\n"
    "    TextureCoordOut = a_texCoord;\n"
    "    gl_Position = KT_PMatrix * a_position;\n"
    "}\n";

// Ignores the texture coordinate and multiplies the per-particle colour by the uniform colour.
const char* const kt3D_Particle_color_frag =
    "\n#ifdef GL_ES\nprecision lowp float;\n#endif\n"
    "uniform vec4 u_color;\n"
    "varying vec4 ColorOut;\n"
    "void main() {\n"
    "    gl_FragColor = ColorOut * u_color;\n"
    "}\n";

// Texel, particle colour and uniform colour are all multiplied, so any one of them with alpha 0
// makes the fragment fully transparent.
const char* const kt3D_Particle_tex_frag =
    "\n#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "uniform vec4 u_color;\n"
    "varying vec2 TextureCoordOut;\n"
    "varying vec4 ColorOut;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(KT_Texture0, TextureCoordOut) * ColorOut * u_color;\n"
    "}\n";

// The sky box sits at the far plane (depth w / w) whatever its size.
const char* const kt3D_Skybox_vert =
    "attribute vec3 a_position;\n"
    "varying vec3 v_reflect;\n"
    "void main() {\n"
    "    vec4 position = KT_MVPMatrix * vec4(a_position, 1.0);\n"
    "    v_reflect = a_position;\n"
    "    gl_Position = position.xyww;\n"
    "}\n";

// Samples the cube map in the direction of the box-space position, so only the direction from the
// box centre matters and not the box's size; u_color tints the result.
const char* const kt3D_Skybox_frag =
    "\n#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "uniform samplerCube u_Env;\n"
    "uniform vec4 u_color;\n"
    "varying vec3 v_reflect;\n"
    "void main() {\n"
    "    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;\n"
    "}\n";

// Passes the normal unchanged, in model space, so the fragment stage compares u_lightDir against
// model-space normals; there the light ramps from 0.2 on faces turned away from the light up to
// 1.0 on faces turned fully toward it.
const char* const kt3D_Terrain_vert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec3 a_normal;\n"
    "varying vec2 v_texCoord;\n"
    "varying vec3 v_normal;\n"
    "void main() {\n"
    "    gl_Position = KT_MVPMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "    v_normal = a_normal;\n"
    "}\n";

// Up to four detail layers blended by the channels of an alpha map, lit by one direction.
const char* const kt3D_Terrain_frag =
    "\n#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "uniform vec3 u_lightDir;\n"
    "uniform int u_has_alpha;\n"
    "uniform sampler2D u_alphaMap;\n"
    "uniform sampler2D u_texture0;\n"
    "uniform sampler2D u_texture1;\n"
    "uniform sampler2D u_texture2;\n"
    "uniform sampler2D u_texture3;\n"
    "uniform float u_detailSize[4];\n"
    "varying vec2 v_texCoord;\n"
    "varying vec3 v_normal;\n"
    "void main() {\n"
    "    float light = 0.2 + 0.8 * clamp(dot(normalize(v_normal), -u_lightDir), 0.0, 1.0);\n"
    "    vec4 color;\n"
    "    if (u_has_alpha <= 0) {\n"
    "        color = texture2D(u_texture0, v_texCoord);\n"
    "    } else {\n"
    "        vec4 weights = texture2D(u_alphaMap, v_texCoord);\n"
    "        color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * weights.r +\n"
    "                texture2D(u_texture1, v_texCoord * u_detailSize[1]) * weights.g +\n"
    "                texture2D(u_texture2, v_texCoord * u_detailSize[2]) * weights.b +\n"
    "                texture2D(u_texture3, v_texCoord * u_detailSize[3]) * weights.a;\n"
    "    }\n"
    "    gl_FragColor = vec4(color.rgb * light, 1.0);\n"
    "}\n";

}  // namespace kite
