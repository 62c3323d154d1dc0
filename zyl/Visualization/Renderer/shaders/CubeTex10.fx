// The sky box: the cube texture g_CubeTex looked up by the vertex's 3D
// texture coordinate (texture set 0), unlit and opaque.
[parameters]
texturecube g_CubeTex
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
layout(location = GRAFO_LOC_TEXCOORD0) in vec3 aDirection;
out vec3 vDirection;
void main() {
  vDirection = aDirection;
  gl_Position = grafoClip(grafoViewProjection * (grafoWorld * vec4(aPosition, 1.0)));
}
[pass 0 fragment]
uniform samplerCube g_CubeTex;
in vec3 vDirection;
layout(location = 0) out vec4 oColor;
void main() {
  oColor = vec4(texture(g_CubeTex, vDirection).rgb, 1.0);
}
