#pragma once
// The main window's entries this family answers: "Kardex", "Kardex
// Valorizado", "Kardex Totales" and "Saldos de Productos x Familia", each a
// child window of the main window.
void RegistrarVentanasRptKardex();
