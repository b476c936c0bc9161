#version 330 core
// The ground grid's square, made from the vertex number: no buffer needed.
uniform mat4 uViewProjection;
uniform vec2 uCentre;  // mm
uniform float uHalf;   // half of the side, mm
uniform float uZ;      // the plane's height, mm

out vec2 vPlane;

void main() {
    const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0),
                                    vec2(1.0, 1.0));
    vPlane = uCentre + corners[gl_VertexID] * uHalf;
    gl_Position = uViewProjection * vec4(vPlane, uZ, 1.0);
}
