// The normal/depth pass of the ambient occlusion: two targets at once.
// Target 0 (half floats) holds the view-space normal in rgb and the
// view-space depth in a; target 1 (one float) holds the view-space depth
// alone. Cleared to 0, which marks the background. ZYL_USE_INSTANCING reads
// each instance's matrix from texture sets 9 to 12; ZYL_USE_ALPHA_MAP cuts
// the texels of gAlphaMap whose alpha is below one half.
[parameters]
texture2d gAlphaMap
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_NORMAL) in vec3 aNormal;
#ifdef ZYL_USE_ALPHA_MAP
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
out vec2 vTexCoord;
#endif
#ifdef ZYL_USE_INSTANCING
layout(location = GRAFO_LOC_TEXCOORD9) in vec4 aInstanceRow0;
layout(location = GRAFO_LOC_TEXCOORD10) in vec4 aInstanceRow1;
layout(location = GRAFO_LOC_TEXCOORD11) in vec4 aInstanceRow2;
layout(location = GRAFO_LOC_TEXCOORD12) in vec4 aInstanceRow3;
#endif
out vec3 vNormal;
out float vDepth;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 n = vec4(aNormal, 0.0);
#ifdef ZYL_USE_INSTANCING
  mat4 instance = mat4(aInstanceRow0, aInstanceRow1, aInstanceRow2, aInstanceRow3);
  p = instance * p;
  n = instance * n;
#endif
  vec4 w = grafoWorld * p;
  vec4 v = grafoView * w;
  vNormal = (grafoView * (grafoWorld * n)).xyz;
  vDepth = v.z;
#ifdef ZYL_USE_ALPHA_MAP
  vTexCoord = aTexCoord;
#endif
  grafoClipWorld(w);
  gl_Position = grafoClip(grafoProjection * v);
}
[pass 0 fragment]
in vec3 vNormal;
in float vDepth;
#ifdef ZYL_USE_ALPHA_MAP
uniform sampler2D gAlphaMap;
in vec2 vTexCoord;
#endif
layout(location = 0) out vec4 oNormalDepth;
layout(location = 1) out vec4 oDepth;
void main() {
#ifdef ZYL_USE_ALPHA_MAP
  if (texture(gAlphaMap, vTexCoord).a < 0.5) discard;
#endif
  vec3 n = normalize(vNormal);
  // Faces seen from behind (drawn when culling is off) face the viewer.
  if (!gl_FrontFacing) n = -n;
  oNormalDepth = vec4(n, vDepth);
  oDepth = vec4(vDepth, 0.0, 0.0, 0.0);
}
