#pragma once
// What the program shows once start-up has opened the database: the login
// dialog, which then shows the main window.
void MostrarInicio();
