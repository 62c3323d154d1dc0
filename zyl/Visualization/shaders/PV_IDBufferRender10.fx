// The ID buffer: every pixel receives, instead of a colour, two 32-bit
// values. Target 0 gets the object's local value (its local ID colour code,
// or a gizmo ID), target 1 the group value (its tile index, 1 for gizmos).
// Both targets are 8-bit RGBA; a texel read back as a little-endian 32-bit
// value must equal the value exactly, so the bytes are written as data: a
// code c becomes (c & 255, c >> 8 & 255, c >> 16 & 255, c >> 24) / 255,
// which the unorm store turns back into the same four bytes.
//
// Variants: ZYL_USE_PER_VERTEX_IDS reads the code from the vertex ID field
// (texture set 7, one uint); ZYL_USE_INSTANCING reads it from the instance
// stream (same location) and places the instance with the matrix of texture
// sets 9 to 12; ZYL_USE_ID_TEXTURE copies the texel of an ID texture (an
// impostor's, written by this effect before) at texture set 0; no macro
// writes gLocalIDColor.
[parameters]
coloralpha gGroupIDColor = 0 0 0 0
coloralpha gLocalIDColor = 0 0 0 0
texture2d gIDTexture
sampler gPointSampler texture gIDTexture
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
#if defined(ZYL_USE_PER_VERTEX_IDS) || defined(ZYL_USE_INSTANCING)
layout(location = GRAFO_LOC_TEXCOORD7) in uint aID;
flat out uint vID;
#endif
#ifdef ZYL_USE_INSTANCING
layout(location = GRAFO_LOC_TEXCOORD9) in vec4 aRow0;
layout(location = GRAFO_LOC_TEXCOORD10) in vec4 aRow1;
layout(location = GRAFO_LOC_TEXCOORD11) in vec4 aRow2;
layout(location = GRAFO_LOC_TEXCOORD12) in vec4 aRow3;
#endif
#ifdef ZYL_USE_ID_TEXTURE
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aUV;
out vec2 vUV;
#endif
void main()
{
    vec4 p = vec4(aPosition, 1.0);
#ifdef ZYL_USE_INSTANCING
    // Row vectors: p' = p M, M given by its rows.
    p = p.x * aRow0 + p.y * aRow1 + p.z * aRow2 + p.w * aRow3;
#endif
#if defined(ZYL_USE_PER_VERTEX_IDS) || defined(ZYL_USE_INSTANCING)
    vID = aID;
#endif
#ifdef ZYL_USE_ID_TEXTURE
    vUV = aUV;
#endif
    gl_Position = grafoClip(grafoWorldViewProjection * p);
}
[pass 0 fragment]
uniform vec4 gGroupIDColor;
uniform vec4 gLocalIDColor;
#if defined(ZYL_USE_PER_VERTEX_IDS) || defined(ZYL_USE_INSTANCING)
flat in uint vID;
#endif
#ifdef ZYL_USE_ID_TEXTURE
uniform sampler2D gIDTexture;
in vec2 vUV;
#endif
layout(location = 0) out vec4 oLocal;
layout(location = 1) out vec4 oGroup;
vec4 codeBytes(uint c)
{
    return vec4(float(c & 255u), float((c >> 8) & 255u), float((c >> 16) & 255u), float(c >> 24)) / 255.0;
}
void main()
{
#if defined(ZYL_USE_PER_VERTEX_IDS) || defined(ZYL_USE_INSTANCING)
    oLocal = codeBytes(vID);
#elif defined(ZYL_USE_ID_TEXTURE)
    // The ID texture holds the code's bytes in memory order already.
    oLocal = texelFetch(gIDTexture, clamp(ivec2(vUV * vec2(textureSize(gIDTexture, 0))), ivec2(0),
                                          textureSize(gIDTexture, 0) - 1), 0);
#else
    // The float form is (bits 16-23, 8-15, 0-7, 24-31) / 255.
    oLocal = gLocalIDColor.bgra;
#endif
    oGroup = gGroupIDColor.bgra;
}
