#pragma once
// The main window's entries this family answers: "Kardex", "Kardex
// Valorizado", "Kardex Totales", "Saldos de Productos x Familia", "Lista de
// Precios - Productos", "Listado Toma de Inventarios" and "Productos con
// Recetas", each a child window of the main window.
void RegistrarVentanasRptKardex();
