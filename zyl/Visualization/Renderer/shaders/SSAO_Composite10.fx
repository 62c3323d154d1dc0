// Puts the occlusion term into the frame: the shade is the term raised to
// gCompositeFactor (2 deepens creases and leaves open surfaces at 1).
// Without USE_SCENE_BUFFER the shade is written as coverage for the
// premultiplied "over" blend (BlendMultOver), which multiplies what the
// target holds by the shade; with it the scene texture times the shade is
// written with blending off.
[parameters]
float gCompositeFactor = 2
texture2d gSourceTex
sampler gSourceSamp texture gSourceTex
texture2d gSceneTex
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
  vTexCoord = aTexCoord;
  gl_Position = grafoClip(vec4(aPosition, 1.0));
}
[pass 0 fragment]
uniform float gCompositeFactor;
uniform sampler2D gSourceTex;
#ifdef USE_SCENE_BUFFER
uniform sampler2D gSceneTex;
#endif
in vec2 vTexCoord;
layout(location = 0) out vec4 oColor;
void main() {
  float shade = clamp(pow(clamp(texture(gSourceTex, vTexCoord).r, 0.0, 1.0), gCompositeFactor), 0.0, 1.0);
#ifdef USE_SCENE_BUFFER
  vec4 scene = texture(gSceneTex, vTexCoord);
  oColor = vec4(scene.rgb * shade, scene.a);
#else
  oColor = vec4(0.0, 0.0, 0.0, 1.0 - shade);
#endif
}
