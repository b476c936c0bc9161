#version 330 core
// Grid lines drawn by their pixel coverage: a line of width v device pixels at distance d
// covers max(0, min(d + v/2, 0.5) − max(d − v/2, −0.5)) of a pixel. Families whose spacing
// falls below 1.5 screen pixels fade out; the square fades towards its edge.
in vec2 vPlane;

uniform vec2 uCentre;
uniform float uHalf;
uniform float uMajor;  // mm between major lines
uniform int uSubdivisions;
uniform float uRatio;  // device pixels per screen pixel
uniform vec4 uColour;

out vec4 fragColour;

float family(vec2 w, float spacing, float width) {
    vec2 d = abs(fract(vPlane / spacing + 0.5) - 0.5) * spacing / w;
    vec2 cover = max(vec2(0.0), min(d + width / 2.0, vec2(0.5)) - max(d - width / 2.0, vec2(-0.5)));
    vec2 fade = smoothstep(1.5, 3.5, spacing / w / uRatio);
    return max(cover.x * fade.x, cover.y * fade.y);
}

void main() {
    // The plane's extent of one device pixel along x and along y.
    vec2 w = max(vec2(length(vec2(dFdx(vPlane.x), dFdy(vPlane.x))),
                      length(vec2(dFdx(vPlane.y), dFdy(vPlane.y)))), vec2(1e-9));
    float a = family(w, uMajor, uRatio);
    if (uSubdivisions % 2 == 0) a = max(a, family(w, uMajor / 2.0, 0.5 * uRatio));
    a = max(a, family(w, uMajor / float(uSubdivisions), 0.25 * uRatio));
    a *= 1.0 - smoothstep(0.55, 1.0, length(vPlane - uCentre) / uHalf);
    fragColour = vec4(uColour.rgb, uColour.a * min(a, 1.0));
}
