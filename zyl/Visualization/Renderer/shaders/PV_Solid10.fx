// The program's unlit effect: one colour, optionally textured (plain or
// decal), with opacity. Compiled into variants by macro flags; every
// combination of the 8 macros compiles. Colours leave premultiplied by their
// alpha. DRAW_ORDER_Z draws at the near plane (later draws cover earlier
// ones under a less-equal depth test); OUTPUT_DEPTH writes the fragment's
// depth into the alpha channel. DEPTH_PEELING_INIT and DEPTH_PEELING_PEEL
// change nothing here (no peel depth is bound to this effect).
[parameters]
color Color = 1 1 1
float Opacity = 1 min 0 max 1
texture2d Texture
sampler TextureSampler texture Texture
matrix TextureTransform
bool TextureFlag = 0
bool TextureAlphaFlag = 0
bool TextureDecalFlag = 0
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
#ifdef TEXTURE
layout(location = GRAFO_LOC_TEXCOORD0) in vec2 aTexCoord;
uniform mat4 TextureTransform;
out vec2 vTexCoord;
#endif
#ifdef INSTANCED
layout(location = GRAFO_LOC_TEXCOORD9) in vec4 aInstanceRow0;
layout(location = GRAFO_LOC_TEXCOORD10) in vec4 aInstanceRow1;
layout(location = GRAFO_LOC_TEXCOORD11) in vec4 aInstanceRow2;
layout(location = GRAFO_LOC_TEXCOORD12) in vec4 aInstanceRow3;
#endif
void main() {
  vec4 p = vec4(aPosition, 1.0);
#ifdef INSTANCED
  p = mat4(aInstanceRow0, aInstanceRow1, aInstanceRow2, aInstanceRow3) * p;
#endif
  vec4 w = grafoWorld * p;
#ifdef TEXTURE
  vTexCoord = (TextureTransform * vec4(aTexCoord, 0.0, 1.0)).xy;
#endif
  grafoClipWorld(w);
  vec4 c = grafoViewProjection * w;
#ifdef DRAW_ORDER_Z
  c.z = 0.0;
#endif
  gl_Position = grafoClip(c);
}
[pass 0 fragment]
uniform vec3 Color;
uniform float Opacity;
#ifdef TEXTURE
uniform sampler2D Texture;
uniform bool TextureFlag;
uniform bool TextureAlphaFlag;
uniform bool TextureDecalFlag;
in vec2 vTexCoord;
#endif
layout(location = 0) out vec4 oColor;
void main() {
  vec3 colour = Color;
  float alpha = Opacity;
#ifdef TEXTURE
  if (TextureFlag) {
    vec4 t = texture(Texture, vTexCoord);
    if (TextureDecalFlag) {
      colour = mix(colour, t.rgb, t.a);
    } else {
      colour *= t.rgb;
      if (TextureAlphaFlag) alpha *= t.a;
    }
  }
#endif
#ifdef ALPHA_TEST
  if (!grafoAlphaPasses(alpha)) discard;
#endif
  oColor = vec4(colour * alpha, alpha);
#ifdef OUTPUT_DEPTH
  oColor.a = gl_FragCoord.z;
#endif
#ifdef WEIGHTED_AVERAGE
  oColor *= clamp(3000.0 * pow(1.0 - gl_FragCoord.z, 3.0), 0.01, 3000.0);
#endif
}
