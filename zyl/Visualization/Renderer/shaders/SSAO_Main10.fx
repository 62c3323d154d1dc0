// The occlusion term of the ambient occlusion, one value a pixel in 0
// (fully occluded) to 1 (open), written to rgb. For each pixel the view
// position is rebuilt from the depth target and the projection, and
// NUM_SAMPLES points in the hemisphere around its normal are tested against
// the depth buffer: a point that lies behind what the buffer holds there,
// within the sampling radius, counts as occluded. The sample kernel is
// turned per pixel by a 4 x 4 pattern of angles repeated over the screen
// (what a small point-wrapped noise texture gives), which the blur removes.
// The radius scales with the distance in perspective views and with the
// view's width in orthographic ones, so creases look alike at any zoom.
// DOUBLE_LAYER is accepted and has no second depth layer to read here.
[parameters]
matrix gProjection
bool gPerspectiveFlag = 1
float gRadius = 0.04
float gBias = 0.002
texture2d gNormalTex
sampler gNormalSamp texture gNormalTex
texture2d gDepthTex
sampler gDepthSamp texture gDepthTex
sampler gRandomSamp texture gRandomTex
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
#ifndef NUM_SAMPLES
#define NUM_SAMPLES 8
#endif
uniform mat4 gProjection;
uniform bool gPerspectiveFlag;
uniform float gRadius;
uniform float gBias;
uniform sampler2D gNormalTex;
uniform sampler2D gDepthTex;
in vec2 vTexCoord;
layout(location = 0) out vec4 oColor;

// View position of a texture coordinate at a view depth.
vec3 ViewPosition(vec2 uv, float depth) {
  vec2 ndc = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);
  // gProjection[c][r] is the row-vector matrix's element (c+1, r+1).
  if (gPerspectiveFlag)
    return vec3((ndc.x - gProjection[2][0]) * depth / gProjection[0][0],
                (ndc.y - gProjection[2][1]) * depth / gProjection[1][1], depth);
  return vec3((ndc.x - gProjection[3][0]) / gProjection[0][0], (ndc.y - gProjection[3][1]) / gProjection[1][1],
              depth);
}

vec2 TexCoordOf(vec3 view) {
  vec4 clip = gProjection * vec4(view, 1.0);
  vec2 ndc = clip.xy / clip.w;
  return vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5);
}

void main() {
  float depth = texture(gDepthTex, vTexCoord).r;
  if (depth <= 0.0) {
    oColor = vec4(1.0);
    return;
  }
  vec3 normal = normalize(texture(gNormalTex, vTexCoord).xyz);
  vec3 p = ViewPosition(vTexCoord, depth);
  float scale = gPerspectiveFlag ? depth : 2.0 / abs(gProjection[0][0]);
  float radius = gRadius * scale;
  // A frame around the normal, turned by the pixel's angle of the pattern.
  ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
  float angle = float(cell.x * 4 + ((cell.y * 7) & 15)) * (6.2831853 / 16.0);
  vec3 helper = abs(normal.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
  vec3 t0 = normalize(cross(helper, normal));
  vec3 b0 = cross(normal, t0);
  vec3 tangent = cos(angle) * t0 + sin(angle) * b0;
  vec3 bitangent = cross(normal, tangent);
  float occluded = 0.0;
  for (int i = 0; i < NUM_SAMPLES; ++i) {
    // Points spread over the hemisphere (golden-angle spiral), nearer the
    // centre more often.
    float f = (float(i) + 0.5) / float(NUM_SAMPLES);
    float a = float(i) * 2.3999632;
    float up = sqrt(1.0 - f);
    float side = sqrt(f);
    vec3 direction = tangent * (cos(a) * side) + bitangent * (sin(a) * side) + normal * up;
    float reach = radius * mix(0.2, 1.0, f * f);
    vec3 s = p + direction * reach;
    vec2 uv = TexCoordOf(s);
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) continue;
    float seen = texture(gDepthTex, uv).r;
    if (seen <= 0.0) continue;
    float gap = s.z - seen;
    if (gap > gBias * scale && gap < radius) occluded += 1.0;
  }
  float ao = 1.0 - occluded / float(NUM_SAMPLES);
  oColor = vec4(ao, ao, ao, 1.0);
}
