// The running build's picture on the print tab: the model's front view in
// grey, its built part (the lower part of the model, by the completion) in
// red. A picture without transparency (the status picture a print file
// carries is a bitmap, the model on a plain colour) has its background,
// the colour of its corners reached from the edges, left out: only the
// model is greyed and filled.
#pragma once

#include <QPixmap>
#include <QString>

// The picture at the path fitted into a square of `side`, `fraction` of
// the model built; nothing for a picture that cannot be read.
QPixmap buildProgressPixmap(const QString& path, double fraction, int side);
