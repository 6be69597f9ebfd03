#pragma once
// Menu entries of the sales report dialogs.
void RegistrarVentanasRptVentas();
