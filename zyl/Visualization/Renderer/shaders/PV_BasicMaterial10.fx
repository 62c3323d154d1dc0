// The program's lit material. Compiled into variants by macro flags: every
// combination the material's key can produce must compile. Colours leave
// premultiplied by their alpha (blended with ONE, ONE_MINUS_SRC_ALPHA).
//
// Macros that change nothing here: EXTRA_LIGHTS (the layer lights with at
// most 8 lights), SHADOW (no shadow map is bound to this effect),
// COMPUTE_FOG and USE_IBL (never set), DEPTH_PEELING_INIT and
// DEPTH_PEELING_PEEL (no peel depth is bound to this effect).
[parameters]
color Emissive = 0 0 0
color Ambient = 1 1 1
color Diffuse = 1 1 1
color Specular = 0 0 0
float SpecularPower = 32
float Opacity = 1 min 0 max 1
texture2d BaseTexture
sampler BaseTextureSampler texture BaseTexture
matrix BaseTextureTransform
color BaseTextureTint = 1 1 1
bool BaseTextureAlphaFlag = 0
texture2d EnvironmentTexture
sampler EnvironmentTextureSampler texture EnvironmentTexture
float ReflectionBlend = 0 min 0 max 1
matrix UVClipTransform
texture2d IBLSharpTexture
sampler IBLSharpTextureSampler texture IBLSharpTexture
[common]
#ifdef NO_COLOR_INTERPOLATION
#define PV_FLAT flat
#else
#define PV_FLAT
#endif
#if defined(BASE_TEXTURE) || defined(UV_CLIP)
#define PV_TEXCOORDS
#endif
#if defined(LIGHT_POINT_SINGLE) || defined(LIGHT_POINT_MULTIPLE) || defined(LIGHT_SPOT_SINGLE) || defined(LIGHT_SPOT_MULTIPLE)
#define PV_POSITIONAL_LIGHTS
#endif
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_NORMAL) in vec3 aNormal;
out vec3 vWorld;
out vec3 vNormal;
#ifdef DIFFUSE_VERTEX_COLORS
layout(location = GRAFO_LOC_COLOR) in vec4 aColor;
PV_FLAT out vec4 vColor;
#endif
#ifdef PV_TEXCOORDS
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
out vec2 vTexCoord;
#endif
#ifdef INSTANCED
// The instance's transform: four rows of a row-vector matrix.
layout(location = GRAFO_LOC_TEXCOORD9) in vec4 aInstanceRow0;
layout(location = GRAFO_LOC_TEXCOORD10) in vec4 aInstanceRow1;
layout(location = GRAFO_LOC_TEXCOORD11) in vec4 aInstanceRow2;
layout(location = GRAFO_LOC_TEXCOORD12) in vec4 aInstanceRow3;
#endif
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 n = vec4(aNormal, 0.0);
#ifdef INSTANCED
  mat4 instance = mat4(aInstanceRow0, aInstanceRow1, aInstanceRow2, aInstanceRow3);
  p = instance * p;
  n = instance * n;
#endif
  vec4 w = grafoWorld * p;
  vWorld = w.xyz;
  vNormal = (grafoWorld * n).xyz;
#ifdef DIFFUSE_VERTEX_COLORS
  vColor = aColor;
#endif
#ifdef PV_TEXCOORDS
  vTexCoord = aTexCoord;
#endif
#ifdef CLIPPING
  grafoClipWorld(w);
#endif
  vec4 c = grafoViewProjection * w;
#ifdef DEPTH_PRIORITY
  // Drawn in front of coplanar geometry of the same depth.
  c.z -= 0.0005 * c.w;
