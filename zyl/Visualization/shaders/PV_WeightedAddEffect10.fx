// Weighted addition of up to three textures, unlit: texture i, read through
// texture coordinate set i, is weighted by component i (red, green, blue)
// of the vertex colour, and the weighted colours are added. TEXTURE_COUNT
// (0 to 3) says how many textures the variant reads; 0 shows the vertex
// colour itself. Opaque.
[parameters]
texture2d gTexture0
sampler gTexSampler0 texture gTexture0
texture2d gTexture1
sampler gTexSampler1 texture gTexture1
texture2d gTexture2
sampler gTexSampler2 texture gTexture2
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_COLOR) in vec4 aColor;
out vec4 vWeights;
#if TEXTURE_COUNT > 0
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord0;
out vec2 vTexCoord0;
#endif
#if TEXTURE_COUNT > 1
layout(location = GRAFO_LOC_TEXCOORD1) in vec2 aTexCoord1;
out vec2 vTexCoord1;
#endif
#if TEXTURE_COUNT > 2
layout(location = GRAFO_LOC_TEXCOORD2) in vec2 aTexCoord2;
out vec2 vTexCoord2;
#endif
void main() {
  vec4 w = grafoWorld * vec4(aPosition, 1.0);
  vWeights = aColor;
#if TEXTURE_COUNT > 0
  vTexCoord0 = aTexCoord0;
#endif
#if TEXTURE_COUNT > 1
  vTexCoord1 = aTexCoord1;
#endif
#if TEXTURE_COUNT > 2
  vTexCoord2 = aTexCoord2;
#endif
  grafoClipWorld(w);
  gl_Position = grafoClip(grafoViewProjection * w);
}
[pass 0 fragment]
#if TEXTURE_COUNT > 0
uniform sampler2D gTexture0;
in vec2 vTexCoord0;
#endif
#if TEXTURE_COUNT > 1
uniform sampler2D gTexture1;
in vec2 vTexCoord1;
#endif
#if TEXTURE_COUNT > 2
uniform sampler2D gTexture2;
in vec2 vTexCoord2;
#endif
in vec4 vWeights;
layout(location = 0) out vec4 oColor;
void main() {
#if TEXTURE_COUNT == 0
  vec3 colour = vWeights.rgb;
#else
  vec3 colour = vec3(0.0);
#endif
#if TEXTURE_COUNT > 0
  colour += vWeights.r * texture(gTexture0, vTexCoord0).rgb;
#endif
#if TEXTURE_COUNT > 1
  colour += vWeights.g * texture(gTexture1, vTexCoord1).rgb;
#endif
#if TEXTURE_COUNT > 2
  colour += vWeights.b * texture(gTexture2, vTexCoord2).rgb;
#endif
  oColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
