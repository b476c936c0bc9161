#version 330 core
// Faces, edges and decorations of one part. A belt's straight strip is bent along its path:
// strip x runs along the loop, y across it towards the wheels, z through the thickness.
layout(location = 0) in vec3 aPosition;  // mm, the part's own frame
layout(location = 1) in float aAlong;    // lines: mm along the line from its start

uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform bool uBend;
// The belt path: RA, RB, p, d, beta, phiT, uA, uB, WA, WB, L, total (mm, rad, pitches).
uniform float uPath[12];
uniform float uS0;  // where the strip's x = 0 lies along the loop, pitches

out float vAlong;
out vec3 vWorld;  // faces are shaded by the plane of these, so they need no normal

// The loop's position and unit tangent `w` pitches after wheel A's lower tangent point.
void pathAt(float w, out vec2 point, out vec2 tangent) {
    float RA = uPath[0], RB = uPath[1], p = uPath[2], d = uPath[3], beta = uPath[4];
    float phiT = uPath[5], uA = uPath[6], uB = uPath[7], WA = uPath[8], WB = uPath[9];
    float L = uPath[10], total = uPath[11];
    w -= total * floor(w / total);
    if (w >= total) w = 0.0;
    if (w < WA) {
        float t = -phiT - w * uA;
        point = RA * vec2(cos(t), sin(t));
        tangent = vec2(sin(t), -cos(t));
        return;
    }
    w -= WA;
    if (w < L) {
        tangent = vec2(cos(beta), -sin(beta));
        point = RA * vec2(cos(phiT), sin(phiT)) + tangent * (w * p);
        return;
    }
    w -= L;
    if (w < WB) {
        float t = phiT - w * uB;
        point = vec2(d, 0.0) + RB * vec2(cos(t), sin(t));
        tangent = vec2(sin(t), -cos(t));
        return;
    }
    w -= WB;
    tangent = vec2(-cos(beta), -sin(beta));
    point = vec2(d, 0.0) + RB * vec2(cos(-phiT), sin(-phiT)) + tangent * (w * p);
}

void main() {
    vec3 position = aPosition;
    if (uBend) {
        vec2 point, t;
        pathAt(uS0 + aPosition.x / uPath[2], point, t);
        vec2 n = vec2(t.y, -t.x);
        position = vec3(point + n * aPosition.y, aPosition.z);
    }
    vec4 world = uModel * vec4(position, 1.0);
    vWorld = world.xyz;
    vAlong = aAlong;
    gl_Position = uViewProjection * world;
}