#endif
  gl_Position = grafoClip(c);
}
[pass 0 fragment]
uniform vec3 Emissive;
uniform vec3 Ambient;
uniform vec3 Diffuse;
uniform float Opacity;
#ifdef SPECULAR
uniform vec3 Specular;
uniform float SpecularPower;
#endif
in vec3 vWorld;
in vec3 vNormal;
#ifdef DIFFUSE_VERTEX_COLORS
PV_FLAT in vec4 vColor;
#endif
#ifdef PV_TEXCOORDS
in vec2 vTexCoord;
#endif
#ifdef BASE_TEXTURE
uniform sampler2D BaseTexture;
uniform mat4 BaseTextureTransform;
uniform vec3 BaseTextureTint;
uniform bool BaseTextureAlphaFlag;
#endif
#ifdef REFLECTION
uniform sampler2D EnvironmentTexture;
uniform float ReflectionBlend;
#endif
#ifdef UV_CLIP
uniform mat4 UVClipTransform;
#endif
layout(location = 0) out vec4 oColor;
void main() {
#ifdef UV_CLIP
  // Only the part of the surface whose transformed coordinates lie in the
  // unit square is drawn.
  vec2 clipUV = (UVClipTransform * vec4(vTexCoord, 0.0, 1.0)).xy;
  if (any(lessThan(clipUV, vec2(0.0))) || any(greaterThan(clipUV, vec2(1.0)))) discard;
#endif
  vec3 diffuse = Diffuse;
  float alpha = Opacity;
#if defined(DIFFUSE_VERTEX_COLORS)
  diffuse = vColor.rgb;
  alpha = vColor.a;
#elif defined(DIFFUSE_EXTRA_COLOR)
  diffuse = grafoExtraColor.rgb;
  alpha *= grafoExtraColor.a;
#endif
#ifdef BASE_TEXTURE
  vec2 uv = (BaseTextureTransform * vec4(vTexCoord, 0.0, 1.0)).xy;
#ifdef BASE_TEXTURE_INVERT
  uv.y = 1.0 - uv.y;
#endif
  vec4 t = texture(BaseTexture, uv);
  t.rgb *= BaseTextureTint;
#ifdef DECAL_TEXTURE_MODE
  diffuse = mix(diffuse, t.rgb, t.a);
#else
  diffuse *= t.rgb;
  if (BaseTextureAlphaFlag) alpha *= t.a;
#endif
#endif
  vec3 n = normalize(vNormal);
#ifdef TWO_SIDED_LIGHTING
  if (!gl_FrontFacing) n = -n;
#endif
#ifdef LOCAL_VIEWER
  vec3 toEye = normalize(grafoEyePosition - vWorld);
#else
  vec3 toEye = -normalize(grafoViewDirection);
#endif
  vec3 colour;
  if (grafoLightCount == 0) {
    colour = (Emissive + diffuse) * grafoUnlitScale;
  } else {
    vec3 ambientSum = vec3(0.0), diffuseSum = vec3(0.0), specularSum = vec3(0.0);
    for (int i = 0; i < GRAFO_MAX_LIGHTS; ++i) {
      if (i >= grafoLightCount) break;
      vec3 toLight = -normalize(grafoLightDirection[i]);
#ifdef PV_POSITIONAL_LIGHTS
      if (grafoLightType[i] != GRAFO_LIGHT_DIRECTIONAL)
        toLight = normalize(grafoLightPosition[i] - vWorld);
#endif
      float nl = max(dot(n, toLight), 0.0);
      ambientSum += grafoLightAmbient[i];
      diffuseSum += grafoLightDiffuse[i] * nl;
#ifdef SPECULAR
      if (nl > 0.0)
        specularSum += grafoLightSpecular[i] * pow(max(dot(n, normalize(toLight + toEye)), 0.0), SpecularPower);
#endif
    }
    colour = Emissive + Ambient * ambientSum + diffuse * diffuseSum;
#ifdef SPECULAR
    colour += Specular * specularSum;
#endif
  }
#ifdef REFLECTION
  vec3 r = reflect(-toEye, n);
  vec2 envUV = vec2(atan(r.y, r.x) * 0.15915494 + 0.5, acos(clamp(r.z, -1.0, 1.0)) * 0.31830989);
  colour = mix(colour, texture(EnvironmentTexture, envUV).rgb, ReflectionBlend);
#endif
#ifdef ALPHA_TEST
  if (!grafoAlphaPasses(alpha)) discard;
#endif
  oColor = vec4(clamp(colour, 0.0, 1.0) * alpha, alpha);
#ifdef WEIGHTED_AVERAGE
  // Weighted blended transparency: nearer fragments weigh more.
  oColor *= clamp(3000.0 * pow(1.0 - gl_FragCoord.z, 3.0), 0.01, 3000.0);
#endif
}
