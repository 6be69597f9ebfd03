#pragma once
// The program's own icon (windows, task bar, about window), drawn in code so
// that it needs no image file beside the program.
#include <QIcon>

// Needs the application object (it makes pixmaps).
QIcon IconoKordalmen();
