// The highlight mask: every object is drawn with its highlight colour, zero
// where it is not highlighted. A colour 0xAARRGGBB is stored in the mask
// target as the bytes blue, green, red, alpha (the byte order of the
// highlighting tables), so the mask's texel equals the table's texel.
//
// The object's texel in its tile's table comes from its local ID colour
// code c: x = (c >> 16 & 255) + 256 (c >> 8 & 255), y = (c & 255) +
// 256 (c >> 24). Variants as in PV_IDBufferRender10.fx; no macro draws the
// constant gHighlightingValue (gizmos).
[parameters]
coloralpha gHighlightingValue = 0 0 0 0
int gHighlightingValueTableSize = 0
texture2d gHighlightingValueTable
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
uniform vec4 gHighlightingValue;
uniform int gHighlightingValueTableSize;
#if defined(ZYL_USE_PER_VERTEX_IDS) || defined(ZYL_USE_INSTANCING) || defined(ZYL_USE_ID_TEXTURE)
uniform sampler2D gHighlightingValueTable;
#endif
#if defined(ZYL_USE_PER_VERTEX_IDS) || defined(ZYL_USE_INSTANCING)
flat in uint vID;
#endif
#ifdef ZYL_USE_ID_TEXTURE
uniform sampler2D gIDTexture;
in vec2 vUV;
#endif
layout(location = 0) out vec4 oMask;
#if defined(ZYL_USE_PER_VERTEX_IDS) || defined(ZYL_USE_INSTANCING) || defined(ZYL_USE_ID_TEXTURE)
vec4 tableValue(uint c)
{
    int w = gHighlightingValueTableSize;
    if (w <= 0 || c == 0u)
        return vec4(0.0);
    int x = int((c >> 16) & 255u) + 256 * int((c >> 8) & 255u);
    int y = int(c & 255u) + 256 * int(c >> 24);
    if (x >= w || y >= w)
        return vec4(0.0);
    // The table's texel already holds blue, green, red, alpha in memory
    // order; it is copied as it is.
    return texelFetch(gHighlightingValueTable, ivec2(x, y), 0);
}
#endif
void main()
{
#if defined(ZYL_USE_PER_VERTEX_IDS) || defined(ZYL_USE_INSTANCING)
    oMask = tableValue(vID);
#elif defined(ZYL_USE_ID_TEXTURE)
    ivec2 size = textureSize(gIDTexture, 0);
    uvec4 b = uvec4(round(texelFetch(gIDTexture, clamp(ivec2(vUV * vec2(size)), ivec2(0), size - 1), 0) * 255.0));
    oMask = tableValue(b.x | (b.y << 8) | (b.z << 16) | (b.w << 24));
#else
    oMask = gHighlightingValue.bgra;
#endif
}
