// Terrain texturing: up to eight texture layers over the ground, layer i
// read through texture coordinate set i. Every layer is laid over what is
// below by its alpha, so a layer's coverage is painted into its texture's
// alpha channel; below layer 0 lies the plain ground ("gGroundColor", the
// colour of terrain without textures), which shows where no layer covers
// it. A layer covers its texture's square (texture coordinates 0 to 1)
// and nothing beside it, whatever its sampler's border: inside, it is read
// no nearer an edge than half the texels one pixel takes in across it (and
// a tenth of a texel more: filtering rounds its weights), so that the
// filter never mixes the border (black) into its edge; outside, it is
// transparent. The result is lit by the scene
// lights with the material's diffuse ("gDiffuseColor") and ambient
// ("gAmbientColor") colours, or shown at the unlit scale without lights.
// TEXTURE_COUNT (0 to 8) says how many layers the variant reads; 0 draws
// the diffuse colour alone. Colours leave premultiplied by their alpha (1).
[parameters]
texture2d gTexture0
sampler gTexSampler0 texture gTexture0
texture2d gTexture1
sampler gTexSampler1 texture gTexture1
texture2d gTexture2
sampler gTexSampler2 texture gTexture2
texture2d gTexture3
sampler gTexSampler3 texture gTexture3
texture2d gTexture4
sampler gTexSampler4 texture gTexture4
texture2d gTexture5
sampler gTexSampler5 texture gTexture5
texture2d gTexture6
sampler gTexSampler6 texture gTexture6
texture2d gTexture7
sampler gTexSampler7 texture gTexture7
color gDiffuseColor = 1 1 1
color gGroundColor = 0.690 0.659 0.549
color gAmbientColor = 0 0 0
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_NORMAL) in vec3 aNormal;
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
#if TEXTURE_COUNT > 3
layout(location = GRAFO_LOC_TEXCOORD3) in vec2 aTexCoord3;
out vec2 vTexCoord3;
#endif
#if TEXTURE_COUNT > 4
layout(location = GRAFO_LOC_TEXCOORD4) in vec2 aTexCoord4;
out vec2 vTexCoord4;
#endif
#if TEXTURE_COUNT > 5
layout(location = GRAFO_LOC_TEXCOORD5) in vec2 aTexCoord5;
out vec2 vTexCoord5;
#endif
#if TEXTURE_COUNT > 6
layout(location = GRAFO_LOC_TEXCOORD6) in vec2 aTexCoord6;
out vec2 vTexCoord6;
#endif
#if TEXTURE_COUNT > 7
layout(location = GRAFO_LOC_TEXCOORD7) in vec2 aTexCoord7;
out vec2 vTexCoord7;
#endif
out vec3 vNormal;
void main() {
  vec4 w = grafoWorld * vec4(aPosition, 1.0);
  vNormal = (grafoWorld * vec4(aNormal, 0.0)).xyz;
#if TEXTURE_COUNT > 0
  vTexCoord0 = aTexCoord0;
#endif
#if TEXTURE_COUNT > 1
  vTexCoord1 = aTexCoord1;
#endif
#if TEXTURE_COUNT > 2
  vTexCoord2 = aTexCoord2;
#endif
#if TEXTURE_COUNT > 3
  vTexCoord3 = aTexCoord3;
#endif
#if TEXTURE_COUNT > 4
  vTexCoord4 = aTexCoord4;
#endif
#if TEXTURE_COUNT > 5
  vTexCoord5 = aTexCoord5;
#endif
#if TEXTURE_COUNT > 6
  vTexCoord6 = aTexCoord6;
#endif
#if TEXTURE_COUNT > 7
  vTexCoord7 = aTexCoord7;
#endif
  grafoClipWorld(w);
  gl_Position = grafoClip(grafoViewProjection * w);
}
[pass 0 fragment]
uniform vec3 gDiffuseColor;
uniform vec3 gAmbientColor;
uniform vec3 gGroundColor;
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
#if TEXTURE_COUNT > 3
uniform sampler2D gTexture3;
in vec2 vTexCoord3;
#endif
#if TEXTURE_COUNT > 4
uniform sampler2D gTexture4;
in vec2 vTexCoord4;
#endif
#if TEXTURE_COUNT > 5
uniform sampler2D gTexture5;
in vec2 vTexCoord5;
#endif
#if TEXTURE_COUNT > 6
uniform sampler2D gTexture6;
in vec2 vTexCoord6;
#endif
#if TEXTURE_COUNT > 7
uniform sampler2D gTexture7;
in vec2 vTexCoord7;
#endif
in vec3 vNormal;
layout(location = 0) out vec4 oColor;
vec4 layerAt(sampler2D image, vec2 uv) {
  vec2 size = vec2(textureSize(image, 0));
  vec2 texels = uv * size;
  vec2 spread = max(max(abs(dFdx(texels)), abs(dFdy(texels))), vec2(1.0));
  vec2 margin = min((0.5 * spread + 0.1) / size, vec2(0.5));
  vec4 c = textureGrad(image, clamp(uv, margin, 1.0 - margin), dFdx(uv), dFdy(uv));
  bool inside = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));
  return inside ? c : vec4(0.0);
}
void main() {
  vec3 ground = vec3(1.0);
#if TEXTURE_COUNT > 0
  vec4 layer0 = layerAt(gTexture0, vTexCoord0);
  ground = mix(gGroundColor, layer0.rgb, layer0.a);
#endif
#if TEXTURE_COUNT > 1
  vec4 layer1 = layerAt(gTexture1, vTexCoord1);
  ground = mix(ground, layer1.rgb, layer1.a);
#endif
#if TEXTURE_COUNT > 2
  vec4 layer2 = layerAt(gTexture2, vTexCoord2);
  ground = mix(ground, layer2.rgb, layer2.a);
#endif
#if TEXTURE_COUNT > 3
  vec4 layer3 = layerAt(gTexture3, vTexCoord3);
  ground = mix(ground, layer3.rgb, layer3.a);
#endif
#if TEXTURE_COUNT > 4
  vec4 layer4 = layerAt(gTexture4, vTexCoord4);
  ground = mix(ground, layer4.rgb, layer4.a);
#endif
#if TEXTURE_COUNT > 5
  vec4 layer5 = layerAt(gTexture5, vTexCoord5);
  ground = mix(ground, layer5.rgb, layer5.a);
#endif
#if TEXTURE_COUNT > 6
  vec4 layer6 = layerAt(gTexture6, vTexCoord6);
  ground = mix(ground, layer6.rgb, layer6.a);
#endif
#if TEXTURE_COUNT > 7
  vec4 layer7 = layerAt(gTexture7, vTexCoord7);
  ground = mix(ground, layer7.rgb, layer7.a);
#endif
  vec3 colour;
  if (grafoLightCount == 0) {
    colour = ground * gDiffuseColor * grafoUnlitScale;
  } else {
    vec3 n = normalize(vNormal);
    vec3 ambientSum = vec3(0.0), diffuseSum = vec3(0.0);
    for (int i = 0; i < GRAFO_MAX_LIGHTS; ++i) {
      if (i >= grafoLightCount) break;
      ambientSum += grafoLightAmbient[i];
      diffuseSum += grafoLightDiffuse[i] * max(dot(n, -normalize(grafoLightDirection[i])), 0.0);
    }
    colour = ground * (gAmbientColor * ambientSum + gDiffuseColor * diffuseSum);
  }
  oColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
