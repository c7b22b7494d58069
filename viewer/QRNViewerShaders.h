// The shader programs NimraLib supplies to the rendering framework, GLSL
// 1.20, a vertex and a fragment text for each kind (QRNGShadersType): 1 flat
// colour, 3 phong, 4 phong with a texture. Attribute and uniform names are
// those the framework binds.
#pragma once

extern const char* const nimra_vertex_shader_str;
extern const char* const nimra_fragment_shader_str;
extern const char* const nimra_phong_vertex_shader_str;
extern const char* const nimra_phong_fragment_shader_str;
extern const char* const nimra_phong_texture_vertex_shader_str;
extern const char* const nimra_phong_texture_fragment_shader_str;
