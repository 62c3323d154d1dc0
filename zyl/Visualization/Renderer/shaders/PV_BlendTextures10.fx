// The post-processing pass of a frame: two images combined into one, then
// the colour filter and contrast and brightness, drawn as one screen-filling
// quad. Both images are read texel by texel (texelFetch at the quad's
// texture coordinate), so an image of the target's size is copied exactly
// whatever sampler state is bound.
//
// Weights: image k takes part with w_k = clamp(gWeight_k + gUseAlpha_k *
// alpha_k, 0, 1). The second image is laid over the first: result =
// second * w2 + first * min(w1, 1 - w2). With (1, 0, 0, 1) that is "alpha
// over" (the second image over the first by its alpha), with (0.5, 0, 0.5,
// 0) the average. The alpha is the first image's, covered by the second by
// its weight (w2 + alpha_1 (1 - w2)); without a second image it is weighted
// like the colour.
//
// The second image is the highlight mask, whose texels hold a colour
// 0xAARRGGBB as the bytes blue, green, red, alpha (the highlighting tables'
// byte order in an RGBA target): it is read swizzled back to red, green,
// blue, alpha.
//
// Macros: ZYL_NO_SECOND_TEXTURE (only the first image, weighted alone),
// ZYL_APPLY_GRAYSCALE (Rec. 601 luma in all three channels), ZYL_APPLY_SEPIA
// (the classic sepia matrix), ZYL_APPLY_BRIGHTNESSCONTRAST (c' = (c - 0.5)
// (1 + gContrast) + 0.5 + gBrightness; both from -1 to 1). The result's
// colour channels are clamped to 0..1.
[parameters]
texture2d gTexture1
texture2d gTexture2
float gWeight1 = 1
float gWeight2 = 0
float gUseAlpha1 = 0
float gUseAlpha2 = 1
float gContrast = 0
float gBrightness = 0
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
uniform sampler2D gTexture1;
uniform float gWeight1;
uniform float gUseAlpha1;
#ifndef ZYL_NO_SECOND_TEXTURE
uniform sampler2D gTexture2;
uniform float gWeight2;
uniform float gUseAlpha2;
#endif
#ifdef ZYL_APPLY_BRIGHTNESSCONTRAST
uniform float gContrast;
uniform float gBrightness;
#endif
in vec2 vTexCoord;
layout(location = 0) out vec4 oColor;

vec4 texelAt(sampler2D image, vec2 uv) {
  ivec2 size = textureSize(image, 0);
  ivec2 texel = clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
  return texelFetch(image, texel, 0);
}

void main() {
  vec4 first = texelAt(gTexture1, vTexCoord);
  float w1 = clamp(gWeight1 + gUseAlpha1 * first.a, 0.0, 1.0);
#ifdef ZYL_NO_SECOND_TEXTURE
  vec4 c = first * w1;
#else
  vec4 second = texelAt(gTexture2, vTexCoord).bgra;
  float w2 = clamp(gWeight2 + gUseAlpha2 * second.a, 0.0, 1.0);
  vec4 c = second * w2 + first * min(w1, 1.0 - w2);
  c.a = w2 + first.a * (1.0 - w2);
#endif
#ifdef ZYL_APPLY_GRAYSCALE
  c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
#endif
#ifdef ZYL_APPLY_SEPIA
  c.rgb = vec3(dot(c.rgb, vec3(0.393, 0.769, 0.189)),
               dot(c.rgb, vec3(0.349, 0.686, 0.168)),
               dot(c.rgb, vec3(0.272, 0.534, 0.131)));
#endif
#ifdef ZYL_APPLY_BRIGHTNESSCONTRAST
  c.rgb = (c.rgb - 0.5) * (1.0 + gContrast) + 0.5 + gBrightness;
#endif
  oColor = vec4(clamp(c.rgb, 0.0, 1.0), clamp(c.a, 0.0, 1.0));
}
