// The depth-write effect of orthographic snapshots: every drawn pixel holds
// the world height (z) of the surface seen there, as one float. The
// terrain's impostors read these heights back; the snapshot clears the
// target to the caller's background height first. Every object of the
// scene draws with this one effect, so it reads positions only.
[technique Main]
[pass 0 vertex]
layout(location = GRAFO_LOC_POSITION) in vec3 aPosition;
out float vHeight;
void main() {
  vec4 w = grafoWorld * vec4(aPosition, 1.0);
  vHeight = w.z;
  gl_Position = grafoClip(grafoViewProjection * w);
}
[pass 0 fragment]
in float vHeight;
layout(location = 0) out vec4 oHeight;
void main() { oHeight = vec4(vHeight, vHeight, vHeight, vHeight); }
