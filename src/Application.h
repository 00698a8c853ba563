#pragma once

// Creates the program's five windows, main window first, into their global
// variables, and wires the main window to the others.
void CreateForms();
// Destroys them again, side windows first.
void DestroyForms();
