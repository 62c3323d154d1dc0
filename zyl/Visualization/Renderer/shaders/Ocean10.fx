// The built-in water style ("BUILTIN_WATER_SHADER" of a city style):
// the same waves as PV_WaterEffect10.fx, which this file follows; the
// style's effect has no mask and no impostor textures.
[parameters]
texture2d gImpostorTexture
texture2d gWaterMask
sampler gSampler texture gImpostorTexture
texture2d NormalTexture
float gTimer = 0
texture2d gEnvTexture
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
out vec3 vWorld;
out vec2 vTexCoord;
void main() {
  vec4 w = grafoWorld * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vTexCoord = aTexCoord;
  grafoClipWorld(w);
  gl_Position = grafoClip(grafoViewProjection * w);
}
[pass 0 fragment]
uniform sampler2D NormalTexture;
uniform float gTimer;
uniform sampler2D gEnvTexture;
#ifdef ZYL_USE_WATER_MASK
uniform sampler2D gImpostorTexture;
uniform sampler2D gWaterMask;
#endif
in vec3 vWorld;
in vec2 vTexCoord;
layout(location = 0) out vec4 oColor;
void main() {
  // Two wave layers in world units, drifting in different directions.
  vec2 uv = vWorld.xy * 0.02;
  vec3 n1 = texture(NormalTexture, uv + vec2(0.013, 0.007) * gTimer).xyz * 2.0 - 1.0;
  vec3 n2 = texture(NormalTexture, uv * 1.7 + vec2(-0.009, 0.011) * gTimer).xyz * 2.0 - 1.0;
  vec3 n = normalize(vec3(n1.xy + n2.xy, max(n1.z + n2.z, 0.001)));
  vec3 toEye = normalize(grafoEyePosition - vWorld);
  vec3 r = reflect(-toEye, n);
  vec2 envUV = vec2(atan(r.y, r.x) * 0.15915494 + 0.5, acos(clamp(r.z, -1.0, 1.0)) * 0.31830989);
  vec3 sky = texture(gEnvTexture, envUV).rgb;
  float fresnel = 0.02 + 0.98 * pow(1.0 - max(dot(n, toEye), 0.0), 5.0);
  vec3 deep = vec3(0.05, 0.18, 0.25);
  vec3 colour = mix(deep, sky, fresnel);
  float alpha = 1.0;
#ifdef ZYL_USE_WATER_MASK
  vec4 ground = texture(gImpostorTexture, vTexCoord);
  float water = texture(gWaterMask, vTexCoord).r;
  colour = mix(ground.rgb, colour, water);
  alpha = ground.a;
#endif
#ifdef ALPHA_TEST
  if (!grafoAlphaPasses(alpha)) discard;
#endif
  oColor = vec4(colour * alpha, alpha);
}
