#pragma once
// The goods issue list on its menu entry and toolbar button.
void RegistrarVentanasSalidas();
