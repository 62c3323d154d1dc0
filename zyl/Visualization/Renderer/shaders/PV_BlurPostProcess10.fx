// A separable blur: T_HBlur blurs along rows, T_VBlur along columns; run one
// after the other they give a 2D blur. Texels are read with texelFetch at the
// quad's texture coordinate (exact for an image of the target's size),
// clamped at the image's edges, so the result does not depend on the bound
// sampler state.
//
// Kernels: the standard kernel is the binomial (1 6 15 20 15 6 1) / 64 over
// seven texels. USE_BRIGHT_KERNEL (the highlighting glow) takes nine texels,
// (1 8 28 56 70 56 28 8 1) / 128: its weights sum to 2 in each pass, so a thin
// bright line spreads into a visible halo.
[parameters]
texture2d gSceneTexture
[common]
#ifdef USE_BRIGHT_KERNEL
const int kRadius = 4;
const float kWeights[5] = float[5](70.0 / 128.0, 56.0 / 128.0, 28.0 / 128.0, 8.0 / 128.0, 1.0 / 128.0);
#else
const int kRadius = 3;
const float kWeights[4] = float[4](20.0 / 64.0, 15.0 / 64.0, 6.0 / 64.0, 1.0 / 64.0);
#endif
[technique T_HBlur]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
  vTexCoord = aTexCoord;
  gl_Position = grafoClip(vec4(aPosition, 1.0));
}
[pass 0 fragment]
uniform sampler2D gSceneTexture;
in vec2 vTexCoord;
layout(location = 0) out vec4 oColor;
void main() {
  ivec2 size = textureSize(gSceneTexture, 0);
  ivec2 centre = clamp(ivec2(floor(vTexCoord * vec2(size))), ivec2(0), size - 1);
  vec4 sum = kWeights[0] * texelFetch(gSceneTexture, centre, 0);
  for (int i = 1; i <= kRadius; ++i) {
    sum += kWeights[i] * texelFetch(gSceneTexture, ivec2(clamp(centre.x - i, 0, size.x - 1), centre.y), 0);
    sum += kWeights[i] * texelFetch(gSceneTexture, ivec2(clamp(centre.x + i, 0, size.x - 1), centre.y), 0);
  }
  oColor = sum;
}
[technique T_VBlur]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
  vTexCoord = aTexCoord;
  gl_Position = grafoClip(vec4(aPosition, 1.0));
}
[pass 0 fragment]
uniform sampler2D gSceneTexture;
in vec2 vTexCoord;
layout(location = 0) out vec4 oColor;
void main() {
  ivec2 size = textureSize(gSceneTexture, 0);
  ivec2 centre = clamp(ivec2(floor(vTexCoord * vec2(size))), ivec2(0), size - 1);
  vec4 sum = kWeights[0] * texelFetch(gSceneTexture, centre, 0);
  for (int i = 1; i <= kRadius; ++i) {
    sum += kWeights[i] * texelFetch(gSceneTexture, ivec2(centre.x, clamp(centre.y - i, 0, size.y - 1)), 0);
    sum += kWeights[i] * texelFetch(gSceneTexture, ivec2(centre.x, clamp(centre.y + i, 0, size.y - 1)), 0);
  }
  oColor = sum;
}
