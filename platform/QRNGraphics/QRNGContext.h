// Whether the calling thread has an OpenGL context current (EGL or GLX).
// Every OpenGL call of the framework is made only when one is.
#pragma once

bool QRNGHasCurrentContext();
