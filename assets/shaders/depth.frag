#version 330 core
// The depth pre-pass writes depth only: no colour is computed.
void main() {}
