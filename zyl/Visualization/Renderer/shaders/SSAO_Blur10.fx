// The depth-aware blur of the occlusion term, one direction per pass
// (gBlurDirection (1, 0) across, (0, 1) down). Neighbours whose view depth
// (alpha of gDepthTex, the normal/depth target) differs from the centre's
// count less, so the occlusion does not bleed across silhouettes.
[parameters]
matrix gProjection
bool gPerspectiveFlag = 1
float2 gBlurDirection = 1 0
texture2d gSourceTex
sampler gSourceSamp texture gSourceTex
texture2d gDepthTex
sampler gDepthSamp texture gDepthTex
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
uniform bool gPerspectiveFlag;
uniform vec2 gBlurDirection;
uniform sampler2D gSourceTex;
uniform sampler2D gDepthTex;
in vec2 vTexCoord;
layout(location = 0) out vec4 oColor;
void main() {
  vec2 step = gBlurDirection / vec2(textureSize(gSourceTex, 0));
  float centreDepth = texture(gDepthTex, vTexCoord).a;
  float tolerance = gPerspectiveFlag ? max(centreDepth, 1e-6) * 0.05 : 1.0;
  const float weights[5] = float[5](0.2270270, 0.1945946, 0.1216216, 0.0540540, 0.0162162);
  float sum = texture(gSourceTex, vTexCoord).r * weights[0];
  float total = weights[0];
  for (int i = 1; i < 5; ++i) {
    for (int side = -1; side <= 1; side += 2) {
      vec2 uv = vTexCoord + step * float(i * side);
      float d = texture(gDepthTex, uv).a;
      float w = weights[i] * (abs(d - centreDepth) < tolerance ? 1.0 : 0.0);
      sum += texture(gSourceTex, uv).r * w;
      total += w;
    }
  }
  float ao = sum / total;
  oColor = vec4(ao, ao, ao, 1.0);
}
