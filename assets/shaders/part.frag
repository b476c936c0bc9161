#version 330 core
// Faces are shaded by how squarely they face the eye, from either side; lines and filled
// decorations take their colour flat, dashed in screen pixels when asked.
in float vAlong;
in vec3 vWorld;

uniform vec4 uColour;
uniform bool uShade;
uniform vec3 uBack;      // from the target towards the eye
uniform vec2 uDash;      // on and off, screen pixels; (0, 0) for a solid line
uniform float uPixel;    // mm per screen pixel at the target's depth

out vec4 fragColour;

void main() {
    if (uShade) {
        // The face's normal: the plane the fragment's world position moves in across the
        // screen. Within one triangle that is the triangle's own plane (flat shading), bent
        // belts and turned parts included.
        vec3 normal = cross(dFdx(vWorld), dFdy(vWorld));
        float n = length(normal);
        float k = n > 0.0 ? abs(dot(normal / n, uBack)) : 0.0;
        fragColour = vec4(uColour.rgb * (0.78 + 0.22 * k), uColour.a);
        return;
    }
    if (uDash.x > 0.0 && mod(vAlong / uPixel, uDash.x + uDash.y) >= uDash.x) discard;
    fragColour = uColour;
}
